/*
 * Filters the text character by character, strips leading dots and tildes, then cuts the rest to a
 * byte budget.
 */
#include "shared/SafeFileName.h"

namespace dv
{
namespace
{

bool isControlCharacter (juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool isIllegalInFileNames (juce::juce_wchar c) noexcept
{
    return juce::String ("\"#@,;:<>*^|?\\/").containsChar (c);
}

} // namespace

juce::String safeFileNameStem (const juce::String& text, int suffixRoomBytes)
{
    juce::String kept;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (! isControlCharacter (c) && ! isIllegalInFileNames (c))
            kept += juce::String::charToString (c);
    }

    auto stem = kept.trimCharactersAtStart (".~").trim();
    // One pass can uncover more: "~ .a" becomes ".a" after the first trim and "a" after the
    // second.
    while (stem.startsWithChar ('.') || stem.startsWithChar ('~'))
        stem = stem.trimCharactersAtStart (".~").trim();

    const auto budget = (size_t) juce::jmax (0, maxFileNameBytes - suffixRoomBytes);
    size_t bytes = 0;
    int characters = 0;
    for (auto p = stem.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // Counted before keeping the character: with 223 bytes to spend, 111 two-byte characters
        // fit (222) and the next is dropped whole.
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        if (bytes > budget)
            break;
        ++characters;
    }

    return stem.substring (0, characters).trimEnd();
}

} // namespace dv
