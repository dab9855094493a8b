/*
 * Asks JUCE for the per-user application data folder.
 */
#include "shared/ApplicationDataFolder.h"

namespace dv
{

juce::File userApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

} // namespace dv
