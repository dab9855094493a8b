#pragma once

#include <juce_core/juce_core.h>

namespace tb
{

// The user's Documents folder, or an empty juce::File when it is unknown (no home folder), so that
// nothing is ever written under the filesystem root instead.
juce::File userDocumentsFolder();

// A product folder under Documents: the legacy one while only it exists, otherwise the current one.
// Empty when the Documents folder is unknown. Creates nothing.
juce::File documentsSubfolder (const juce::String& currentRelativePath, const juce::String& legacyRelativePath);

} // namespace tb
