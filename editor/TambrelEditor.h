#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tb
{

class TambrelProcessor;

// The plug-in window: until the full panel exists, JUCE's generic parameter list.
class TambrelEditor : public juce::GenericAudioProcessorEditor
{
public:
    explicit TambrelEditor (TambrelProcessor& owner);
};

} // namespace tb
