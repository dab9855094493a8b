#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace dv
{

// Starts a program from an argument list (program first) without a shell; true when it started.
using ProcessLauncher = std::function<bool (const juce::StringArray& arguments)>;

// Opens an existing folder in the desktop's file browser ("xdg-open" with the folder as its one
// argument). The browser runs detached, so no child is left behind to reap. False when the folder
// does not exist or nothing could be started.
bool showFolderInFileBrowser (const juce::File& folder);

// While alive, showFolderInFileBrowser hands its argument list to the given launcher instead of
// starting anything (tests). Overrides nest; the previous launcher returns on destruction.
class ScopedProcessLauncherOverride
{
public:
    explicit ScopedProcessLauncherOverride (ProcessLauncher launcher);
    ~ScopedProcessLauncherOverride();

private:
    ProcessLauncher previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedProcessLauncherOverride)
};

} // namespace dv
