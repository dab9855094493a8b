#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace tb
{

// The rumble's reverb: juce::Reverb's algorithm (its comb and all-pass tunings, parameter
// smoothing and denormal guard), computed in the same order so that its output is the same to
// the bit, but stepping its delay lines without a division per comb and sample, which made
// juce::Reverb the costliest part of the engine.
class RumbleReverb
{
public:
    RumbleReverb();

    void setParameters (const juce::Reverb::Parameters& newParameters);
    void setSampleRate (double sampleRate);
    void reset();
    void processStereo (float* left, float* right, int numSamples);

private:
    struct Line
    {
        void setSize (int size);
        void clear();

        std::vector<float> buffer;
        int index = 0;
        float last = 0.0f; // the comb's damping state
    };

    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;

    std::array<std::array<Line, numCombs>, 2> combs;
    std::array<std::array<Line, numAllPasses>, 2> allPasses;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    float gain = 0.015f;
};

} // namespace tb
