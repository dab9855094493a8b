/*
 * Packs bytes into 6-bit characters behind a decimal byte count, and unpacks them again. The
 * encoder turns three bytes into four characters at a time, then finishes the one or two bytes
 * left over. The decoder checks the count and the number of usable characters first, then runs a
 * fast loop over unbroken text and a slower one that can step over foreign characters. It fills a
 * block of its own and swaps it into result as its last step.
 */
#include "processor/JuceBase64.h"

#include <algorithm>

namespace tb
{
namespace
{

constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// The characters "+" (43) to "z" (122) carry 6 bits each; those of that range outside the alphabet
// carry 0, as in JUCE's decoder. Every other character is skipped.
constexpr int firstCodedCharacter = 43;
constexpr int lastCodedCharacter = 122;

struct DecodingTable
{
    juce::uint8 values[lastCodedCharacter - firstCodedCharacter + 1] {};

    // A character maps to its place in alphabet: "." (46) sets values[3] to 0 and "+" (43) sets
    // values[0] to 63. Places that no alphabet character sets stay 0.
    constexpr DecodingTable()
    {
        for (int v = 0; v < 64; ++v)
            values[alphabet[v] - firstCodedCharacter] = (juce::uint8) v;
    }
};

constexpr DecodingTable decoding;

bool isCoded (unsigned char c)
{
    return c >= firstCodedCharacter && c <= lastCodedCharacter;
}

size_t charactersFor (size_t numBytes)
{
    // Rounds up to whole characters: 1 byte needs 2, 2 bytes need 3 and 3 bytes need 4.
    return (numBytes * 8 + 5) / 6;
}

} // namespace

juce::String encodeJuceBase64 (const void* data, size_t numBytes)
{
    const auto count = juce::String ((juce::uint64) numBytes) + ".";
    const auto countLength = (size_t) count.getNumBytesAsUTF8();
    const auto numCharacters = charactersFor (numBytes);

    juce::String text (count);
    text.preallocateBytes (countLength + numCharacters);
    // Taken after preallocateBytes, which can move the text to another buffer.
    auto* out = text.getCharPointer().getAddress() + countLength;

    const auto* in = static_cast<const juce::uint8*> (data);
    size_t i = 0;

    for (; i + 3 <= numBytes; i += 3)
    {
        // Bytes 1, 2, 3 give 0x030201, which splits into 1, 8, 48 and 0, so the whole text is
        // "3.AHv.".
        const juce::uint32 bits = (juce::uint32) in[i] | ((juce::uint32) in[i + 1] << 8) | ((juce::uint32) in[i + 2] << 16);
        *out++ = alphabet[bits & 63];
        *out++ = alphabet[(bits >> 6) & 63];
        *out++ = alphabet[(bits >> 12) & 63];
        *out++ = alphabet[bits >> 18];
    }

    if (i < numBytes)
    {
        const auto remaining = numBytes - i;
        juce::uint32 bits = in[i];
        if (remaining == 2)
            bits |= (juce::uint32) in[i + 1] << 8;

        for (size_t c = 0; c < charactersFor (remaining); ++c)
            *out++ = alphabet[(bits >> (6 * c)) & 63];
    }

    *out = 0;
    return text;
}

bool decodeJuceBase64 (const juce::String& text, size_t maxBytes, juce::MemoryBlock& result)
{
    return decodeJuceBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxBytes, result);
}

bool decodeJuceBase64 (const char* text, size_t textBytes, size_t maxBytes, juce::MemoryBlock& result)
{
    // Multi-byte UTF-8 sequences consist of bytes above "z", so working on the raw bytes skips
    // exactly the characters that JUCE's decoder skips.
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* const end = p + textBytes;

    size_t numBytes = 0;
    const auto* digits = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
    {
        numBytes = numBytes * 10 + (size_t) (*p - '0');
        // Tested at each digit, so a long run of digits stops as soon as the count passes
        // maxBytes.
        if (numBytes > maxBytes)
            return false;
    }

    if (p == digits || p == end || *p != '.' || numBytes == 0)
        return false;

    const auto* first = ++p;
    const auto needed = charactersFor (numBytes);

    // Text this instrument wrote holds only coded characters: then the first ones after the dot are
    // the data, four to three bytes. Otherwise the coded characters are counted out of the others.
    const auto direct = (size_t) (end - first) >= needed && std::all_of (first, first + needed, isCoded);
    if (! direct)
    {
        size_t present = 0;
        for (; p < end && present < needed; ++p)
            present += isCoded (*p) ? 1 : 0;

        if (present < needed)
            return false;
    }

    juce::MemoryBlock bytes (numBytes);
    auto* out = static_cast<juce::uint8*> (bytes.getData());
    size_t written = 0;
    p = first;

    const auto value = [] (unsigned char c) { return (juce::uint32) decoding.values[c - firstCodedCharacter]; };
    if (direct)
    {
        for (; written + 3 <= numBytes; written += 3, p += 4)
        {
            const auto bits = value (p[0]) | (value (p[1]) << 6) | (value (p[2]) << 12) | (value (p[3]) << 18);
            out[written] = (juce::uint8) bits;
            out[written + 1] = (juce::uint8) (bits >> 8);
            out[written + 2] = (juce::uint8) (bits >> 16);
        }
    }

    // Handles the last one or two bytes of direct text, or all the bytes of mixed text.
    juce::uint32 pending = 0;
    int pendingBits = 0;

    // Needs no test against end, because enough coded characters to fill numBytes were counted
    // above.
    for (; written < numBytes; ++p)
    {
        if (! isCoded (*p))
            continue;

        // At most 6 bits are waiting when a character arrives, so pending never holds more than
        // 12.
        pending |= value (*p) << pendingBits;
        pendingBits += 6;

        if (pendingBits >= 8)
        {
            out[written++] = (juce::uint8) (pending & 0xff);
            pending >>= 8;
            pendingBits -= 8;
        }
    }

    result.swapWith (bytes);
    return true;
}

} // namespace tb
