#pragma once

#include <juce_core/juce_core.h>

namespace tb
{

// JUCE's own text form of a block of bytes (juce::MemoryBlock::toBase64Encoding): the byte count in
// decimal, a ".", then one character per 6 bits, least significant bit first, from the alphabet
// ".ABC...XYZabc...xyz012...9+". Not RFC 4648 Base64.
juce::String encodeJuceBase64 (const void* data, size_t numBytes);

// The reverse, giving the same bytes as juce::MemoryBlock::fromBase64Encoding, but bounded: the count
// must be decimal digits only, from 1 to maxBytes, and enough characters must follow it to fill that
// many bytes; otherwise it fails before allocating anything and leaves result unchanged. Like JUCE's
// decoder it skips characters outside "+" to "z" and ignores characters beyond the count.
bool decodeJuceBase64 (const juce::String& text, size_t maxBytes, juce::MemoryBlock& result);

// The same for text given as UTF-8 bytes where they lie.
bool decodeJuceBase64 (const char* text, size_t numBytes, size_t maxBytes, juce::MemoryBlock& result);

} // namespace tb
