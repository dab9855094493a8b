/*
 * Checks the parameter table and the parameters built from it: order and lookup, defaults, skew,
 * and the text shown and typed for each unit. Showing is tested on the table's formatter alone,
 * typing on the parameters of a real processor. The round trip at the end joins the two: it walks
 * every table entry across its range and asks that a shown text, typed back in, leads to a value
 * that shows it again.
 */
#include "processor/ParameterTable.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

namespace
{

// Calls the entry's formatter directly, without a processor. EXPECT_NE does not end the function,
// so an unknown id has to return an empty string here instead of following the null pointer.
juce::String textOf (const char* id, float value)
{
    const auto* entry = tb::findParamSpec (id);
    EXPECT_NE (entry, nullptr) << id;
    return entry == nullptr ? juce::String() : tb::formatParameterValue (entry->unit, entry->id) (value, 100);
}

struct TextCase
{
    const char* id;
    float value;
    // UTF-8 bytes, since the degree sign lies outside ASCII; the test decodes them with
    // fromUTF8().
    const char* expected;
};

class ValueText : public ::testing::TestWithParam<TextCase> {};

TEST_P (ValueText, FollowsTheUnitRules)
{
    const auto& c = GetParam();
    EXPECT_EQ (textOf (c.id, c.value), juce::String::fromUTF8 (c.expected)) << c.id << " " << c.value;
}

// Many rows sit on the edge between two rules. The value picks the form before it is rounded:
// 999.6 Hz is below 1000, so it shows "1000 Hz", while 1000 shows "1.0 kHz"; 9.96 ms keeps its
// decimal as "10.0 ms", while 10 shows "10 ms". Halves of a cent go to the even number, 0.5 to 0
// and 1.5 to 2.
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
    // Three digits and one sign. Taking the sign's two UTF-8 bytes as separate characters would
    // give 5.
    EXPECT_EQ (text.length(), 4);
    EXPECT_EQ (text[3], (juce::juce_wchar) 0x00B0);
}

TEST (ParameterTable, HostOrderAndLookup)
{
    const auto& entries = tb::parameterSpecs();
    // The position of an entry matters as well as its id. The 16 steps come last, at 59 to 74, and
    // an entry inserted before them would shift these numbers.
    ASSERT_EQ (entries.size(), 75u);
    EXPECT_EQ (entries[0].id, "key");
    EXPECT_EQ (entries[58].id, "seq_human");
    EXPECT_EQ (entries[59].id, "step1");
    EXPECT_EQ (entries[74].id, "step16");

    // The lookup returns the address of the entry in the shared table, not of a copy. It respects
    // case: "Key" finds nothing, although "key" is entry 0.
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
    // A step holds a number rather than just on or off, so above 0.5 stands for any value from 1
    // up. Steps 1, 5, 9 and 13 give the x marks.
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
        // Zero or less means that the entry has no skew centre to check.
        if (entry.skewCentre <= 0.0f)
            continue;
        ++skewed;
        const auto* parameter = processor.parameters.getParameter (entry.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_NEAR (parameter->convertTo0to1 (entry.skewCentre), 0.5f, 1.0e-5f) << entry.id;
    }
    // Without this count the test would also pass if no entry had a skew centre and the loop had
    // checked nothing.
    EXPECT_GT (skewed, 10);
}

TEST (ParameterLayout, SequencerLengthMovesInWholeSteps)
{
    tb::TambrelProcessor processor;
    auto* length = processor.parameters.getParameter ("seq_len");
    // 7.4 lies between two lengths, and the raw value must come out as the whole number 7.
    length->setValueNotifyingHost (length->convertTo0to1 (7.4f));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("seq_len")->load(), 7.0f);
}

struct TypedCase
{
    const char* id;
    const char* text;
    float expected; // plain value
};

// Each row gets a processor of its own and reads through the finished parameter, so the test also
// covers how the layout connects the text functions to it.
class TypedValue : public ::testing::TestWithParam<TypedCase>
{
protected:
    tb::TambrelProcessor processor;
};

TEST_P (TypedValue, IsReadInItsUnit)
{
    const auto& c = GetParam();
    const auto* parameter = processor.parameters.getParameter (c.id);
    ASSERT_NE (parameter, nullptr) << c.id;
    const auto& range = parameter->getNormalisableRange();
    // getValueForText() answers with a normalised value, so it is turned back into a plain one to
    // compare. The tolerance follows the width of the range, as does the rounding error of the way
    // through 0 to 1.
    const auto read = parameter->convertFrom0to1 (parameter->getValueForText (juce::String::fromUTF8 (c.text)));
    EXPECT_NEAR (read, c.expected, 1.0e-5f * (range.end - range.start)) << c.id << " \"" << c.text << "\"";
}

