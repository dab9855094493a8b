#pragma once

#include <juce_core/juce_core.h>

namespace dv
{

// The user's own folder for application data shared between products ($HOME/.config on Linux).
juce::File userApplicationDataFolder();

} // namespace dv
