#include "shared/FileBrowser.h"

namespace dv
{
namespace
{

// setsid forks the opener into its own session and exits at once, so the child we start is
// reaped within milliseconds and the opener, orphaned, is reaped by the system.
bool startDetached (const juce::StringArray& arguments)
{
    juce::StringArray command { "setsid", "--fork" };
    command.addArray (arguments);

    juce::ChildProcess process;
    if (! process.start (command, 0))
        return false;

    if (! process.waitForProcessToFinish (5000))
    {
        process.kill();
        process.waitForProcessToFinish (1000);
        return false;
    }

    return process.getExitCode() == 0;
}

ProcessLauncher& activeLauncher()
{
    static ProcessLauncher launcher;
    return launcher;
}

} // namespace

bool showFolderInFileBrowser (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return false;

    const juce::StringArray arguments { "xdg-open", folder.getFullPathName() };
    const auto& launcher = activeLauncher();
    return launcher ? launcher (arguments) : startDetached (arguments);
}

ScopedProcessLauncherOverride::ScopedProcessLauncherOverride (ProcessLauncher launcher)
    : previous (std::exchange (activeLauncher(), std::move (launcher)))
{
}

ScopedProcessLauncherOverride::~ScopedProcessLauncherOverride()
{
    activeLauncher() = std::move (previous);
}

} // namespace dv
