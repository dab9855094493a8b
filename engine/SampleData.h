#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tb
{

// A decoded sample layer: mono, at most 8 seconds, immutable once shared.
struct SampleData
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
    juce::String name;
};

} // namespace tb
