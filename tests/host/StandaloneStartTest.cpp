// The standalone application restores its last state from its settings file before it shows its
// window: whatever sample that state carries, the application must get to its window.
#include "HostTestPaths.h"
#include "unit/processor/TestAudioFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{

juce::MemoryBlock stateWithSample (const juce::String& name, const juce::MemoryBlock& file)
{
    juce::XmlElement xml ("Tambrel");
    xml.setAttribute ("presetName", "Init Kick");
    xml.setAttribute ("sampleName", name);
    xml.setAttribute ("sampleData", file.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

// The settings file as JUCE's standalone wrapper keeps it, under the test run's private HOME.
juce::File writeStandaloneSettings (const juce::MemoryBlock& state)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Quibel Grollan";
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    juce::PropertiesFile settings (options);
    settings.setValue ("filterState", state.toBase64Encoding());
    settings.saveIfNeeded();
    return settings.getFile();
}

// Runs the standalone on a display of its own and tells how its start ended: "window", "exited",
// or nothing when no window came within the time.
juce::String startStandalone()
{
    juce::ChildProcess run;
    const juce::StringArray command { "timeout", "60", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                                      "sh", QUIBEL_STANDALONE_WINDOW_SCRIPT, QUIBEL_STANDALONE_BINARY, "Quibel Grollan", "20" };
    if (! run.start (command, juce::ChildProcess::wantStdOut))
        return "not started";
    return run.readAllProcessOutput().trim();
}

// Found from outside: a sample with markers, cut short inside them, made the application spin in
// its start-up at every launch.
TEST (Standalone, StartsWithASampleCutInsideItsMarkersInItsSettings)
{
    const auto settings = writeStandaloneSettings (stateWithSample ("Marked", testaudio::markedWavCutShort()));
    ASSERT_TRUE (settings.existsAsFile());
    EXPECT_EQ (startStandalone(), "window");
    settings.deleteFile();
}

} // namespace
