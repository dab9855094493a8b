#pragma once

#include "editor/TambrelContent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tb
{

class TambrelProcessor;

// The plug-in window: one main panel, laid out once at its design size and scaled as a whole.
class TambrelEditor : public juce::AudioProcessorEditor
{
public:
    explicit TambrelEditor (TambrelProcessor& owner);
    ~TambrelEditor() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    TambrelProcessor& processorRef;
    TambrelContent content;
};

} // namespace tb
