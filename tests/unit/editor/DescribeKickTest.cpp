/*
 * Checks how typed phrases become kick sounds, at three depths. The parser is run alone first, for
 * the words it reports and the parameter values it picks. Its style and modifier tables are then
 * held to their own rules, and last the whole action runs on a processor. The action tests start
 * from a processor moved off its defaults, so a value that was reset can be told from one left
 * alone.
 */
#include "editor/DescribeKick.h"
#include "processor/TambrelProcessor.h"
#include "support/SoundValues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

namespace
{

// Gives the first value stored under the id. An empty result means the id is absent, which a plain
// float could not tell from a real 0, such as rmb_on in "no rumble".
std::optional<float> valueOf (const tb::ParamChanges& changes, const juce::String& id)
{
    for (const auto& v : changes.values)
        if (v.id == id)
            return v.value;
    return {};
}

// The word list must match in full and in order, while someValues is a sample: an id left out of
// it is not compared, and an empty list leaves the values to the legality check.
struct Phrase
{
    const char* text;
    juce::StringArray words;
    std::vector<tb::ParamValue> someValues;
};

// The reported words follow the parser's order, not the typed one: "short punchy 909" gives 909
// first. Repeats merge, so "punchy, PUNCHY punch" gives one word. A keyword has to begin a word
// but may run on: "tr909" gives nothing, "909kick" gives 909.
const std::vector<Phrase>& phrases()
{
    // The last entry's literal is split before "fi" because a hex escape takes in every hex digit
    // that follows, and f is one. In the entry above it the t of "tight" ends the escape by
    // itself.
    static const std::vector<Phrase> table {
        { "short punchy 909", { "909", "short", "punchy" },
          { { "decay", 200 }, { "sub_decay", 300 }, { "punch", 0.6f }, { "pitch_time", 40 }, { "body_wave", 2 } } },
        { "Dark, Rolling Rumble!", { "dark", "rolling", "rumble" },
          { { "click_tone", 1500 }, { "rmb_delay", 2 }, { "rmb_level", 0.7f }, { "rmb_on", 1 } } },
        { "hardcore", { "hard techno" }, {} },
        { "no rumble", { "rumble", "dry" }, { { "rmb_on", 0 }, { "rmb_level", 0.7f } } },
        { "without rumble please", { "rumble", "dry" }, { { "rmb_on", 0 } } },
        { "lo-fi", { "lo-fi" }, { { "drive_type", 5 }, { "drive_amt", 0.55f } } },
        { "lofi", { "lo-fi" }, { { "drive_type", 5 } } },
        { "lo  fi", {}, {} },
        { "tr909", {}, {} },
        { "tr 909", { "909" }, { { "click_type", 5 } } },
        { "909kick", { "909" }, {} },
        { "berlin warehouse", { "Berlin" }, {} },
        { "punchy, PUNCHY punch", { "punchy" }, { { "punch", 0.6f } } },
        { "subtle punches, clicky and darker", { "punchy", "deep", "bright", "dark" },
          { { "sub_level", 0.75f }, { "click_tone", 1500 }, { "eq_high", -3 }, { "click_level", 0.55f } } },
        { "BERLIN HARD", { "Berlin" }, {} },
        { "big room", { "peak time" }, {} },
        { "big  room", {}, {} },
        { "clean distorted", { "distorted", "clean" }, { { "drive_type", 2 }, { "drive_amt", 0 }, { "punch", 0 } } },
        // Tabs and no-break spaces separate words like spaces.
        { "gabber\ttight", { "gabber", "short" }, { { "decay", 200 } } },
        { "gabber\xc2\xa0tight", { "gabber", "short" }, { { "decay", 200 } } },
        { "lo\xc2\xa0" "fi", { "lo-fi" }, {} },
    };
    return table;
}

TEST (DescribeParser, PhrasesAndTheirWords)
{
    for (const auto& phrase : phrases())
    {
        const auto changes = tb::parseDescription (juce::String::fromUTF8 (phrase.text));
        EXPECT_EQ (changes.words, phrase.words) << phrase.text << ": " << changes.words.joinIntoString (", ");

        for (const auto& expected : phrase.someValues)
        {
            const auto value = valueOf (changes, expected.id);
            ASSERT_TRUE (value.has_value()) << phrase.text << " " << expected.id;
            EXPECT_FLOAT_EQ (*value, expected.value) << phrase.text << " " << expected.id;
        }

        // Each id once, sound parameters only: "tune", "seq" and "steps" are never touched.
        juce::StringArray ids;
        for (const auto& v : changes.values)
        {
            // valueOf stops at the first match, so a repeated id has to be caught here.
            EXPECT_FALSE (ids.contains (v.id)) << phrase.text << " repeats " << v.id;
            ids.add (v.id);
            EXPECT_TRUE (testsupport::isLegalSoundValue (v)) << phrase.text;
        }
    }
}

TEST (DescribeParser, StyleValuesInPresetOrderThenModifiers)
{
    // "909 Style" in its own order, overwritten in place by "short" and "punchy", then their new ids.
    const std::vector<std::pair<const char*, float>> expected {
        { "out_gain", 3 }, { "body_wave", 2 }, { "pitch_amt", 24 }, { "pitch_time", 40 }, { "pitch_bend", 0.3f },
        { "decay", 200 }, { "decay_curve", 0.6f }, { "click_type", 5 }, { "click_level", 0.45f },
        { "click_tone", 4500 }, { "click_decay", 10 }, { "drive_type", 0 }, { "drive_amt", 0.15f },
        { "sub_level", 0.3f }, { "rmb_on", 0 }, { "phase", 0 }, { "sub_decay", 300 }, { "punch", 0.6f },
    };

    const auto changes = tb::parseDescription ("short punchy 909");
    // The loop below indexes both lists with one counter, so unequal lengths have to end the test
    // here. In the expected list decay keeps its sixth place with the new value 200, while
    // sub_decay and punch come at the end.
    ASSERT_EQ (changes.values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (changes.values[i].id, expected[i].first) << i;
        EXPECT_FLOAT_EQ (changes.values[i].value, expected[i].second) << expected[i].first;
    }
}

TEST (DescribeParser, MatchesWithoutRegardToTheLocale)
{
    // Punctuation turns into a space and one more space is put at each end: the comma and the
    // space after it give two, and so do the "!" and the closing pad.
    EXPECT_EQ (tb::paddedDescription ("Dark, Rolling Rumble!"), " dark  rolling rumble  ");
    // Only ASCII letters are lowered; other characters stay as they are.
    EXPECT_EQ (tb::paddedDescription (juce::String::fromUTF8 ("\xc3\x89T\xc3\x89 I")), juce::String::fromUTF8 (" \xc3\x89t\xc3\x89 i "));

    // Under a Turkish locale the C library lowers "I" to a dotless i; the parser must not care.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    // The two spellings name the same locale on different systems. Where neither is installed, the
    // loop checks nothing and the test rests on the lines around it.
    for (const char* locale : { "tr_TR.UTF-8", "tr_TR.utf8" })
    {
        if (std::setlocale (LC_ALL, locale) == nullptr)
            continue;
        EXPECT_EQ (tb::parseDescription ("BERLIN MINIMAL").words, juce::StringArray ("Berlin")) << locale;
        EXPECT_EQ (tb::parseDescription ("DIRTY").words, juce::StringArray ("distorted")) << locale;
    }
    // The locale belongs to the whole process, so later tests would run under the Turkish one
    // without this. previous is a std::string because a later setlocale call may overwrite the
    // text that the query returned.
    std::setlocale (LC_ALL, previous.c_str());

    EXPECT_EQ (tb::parseDescription ("BERLIN MINIMAL").words, juce::StringArray ("Berlin"));
}

TEST (DescribeParser, EveryTableEntryIsLegal)
{
    for (const auto& style : tb::describeStyles())
    {
        // Counts the matches instead of stopping at the first, so a preset name used twice fails
        // as well as one that does not exist.
        int found = 0;
        for (const auto& preset : tb::factoryPresets())
            found += preset.name == style.preset ? 1 : 0;
        EXPECT_EQ (found, 1) << style.preset;

        // A keyword must already be in the normal form of parsed text. One with a capital or a
        // comma would come back changed and fail here.
        for (const auto* keyword : style.keywords)
            EXPECT_EQ (tb::paddedDescription (keyword).trim(), juce::String (keyword)) << keyword;
    }

    for (const auto& modifier : tb::describeModifiers())
    {
        for (const auto& [id, value] : modifier.values)
            EXPECT_TRUE (testsupport::isLegalSoundValue ({ id, value })) << modifier.word;

        for (const auto* keyword : modifier.keywords)
            EXPECT_EQ (tb::paddedDescription (keyword).trim(), juce::String (keyword)) << keyword;
    }
}

class DescribeAction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.applyValues ({ { "decay", 1700 }, { "rmb_lp", 500 } }, false);
        // setValueNotifyingHost takes a position from 0 to 1 within the parameter's range, so 1.0
        // for step2 is its highest value, which reads back as 5 in the tests.
        processor.parameters.getParameter ("key")->setValueNotifyingHost (0.9f);
        processor.parameters.getParameter ("seq_len")->setValueNotifyingHost (0.3f);
        processor.parameters.getParameter ("step2")->setValueNotifyingHost (1.0f);
        processor.setPresetName ("Before");
    }

    tb::TambrelProcessor processor;
};

