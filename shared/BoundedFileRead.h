#pragma once

#include <juce_core/juce_core.h>

namespace dv
{

enum class FileReadResult
{
    ok,
    unreadable, // missing, not a regular file (a folder, FIFO, device...), or a read error
    tooLarge
};

// Reads a whole regular file of at most maxBytes. Never blocks on a FIFO or device and never
// reads more than maxBytes + 1 bytes, whatever the file claims.
FileReadResult readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents);

} // namespace dv
