#pragma once

#include "editor/NewFile.h"

namespace tb
{

// Where an export is written: the folder and how a new file is opened in it.
struct ExportTarget
{
    juce::File folder;
    NewFileOpener open = openExclusively;
};

// The export folder with exclusive creation.
ExportTarget exportsTarget();

// Writes a new export file under the first free name for the base name (made safe, spaces as
// "-") plus the extension: write gets the open stream and says whether all went well. Returns the
// file; on any failure no file is left and the result is empty.
juce::File writeNewExportFile (const ExportTarget& target, const juce::String& baseName, const juce::String& extension,
                               const std::function<bool (NewFileStream&)>& write);

} // namespace tb
