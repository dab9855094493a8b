#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dv
{

// The normalised value of the legal plain value nearest to plainValue.
float normalisedLegalValue (const juce::RangedAudioParameter& parameter, float plainValue);

// The parameter's current value as the legal plain value it stands for.
float legalPlainValue (const juce::RangedAudioParameter& parameter);

// Writes a normalised value as one complete change gesture that the host and every listener hear.
void setAsGesture (juce::AudioProcessorParameter& parameter, float normalisedValue);

} // namespace dv
