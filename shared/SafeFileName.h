#pragma once

#include <juce_core/juce_core.h>

namespace dv
{

// The longest file name Linux file systems take, in bytes.
constexpr int maxFileNameBytes = 255;

// What a stem leaves free by default for an extension (".tbpreset") and a counter (" (12)", "_12").
constexpr int fileNameSuffixRoomBytes = 32;

// A file-name stem from text the user or a preset chose, safe to join to a folder: no control
// characters, no path separators or characters file names may not hold, no leading "." or "~"
// (so never a hidden file, ".." or a home-folder path), trimmed, and cut to at most
// maxFileNameBytes - suffixRoomBytes bytes of UTF-8 without splitting a character.
// An empty result means the text holds no usable name: refuse it.
juce::String safeFileNameStem (const juce::String& text, int suffixRoomBytes = fileNameSuffixRoomBytes);

} // namespace dv