TEST_F (DescribeAction, EmptyOrUnknownTextChangesNothing)
{
    const auto before = testsupport::allPlainValues (processor.parameters);
    const struct
    {
        const char* text;
        const char* message;
    } cases[] {
        { "", "Type a few words first, like \"dark rolling rumble\" or \"short punchy 909\"." },
        { " \t  ", "Type a few words first, like \"dark rolling rumble\" or \"short punchy 909\"." },
        { "a pleasant afternoon with tea", "I didn't recognise those words. Try: punchy, short, long, deep, "
                                          "distorted, dark, bright, rumble, rolling, berlin, 909..." },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (tb::makeKickFromDescription (processor, c.text), c.message) << c.text;
        EXPECT_EQ (testsupport::allPlainValues (processor.parameters), before) << c.text;
        EXPECT_EQ (processor.getPresetName(), "Before");
    }
}

TEST_F (DescribeAction, AppliesResetsAndNames)
{
    const auto key = processor.parameters.getRawParameterValue ("key")->load();
    const auto seqLength = processor.parameters.getRawParameterValue ("seq_len")->load();

    // Without its outer spaces the text has its 32nd character inside "long", so the preset name
    // expected below ends in "lon".
    const juce::String typed ("  Dark, Rolling Rumble! with a long tail that goes on  ");
    EXPECT_EQ (tb::makeKickFromDescription (processor, typed), "Made a kick from: long, dark, rolling, rumble.");

    const auto plain = [this] (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); };
    EXPECT_FLOAT_EQ (plain ("decay"), 1200.0f);
    EXPECT_FLOAT_EQ (plain ("rmb_lp"), 150.0f);
    EXPECT_FLOAT_EQ (plain ("pitch_amt"), tb::findParamSpec ("pitch_amt")->defaultValue); // no style: defaults
    EXPECT_EQ (plain ("key"), key);
    EXPECT_EQ (plain ("seq_len"), seqLength);
    EXPECT_EQ (plain ("step2"), 5.0f);

    // The first 32 characters of the trimmed text, in its own case.
    EXPECT_EQ (processor.getPresetName(), "Dark, Rolling Rumble! with a lon");
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    EXPECT_EQ (tb::makeKickFromDescription (processor, "909"), "Made a kick from: 909.");
    EXPECT_EQ (processor.getPresetName(), "909");
}

} // namespace
