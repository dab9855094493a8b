#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace tb
{

// An output stream on a file this process created. Failures are sticky: once a write, seek or
// the close fails, close() reports it.
class NewFileStream : public juce::OutputStream
{
public:
    // Flushes and closes the file; true when everything written reached it.
    virtual bool close() = 0;
};

// Creates the file only if no file, folder or link of that name exists (atomically, so a file
// another program makes at the same moment is never opened). Null on failure; nameTaken says
// whether the name was in use.
using NewFileOpener = std::function<std::unique_ptr<NewFileStream> (const juce::File& file, bool& nameTaken)>;

std::unique_ptr<NewFileStream> openExclusively (const juce::File& file, bool& nameTaken);

struct NewFile
{
    juce::File file;
    std::unique_ptr<NewFileStream> stream; // null when no file could be made
};

// A new file in the folder under the first free name: stem + extension, else stem + 2, 3, ...
// with an underscore before the number when the stem ends in a digit ("Kick-F1_2.wav").
NewFile createNewFile (const juce::File& folder, const juce::String& stem, const juce::String& extension,
                       const NewFileOpener& open = openExclusively);

} // namespace tb
