#pragma once

#include <juce_core/juce_core.h>

namespace tb
{

// The folder exports go to under Documents (the legacy one while only it exists), created if
// missing. Empty when the Documents folder is unknown, so nothing is written elsewhere.
juce::File exportsFolder();

} // namespace tb
