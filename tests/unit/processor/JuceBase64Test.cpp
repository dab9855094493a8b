/*
 * Compares the project's own base64 codec with JUCE's, using fixed texts and random bytes from
 * fixed seeds, so that a failure repeats. The text is a decimal byte count, a dot and then
 * characters of six bits each. The decoder is stricter than a plain reader of that form: it checks
 * the count against a limit and against the characters present, and leaves the target alone when
 * it refuses.
 */
#include "processor/JuceBase64.h"

#include <gtest/gtest.h>

namespace
{

juce::MemoryBlock randomBytes (size_t n, juce::Random& random)
{
    juce::MemoryBlock block (n);
    random.fillBitsRandomly (block.getData(), n);
    return block;
}

juce::MemoryBlock bytesOf (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

TEST (JuceBase64, EncodesAsJuceDoes)
{
    EXPECT_EQ (tb::encodeJuceBase64 ("abc", 3), "3.gI1X");
    EXPECT_EQ (tb::encodeJuceBase64 (nullptr, 0), "0.");

    juce::Random random (7);
    // Three bytes fill four characters exactly, so the small sizes cover the three possible
    // remainders, and the large ones run over many groups.
    for (size_t n : { 1, 2, 3, 4, 5, 6, 7, 31, 32, 33, 1000, 65537 })
    {
        const auto bytes = randomBytes (n, random);
        EXPECT_EQ (tb::encodeJuceBase64 (bytes.getData(), n), bytes.toBase64Encoding()) << n;
    }
}

TEST (JuceBase64, DecodesWhatJuceDecodes)
{
    struct Case
    {
        const char* text;
        const char* bytes;
    };
    const std::vector<Case> cases {
        { "3.gI1X", "abc" },
        { "3.g I\n1\r\nX", "abc" },        // white space is skipped
        { "3.gI1X+++", "abc" },            // characters past the count are ignored
        { "3.%g%I%1%X%", "abc" },          // so are characters outside "+" to "z"
        { "00003.gI1X", "abc" },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock decoded, reference;
        ASSERT_TRUE (tb::decodeJuceBase64 (c.text, 100, decoded)) << c.text;
        ASSERT_TRUE (reference.fromBase64Encoding (c.text));
        EXPECT_EQ (decoded, bytesOf (c.bytes)) << c.text;
        EXPECT_EQ (decoded, reference) << c.text;
    }

    // Characters in the range that are not in the alphabet give zero bits, as in JUCE.
    juce::MemoryBlock decoded, reference;
    // Twelve bytes need 16 characters, so the 15 odd ones and the first "A" are decoded and the
    // rest is ignored.
    const char* odd = "12.-/:;<=>?@[\\]^_`AbCdEfGhIj";
    ASSERT_TRUE (tb::decodeJuceBase64 (odd, 100, decoded));
    ASSERT_TRUE (reference.fromBase64Encoding (odd));
    EXPECT_EQ (decoded, reference);

    juce::Random random (11);
    for (size_t n : { 1, 2, 3, 4, 100, 4099 })
    {
        const auto bytes = randomBytes (n, random);
        // The limit passed is exactly the byte count, so a count equal to the limit must be
        // accepted.
        EXPECT_TRUE (tb::decodeJuceBase64 (bytes.toBase64Encoding(), n, decoded));
        EXPECT_EQ (decoded, bytes) << n;
    }
}

TEST (JuceBase64, RefusesCountsItCannotTrust)
{
    // Five bytes are 40 bits and need seven characters, but four are given. In the last line the
    // skipped "%" signs do not count, which leaves three characters where three bytes need four.
    const std::vector<const char*> refused {
        "",
        "abc",          // no dot
        ".gI1X",        // no count
        "-1.gI1X",
        "+3.gI1X",
        " 3.gI1X",
        "3x.gI1X",
        "0.",           // nothing to decode
        "2147483647.gI1X",
        "41943041.gI1X", // over the limit below
        "5.gI1X",        // fewer characters than five bytes need
        "4.gI1",
        "3.g%I%1",
    };

    for (const auto* text : refused)
    {
        // The old content must survive a refusal, so a caller can decode straight into a block it
        // still needs.
        juce::MemoryBlock kept ("kept", 4);
        EXPECT_FALSE (tb::decodeJuceBase64 (text, 41943040, kept)) << text;
        EXPECT_EQ (kept, juce::MemoryBlock ("kept", 4)) << text;
    }
}

} // namespace
