/*
 * Builds the fixed list of factory programs on the first request and hands out that same list
 * afterwards. The accessor fills a local vector through the builder, which appends one entry per
 * call. An entry's position is its program number, so the order of the calls is part of the data.
 * Entries hold overrides only: a parameter that an entry does not list gets no value from here.
 * The parameter ids are string literals, so the compiler does not notice a misspelt one.
 */
#include "processor/FactoryPresets.h"

namespace tb
{

// The reference stays valid until static objects are destroyed at exit, so callers may keep it.
// The first call allocates the whole table; later calls only return it.
const std::vector<FactoryPreset>& factoryPresets()
{
    // A function-local static is initialised exactly once, even when several threads make the
    // first call together; the others wait until the table is complete.
    static const std::vector<FactoryPreset> table = []
    {
        std::vector<FactoryPreset> built;
        buildFactoryPresets (built);
        return built;
    }();
    return table;
}

// The values come in by value, so a braced list at the call site becomes one vector that is then
// moved, not copied, into the entry.
void addFactoryPreset (std::vector<FactoryPreset>& table, const juce::String& name, const juce::String& category,
                       std::vector<ParamValue> values)
{
    // Aggregate initialisation goes by position: name and category are both strings, so swapping
    // them here or in the struct would still compile.
    table.push_back ({ name, category, std::move (values) });
}

// Appends without clearing, so a second run on the same vector would give 80 entries. Categories
// are kept in unbroken runs, and a new entry in the middle renumbers everything behind it.
void buildFactoryPresets (std::vector<FactoryPreset>& table)
{
    // Program 0 overrides nothing: the empty braces become an empty vector, so its sound is made
    // entirely of values from outside this table.
    addFactoryPreset (table, "Init Kick", "Basics", {});
    // The Berlin group, programs 1 to 5, starts here. An eq_mid of -5 dB leaves about 0.56 of the
    // amplitude at 350 Hz.
    addFactoryPreset (table, "Berghain Rumble", "Berlin",
                      { { "pitch_amt", 28.0f }, { "pitch_time", 55.0f }, { "decay", 380.0f },
                        { "sub_level", 0.55f }, { "sub_decay", 600.0f }, { "click_type", 0.0f },
                        { "click_level", 0.3f }, { "click_tone", 2500.0f }, { "drive_type", 1.0f },
                        { "drive_amt", 0.35f }, { "drive_tone", 6000.0f }, { "eq_mid", -5.0f },
                        { "eq_mid_freq", 350.0f }, { "rmb_level", 0.6f }, { "rmb_decay", 0.7f },
                        { "rmb_delay", 2.0f }, { "rmb_feedback", 0.4f }, { "rmb_drive", 0.5f },
                        { "rmb_lp", 180.0f }, { "rmb_duck", 0.9f }, { "rmb_release", 240.0f } });
    // The rmb_delay of 0 is a real override. Dropping it as redundant would hand the delay back to
    // the value in force without the program.
    addFactoryPreset (table, "Warehouse Thump", "Berlin",
                      { { "decay", 300.0f }, { "pitch_amt", 32.0f }, { "pitch_time", 45.0f },
                        { "click_type", 1.0f }, { "click_level", 0.4f }, { "click_tone", 4000.0f },
                        { "drive_type", 2.0f }, { "drive_amt", 0.3f }, { "rmb_level", 0.4f },
                        { "rmb_decay", 0.5f }, { "rmb_delay", 0.0f }, { "rmb_lp", 250.0f } });
    // body_wave, drive_type, click_type and rmb_delay hold whole numbers throughout the table,
    // although they are written as floats like the continuous values.
    addFactoryPreset (table, "Tresor Concrete", "Berlin",
                      { { "body_wave", 4.0f }, { "drive_type", 3.0f }, { "drive_amt", 0.45f },
                        { "drive_tone", 5000.0f }, { "eq_mid", -7.0f }, { "eq_mid_freq", 300.0f },
                        { "click_type", 3.0f }, { "click_level", 0.35f }, { "click_tone", 1800.0f },
                        { "rmb_level", 0.5f }, { "rmb_delay", 3.0f }, { "rmb_feedback", 0.3f },
                        { "rmb_drive", 0.6f }, { "rmb_lp", 160.0f } });
    // drive_type 0 comes with its own drive_amt and drive_tone, so a type of 0 must not be read as
    // a missing value.
    addFactoryPreset (table, "Dark Room", "Berlin",
                      { { "pitch_amt", 22.0f }, { "pitch_time", 70.0f }, { "decay", 500.0f },
                        { "click_type", 2.0f }, { "click_level", 0.15f }, { "click_tone", 1500.0f },
                        { "drive_type", 0.0f }, { "drive_amt", 0.2f }, { "drive_tone", 3000.0f },
                        { "rmb_level", 0.7f }, { "rmb_decay", 0.85f }, { "rmb_delay", 4.0f },
                        { "rmb_feedback", 0.45f }, { "rmb_lp", 140.0f } });
    // Lists no pitch value, click_type or drive_type, so a change to their values elsewhere also
    // changes this program. Its sub_level of 0.7 is the table's highest.
    addFactoryPreset (table, "Ostgut Sub", "Berlin",
                      { { "decay", 600.0f }, { "sub_level", 0.7f }, { "sub_decay", 1200.0f },
                        { "click_level", 0.2f }, { "drive_amt", 0.15f }, { "rmb_level", 0.55f },
                        { "rmb_decay", 0.75f }, { "rmb_delay", 2.0f }, { "rmb_feedback", 0.55f },
                        { "rmb_lp", 200.0f } });
    // The Hard Techno group, programs 6 to 10, starts here. In ShapeStage a punch of 0.6 gives
    // gain targets from about 0.4 to 1.6, inside the limits of 0.3 and 2.
    addFactoryPreset (table, "Hard Techno Punch", "Hard Techno",
                      { { "pitch_amt", 40.0f }, { "pitch_time", 40.0f }, { "pitch_bend", 0.2f },
                        { "decay", 350.0f }, { "click_type", 0.0f }, { "click_level", 0.5f },
                        { "click_tone", 4000.0f }, { "drive_type", 3.0f }, { "drive_amt", 0.7f },
                        { "drive_tone", 8000.0f }, { "punch", 0.6f }, { "eq_mid", -8.0f },
                        { "eq_mid_freq", 400.0f }, { "eq_high", 3.0f }, { "rmb_level", 0.35f },
                        { "rmb_decay", 0.4f }, { "rmb_delay", 2.0f }, { "rmb_feedback", 0.25f },
                        { "rmb_lp", 300.0f }, { "rmb_duck", 0.95f } });
    // The deepest eq_mid in the table: -10 dB leaves about 0.32 of the amplitude at 500 Hz.
    addFactoryPreset (table, "Schranz Hammer", "Hard Techno",
                      { { "body_wave", 3.0f }, { "pitch_amt", 36.0f }, { "pitch_time", 35.0f },
                        { "decay", 260.0f }, { "drive_type", 3.0f }, { "drive_amt", 0.85f },
                        { "drive_tone", 7000.0f }, { "click_type", 4.0f }, { "click_level", 0.3f },
                        { "click_tone", 5000.0f }, { "click_decay", 8.0f }, { "eq_mid", -10.0f },
                        { "eq_mid_freq", 500.0f }, { "rmb_level", 0.3f }, { "rmb_delay", 1.0f },
                        { "rmb_feedback", 0.5f }, { "rmb_lp", 350.0f }, { "rmb_drive", 0.7f } });
    // The eight programs that set rmb_on set it to 0 and list no other rmb_ id. Switching it on
    // here would therefore bring in rumble values that this entry does not choose.
    addFactoryPreset (table, "Distorted Gabber", "Hard Techno",
                      { { "pitch_amt", 48.0f }, { "pitch_time", 80.0f }, { "pitch_bend", 0.5f },
                        { "decay", 700.0f }, { "decay_curve", 0.3f }, { "drive_type", 6.0f },
                        { "drive_amt", 0.9f }, { "drive_tone", 9000.0f }, { "click_type", 5.0f },
                        { "click_level", 0.4f }, { "click_tone", 6000.0f }, { "eq_mid", -4.0f },
                        { "eq_mid_freq", 800.0f }, { "eq_high", 2.0f }, { "punch", 0.4f },
                        { "rmb_on", 0.0f } });
    // Has the same pitch, decay and click values as "Peak Time Main". The lists are independent,
    // so an edit to one does not reach the other.
    addFactoryPreset (table, "Tank Kick", "Hard Techno",
                      { { "pitch_amt", 34.0f }, { "pitch_time", 50.0f }, { "decay", 420.0f },
                        { "drive_type", 4.0f }, { "drive_amt", 0.55f }, { "drive_tone", 5500.0f },
                        { "click_type", 0.0f }, { "click_level", 0.4f }, { "click_tone", 3500.0f },
                        { "rmb_level", 0.5f }, { "rmb_delay", 3.0f }, { "rmb_feedback", 0.35f },
                        { "rmb_drive", 0.7f }, { "rmb_lp", 240.0f } });
    // An eq_low of 3 dB multiplies the amplitude well below the 90 Hz shelf by about 1.41, while a
    // punch of 0.5 can raise onsets to 1.5 times.
    addFactoryPreset (table, "Rave Pressure", "Hard Techno",
                      { { "pitch_amt", 44.0f }, { "pitch_time", 60.0f }, { "pitch_bend", 0.45f },
                        { "decay", 480.0f }, { "drive_type", 2.0f }, { "drive_amt", 0.65f },
                        { "drive_tone", 10000.0f }, { "punch", 0.5f }, { "eq_low", 3.0f },
                        { "rmb_level", 0.45f }, { "rmb_delay", 2.0f }, { "rmb_feedback", 0.45f },
                        { "rmb_lp", 260.0f } });
    // The Hypnotic group, programs 11 to 15, starts here. This is one of three programs that set
    // rmb_duck, and its rmb_release of 160 is the table's shortest.
    addFactoryPreset (table, "Hypnotic Roll", "Hypnotic",
                      { { "decay", 320.0f }, { "pitch_amt", 26.0f }, { "pitch_time", 50.0f },
                        { "drive_type", 1.0f }, { "drive_amt", 0.3f }, { "click_type", 1.0f },
                        { "click_level", 0.25f }, { "rmb_level", 0.7f }, { "rmb_decay", 0.8f },
                        { "rmb_delay", 2.0f }, { "rmb_feedback", 0.65f }, { "rmb_drive", 0.45f },
                        { "rmb_lp", 190.0f }, { "rmb_duck", 0.9f }, { "rmb_release", 160.0f } });
    // Without any eq_ id or punch, everything ShapeStage does for this program depends on values
    // from outside the table.
    addFactoryPreset (table, "Deep Trance State", "Hypnotic",
                      { { "pitch_amt", 20.0f }, { "pitch_time", 65.0f }, { "decay", 520.0f },
                        { "sub_level", 0.6f }, { "drive_type", 0.0f }, { "drive_amt", 0.2f },
                        { "drive_tone", 4000.0f }, { "click_type", 2.0f }, { "click_level", 0.12f },
                        { "click_tone", 2000.0f }, { "rmb_level", 0.65f }, { "rmb_decay", 0.9f },
                        { "rmb_delay", 4.0f }, { "rmb_feedback", 0.6f }, { "rmb_lp", 150.0f },
                        { "rmb_release", 300.0f } });
    // Only decay and five rmb_ values are overridden. The rmb_level of 0.8 and rmb_feedback of 0.7
    // are the table's highest, so a lower parameter limit would reach this entry first.
    addFactoryPreset (table, "Spiral Rumble", "Hypnotic",
                      { { "decay", 280.0f }, { "rmb_level", 0.8f }, { "rmb_delay", 3.0f },
                        { "rmb_feedback", 0.7f }, { "rmb_drive", 0.55f }, { "rmb_lp", 170.0f } });
    // The four programs with rmb_delay 0 list no rmb_feedback, so the feedback in force for them
    // is not chosen here.
    addFactoryPreset (table, "Fog Machine", "Hypnotic",
                      { { "decay", 450.0f }, { "click_level", 0.1f }, { "drive_amt", 0.3f },
                        { "rmb_level", 0.75f }, { "rmb_decay", 0.95f }, { "rmb_delay", 0.0f },
                        { "rmb_drive", 0.35f }, { "rmb_lp", 130.0f }, { "rmb_release", 400.0f } });
    // The first of nine programs that set out_gain. Level is thus part of the program, and a
    // change to drive or decay may call for a new out_gain.
    addFactoryPreset (table, "Dub Pulse", "Hypnotic",
                      { { "out_gain", 1.0f }, { "pitch_amt", 18.0f }, { "pitch_time", 80.0f },
                        { "decay", 600.0f }, { "click_type", 3.0f }, { "click_level", 0.25f },
                        { "click_tone", 1200.0f }, { "drive_type", 1.0f }, { "drive_amt", 0.2f },
                        { "rmb_level", 0.6f }, { "rmb_delay", 5.0f }, { "rmb_feedback", 0.55f },
                        { "rmb_lp", 220.0f }, { "rmb_release", 350.0f } });
    // The Industrial group, programs 16 to 19, starts here. An eq_mid of -6 dB halves the
    // amplitude at 600 Hz.
    addFactoryPreset (table, "Factory Floor", "Industrial",
                      { { "body_wave", 4.0f }, { "drive_type", 5.0f }, { "drive_amt", 0.5f },
                        { "click_type", 4.0f }, { "click_level", 0.35f }, { "click_tone", 4000.0f },
                        { "eq_mid", -6.0f }, { "eq_mid_freq", 600.0f }, { "rmb_level", 0.5f },
                        { "rmb_delay", 2.0f }, { "rmb_feedback", 0.4f }, { "rmb_drive", 0.8f },
                        { "rmb_lp", 300.0f } });
    // The rmb_ ids stand in another order than in the entries around it. No id occurs twice in a
    // list, so that order does not decide a value.
    addFactoryPreset (table, "Steel Press", "Industrial",
                      { { "body_wave", 3.0f }, { "drive_type", 3.0f }, { "drive_amt", 0.75f },
                        { "decay", 380.0f }, { "click_type", 4.0f }, { "click_level", 0.4f },
                        { "click_tone", 6000.0f }, { "click_decay", 15.0f }, { "rmb_level", 0.45f },
                        { "rmb_drive", 0.9f }, { "rmb_lp", 400.0f }, { "rmb_delay", 1.0f },
                        { "rmb_feedback", 0.45f } });
    // click_type 5 is listed without a click_tone, so the tone of that click follows the value in
    // force without an override.
    addFactoryPreset (table, "Broken Machine", "Industrial",
                      { { "drive_type", 5.0f }, { "drive_amt", 0.7f }, { "drive_tone", 7000.0f },
                        { "pitch_amt", 50.0f }, { "pitch_time", 30.0f }, { "decay", 300.0f },
                        { "click_type", 5.0f }, { "click_level", 0.35f }, { "rmb_level", 0.4f },
                        { "rmb_delay", 4.0f }, { "rmb_feedback", 0.5f }, { "rmb_drive", 0.6f },
                        { "rmb_lp", 260.0f } });
    // rmb_drive 1 and rmb_lp 450 are the table's highest. Pitch and decay are not listed, so the
    // body is shaped by values from elsewhere.
    addFactoryPreset (table, "Noise Wall", "Industrial",
                      { { "drive_type", 4.0f }, { "drive_amt", 0.7f }, { "click_type", 2.0f },
                        { "click_level", 0.5f }, { "click_tone", 5000.0f }, { "click_decay", 40.0f },
                        { "rmb_level", 0.6f }, { "rmb_drive", 1.0f }, { "rmb_lp", 450.0f },
                        { "rmb_decay", 0.8f } });
    // The Minimal group, programs 20 to 23, starts here. The -4 dB eq_mid comes without
    // eq_mid_freq, so the place of the cut is not fixed by this entry.
    addFactoryPreset (table, "Minimal Tick", "Minimal",
                      { { "out_gain", 4.0f }, { "decay", 180.0f }, { "pitch_amt", 24.0f },
                        { "pitch_time", 35.0f }, { "sub_level", 0.3f }, { "sub_decay", 300.0f },
                        { "click_type", 1.0f }, { "click_level", 0.45f }, { "click_tone", 6000.0f },
                        { "click_decay", 5.0f }, { "drive_amt", 0.1f }, { "rmb_on", 0.0f },
                        { "eq_mid", -4.0f } });
    // A punch of 0.3 keeps ShapeStage's gain targets between about 0.7 and 1.3, the narrowest span
    // among the programs that set punch.
    addFactoryPreset (table, "Dry Thud", "Minimal",
                      { { "out_gain", 2.0f }, { "decay", 230.0f }, { "pitch_amt", 16.0f },
                        { "pitch_time", 40.0f }, { "click_type", 3.0f }, { "click_level", 0.2f },
                        { "click_tone", 900.0f }, { "drive_type", 1.0f }, { "drive_amt", 0.15f },
                        { "rmb_on", 0.0f }, { "punch", 0.3f } });
    // The only program of its group that lists rumble values instead of rmb_on 0; its rmb_level of
    // 0.2 and rmb_decay of 0.3 are the table's lowest.
    addFactoryPreset (table, "Micro House", "Minimal",
                      { { "out_gain", 2.0f }, { "decay", 260.0f }, { "pitch_amt", 20.0f },
                        { "pitch_time", 30.0f }, { "click_type", 0.0f }, { "click_level", 0.3f },
                        { "click_tone", 5000.0f }, { "click_decay", 6.0f }, { "sub_level", 0.4f },
                        { "sub_decay", 350.0f }, { "rmb_level", 0.2f }, { "rmb_decay", 0.3f },
                        { "rmb_delay", 0.0f }, { "rmb_lp", 300.0f } });
    // The table's lowest decay, sub_decay and sub_level meet here, so a raised lower limit on one
    // of them would change this program first.
    addFactoryPreset (table, "Short Pop", "Minimal",
                      { { "out_gain", 3.0f }, { "decay", 120.0f }, { "hold", 10.0f }, { "pitch_amt", 30.0f },
                        { "pitch_time", 25.0f }, { "click_level", 0.35f }, { "sub_level", 0.2f },
                        { "sub_decay", 200.0f }, { "rmb_on", 0.0f } });
    // The Peak Time group, programs 24 to 26, starts here. With a punch of 0.45, a d of 0.5 in
    // ShapeStage gives a gain target of 1.225.
    addFactoryPreset (table, "Peak Time Main", "Peak Time",
                      { { "pitch_amt", 34.0f }, { "pitch_time", 50.0f }, { "decay", 420.0f },
                        { "sub_level", 0.55f }, { "sub_decay", 700.0f }, { "click_type", 0.0f },
                        { "click_level", 0.4f }, { "click_tone", 3500.0f }, { "drive_type", 1.0f },
                        { "drive_amt", 0.4f }, { "punch", 0.45f }, { "eq_mid", -5.0f },
                        { "eq_mid_freq", 380.0f }, { "eq_high", 2.0f }, { "rmb_level", 0.4f },
                        { "rmb_delay", 2.0f }, { "rmb_feedback", 0.35f }, { "rmb_lp", 230.0f } });
    // rmb_level is the only rumble value listed, so the character of the rumble follows settings
    // from outside the table.
    addFactoryPreset (table, "Big Room Techno", "Peak Time",
                      { { "pitch_amt", 38.0f }, { "pitch_time", 70.0f }, { "decay", 550.0f },
                        { "drive_type", 2.0f }, { "drive_amt", 0.35f }, { "click_type", 5.0f },
                        { "click_level", 0.3f }, { "click_tone", 7000.0f }, { "eq_low", 3.0f },
                        { "rmb_level", 0.3f } });
    // A punch of 0.7 takes the lowest gain target to about 1 - 0.7 = 0.3, right at ShapeStage's
    // floor; a larger value would only strengthen the boost.
    addFactoryPreset (table, "Festival Slam", "Peak Time",
                      { { "body_wave", 1.0f }, { "pitch_amt", 42.0f }, { "pitch_time", 55.0f },
                        { "decay", 500.0f }, { "drive_type", 2.0f }, { "drive_amt", 0.55f },
                        { "drive_tone", 12000.0f }, { "punch", 0.7f }, { "click_type", 0.0f },
                        { "click_level", 0.5f }, { "eq_mid", -6.0f }, { "eq_high", 3.0f },
                        { "rmb_level", 0.35f }, { "rmb_delay", 2.0f } });
    // The Classic group, programs 27 to 31, starts here. This is the only entry that sets phase,
    // and its 0 is an override like any other number.
    addFactoryPreset (table, "909 Style", "Classic",
                      { { "out_gain", 3.0f }, { "body_wave", 2.0f }, { "pitch_amt", 24.0f },
                        { "pitch_time", 30.0f }, { "pitch_bend", 0.3f }, { "decay", 350.0f },
                        { "decay_curve", 0.6f }, { "click_type", 5.0f }, { "click_level", 0.45f },
                        { "click_tone", 4500.0f }, { "click_decay", 10.0f }, { "drive_type", 0.0f },
                        { "drive_amt", 0.15f }, { "sub_level", 0.3f }, { "rmb_on", 0.0f },
                        { "phase", 0.0f } });
    // drive_amt 0.05 is the smallest in the table above 0. No drive_type is listed, so the kind of
    // drive is not fixed here.
    addFactoryPreset (table, "808 Boom", "Classic",
                      { { "out_gain", 2.5f }, { "pitch_amt", 14.0f }, { "pitch_time", 40.0f },
                        { "decay", 1800.0f }, { "decay_curve", 0.7f }, { "sub_level", 0.6f },
                        { "sub_decay", 2200.0f }, { "click_type", 1.0f }, { "click_level", 0.15f },
                        { "drive_amt", 0.05f }, { "rmb_on", 0.0f } });
    // Shares body_wave 4 with "Tresor Concrete" and "Factory Floor", so a change to what that
    // number selects is heard in all three.
    addFactoryPreset (table, "Analog Drum Machine", "Classic",
                      { { "body_wave", 4.0f }, { "pitch_amt", 26.0f }, { "pitch_time", 45.0f },
                        { "decay", 400.0f }, { "click_type", 0.0f }, { "click_level", 0.25f },
                        { "click_tone", 2500.0f }, { "drive_type", 1.0f }, { "drive_amt", 0.25f },
                        { "rmb_on", 0.0f } });
    // Repeats body_wave 2 and click_type 5 from "909 Style" rather than deriving from it, so the
    // two have to be edited separately.
    addFactoryPreset (table, "Distorted 909", "Classic",
                      { { "body_wave", 2.0f }, { "drive_type", 3.0f }, { "drive_amt", 0.6f },
                        { "pitch_amt", 28.0f }, { "pitch_time", 32.0f }, { "decay", 380.0f },
                        { "click_type", 5.0f }, { "click_level", 0.4f }, { "eq_mid", -6.0f },
                        { "rmb_level", 0.3f }, { "rmb_delay", 2.0f } });
    // decay and sub_decay are both 2500, the highest in the table; an upper limit below that would
    // put this entry out of range.
    addFactoryPreset (table, "Long 808 Distorted", "Classic",
                      { { "decay", 2500.0f }, { "sub_level", 0.6f }, { "sub_decay", 2500.0f },
                        { "drive_type", 2.0f }, { "drive_amt", 0.6f }, { "drive_tone", 6000.0f },
                        { "pitch_amt", 16.0f }, { "pitch_time", 50.0f }, { "rmb_on", 0.0f } });
    // The Melodic group, programs 32 to 34, starts here.
    addFactoryPreset (table, "Melodic Techno", "Melodic",
                      { { "pitch_amt", 26.0f }, { "pitch_time", 55.0f }, { "decay", 480.0f },
                        { "drive_type", 1.0f }, { "drive_amt", 0.25f }, { "click_type", 2.0f },
                        { "click_level", 0.2f }, { "click_tone", 3000.0f }, { "rmb_level", 0.5f },
                        { "rmb_decay", 0.8f }, { "rmb_delay", 3.0f }, { "rmb_feedback", 0.45f },
                        { "rmb_lp", 200.0f } });
    // click_ ids are absent, so a change to the click values in force without overrides also
    // changes this program.
    addFactoryPreset (table, "Afterhours", "Melodic",
                      { { "pitch_amt", 20.0f }, { "pitch_time", 60.0f }, { "decay", 550.0f },
                        { "sub_level", 0.6f }, { "drive_type", 0.0f }, { "drive_amt", 0.15f },
                        { "rmb_level", 0.6f }, { "rmb_decay", 0.9f }, { "rmb_delay", 4.0f },
                        { "rmb_feedback", 0.5f }, { "rmb_lp", 160.0f }, { "rmb_release", 280.0f } });
    // The negative punch turns the shaper round: an onset with d = 1 aims at a gain of 1 - 0.4 =
    // 0.6 and is softened.
    addFactoryPreset (table, "Soft Pillow", "Melodic",
                      { { "out_gain", 5.0f }, { "attack", 2.0f }, { "pitch_amt", 14.0f },
                        { "pitch_time", 70.0f }, { "decay", 500.0f }, { "click_level", 0.05f },
                        { "drive_amt", 0.0f }, { "punch", -0.4f }, { "rmb_level", 0.4f },
                        { "rmb_decay", 0.7f }, { "rmb_delay", 0.0f }, { "rmb_lp", 180.0f } });
    // The Experimental group, programs 35 to 39, starts here. Its pitch_amt, pitch_time and
    // pitch_bend are the table's highest.
    addFactoryPreset (table, "Laser Zap", "Experimental",
                      { { "pitch_amt", 60.0f }, { "pitch_time", 150.0f }, { "pitch_bend", 1.0f },
                        { "decay", 400.0f }, { "drive_type", 4.0f }, { "drive_amt", 0.4f },
                        { "rmb_level", 0.3f }, { "rmb_delay", 2.0f }, { "rmb_feedback", 0.5f } });
    // With a punch of -0.8 an onset would aim at 0.2, which ShapeStage raises to 0.3, while
    // falling levels can be lifted to nearly 1.8.
    addFactoryPreset (table, "Reverse Swell", "Experimental",
                      { { "out_gain", 4.0f }, { "attack", 18.0f }, { "hold", 0.0f }, { "pitch_amt", 10.0f },
                        { "pitch_time", 100.0f }, { "decay", 300.0f }, { "punch", -0.8f },
                        { "rmb_level", 0.6f }, { "rmb_delay", 3.0f }, { "rmb_feedback", 0.6f },
                        { "rmb_lp", 250.0f } });
    // click_level 0.6 and click_decay 60 are the table's highest.
    addFactoryPreset (table, "Metallic Knock", "Experimental",
                      { { "click_type", 4.0f }, { "click_level", 0.6f }, { "click_tone", 3000.0f },
                        { "click_decay", 60.0f }, { "pitch_amt", 30.0f }, { "pitch_time", 30.0f },
                        { "decay", 250.0f }, { "drive_type", 4.0f }, { "drive_amt", 0.5f },
                        { "rmb_level", 0.4f } });
    // drive_type 5 also serves "Factory Floor" and "Broken Machine", so renumbering the drive
    // types would change all three.
    addFactoryPreset (table, "Bitcrushed Boom", "Experimental",
                      { { "drive_type", 5.0f }, { "drive_amt", 0.8f }, { "drive_tone", 6000.0f },
                        { "decay", 900.0f }, { "sub_level", 0.5f }, { "sub_decay", 1200.0f },
                        { "rmb_level", 0.4f }, { "rmb_drive", 0.5f } });
    // The table's lowest drive_tone, click_tone and rmb_lp meet here. This is program 39; entries
    // added after it leave the existing numbers alone.
    addFactoryPreset (table, "Underwater", "Experimental",
                      { { "drive_type", 0.0f }, { "drive_amt", 0.3f }, { "drive_tone", 900.0f },
                        { "click_type", 2.0f }, { "click_level", 0.2f }, { "click_tone", 800.0f },
                        { "decay", 600.0f }, { "rmb_level", 0.7f }, { "rmb_lp", 110.0f },
                        { "rmb_decay", 0.9f }, { "rmb_delay", 5.0f }, { "rmb_feedback", 0.5f } });
}

} // namespace tb
