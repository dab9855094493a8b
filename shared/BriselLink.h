#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dv
{

// Shares key and scale between running instances through a small shared file.
class BriselLink
{
public:
    explicit BriselLink (const juce::String& productName);

    bool isLinked() const;
    int currentKeyIndex() const;
    int currentScaleIndex() const;

    juce::String name;
    juce::String id;
    juce::RangedAudioParameter* keyParam = nullptr;
    juce::RangedAudioParameter* scaleParam = nullptr;
    juce::RangedAudioParameter* linkParam = nullptr;
    int lastKey = -1;
    int lastScale = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (BriselLink)
};

} // namespace dv
