/*
 * Puts the hosted plug-in through what a host may do to it: unusual rates and block sizes, empty
 * blocks, a second prepareToPlay, state calls during playback and rapid parameter changes. Output
 * is judged by allSamplesNormal, by onset positions or by comparison with an earlier run. The
 * transport passed to render carries the song position from one call to the next, so tests that
 * replay from the start set it back to zero themselves.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

struct RateAndBlock
{
    double sampleRate;
    int blockSize;
};

// Has to share the namespace of RateAndBlock for GoogleTest to find it when it prints a parameter.
void PrintTo (const RateAndBlock& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, blocks of " << c.blockSize;
}

class HostRates : public ::testing::TestWithParam<RateAndBlock>
{
};

TEST_P (HostRates, PlaysThePatternCleanly)
{
    const auto [rate, blockSize] = GetParam();
    auto plugin = hosttest::loadPlugin (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);
    hosttest::useShortKick (*plugin);

    // At 120 bpm the default pattern's first two kicks are half a second apart.
    hosttest::HostTransport transport;
    transport.sampleRate = rate;
    // Three quarters of a second hold the kicks at 0 and 0.5 s but not the one at 1 s. At 22050 Hz
    // that is 16537 samples with the second onset at 11025.
    const auto rendered = hosttest::render (*plugin, (int) (rate * 0.75), blockSize, {}, &transport);
    EXPECT_TRUE (hosttest::allSamplesNormal (rendered.audio));
    EXPECT_EQ (rendered.midiEventsOut, 0);

    const auto found = hosttest::onsets (rendered.audio);
    ASSERT_EQ (found.size(), 2u);
    EXPECT_EQ (found[0], 0);
    EXPECT_EQ (found[1] - found[0], (int) (rate * 0.5));
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, HostRates,
                          ::testing::Values (RateAndBlock { 22050.0, 1 }, RateAndBlock { 22050.0, 4096 },
                                             RateAndBlock { 44100.0, 17 }, RateAndBlock { 44100.0, 512 },
                                             RateAndBlock { 48000.0, 1 }, RateAndBlock { 48000.0, 17 },
                                             RateAndBlock { 48000.0, 64 }, RateAndBlock { 48000.0, 512 },
                                             RateAndBlock { 48000.0, 4096 }, RateAndBlock { 96000.0, 64 },
                                             RateAndBlock { 192000.0, 1 }, RateAndBlock { 192000.0, 4096 }));

class HostRobustness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = hosttest::loadPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (HostRobustness, EmptyBlocks)
{
    // The buffer has its full channel count but no samples, and the note at position 0 lies
    // outside it. The plug-in must still take the event out of the MIDI buffer.
    juce::AudioBuffer<float> empty (plugin->getTotalNumOutputChannels(), 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    hosttest::HostTransport transport;
    plugin->setPlayHead (&transport);
    plugin->processBlock (empty, midi);
    // The processor holds a bare pointer to the play head, and this local transport is destroyed
    // before the fixture's plug-in.
    plugin->setPlayHead (nullptr);
    EXPECT_TRUE (midi.isEmpty());

    const auto rendered = hosttest::render (*plugin, 2048, 512, {}, &transport);
    EXPECT_TRUE (hosttest::allSamplesNormal (rendered.audio));
}

TEST_F (HostRobustness, PreparedAgainWithANewRate)
{
    hosttest::useShortKick (*plugin);
    hosttest::HostTransport transport;
    hosttest::render (*plugin, 4096, 512, {}, &transport);
    hosttest::pumpMessages(); // the host hears of the plug-in's latency on its message thread
    const int latency = plugin->getLatencySamples();
    EXPECT_GT (latency, 0);

    plugin->prepareToPlay (96000.0, 256);
    transport.sampleRate = 96000.0;
    // The earlier render moved the position on. Back at zero, the pattern starts on its first
    // step, and one second at 96000 Hz holds onsets at 0 and 48000; the next would fall just past
    // the end.
    transport.samplePosition = 0;
    const auto rendered = hosttest::render (*plugin, 96000, 256, {}, &transport);
    EXPECT_TRUE (hosttest::allSamplesNormal (rendered.audio));
    EXPECT_EQ (hosttest::onsets (rendered.audio), (std::vector<int> { 0, 48000 }));
    hosttest::pumpMessages();
    // The latency is the same number of samples at both rates, not the same time.
    EXPECT_EQ (plugin->getLatencySamples(), latency);
}

TEST_F (HostRobustness, StateSavedAndRestoredWhileBlocksRun)
{
    hosttest::setParameter (*plugin, "decay", 0.3f);
    // Runs a block before the state is saved, so that the new decay value has been through
    // processing first.
    hosttest::render (*plugin, 512, 512);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto before = hosttest::savedParameterValues (*plugin);

    std::atomic<bool> done { false }, clean { true };
    std::thread audio ([&]
    {
        hosttest::HostTransport transport;
        // The render stands before the && so that it still runs after a bad block. Only this
        // thread writes the flag, and the main thread reads it after the join.
        while (! done.load())
            clean = hosttest::allSamplesNormal (hosttest::render (*plugin, 2048, 64, {}, &transport).audio) && clean.load();
    });

    // Saving and restoring both overlap the audio thread's blocks. The state saved in the loop is
    // dropped; restoring the same earlier state 50 times must leave the parameter values as they
    // were.
    for (int i = 0; i < 50; ++i)
    {
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    }
    // The flag must be set before the join, or the audio loop would never end.
    done = true;
    audio.join();

    EXPECT_TRUE (clean.load());
    EXPECT_EQ (hosttest::savedParameterValues (*plugin), before);
}

TEST_F (HostRobustness, RandomParameterChangesBetweenShortBlocks)
{
    const auto reference = hosttest::readReference();
    juce::Random random (20240611);
    hosttest::HostTransport transport;
    transport.bpm = 174.0;

    juce::MidiBuffer notes;
    // Steps of 3001 samples move each note 25 samples further round the 32-sample block, so the
    // offsets vary. Keys stay within 24 to 83 and velocities within 1 to 127, never the 0 that
    // would mean note-off.
    for (int i = 0; i < 48000 * 4; i += 3001)
        notes.addEvent (juce::MidiMessage::noteOn (1, 24 + i % 60, (juce::uint8) (1 + i % 127)), i);

    bool clean = true;
    for (int block = 0; block < 48000 * 4 / 32; ++block)
    {
        for (int change = 0; change < 3; ++change)
        {
            const auto& p = reference.parameters[(size_t) random.nextInt ((int) reference.parameters.size())];
            hosttest::setParameter (*plugin, p.id, random.nextFloat());
        }

        juce::MidiBuffer midi;
        // Takes the events of this block and shifts them to its start: the note at 3001 falls in
        // block 93, which begins at 2976, and arrives at offset 25.
        midi.addEvents (notes, block * 32, 32, -block * 32);
        clean = hosttest::allSamplesNormal (hosttest::render (*plugin, 32, 32, midi, &transport).audio) && clean;
    }
    EXPECT_TRUE (clean);
}

TEST_F (HostRobustness, SameInputAfterAResetGivesTheSameOutput)
{
    hosttest::setParameter (*plugin, "seq_human", 0.7f);
    hosttest::setParameter (*plugin, "seq_swing", 0.5f);
    hosttest::setParameter (*plugin, "step3", 1.0f);

    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 1000);
    notes.addEvent (juce::MidiMessage::noteOn (3, 31, (juce::uint8) 60), 30000);

    hosttest::HostTransport transport;
    const auto first = hosttest::render (*plugin, 96000, 512, notes, &transport);

    // Both the plug-in and the transport must go back to the start. Humanising is on, so the exact
    // comparison also requires its timing to repeat after a reset.
    plugin->reset();
    transport.samplePosition = 0;
    const auto second = hosttest::render (*plugin, 96000, 512, notes, &transport);

    for (int c = 0; c < first.audio.getNumChannels(); ++c)
        for (int i = 0; i < first.audio.getNumSamples(); ++i)
            ASSERT_EQ (first.audio.getSample (c, i), second.audio.getSample (c, i)) << "channel " << c << " sample " << i;
}

} // namespace
