#pragma once

#include "processor/ParameterTable.h"

#include <optional>

namespace tb
{

// A user preset file (".tbpreset"): root "TambrelPreset" with the attribute "name" and one "P"
// element ("id", "v") per sound parameter.
struct UserPreset
{
    std::optional<juce::String> name; // the root's "name", when it has one
    std::vector<ParamValue> values;   // sound parameters only, in file order, finite values only
};

juce::String userPresetExtension();

// Writes the file through a temporary file that then replaces it. False when it could not be written.
bool writeUserPresetFile (const juce::File& file, const juce::String& name, const std::vector<ParamValue>& values);

// Reads a preset file; nothing when it is not a readable regular file holding a "TambrelPreset".
std::optional<UserPreset> readUserPresetFile (const juce::File& file);

// The preset files lying directly in the folder, sorted by path without regard to case.
juce::Array<juce::File> userPresetFiles (const juce::File& folder);

} // namespace tb
