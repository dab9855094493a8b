// An instance's timers run on JUCE's own message thread while no editor is open; the host creates
// and destroys the instance on its main thread. These tests hold a timer inside its work, on a slow
// disk, while the host destroys the instance.
#include "ClapTestHost.h"
#include "ParentWindow.h"
#include "SlowDisk.h"

#include "support/Deadline.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <thread>

namespace
{

using namespace std::chrono_literals;
using claptest::TestHost;

// The members the key link file lists: every running instance's own entry.
int linkMembers()
{
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Quibelton").getChildFile ("Link.xml");
    const auto root = juce::parseXMLIfTagMatches (file.loadFileAsString(), "BriselLink");
    return root != nullptr ? root->getNumChildElements() : 0;
}

TEST (ClapLifetime, DestroyWaitsForTheLinkPassInsideASlowWrite)
{
    // The key link's pass rewrites its file every 500 ms; on this disk its write takes 400 ms,
    // longer than the instance's own last pass waits for the link file's lock.
    const claptest::SlowDisk disk (400ms);
    {
        TestHost host;
        ASSERT_NE (host.createPlugin(), nullptr);
        ASSERT_TRUE (disk.waitForSlowSync (5s));
        std::this_thread::sleep_for (150ms);
        // The host destroys the instance here, while the pass is inside its write.
    }

    EXPECT_EQ (disk.slowSyncsInProgress(), 0);
    // The instance's last pass came after the timer's and took it off the list.
    EXPECT_EQ (linkMembers(), 0);
}

TEST (ClapLifetime, InstancesComeAndGoBesideAnOpenEditor)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    // With an editor open the host's main thread is JUCE's message thread, so the instance's
    // creation and destruction must not wait for it.
    const claptest::ParentWindow parent (1200, 1000);
    ASSERT_TRUE (parent.isOpen());
    const testsupport::Deadline deadline (60s, "A host call beside an open editor did not return within 60 s: deadlock");

    auto withEditor = std::make_unique<TestHost>();
    ASSERT_NE (withEditor->createPlugin(), nullptr);
    const auto* gui = withEditor->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    ASSERT_TRUE (gui->create (withEditor->plugin(), CLAP_WINDOW_API_X11, false));
    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent.id();
    ASSERT_TRUE (gui->set_parent (withEditor->plugin(), &window));
    ASSERT_TRUE (gui->show (withEditor->plugin()));
    withEditor->pump (100);

    for (int round = 0; round < 3; ++round)
    {
        TestHost other;
        ASSERT_NE (other.createPlugin(), nullptr) << round;
        ASSERT_TRUE (other.activate (48000.0, 512));
        other.setParameter ("decay", 900.0 + round);
        // Long enough for the timers of both instances to run on this thread.
        withEditor->pump (600);
        EXPECT_NEAR (other.parameterValue ("decay"), 900.0 + round, 1.0e-3);
    }

    // Destroyed with its editor still open: the editor goes first, then JUCE's own thread takes
    // the timers back while the processor goes.
    withEditor.reset();
    EXPECT_EQ (linkMembers(), 0);
}

} // namespace
