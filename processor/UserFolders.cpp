/*
 * Locates the user's Documents folder and chooses between two possible folders under it. Both
 * functions only query the file system, and an empty juce::File carries the "unknown" answer from
 * the first through the second.
 */
#include "processor/UserFolders.h"

namespace tb
{

juce::File userDocumentsFolder()
{
    // With HOME empty JUCE would name "/Documents".
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (home.getFullPathName().isEmpty() || home.isRoot())
        return {};

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return documents.isRoot() ? juce::File() : documents;
}

juce::File documentsSubfolder (const juce::String& currentRelativePath, const juce::String& legacyRelativePath)
{
    const auto base = userDocumentsFolder();
    if (base == juce::File())
        return {};

    const auto current = base.getChildFile (currentRelativePath);
    // Neither path is created here, so the choice can change between calls as folders appear or
    // go.
    const auto legacy = base.getChildFile (legacyRelativePath);
    return legacy.exists() && ! current.exists() ? legacy : current;
}

} // namespace tb
