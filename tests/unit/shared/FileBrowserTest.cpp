/*
 * Checks that showing a folder starts "xdg-open" with the path as a single argument, and that
 * nothing is started for a target that is not a folder. The fixture swaps the process launcher for
 * a recorder, so tests read the argument lists instead of opening windows. The last test puts the
 * real launcher back and runs it against a script.
 */
#include "shared/FileBrowser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>

namespace
{

class FileBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::createTempFile ("file-browser");
        root.createDirectory();
    }
    void TearDown() override { root.deleteRecursively(); }

    juce::File root;
    std::vector<juce::StringArray> launches;
    // Active for the whole test and returns true, as a successful start would. It is declared
    // after launches, so it is gone before the list it fills.
    dv::ScopedProcessLauncherOverride recorder {
        [this] (const juce::StringArray& arguments) { launches.push_back (arguments); return true; }
    };
};

TEST_F (FileBrowser, HandsTheFolderOverAsOneArgument)
{
    const juce::StringArray names { "Exports", "with space", "quote \" and ' here", "$(touch pwned)", "`id`; rm x", "-n" };

    for (const auto& name : names)
    {
        launches.clear();
        const auto folder = root.getChildFile (name);
        ASSERT_TRUE (folder.createDirectory()) << name;

        EXPECT_TRUE (dv::showFolderInFileBrowser (folder)) << name;
        ASSERT_EQ (launches.size(), 1u) << name;
        // The path is one list element, spaces and quotes included. Being absolute it starts with
        // a slash, so even the folder "-n" cannot be taken for an option.
        EXPECT_EQ (launches[0], (juce::StringArray { "xdg-open", folder.getFullPathName() })) << name;
    }

    EXPECT_FALSE (root.getChildFile ("pwned").exists());
}

TEST_F (FileBrowser, RefusesWhatIsNoFolder)
{
    const auto file = root.getChildFile ("kick.wav");
    ASSERT_TRUE (file.create());

    for (const auto& target : { juce::File(), root.getChildFile ("missing"), file })
        EXPECT_FALSE (dv::showFolderInFileBrowser (target)) << target.getFullPathName();

    EXPECT_TRUE (launches.empty());
}

TEST_F (FileBrowser, OverridesNestAndRestore)
{
    int inner = 0;
    {
        dv::ScopedProcessLauncherOverride counting { [&inner] (const juce::StringArray&) { ++inner; return false; } };
        // The launcher's result is passed on, so a launcher that returns false makes the call
        // fail.
        EXPECT_FALSE (dv::showFolderInFileBrowser (root));
    }
    EXPECT_TRUE (dv::showFolderInFileBrowser (root));

    EXPECT_EQ (inner, 1);
    EXPECT_EQ (launches.size(), 1u);
}

// The real launcher, with a stand-in "xdg-open" first on PATH: it gets the folder as one argument,
// and no child of ours is left running or unreaped once the call returns.
TEST_F (FileBrowser, StartsTheOpenerDetachedAndLeavesNoChild)
{
    dv::ScopedProcessLauncherOverride real { nullptr };

    const auto bin = root.getChildFile ("bin");
    const auto folder = root.getChildFile ("Exports $(touch pwned) 'x'");
    const auto received = root.getChildFile ("received");
    ASSERT_TRUE (bin.createDirectory() && folder.createDirectory());
    const auto opener = bin.getChildFile ("xdg-open");
    // Writes the argument count and first argument to a temporary name and then renames it, so the
    // wait below never reads half a file. The "\n" keeps carriage returns out of the interpreter
    // line.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + received.getFullPathName() + ".tmp\"\n"
                                         "mv \"" + received.getFullPathName() + ".tmp\" \"" + received.getFullPathName() + "\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    const juce::String oldPath (std::getenv ("PATH"));
    setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    const bool started = dv::showFolderInFileBrowser (folder);
    errno = 0;
    int status = 0;
    // With WNOHANG a running child gives 0 and a finished, unreaped one gives its id. Just having
    // no child at all gives -1 with ECHILD.
    const auto reaped = waitpid (-1, &status, WNOHANG);
    // Saved at once, because the setenv below may change errno.
    const auto waitError = errno;
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    EXPECT_TRUE (started);
    EXPECT_EQ (reaped, -1);
    EXPECT_EQ (waitError, ECHILD);

    // The detached script may still be running after the call, so wait up to 500 times 10 ms, 5
    // seconds.
    for (int i = 0; i < 500 && ! received.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    EXPECT_EQ (received.loadFileAsString(), "1|" + folder.getFullPathName());
    EXPECT_FALSE (root.getChildFile ("pwned").exists());
}

} // namespace
