#include "processor/JuceBase64.h"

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
    auto* out = text.getCharPointer().getAddress() + countLength;

    const auto* in = static_cast<const juce::uint8*> (data);
    size_t i = 0;

    for (; i + 3 <= numBytes; i += 3)
    {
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
    // Multi-byte UTF-8 sequences consist of bytes above "z", so working on the raw bytes skips
    // exactly the characters that JUCE's decoder skips.
    const auto* p = reinterpret_cast<const unsigned char*> (text.toRawUTF8());

    size_t numBytes = 0;
    const auto* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        numBytes = numBytes * 10 + (size_t) (*p - '0');
        if (numBytes > maxBytes)
            return false;
    }

    if (p == digits || *p != '.' || numBytes == 0)
        return false;

    const auto* first = ++p;
    const auto needed = charactersFor (numBytes);
    size_t present = 0;
    for (; *p != 0 && present < needed; ++p)
        present += isCoded (*p) ? 1 : 0;

    if (present < needed)
        return false;

    juce::MemoryBlock bytes (numBytes);
    auto* out = static_cast<juce::uint8*> (bytes.getData());
    size_t written = 0;
    juce::uint32 pending = 0;
    int pendingBits = 0;

    for (p = first; written < numBytes; ++p)
    {
        if (! isCoded (*p))
            continue;

        pending |= (juce::uint32) decoding.values[*p - firstCodedCharacter] << pendingBits;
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
