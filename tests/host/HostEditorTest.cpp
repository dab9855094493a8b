// The plug-in's editor put on screen by a host (needs an X display: run under xvfb-run).
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <thread>

namespace
{

int errorsSeen = 0;

// Without a window manager some requests fail (missing _NET_WM_* atoms, no frame): Xlib's own
// handler would end the process on the first of them.
int tolerateXErrors (Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}

// The atoms a window manager would own, so that requests naming them do not fail.
void internWindowManagerAtoms()
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        for (const char* name : { "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_WINDOW_TYPE",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_PID", "_NET_WM_ICON", "_NET_FRAME_EXTENTS",
                                  "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "_NET_WM_NAME", "_NET_WM_PING", "WM_PROTOCOLS",
                                  "WM_DELETE_WINDOW", "_XEMBED", "_XEMBED_INFO", "_MOTIF_WM_HINTS" })
            XInternAtom (display, name, False);
        XCloseDisplay (display);
    }
}

// Keeps calling processBlock on its own thread, as a host's audio thread does, until destroyed.
class RunningAudio
{
public:
    explicit RunningAudio (juce::AudioPluginInstance& p) : plugin (p)
    {
        plugin.prepareToPlay (48000.0, 256);
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (plugin.getTotalNumOutputChannels(), 256);
            int block = 0;
            while (! stop.load())
            {
                juce::MidiBuffer midi;
                if (block++ % 100 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
                plugin.processBlock (buffer, midi);
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
    }

    ~RunningAudio()
    {
        stop = true;
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false };
    std::thread thread;
};

TEST (HostedEditor, OpensAtItsSizeAndClosesAndReopensWhileAudioRuns)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    XSetErrorHandler (tolerateXErrors);
    internWindowManagerAtoms();

    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    RunningAudio audio (*plugin);
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << round;
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (600);

        EXPECT_EQ (editor->getWidth(), 1054) << round;
        EXPECT_EQ (editor->getHeight(), 778) << round;
        EXPECT_NE (editor->getPeer(), nullptr) << round;

        editor->setVisible (false);
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (plugin->getActiveEditor(), nullptr) << round;
    }
    EXPECT_GT (audio.blocks.load(), 100);
}

} // namespace
