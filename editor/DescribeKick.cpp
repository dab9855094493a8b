/*
 * Turns a typed phrase into parameter values by keyword lookup, without regard to grammar or word
 * order. The text is normalised once, then tested against two tables: the first matching style row
 * copies a factory preset's values, and every matching modifier row then overwrites or adds its
 * own. Both stages write through the same list keyed by id, so a later row wins over an earlier
 * one. Applying the result to the processor comes last and is skipped when no row matched.
 */
#include "editor/DescribeKick.h"

#include "processor/FactoryPresets.h"
#include "processor/TambrelProcessor.h"

namespace tb
{
namespace
{

// The no-break spaces are listed because matching looks for a plain space before a keyword. The
// hyphen turns "lo-fi" into "lo fi", which is a keyword of its own.
bool separatesWords (juce::juce_wchar c)
{
    switch (c)
    {
        case ',': case '.': case ';': case '!': case '?': case '-':
        case '\t': case '\n': case '\r':
        case 0x00a0: // no-break space
        case 0x202f: // narrow no-break space
            return true;
        default:
            return false;
    }
}

} // namespace

const std::vector<DescribeStyle>& describeStyles()
{
    // Row order is priority, since only the first match counts: "909 berlin" starts from the
    // Berlin row although 909 was typed first. Keywords must be lower-case ASCII to match the
    // normalised text, and the preset name must equal a factory preset's name exactly.
    static const std::vector<DescribeStyle> styles {
        { { "berlin", "berghain", "warehouse" }, "Berghain Rumble", "Berlin" },
        { { "hard techno", "hardtechno", "hard" }, "Hard Techno Punch", "hard techno" },
        { { "schranz" }, "Schranz Hammer", "schranz" },
        { { "gabber" }, "Distorted Gabber", "gabber" },
        { { "hypnotic", "trance" }, "Hypnotic Roll", "hypnotic" },
        { { "industrial", "factory" }, "Factory Floor", "industrial" },
        { { "minimal", "micro" }, "Minimal Tick", "minimal" },
        { { "peak", "festival", "big room" }, "Peak Time Main", "peak time" },
        { { "909" }, "909 Style", "909" },
        { { "808" }, "808 Boom", "808" },
        { { "melodic", "afterhours" }, "Melodic Techno", "melodic" },
        { { "dub" }, "Dub Pulse", "dub" },
    };
    return styles;
}

const std::vector<DescribeModifier>& describeModifiers()
{
    // Every matching row applies, top to bottom, so order settles conflicts. "no rumble" also
    // matches the "rumble" row, which sets rmb_on to 1; the "dry" row must stay below it to set it
    // back to 0.
    static const std::vector<DescribeModifier> modifiers {
        { { "short", "tight", "snappy" }, { { "decay", 200.0f }, { "sub_decay", 300.0f } }, "short" },
        { { "long", "boomy", "boom" }, { { "decay", 1200.0f }, { "sub_decay", 1800.0f } }, "long" },
        { { "punchy", "punch" }, { { "punch", 0.6f }, { "pitch_time", 40.0f }, { "click_level", 0.45f } }, "punchy" },
        { { "deep", "subby", "sub" }, { { "sub_level", 0.75f }, { "eq_low", 3.0f } }, "deep" },
        { { "distorted", "dirty", "gritty", "saturated" }, { { "drive_type", 2.0f }, { "drive_amt", 0.6f } }, "distorted" },
        { { "clipped", "crunchy", "aggressive" }, { { "drive_type", 3.0f }, { "drive_amt", 0.7f } }, "aggressive" },
        { { "clean", "pure", "soft" }, { { "drive_amt", 0.0f }, { "punch", 0.0f } }, "clean" },
        { { "crushed", "lofi", "lo fi", "bitcrushed" }, { { "drive_type", 5.0f }, { "drive_amt", 0.55f } }, "lo-fi" },
        { { "metallic", "metal" }, { { "click_type", 4.0f }, { "click_level", 0.45f } }, "metallic" },
        { { "wood", "woody", "knock", "knocky" },
          { { "click_type", 3.0f }, { "click_level", 0.4f }, { "eq_mid", 3.0f } }, "knocky" },
        { { "clicky", "click", "bright" },
          { { "click_tone", 6500.0f }, { "click_level", 0.55f }, { "eq_high", 3.0f } }, "bright" },
        { { "dark", "muffled", "warm" },
          { { "click_tone", 1500.0f }, { "drive_tone", 3000.0f }, { "rmb_lp", 150.0f }, { "eq_high", -3.0f } }, "dark" },
        { { "zappy", "laser", "zap" }, { { "pitch_amt", 55.0f }, { "pitch_time", 140.0f }, { "pitch_bend", 0.9f } }, "zappy" },
        { { "round", "thud", "thuddy" }, { { "pitch_amt", 16.0f }, { "click_level", 0.1f } }, "round" },
        { { "rolling", "rolls" }, { { "rmb_on", 1.0f }, { "rmb_delay", 2.0f }, { "rmb_feedback", 0.65f } }, "rolling" },
        { { "rumble", "rumbling", "rumbly" }, { { "rmb_on", 1.0f }, { "rmb_level", 0.7f } }, "rumble" },
        { { "no rumble", "dry", "without rumble" }, { { "rmb_on", 0.0f } }, "dry" },
        { { "washy", "spacey", "huge", "massive" }, { { "rmb_decay", 0.95f }, { "rmb_level", 0.7f } }, "huge" },
        { { "growl", "growling", "nasty" }, { { "rmb_drive", 0.9f }, { "rmb_lp", 350.0f } }, "growling" },
    };
    return modifiers;
}

juce::String paddedDescription (const juce::String& text)
{
    // juce::String::toLowerCase follows the C library's locale (a Turkish one turns "I" into a dotless
    // i); every keyword is ASCII, so only ASCII letters are lowered.
    std::vector<juce::juce_wchar> characters { ' ' };
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        else if (separatesWords (c))
            c = ' ';
        characters.push_back (c);
    }
    characters.push_back (' ');
    // The pointer type carries no length, so the string ends at this zero.
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

bool containsAnyWord (const juce::String& padded, const std::vector<const char*>& words)
{
    // Only the start of a word is anchored: "hard" also matches "harder", but "dub" is not found
    // inside "redub".
    return std::any_of (words.begin(), words.end(),
                        [&padded] (const char* word) { return padded.contains (" " + juce::String (word)); });
}

// Overwriting in place keeps an id's first position and prevents duplicates: "short long" sets
// decay to 200, then to 1200 in the same entry.
void setChange (std::vector<ParamValue>& values, const juce::String& id, float value)
{
    for (auto& v : values)
    {
        if (v.id == id)
        {
            v.value = value;
            return;
        }
    }
    values.push_back ({ id, value });
}

void addRecognisedWord (ParamChanges& changes, const char* word)
{
    changes.words.addIfNotAlreadyThere (word);
}

// For "short punchy 909" the 909 row gives the base, then "short" sets decay to 200 and "punchy"
// sets punch to 0.6. The words come out as 909, short, punchy: table order, not typed order.
ParamChanges parseDescription (const juce::String& text)
{
    const auto padded = paddedDescription (text);
    ParamChanges changes;

    for (const auto& style : describeStyles())
    {
        if (! containsAnyWord (padded, style.keywords))
            continue;

        for (const auto& preset : factoryPresets())
            if (preset.name == style.preset)
                for (const auto& v : preset.values)
                    setChange (changes.values, v.id, v.value);

        addRecognisedWord (changes, style.word);
        // One base preset is enough; a second would overwrite values of the first.
        break;
    }

    for (const auto& modifier : describeModifiers())
    {
        if (! containsAnyWord (padded, modifier.keywords))
            continue;

        for (const auto& [id, value] : modifier.values)
            setChange (changes.values, id, value);

        addRecognisedWord (changes, modifier.word);
    }

    return changes;
}

juce::String makeKickFromDescription (TambrelProcessor& processor, const juce::String& typed)
{
    const auto text = typed.trim();
    if (text.isEmpty())
        return "Type a few words first, like \"dark rolling rumble\" or \"short punchy 909\".";

    const auto changes = parseDescription (text);
    if (changes.words.isEmpty())
        return "I didn't recognise those words. Try: punchy, short, long, deep, distorted, dark, bright, rumble, "
               "rolling, berlin, 909...";

    processor.applyValues (changes.values, true);
    // The name comes from the trimmed text, not the normalised one, so it keeps the typed capitals
    // and punctuation, cut to 32 characters.
    processor.setPresetName (text.substring (0, 32));
    return "Made a kick from: " + changes.words.joinIntoString (", ") + ".";
}

} // namespace tb
