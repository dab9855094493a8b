/*
 * Converts between plain and normalised parameter values by way of the parameter's own range, and
 * writes values as the host expects them.
 */
#include "shared/ParameterAccess.h"

namespace dv
{

float normalisedLegalValue (const juce::RangedAudioParameter& parameter, float plainValue)
{
    const auto& range = parameter.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (plainValue));
}

float legalPlainValue (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
}

void setAsGesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValue (normalisedValue);
    // setValue alone tells no listener, so the message goes out separately, inside the gesture.
    parameter.sendValueChangedMessageToListeners (normalisedValue);
    parameter.endChangeGesture();
}

} // namespace dv
