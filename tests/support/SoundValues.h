#pragma once

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace testsupport
{

// A value list entry that names a sound parameter and holds a value the parameter can take: inside
// its range, a whole choice index, 0 or 1 for a switch. The processor skips unknown ids silently,
// so a typo in a table would otherwise never show.
inline ::testing::AssertionResult isLegalSoundValue (const tb::ParamValue& v)
{
    const auto* entry = tb::findParamSpec (v.id);
    if (entry == nullptr)
        return ::testing::AssertionFailure() << "unknown id " << v.id;
    if (! tb::isSoundParameter (*entry))
        return ::testing::AssertionFailure() << v.id << " is not a sound parameter";
    if (! std::isfinite (v.value) || v.value < entry->min || v.value > entry->max)
        return ::testing::AssertionFailure() << v.id << " = " << v.value << " is outside its range";
    if (entry->kind != tb::ParamKind::Float && v.value != std::round (v.value))
        return ::testing::AssertionFailure() << v.id << " = " << v.value << " is not a whole index";
    return ::testing::AssertionSuccess();
}

// Plain values of every parameter, in table order, and the preset name: what an action must leave alone.
inline std::vector<float> allPlainValues (juce::AudioProcessorValueTreeState& state)
{
    std::vector<float> values;
    for (const auto& entry : tb::parameterSpecs())
        values.push_back (state.getRawParameterValue (entry.id)->load());
    return values;
}

} // namespace testsupport
