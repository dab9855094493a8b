#pragma once

#include "processor/ParameterTable.h"

namespace tb
{

// A factory program: a name, its menu category and the sound parameters it overrides.
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    std::vector<ParamValue> values;
};

// The 40 programs in program order.
const std::vector<FactoryPreset>& factoryPresets();
void buildFactoryPresets (std::vector<FactoryPreset>& table);
void addFactoryPreset (std::vector<FactoryPreset>& table, const juce::String& name, const juce::String& category,
                       std::vector<ParamValue> values);

} // namespace tb
