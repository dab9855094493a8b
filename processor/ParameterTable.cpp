/*
 * Holds the plugin's parameters as one ordered table and derives from it the host's parameter
 * layout and the conversions between values and text. The table is built on the first call of
 * parameterSpecs and stays constant afterwards, so lookups can hand out pointers into it.
 * createParameterLayout walks it in order and turns each entry into a JUCE parameter of the
 * matching kind. Float parameters also get a formatter and a parser made from the same unit and
 * id, and these two must change together, or text shown to the user no longer reads back as the
 * value it came from.
 */
#include "processor/ParameterTable.h"

#include <cmath>
#include <optional>
#include <utility>

namespace tb
{
namespace
{

// An entry with the texts every kind has; the caller fills in the rest.
ParamSpec makeEntry (const juce::String& id, const juce::String& name, const juce::String& shortLabel,
                     const juce::String& group, const juce::String& help, ParamKind kind)
{
    // Fields not set here keep the defaults of ParamSpec: range 0 to 1, default value 0, skew
    // centre 0, no unit and no choices. addBoolSpec relies on that range.
    ParamSpec entry;
    entry.id = id;
    entry.name = name;
    entry.shortLabel = shortLabel;
    entry.group = group;
    entry.help = help;
    entry.kind = kind;
    return entry;
}

// All numbers are plain values in the given unit. skewCentre is the value that sits at the middle
// of the control's travel; 0 means a linear range. A positive one must lie strictly between min
// and max, because createParameterLayout takes the logarithm of its relative position.
void addFloatSpec (std::vector<ParamSpec>& table, const juce::String& id, const juce::String& name,
                   const juce::String& shortLabel, const juce::String& group, float min, float max,
                   float defaultValue, const juce::String& unit, const juce::String& help, float skewCentre)
{
    auto entry = makeEntry (id, name, shortLabel, group, help, ParamKind::Float);
    entry.unit = unit;
    entry.min = min;
    entry.max = max;
    entry.defaultValue = defaultValue;
    entry.skewCentre = skewCentre;
    table.push_back (std::move (entry));
}

// The plain value of a choice is its zero-based index, so the range runs from min 0 to the last
// index: 12 keys give 0 to 11. The list must not be empty and defaultIndex must lie inside it.
void addChoiceSpec (std::vector<ParamSpec>& table, const juce::String& id, const juce::String& name,
                    const juce::String& shortLabel, const juce::String& group, juce::StringArray choices,
                    int defaultIndex, const juce::String& help)
{
    auto entry = makeEntry (id, name, shortLabel, group, help, ParamKind::Choice);
    // The size has to be read before choices is moved into the entry below.
    entry.max = (float) (choices.size() - 1);
    entry.defaultValue = (float) defaultIndex;
    entry.choices = std::move (choices);
    table.push_back (std::move (entry));
}

void addBoolSpec (std::vector<ParamSpec>& table, const juce::String& id, const juce::String& name,
                  const juce::String& shortLabel, const juce::String& group, bool defaultOn, const juce::String& help)
{
    auto entry = makeEntry (id, name, shortLabel, group, help, ParamKind::Bool);
    entry.defaultValue = defaultOn ? 1.0f : 0.0f;
    table.push_back (std::move (entry));
}

// Rounds halves to the even neighbour, as the value texts require.
juce::String roundedInteger (double value)
{
    // nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    // The integer cast then keeps a decimal point, or the minus sign of a rounded -0.4, out of the
    // text.
    return juce::String ((juce::int64) std::nearbyint (value));
}

juce::String degreeSign()
{
    // The two bytes are the UTF-8 form of U+00B0. They go through CharPointer_UTF8 because the
    // String constructor for a plain char pointer expects ASCII.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
}

// What a typed unit measures; values convert only between units of one kind.
enum class Quantity
{
    // Counted in wholes: 1.0 is 100 %, which is why "%" has the scale 0.01 in unitNamed.
    Fraction,
    Frequency,
    Time,
    Level,
    Pitch,
    Angle,
    Steps
};

// A unit as a number of the smallest unit of its kind (a second is 1000 ms, a semitone 100 ct).
struct Unit
{
    // Two units may be converted into each other only if this matches; the parser checks it before
    // it uses a typed unit's scale.
    Quantity quantity;
    double scale;
};

// The unit a lower-case word names, if it names one.
std::optional<Unit> unitNamed (const juce::String& word)
{
    // The comparison is exact, so callers must trim and lower-case the word first. The degree sign
    // stands beside "deg" because the table names the unit "deg" while the formatter writes the
    // sign, and both must be readable.
    static const std::pair<juce::String, Unit> units[] = {
        { "%", { Quantity::Fraction, 0.01 } },
        { "hz", { Quantity::Frequency, 1.0 } },
        { "khz", { Quantity::Frequency, 1000.0 } },
        { "ms", { Quantity::Time, 1.0 } },
        { "s", { Quantity::Time, 1000.0 } },
        { "db", { Quantity::Level, 1.0 } },
        { "ct", { Quantity::Pitch, 1.0 } },
        { "st", { Quantity::Pitch, 100.0 } },
        { "deg", { Quantity::Angle, 1.0 } },
        { degreeSign(), { Quantity::Angle, 1.0 } },
        { "step", { Quantity::Steps, 1.0 } },
        { "steps", { Quantity::Steps, 1.0 } },
    };

    for (const auto& [name, unit] : units)
        if (word == name)
            return unit;
    return std::nullopt;
}

// The unit of a Float parameter's plain value, by the rule its value text follows.
Unit plainUnitOf (const juce::String& unit, const juce::String& id)
{
    // Tested by id before the unit is looked at, in the same order as in formatParameterValue.
    if (id == "seq_len")
        return { Quantity::Steps, 1.0 };
    // A percent unit is turned away here because fractions are stored as 0 to 1, not 0 to 100.
    // Like any unit unitNamed does not know, it ends at scale 1 below, matching the formatter's
    // last case, which multiplies by 100.
    if (const auto named = unitNamed (unit.toLowerCase()); named && named->quantity != Quantity::Fraction)
        return *named;
    return { Quantity::Fraction, 1.0 };
}

} // namespace

juce::StringArray stepStateNames()
{
    // The position in this list is the value a step parameter holds, so reordering it or inserting
    // a name changes what existing patterns mean. The step defaults in buildParameterSpecs also
    // count on Off being 0 and On being 1.
    return { "Off", "On", "Accent", "Ghost", "Roll x2", "Roll x3" };
}

const std::vector<ParamSpec>& parameterSpecs()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together. Nothing called while it is being built may call parameterSpecs again, since
    // re-entering the initialisation is undefined behaviour.
    static const std::vector<ParamSpec> table = []
    {
        std::vector<ParamSpec> built;
        buildParameterSpecs (built);
        return built;
    }();
    return table;
}

