/*
 * Pins down what a host or user sees of the parameters: their order, display texts, default
 * pattern, slider centres, step snapping and typed input. The table is checked directly where it
 * suffices, and through a processor where the behaviour comes from the live parameters.
 */
#include "processor/ParameterTable.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

namespace
{

juce::String textOf (const char* id, float value)
{
    const auto* entry = tb::findParamSpec (id);
    EXPECT_NE (entry, nullptr) << id;
    // The expectation above does not stop the function, so an unknown id needs this empty text to
    // avoid a null access.
    return entry == nullptr ? juce::String() : tb::formatParameterValue (entry->unit, entry->id) (value, 100);
}

struct TextCase
{
    const char* id;
    float value;
    const char* expected;
};

class ValueText : public ::testing::TestWithParam<TextCase> {};

TEST_P (ValueText, FollowsTheUnitRules)
{
    const auto& c = GetParam();
    EXPECT_EQ (textOf (c.id, c.value), juce::String::fromUTF8 (c.expected)) << c.id << " " << c.value;
}

// Units and decimals are chosen from the value before rounding: 999.6 stays in Hz and prints as
// "1000 Hz", and 9.96 still gets its decimal as "10.0 ms". Milliseconds of 10 or more show a
// decimal when there is a fraction, as 62.5 does and 450 does not. Cents round halves to the even
// number, so 0.5 gives 0 and 1.5 gives 2.
INSTANTIATE_TEST_SUITE_P (EdgeCases, ValueText, ::testing::Values (
    TextCase { "seq_len", 1.0f, "1 steps" },
    TextCase { "seq_len", 16.0f, "16 steps" },
    TextCase { "click_tone", 999.6f, "1000 Hz" },
    TextCase { "click_tone", 1000.0f, "1.0 kHz" },
    TextCase { "drive_tone", 18000.0f, "18.0 kHz" },
    TextCase { "low_cut", 25.0f, "25 Hz" },
    TextCase { "click_decay", 9.96f, "10.0 ms" },
    TextCase { "click_decay", 10.0f, "10 ms" },
    TextCase { "decay", 999.9f, "999.9 ms" },
    TextCase { "decay", 62.5f, "62.5 ms" },
    TextCase { "decay", 450.0f, "450 ms" },
    TextCase { "decay", 1000.0f, "1.00 s" },
    TextCase { "decay", 4000.0f, "4.00 s" },
    TextCase { "attack", 4.0f, "4.0 ms" },
    TextCase { "punch", -1.0f, "-100%" },
    TextCase { "smp_start", 0.9f, "90%" },
    TextCase { "seq_swing", 0.6f, "60%" },
    TextCase { "body_level", 0.85f, "85%" },
    TextCase { "ceiling", -0.8f, "-0.8 dB" },
    TextCase { "eq_mid", -3.0f, "-3.0 dB" },
    TextCase { "pitch_amt", 30.0f, "30.0 st" },
    TextCase { "fine", 0.0f, "0 ct" },
    TextCase { "fine", -100.0f, "-100 ct" },
    TextCase { "fine", 0.5f, "0 ct" },
    TextCase { "fine", 1.5f, "2 ct" },
    TextCase { "phase", 30.0f, "30\xc2\xb0" },
    TextCase { "phase", 180.0f, "180\xc2\xb0" }));

TEST (ValueText, DegreeSignIsOneCharacter)
{
    const auto text = textOf ("phase", 180.0f);
    EXPECT_EQ (text.length(), 4);
    // The sign takes two bytes in UTF-8; read byte by byte, the text would be five characters
    // long.
    EXPECT_EQ (text[3], (juce::juce_wchar) 0x00B0);
}

TEST (ParameterTable, HostOrderAndLookup)
{
    const auto& entries = tb::parameterSpecs();
    ASSERT_EQ (entries.size(), 75u);
    EXPECT_EQ (entries[0].id, "key");
    EXPECT_EQ (entries[58].id, "seq_human");
    // The 16 steps take the last places, 59 to 74, so inserting a parameter before them shifts
    // these indices.
    EXPECT_EQ (entries[59].id, "step1");
    EXPECT_EQ (entries[74].id, "step16");

    // Compares addresses: the lookup must return the table's own entry, not a copy. Ids are
    // case-sensitive, as "Key" shows.
    EXPECT_EQ (tb::findParamSpec ("decay"), &entries[14]);
    EXPECT_EQ (tb::findParamSpec ("Key"), nullptr);
    EXPECT_EQ (tb::findParamSpec ("nothing"), nullptr);

    int sound = 0;
    for (const auto& entry : entries)
        sound += tb::isSoundParameter (entry) ? 1 : 0;
    EXPECT_EQ (sound, 47);
}

TEST (ParameterTable, DefaultPatternIsFourOnTheFloor)
{
    tb::TambrelProcessor processor;
    juce::String pattern;
    for (int n = 1; n <= 16; ++n)
        pattern << (processor.parameters.getRawParameterValue ("step" + juce::String (n))->load() > 0.5f ? "x" : ".");
    EXPECT_EQ (pattern, "x...x...x...x...");
}

TEST (ParameterLayout, SkewCentresSitAtTheMiddle)
{
    tb::TambrelProcessor processor;
    int skewed = 0;
    for (const auto& entry : tb::parameterSpecs())
    {
        // A centre of 0 or less marks a parameter without skew.
        if (entry.skewCentre <= 0.0f)
            continue;
        ++skewed;
        const auto* parameter = processor.parameters.getParameter (entry.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_NEAR (parameter->convertTo0to1 (entry.skewCentre), 0.5f, 1.0e-5f) << entry.id;
    }
    // Guards against a loop that skipped its checks because no entry had a centre.
    EXPECT_GT (skewed, 10);
}

TEST (ParameterLayout, SequencerLengthMovesInWholeSteps)
{
    tb::TambrelProcessor processor;
    auto* length = processor.parameters.getParameter ("seq_len");
    // The host's value is normalised, so 7.4 is converted first; the parameter then snaps it to 7.
    length->setValueNotifyingHost (length->convertTo0to1 (7.4f));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("seq_len")->load(), 7.0f);
}

TEST (ParameterLayout, TypedTextIsReadByItsLeadingNumber)
{
    tb::TambrelProcessor processor;
    auto* tone = processor.parameters.getParameter ("click_tone");
    // The "k" is not applied: the text is read as 3, which lies below the range and ends at its
    // lowest value, 500.
    EXPECT_EQ (tone->convertFrom0to1 (tone->getValueForText ("3 kHz")), 500.0f);
}

} // namespace
