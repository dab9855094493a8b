#pragma once

#include "processor/ParameterTable.h"

#include <map>
#include <memory>

namespace tb
{

class TambrelProcessor;

// Random values for the body, sub, click, drive, shape and rumble sections that are not locked (lock
// ids "body", "sub", "click", "drive", "shape", "rumble"). Every draw is made whatever is locked, so
// the locks never change the random series.
std::vector<ParamValue> randomChanges (juce::Random& random, const juce::StringArray& locked);

// The ids whose LOCK button is on, in the map's order.
juce::StringArray lockedSections (const std::map<juce::String, std::unique_ptr<juce::TextButton>>& lockButtons);

// The surprise action: applies random values to the unlocked sections (nothing else changes), names
// the preset "Surprise" and returns the status line's message.
juce::String makeSurpriseKick (TambrelProcessor& processor, juce::Random& random, const juce::StringArray& locked);

} // namespace tb
