#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace tb
{

enum class ParamKind
{
    Float = 0,
    Choice = 1,
    Bool = 2
};

// One entry of the compiled-in parameter table; entry k is host parameter k.
struct ParamSpec
{
    juce::String id;
    juce::String name;
    juce::String shortLabel;
    juce::String group;
    juce::String unit;
    juce::String help;
    ParamKind kind = ParamKind::Float;
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    float skewCentre = 0.0f;
    juce::StringArray choices;
};

// A parameter id with a plain (not normalised) value.
struct ParamValue
{
    juce::String id;
    float value = 0.0f;
};

juce::StringArray stepStateNames();

const std::vector<ParamSpec>& parameterSpecs();
void buildParameterSpecs (std::vector<ParamSpec>& table);
const ParamSpec* findParamSpec (const juce::String& id);

// True for the 47 sound parameters: everything outside "tune", "seq" and "steps".
bool isSoundParameter (const ParamSpec& entry);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The value-to-text function of a Float parameter with this unit and id.
std::function<juce::String (float, int)> formatParameterValue (const juce::String& unit, const juce::String& id);

// The text-to-value function of a Float parameter with this unit and id: the inverse of its
// formatParameterValue. It reads a number and the unit after it ("%", "Hz", "kHz", "ms", "s", "dB",
// "st", "ct", "deg" or the degree sign, "steps"; any case) and converts it to the parameter's own
// unit. A bare number, or one with a unit of another kind, is read in the unit the parameter shows
// ("85" is 85 % on a percent parameter). Text without a number reads 0, as JUCE's default reader does.
std::function<float (const juce::String&)> parseParameterValue (const juce::String& unit, const juce::String& id);

} // namespace tb
