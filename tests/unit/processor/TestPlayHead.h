#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace testsupport
{

// A play head that reports whatever position a test sets (none at first).
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void set (juce::Optional<double> bpm, juce::Optional<double> ppq, bool playing)
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        position = info;
    }

    juce::Optional<PositionInfo> position;
};

} // namespace testsupport
