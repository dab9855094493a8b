#pragma once

#include "editor/ExportWriting.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tb
{

// Writes the stereo buffer as a new 24-bit PCM WAV file (no metadata) in the export folder under
// the first free name for the base name. Empty on any failure, with no file left behind.
juce::File writeWavFile (const juce::AudioBuffer<float>& buffer, double sampleRate, const juce::String& baseName,
                         const ExportTarget& target = exportsTarget());

} // namespace tb
