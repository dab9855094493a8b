/*
 * Resolves the export folder and creates it on each call; an empty path is returned untouched.
 */
#include "editor/ExportFolder.h"

#include "processor/UserFolders.h"

namespace tb
{

juce::File exportsFolder()
{
    const auto folder = documentsSubfolder ("Quibelton/Quibel Grollan/Exports", "Brisel Audio/Tambrel/Exports");
    if (folder != juce::File())
        folder.createDirectory();

    return folder;
}

} // namespace tb
