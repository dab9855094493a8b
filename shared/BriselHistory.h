#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace dv
{

// Undo/redo and compare slots over every parameter of one processor.
class BriselHistory
{
public:
    explicit BriselHistory (juce::AudioProcessor& ownerToTrack);

    void resetHistory();
    void requestReset();

private:
    juce::AudioProcessor& owner;
    std::atomic<bool> resetRequested { false };

    JUCE_DECLARE_NON_COPYABLE (BriselHistory)
};

} // namespace dv