// A known unit converts: "-700 ct" is -7 for a parameter in semitones. A foreign unit is ignored,
// so "50 Hz" counts as 50% and gives 0.5. Text without a number reads as 0 and is then brought
// into the range, which is why "kHz" gives 500 and "nan" gives 40, the lower ends of their ranges.
INSTANTIATE_TEST_SUITE_P (Forms, TypedValue, ::testing::Values (
    // As shown, and bare numbers in the unit shown
    TypedCase { "body_level", "85%", 0.85f },
    TypedCase { "body_level", "85", 0.85f },
    TypedCase { "body_level", " +85 % ", 0.85f },
    TypedCase { "punch", "-100%", -1.0f },
    TypedCase { "click_tone", "3.0 kHz", 3000.0f },
    TypedCase { "click_tone", "3 kHz", 3000.0f },
    TypedCase { "click_tone", "3000", 3000.0f },
    TypedCase { "eq_mid_freq", "950 Hz", 950.0f },
    TypedCase { "eq_mid_freq", "0.95 kHz", 950.0f },
    TypedCase { "decay", "2.43 s", 2430.0f },
    TypedCase { "decay", "2.5 s", 2500.0f },
    TypedCase { "decay", "450", 450.0f },
    TypedCase { "decay", "1234 ms", 1234.0f },
    TypedCase { "hold", "0.2 s", 200.0f },
    TypedCase { "eq_mid", " -3 dB ", -3.0f },
    TypedCase { "out_gain", "+6dB", 6.0f },
    TypedCase { "pitch_amt", "+12 st", 12.0f },
    TypedCase { "pitch_amt", "12", 12.0f },
    TypedCase { "fine", "-100 ct", -100.0f },
    TypedCase { "phase", "90\xc2\xb0", 90.0f },
    TypedCase { "phase", "90 deg", 90.0f },
    TypedCase { "phase", "90", 90.0f },
    TypedCase { "seq_len", "16 steps", 16.0f },
    TypedCase { "seq_len", "16", 16.0f },
    TypedCase { "seq_len", "7.4", 7.0f },
    // Any case, no space, and units of the same kind converted
    TypedCase { "click_tone", "3KHZ", 3000.0f },
    TypedCase { "low_cut", "0.03 khz", 30.0f },
    TypedCase { "attack", "0.005S", 5.0f },
    TypedCase { "attack", "4MS", 4.0f },
    TypedCase { "fine", "0.5 st", 50.0f },
    TypedCase { "smp_pitch", "-700 ct", -7.0f },
    TypedCase { "seq_len", "1 step", 1.0f },
    // A unit of another kind is not this parameter's: the number counts in the unit shown
    TypedCase { "attack", "2 st", 2.0f },
    TypedCase { "hold", "3 dB", 3.0f },
    TypedCase { "body_level", "50 Hz", 0.5f },
    TypedCase { "seq_len", "5 s", 5.0f },
    // Out of range ends at the range; no number reads 0 as JUCE's default does
    TypedCase { "attack", "2 s", 20.0f },
    TypedCase { "click_tone", "kHz", 500.0f },
    TypedCase { "body_level", "", 0.0f },
    TypedCase { "punch", "none", 0.0f },
    TypedCase { "decay", "nan", 40.0f }));

// Where every text a parameter shows is read back as a value that shows it again.
class RoundTrip : public ::testing::Test
{
protected:
    // The normalised values the test visits: the default, the skew centre and a dense grid from one
    // range end to the other.
    static std::vector<float> visitedValues (const juce::RangedAudioParameter& parameter, const tb::ParamSpec& entry)
    {
        // convertTo0to1() first moves its argument to a legal value, so an entry without a skew
        // centre just adds one more ordinary point.
        std::vector<float> normalised { parameter.getDefaultValue(), parameter.convertTo0to1 (entry.skewCentre) };
        for (int k = 0; k <= 4000; ++k)
            normalised.push_back ((float) k / 4000.0f);
        return normalised;
    }

    tb::TambrelProcessor processor;
};

TEST_F (RoundTrip, EveryShownTextReadsBackToItself)
{
    for (const auto& entry : tb::parameterSpecs())
    {
        const auto* parameter = processor.parameters.getParameter (entry.id);
        ASSERT_NE (parameter, nullptr) << entry.id;
        // A text on the edge between two value rules names the edge itself ("1000 Hz" is read as 1000 Hz,
        // which shows "1.0 kHz"; "-0.0 dB" as 0 dB): the value read back then lies a hair (a
        // hundred-thousandth of the range) beside the values that show the text.
        const auto hair = 1.0e-5f * (parameter->getNormalisableRange().end - parameter->getNormalisableRange().start);
        // Near the end of a range, plain plus or minus a hair may fall outside it; convertTo0to1()
        // brings it back to a legal value.
        const auto textOfPlain = [parameter] (float plain) { return parameter->getText (parameter->convertTo0to1 (plain), 1024); };

        for (const auto normalised : visitedValues (*parameter, entry))
        {
            // A limit of 1024 characters, so that no text is cut short before it is read back.
            const auto shown = parameter->getText (normalised, 1024);
            const auto readBack = parameter->getValueForText (shown);
            const auto plain = parameter->convertFrom0to1 (readBack);
            const auto again = parameter->getText (readBack, 1024);

            // For 999.6 Hz the text is "1000 Hz", which reads as 1000 and shows "1.0 kHz". That
            // differs from the first text, but a hair below 1000 shows "1000 Hz" again, so the
            // value passes.
            const bool showsTheText = again == shown || textOfPlain (plain - hair) == shown || textOfPlain (plain + hair) == shown;
            EXPECT_TRUE (showsTheText) << entry.id << ": \"" << shown << "\" reads " << plain << ", shown \"" << again << "\"";
            // The second text gets no such allowance: "1.0 kHz" must read back to exactly "1.0
            // kHz", so typing a shown text again and again settles after one step.
            EXPECT_EQ (parameter->getText (parameter->getValueForText (again), 1024), again) << entry.id << " \"" << shown << "\"";
        }
    }
}

} // namespace