// Appends to the table without clearing it, so it must be given an empty one. The order of the
// calls is the order of the host's parameters: an entry inserted in the middle shifts the index of
// each one after it. The group decides whether isSoundParameter counts the entry.
void buildParameterSpecs (std::vector<ParamSpec>& table)
{
    // Index 5 of the zero-based list is F.
    addChoiceSpec (table, "key", "Key", "KEY", "tune", { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 5,
                   "The note the kick is tuned to. Set it to your track's key so the kick and bass don't fight.");
    addChoiceSpec (table, "octave", "Octave", "OCTAVE", "tune", { "0", "1", "2" }, 1,
                   "Which octave the kick sits in. Octave 1 is the usual techno range (33-62 Hz).");
    // With no skew the range is linear, so 0 ct lies exactly in the middle. The other ranges that
    // reach below zero pass 0 as well.
    addFloatSpec (table, "fine", "Fine Tune", "FINE", "tune", -100.0f, 100.0f, 0.0f, "ct",
                  "Fine tuning in cents.",
                  0.0f);
    addChoiceSpec (table, "scale", "Scale", "SCALE", "tune", { "Minor", "Major", "Minor Pent", "Major Pent", "Chromatic" }, 0,
                   "The track's scale. Shared with the other Quibel plugins through Quibel Link.");
    addBoolSpec (table, "link", "Quibel Link", "LINK", "tune", false,
                 "Follow the key set in the other Quibel plugins in this project (and share yours with them).");
    addBoolSpec (table, "track", "Key Track", "TRACK", "tune", true,
                 "MIDI notes above or below C2 (MIDI 36) transpose the kick. Off: every note plays the tuned kick.");
    addFloatSpec (table, "glide", "Glide", "GLIDE", "tune", 0.0f, 500.0f, 0.0f, "ms",
                  "When a new note arrives while the kick still rings, its pitch slides there (808-style).",
                  80.0f);
    addChoiceSpec (table, "body_wave", "Body Wave", "WAVE", "body", { "Sine", "Warm", "Triangle", "Round Square", "Analog" }, 0,
                   "The shape of the body oscillator. Sine is clean, Warm and Analog add harmonics, Round Square is fat and hard.");
    addFloatSpec (table, "body_level", "Body Level", "LEVEL", "body", 0.0f, 1.0f, 0.85f, "",
                  "How loud the body (the pitched punch of the kick) is.",
                  0.0f);
    addFloatSpec (table, "pitch_amt", "Pitch Amount", "PITCH", "body", 0.0f, 60.0f, 30.0f, "st",
                  "How far above the key the kick starts before it drops. More = more punch and click.",
                  0.0f);
    // The skew centre equals the default here, so the control starts out at its middle position
    // although 60 ms is only about a ninth of the way from 5 to 500.
    addFloatSpec (table, "pitch_time", "Pitch Time", "P.TIME", "body", 5.0f, 500.0f, 60.0f, "ms",
                  "How long the pitch takes to fall to the key. Short = tight, long = zappy.",
                  60.0f);
    addFloatSpec (table, "pitch_bend", "Pitch Bend", "BEND", "body", 0.0f, 1.0f, 0.35f, "",
                  "The shape of the pitch drop: 0 falls fast then slow (punchy), 1 falls evenly (laser).",
                  0.0f);
    addFloatSpec (table, "attack", "Attack", "ATTACK", "body", 0.0f, 20.0f, 0.0f, "ms",
                  "Fade-in at the start. Leave at 0 for maximum punch.",
                  4.0f);
    addFloatSpec (table, "hold", "Hold", "HOLD", "body", 0.0f, 300.0f, 20.0f, "ms",
                  "How long the body stays at full level before it decays.",
                  60.0f);
    addFloatSpec (table, "decay", "Decay", "DECAY", "body", 40.0f, 4000.0f, 450.0f, "ms",
                  "How long the body rings. Short for minimal, long for boomy kicks.",
                  500.0f);
    addFloatSpec (table, "decay_curve", "Decay Curve", "CURVE", "body", 0.0f, 1.0f, 0.5f, "",
                  "0 fades evenly, 1 drops quickly then hangs on.",
                  0.0f);
    addFloatSpec (table, "phase", "Start Phase", "PHASE", "body", 0.0f, 180.0f, 30.0f, "deg",
                  "Where the wave starts. Higher values give a sharper click at the very start.",
                  0.0f);
    addFloatSpec (table, "sub_level", "Sub Level", "LEVEL", "sub", 0.0f, 1.0f, 0.5f, "",
                  "A clean sine on the key that is never distorted. It keeps the low end solid under a dirty kick.",
                  0.0f);
    addFloatSpec (table, "sub_decay", "Sub Decay", "DECAY", "sub", 40.0f, 6000.0f, 700.0f, "ms",
                  "How long the sub tail rings.",
                  700.0f);
    addFloatSpec (table, "sub_fade", "Sub Fade-In", "FADE", "sub", 0.0f, 100.0f, 15.0f, "ms",
                  "Lets the punch through first, then brings in the sub.",
                  20.0f);
    addChoiceSpec (table, "click_type", "Click Type", "TYPE", "click", { "Beater", "Tick", "Noise", "Wood", "Metal", "Snap" }, 0,
                   "The transient on top: a beater hitting the skin, a sharp tick, noise, wood, metal or a 909-style snap.");
    addFloatSpec (table, "click_level", "Click Level", "LEVEL", "click", 0.0f, 1.0f, 0.35f, "",
                  "How loud the click is. More click cuts through on small speakers.",
                  0.0f);
    addFloatSpec (table, "click_tone", "Click Tone", "TONE", "click", 500.0f, 12000.0f, 3000.0f, "Hz",
                  "How bright the click is.",
                  3000.0f);
    addFloatSpec (table, "click_decay", "Click Decay", "DECAY", "click", 1.0f, 200.0f, 12.0f, "ms",
                  "How long the click lasts.",
                  20.0f);
    addFloatSpec (table, "smp_level", "Sample Level", "LEVEL", "sample", 0.0f, 1.0f, 0.7f, "",
                  "How loud the dropped-in sample is.",
                  0.0f);
    // The stored value is in semitones, but cents may be typed: "50 ct" becomes 0.5.
    addFloatSpec (table, "smp_pitch", "Sample Pitch", "PITCH", "sample", -24.0f, 24.0f, 0.0f, "st",
                  "Transposes the sample.",
                  0.0f);
    addFloatSpec (table, "smp_start", "Sample Start", "START", "sample", 0.0f, 0.9f, 0.0f, "",
                  "Skips the start of the sample (use just its tail, or its middle).",
                  0.0f);
    addFloatSpec (table, "smp_decay", "Sample Decay", "DECAY", "sample", 10.0f, 4000.0f, 4000.0f, "ms",
                  "Fades the sample out early.",
                  400.0f);
    addChoiceSpec (table, "drive_type", "Drive Type", "TYPE", "drive", { "Soft", "Tape", "Tube", "Hard Clip", "Fold", "Crush", "Rectify" }, 1,
                   "The distortion character. Soft and Tape are warm, Tube adds even harmonics, Hard Clip and Fold are aggressive, Crush is lo-fi.");
    addFloatSpec (table, "drive_amt", "Drive", "DRIVE", "drive", 0.0f, 1.0f, 0.25f, "",
                  "How hard the kick is driven.",
                  0.0f);
    addFloatSpec (table, "drive_tone", "Drive Tone", "TONE", "drive", 500.0f, 18000.0f, 9000.0f, "Hz",
                  "Darkens the distortion.",
                  4000.0f);
    addFloatSpec (table, "drive_mix", "Drive Mix", "MIX", "drive", 0.0f, 1.0f, 1.0f, "",
                  "Blends the clean and the driven kick.",
                  0.0f);
    addBoolSpec (table, "drive_sub", "Drive the Sub", "DRIVE SUB", "drive", false,
                 "Also distort the sub layer. Off keeps the low end clean.");
    // A signed fraction, shown as -100% to 100%; the default reads 20%.
    addFloatSpec (table, "punch", "Punch", "PUNCH", "shape", -1.0f, 1.0f, 0.2f, "",
                  "Transient shaper: turn up for a harder attack, down for a softer, rounder kick.",
                  0.0f);
    addFloatSpec (table, "low_cut", "Low Cut", "LOW CUT", "shape", 10.0f, 80.0f, 25.0f, "Hz",
                  "Removes rumble below this. 25-35 Hz keeps the kick tight on club systems.",
                  30.0f);
    addFloatSpec (table, "eq_low", "Low", "LOW", "shape", -12.0f, 12.0f, 0.0f, "dB",
                  "Low shelf at 90 Hz.",
                  0.0f);
    addFloatSpec (table, "eq_mid_freq", "Mid Frequency", "MID FREQ", "shape", 150.0f, 3000.0f, 400.0f, "Hz",
                  "Where the mid band sits. 250-500 Hz is where kicks sound boxy.",
                  500.0f);
    addFloatSpec (table, "eq_mid", "Mid", "MID", "shape", -18.0f, 9.0f, -3.0f, "dB",
                  "Cut to remove boxiness, boost for a knockier kick.",
                  0.0f);
    addFloatSpec (table, "eq_high", "High", "HIGH", "shape", -12.0f, 12.0f, 0.0f, "dB",
                  "High shelf at 5 kHz: more or less click and air.",
                  0.0f);
    addBoolSpec (table, "rmb_on", "Rumble On", "RUMBLE", "rumble", true,
                 "Turns on the rumble: the dark, ducked low-end tail of Berlin and hypnotic techno.");
    addFloatSpec (table, "rmb_level", "Rumble Amount", "AMOUNT", "rumble", 0.0f, 1.0f, 0.45f, "",
                  "How loud the rumble is.",
                  0.0f);
    addFloatSpec (table, "rmb_decay", "Rumble Decay", "DECAY", "rumble", 0.0f, 1.0f, 0.6f, "",
                  "The size of the space the rumble comes from: small = tight, large = long and washy.",
                  0.0f);
    // Index 2 is "1/16". Like the other choices, the parameter holds the index and not the note
    // length, so code that uses it depends on this order.
    addChoiceSpec (table, "rmb_delay", "Rumble Delay", "DELAY", "rumble", { "Off", "1/32", "1/16", "1/8", "3/16", "1/4" }, 2,
                   "Echoes in time with your track, so the rumble rolls between the kicks.");
    addFloatSpec (table, "rmb_feedback", "Rumble Feedback", "FEEDBACK", "rumble", 0.0f, 0.9f, 0.35f, "",
                  "How many echoes. More = a rolling, hypnotic rumble.",
                  0.0f);
    addFloatSpec (table, "rmb_drive", "Rumble Drive", "DRIVE", "rumble", 0.0f, 1.0f, 0.4f, "",
                  "Distorts the rumble so it growls.",
                  0.0f);
    addFloatSpec (table, "rmb_lp", "Rumble Low-pass", "LOW-PASS", "rumble", 60.0f, 1000.0f, 220.0f, "Hz",
                  "Keeps only the low end of the rumble. Lower = darker and deeper.",
                  200.0f);
    addBoolSpec (table, "rmb_tune", "Tune the Rumble", "TUNED", "rumble", true,
                 "Makes the rumble ring on the kick's key, so it hums in tune with your track.");
    addFloatSpec (table, "rmb_duck", "Rumble Duck", "DUCK", "rumble", 0.0f, 1.0f, 0.85f, "",
                  "How much the rumble gets out of the way of each kick (sidechain).",
                  0.0f);
    addFloatSpec (table, "rmb_release", "Duck Release", "RELEASE", "rumble", 20.0f, 1000.0f, 220.0f, "ms",
                  "How quickly the rumble swells back after each kick.",
                  200.0f);
    addChoiceSpec (table, "rmb_output", "Rumble Output", "OUTPUT", "rumble", { "Main", "Separate" }, 0,
                   "Main: rumble is mixed in. Separate: rumble goes to the plugin's second stereo output so you can mix it on its own track.");
    addFloatSpec (table, "vel_sens", "Velocity", "VELOCITY", "out", 0.0f, 1.0f, 0.5f, "",
                  "How much softer notes play quieter.",
                  0.0f);
    addBoolSpec (table, "clip", "Clipper", "CLIP", "out", true,
                 "A soft clipper on the output: louder kicks without overs.");
    addFloatSpec (table, "ceiling", "Ceiling", "CEILING", "out", -12.0f, 0.0f, -0.8f, "dB",
                  "The clipper's ceiling.",
                  0.0f);
    addFloatSpec (table, "out_gain", "Output", "OUTPUT", "out", -24.0f, 12.0f, 0.0f, "dB",
                  "Output level.",
                  0.0f);
    addBoolSpec (table, "seq_on", "Sequencer On", "SEQ", "seq", true,
                 "Plays the step pattern in time with your DAW while it plays. Turn off to trigger with MIDI only.");
    addChoiceSpec (table, "seq_rate", "Step Rate", "RATE", "seq", { "1/16", "1/8", "1/8T", "1/16T" }, 0,
                   "How long each step is.");
    addFloatSpec (table, "seq_swing", "Swing", "SWING", "seq", 0.0f, 0.6f, 0.0f, "",
                  "Pushes every second step later for a shuffled groove.",
                  0.0f);
    // A Float entry that holds whole numbers. Its id is tested by name in plainUnitOf,
    // formatParameterValue and createParameterLayout, which give it the step unit, the "steps"
    // text and the interval of 1; renaming it means changing all of them.
    addFloatSpec (table, "seq_len", "Pattern Length", "LENGTH", "seq", 1.0f, 16.0f, 16.0f, "",
                  "How many steps before the pattern repeats. Odd lengths make the kick drift against the bar.",
                  0.0f);
    addFloatSpec (table, "seq_human", "Humanize", "HUMAN", "seq", 0.0f, 1.0f, 0.0f, "",
                  "Small random changes to timing and loudness, like a drummer.",
                  0.0f);

    // Ids run from step1 to step16, counted from 1. Steps 1, 5, 9 and 13 start as On and the
    // others as Off: for n = 5, (5 - 1) % 4 is 0, which picks index 1. At the default rate of 1/16
    // that is one kick per quarter note.
    for (int n = 1; n <= 16; ++n)
        addChoiceSpec (table, "step" + juce::String (n), "Step " + juce::String (n), juce::String (n), "steps",
                       stepStateNames(), (n - 1) % 4 == 0 ? 1 : 0,
                       "Click to switch this step on or off. Right-click for accent, ghost and rolls.");
}

// Searches from the front for an exact, case-sensitive match and returns null for an unknown id.
// The pointer leads into the static table, so it stays valid for callers to keep and must not be
// deleted.
const ParamSpec* findParamSpec (const juce::String& id)
{
    for (const auto& entry : parameterSpecs())
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Works by exclusion: an entry in a new group counts as a sound parameter unless that group is
// added here.
bool isSoundParameter (const ParamSpec& entry)
{
    return entry.group != "tune" && entry.group != "seq" && entry.group != "steps";
}

std::function<juce::String (float, int)> formatParameterValue (const juce::String& unit, const juce::String& id)
{
    // unit and id are captured by value because the returned function is stored in the parameter
    // and outlives the references passed in. The int is the maximum length JUCE asks for, which is
    // ignored.
    return [unit, id] (float value, int) -> juce::String
    {
        const auto v = (double) value;

        // The cast cuts off decimals instead of rounding; the parameter's interval of 1 keeps its
        // values whole.
        if (id == "seq_len")
            return juce::String ((int) value) + " steps";
        // 440 reads "440 Hz" and 3000 reads "3.0 kHz". The kilohertz text keeps one decimal, so
        // 1234 shows as "1.2 kHz" and reads back as 1200.
        if (unit == "Hz")
            return value >= 1000.0f ? juce::String (v / 1000.0, 1) + " kHz" : roundedInteger (v) + " Hz";
        if (unit == "ms")
        {
            // Long times switch to seconds with two decimals: 1500 reads "1.50 s", which the
            // parser turns back into 1500 ms.
            if (value >= 1000.0f)
                return juce::String (v / 1000.0, 2) + " s";
            if (value < 10.0f)
                return juce::String (v, 1) + " ms";
            return juce::String (v, 0) + " ms";
        }
        if (unit == "dB")
            return juce::String (v, 1) + " dB";
        if (unit == "st")
            return juce::String (v, 1) + " st";
        if (unit == "ct")
            return roundedInteger (v) + " ct";
        if (unit == "deg")
            return roundedInteger (v) + degreeSign();
        // Units not matched above are shown as a percentage. The product is taken in float on
        // purpose of the result: 0.195f lies slightly below 0.195, but times 100 in float it gives
        // 19.5 and so "20%", while a product in double would stay just under 19.5 and give "19%".
        return roundedInteger ((double) (value * 100.0f)) + "%";
    };
}

std::function<float (const juce::String&)> parseParameterValue (const juce::String& unit, const juce::String& id)
{
    // The units are worked out once, here, and the returned function carries copies, so it does
    // not depend on the two strings passed in.
    const auto plain = plainUnitOf (unit, id);
    // A bare number is in the unit the text shows: a percentage for a fraction.
    const Unit shown { plain.quantity, plain.quantity == Quantity::Fraction ? 0.01 : plain.scale };

    return [plain, shown] (const juce::String& text) -> float
    {
        // Leading blanks are skipped first because readDoubleValue skips them too. Otherwise the
        // test below would take skipped blanks for a number that was read.
        const auto start = text.getCharPointer().findEndOfWhitespace();
        auto end = start;
        const auto number = juce::CharacterFunctions::readDoubleValue (end);
        if (end == start || std::isnan (number))
            return 0.0f;

        // Everything behind the number has to be the unit. Extra words, as in "3 khz low", name no
        // unit, so the 3 is then read in the shown unit.
        const auto typed = unitNamed (juce::String (end).trim().toLowerCase());
        const auto& in = typed && typed->quantity == plain.quantity ? *typed : shown;
        // Goes through the smallest unit of the kind: "1.2 kHz" gives 1.2 * 1000 / 1 = 1200 Hz,
        // "50 ct" on a semitone parameter 50 * 1 / 100 = 0.5, and "85" on a fraction 85 * 0.01 / 1
        // = 0.85. Nothing is limited to the parameter's range here, so "200 %" gives 2.
        return (float) (number * in.scale / plain.scale);
    };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& entry : parameterSpecs())
    {
        // The 1 is JUCE's version hint, which Audio Unit builds use when ordering parameters.
        const juce::ParameterID parameterId { entry.id, 1 };

        // Each kind must add exactly one parameter. A kind without a case would add none, and the
        // host's indices would no longer match the table's.
        switch (entry.kind)
        {
            case ParamKind::Bool:
                layout.add (std::make_unique<juce::AudioParameterBool> (parameterId, entry.name, entry.defaultValue > 0.5f));
                break;

            case ParamKind::Choice:
                layout.add (std::make_unique<juce::AudioParameterChoice> (parameterId, entry.name, entry.choices,
                                                                          (int) entry.defaultValue));
                break;

            case ParamKind::Float:
            {
                // An interval of 1 makes the pattern length snap to whole steps; 0 leaves the
                // other ranges continuous.
                juce::NormalisableRange<float> range (entry.min, entry.max, entry.id == "seq_len" ? 1.0f : 0.0f);

                // JUCE raises the relative position to the power skew, so the exponent that maps
                // the centre to 0.5 is log(0.5) / log(position). For glide, 80 in 0 to 500 is at
                // 0.16, which gives about 0.378, and 0.16 to that power is 0.5. A centre equal to
                // min or max would put 0 or 1 into the logarithm and leave no usable exponent.
                if (entry.skewCentre > 0.0f)
                    range.skew = (float) (std::log (0.5) / std::log ((double) (entry.skewCentre - entry.min)
                                                                       / (double) (entry.max - entry.min)));

                // Both functions get the same unit and id, which is what keeps the shown text and
                // the typed text in agreement.
                const auto attributes = juce::AudioParameterFloatAttributes()
                                            .withLabel (entry.unit)
                                            .withStringFromValueFunction (formatParameterValue (entry.unit, entry.id))
                                            .withValueFromStringFunction (parseParameterValue (entry.unit, entry.id));

                // The default is passed as a plain value, such as 450 for 450 ms; JUCE normalises
                // it through the range.
                layout.add (std::make_unique<juce::AudioParameterFloat> (parameterId, entry.name, range,
                                                                         entry.defaultValue, attributes));
                break;
            }
        }
    }

    return layout;
}

} // namespace tb
