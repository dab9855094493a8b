/*
 * Renders the hosted plug-in through the hosttest helpers and checks the samples that come out:
 * where notes and pattern steps land, what stays silent, and which bus carries the rumble. The
 * HostPlayback tests get a new instance at 48 kHz from their fixture, while HostBlockSizes loads
 * one for each pair of rate and tempo. The block-size comparisons call prepareToPlay and reset and
 * start a new transport before each render, so that a difference comes from the block size and not
 * from the previous run.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{

// Compares with exact zero, so even the quietest sample counts as sound. Silence gives -1, which
// matches no expected position and fails the test that asks.
int firstNonZero (const juce::AudioBuffer<float>& audio, int channel)
{
    const auto* x = audio.getReadPointer (channel);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (x[i] != 0.0f)
            return i;
    return -1;
}

class HostPlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = hosttest::loadPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        // Messages run before the latency is read, because the host side learns of it on the
        // message thread.
        hosttest::pumpMessages();
        latency = plugin->getLatencySamples();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    int latency = 0;
};

TEST_F (HostPlayback, NoteOnSoundsFromItsSample)
{
    struct Case
    {
        int blockSize, blockIndex, offset;
    };
    // The offsets cover the first, last and inner samples of a block. Case { 512, 3, 137 } puts
    // the note at 3 * 512 + 137 = 1673, in the fourth block.
    for (const auto& c : { Case { 512, 2, 0 }, Case { 512, 3, 137 }, Case { 512, 1, 511 }, Case { 64, 5, 63 }, Case { 17, 40, 9 } })
    {
        plugin->prepareToPlay (48000.0, c.blockSize);
        plugin->reset();
        const int at = c.blockIndex * c.blockSize + c.offset;
        juce::MidiBuffer notes;
        notes.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), at);

        const auto rendered = hosttest::render (*plugin, 24000, c.blockSize, notes);
        // The output is not shifted by the reported latency: the first non-zero sample sits on the
        // event itself. It may be tiny, so the next check looks for real level within latency + 2
        // samples from there.
        EXPECT_EQ (firstNonZero (rendered.audio, 0), at) << c.blockSize << "/" << c.offset;
        EXPECT_GT (rendered.audio.getMagnitude (0, at, latency + 2), 0.01f) << c.blockSize << "/" << c.offset;
        EXPECT_EQ (rendered.midiEventsOut, 0);
    }
}

TEST_F (HostPlayback, OtherMidiMakesNoSound)
{
    juce::MidiBuffer events;
    // By MIDI convention a note-on with velocity 0 is a note-off, so this one must not start a
    // kick.
    events.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 0), 100);
    events.addEvent (juce::MidiMessage::noteOff (1, 36, (juce::uint8) 100), 600);
    events.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 700);
    events.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 800);
    events.addEvent (juce::MidiMessage::channelPressureChange (1, 100), 900);
    events.addEvent (juce::MidiMessage::aftertouchChange (1, 36, 100), 1000);
    events.addEvent (juce::MidiMessage::programChange (1, 5), 1100);
    events.addEvent (juce::MidiMessage::createSysExMessage ("\x7e\x7f\x09\x01", 4), 1200);

    const auto rendered = hosttest::render (*plugin, 24000, 512, events);
    for (int c = 0; c < rendered.audio.getNumChannels(); ++c)
        EXPECT_EQ (rendered.audio.getMagnitude (c, 0, 24000), 0.0f) << c;
    EXPECT_EQ (rendered.midiEventsOut, 0);
}

TEST_F (HostPlayback, DefaultPatternFollowsTheHostAt120Bpm)
{
    hosttest::useShortKick (*plugin);
    hosttest::HostTransport transport;
    // A beat at 120 bpm is 24000 samples, so kicks fall at 0, 24000, 48000, 72000 and 96000. The
    // extra 1000 samples let the fifth be heard.
    const auto rendered = hosttest::render (*plugin, 4 * 24000 + 1000, 512, {}, &transport);

    const auto found = hosttest::onsets (rendered.audio);
    ASSERT_EQ (found.size(), 5u);
    // The first onset may come up to the latency late, but the distances between onsets must be
    // exact.
    EXPECT_LE (found[0], latency);
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_EQ (found[i] - found[i - 1], 24000) << i;
}

TEST_F (HostPlayback, StoppedWithoutPlayIsSilentAfterTheTail)
{
    hosttest::HostTransport transport;
    hosttest::render (*plugin, 48000, 512, {}, &transport);
    transport.playing = false;
    // The same transport object is passed on, so the plug-in sees a host that stops, not a new
    // one. Only the fifth second, from sample 192000, has to be silent; the tail may ring until
    // then.
    const auto after = hosttest::render (*plugin, 48000 * 5, 512, {}, &transport);

    EXPECT_GT (after.audio.getMagnitude (0, 0, 4800), 0.0f); // the last kicks still ring
    for (int c = 0; c < after.audio.getNumChannels(); ++c)
        EXPECT_LT (after.audio.getMagnitude (c, 48000 * 4, 48000), 1.0e-5f) << c;
}

TEST_F (HostPlayback, RumbleBusCarriesTheRumbleOnlyWhenSeparate)
{
    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 0);

    const auto renderWith = [&] (bool busOn, float output, float rumbleOn)
    {
        // JUCE expects a bus layout to change only while the processor is not prepared, hence
        // release, change, prepare. Output bus 1 is the rumble's; switched off, it leaves two
        // channels in the rendered buffer instead of four.
        plugin->releaseResources();
        auto layout = plugin->getBusesLayout();
        layout.outputBuses.getReference (1) = busOn ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
        EXPECT_TRUE (plugin->setBusesLayout (layout));
        plugin->prepareToPlay (48000.0, 512);
        hosttest::setParameter (*plugin, "rmb_output", output);
        hosttest::setParameter (*plugin, "rmb_on", rumbleOn);
        return hosttest::render (*plugin, 72000, 512, notes).audio;
    };

    // An "rmb_output" of 1 sends the rumble to its own bus and 0 to the main one. The last render
    // has no rumble and serves as the yardstick for the kick alone.
    const auto separate = renderWith (true, 1.0f, 1.0f);
    const auto onMain = renderWith (true, 0.0f, 1.0f);
    const auto busOff = renderWith (false, 1.0f, 1.0f);
    const auto kickOnly = renderWith (true, 1.0f, 0.0f);

    ASSERT_EQ (separate.getNumChannels(), 4);
    EXPECT_GT (separate.getMagnitude (2, 0, 72000), 0.01f);
    EXPECT_GT (separate.getMagnitude (3, 0, 72000), 0.01f);
    // Exact equality: with the rumble on its own bus, not even a rounding trace of it may reach
    // the main channels.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 72000; ++i)
            ASSERT_EQ (separate.getSample (c, i), kickOnly.getSample (c, i)) << "main " << c << " sample " << i;

    EXPECT_EQ (onMain.getMagnitude (2, 0, 72000), 0.0f);
    EXPECT_EQ (onMain.getMagnitude (3, 0, 72000), 0.0f);
    EXPECT_EQ (kickOnly.getMagnitude (2, 0, 72000), 0.0f);

    // With the bus off the rumble stays in the main output.
    ASSERT_EQ (busOff.getNumChannels(), 2);
    const int tail = 36000; // after the kick, where only the rumble rings
    // A factor of 100 is 40 dB. Measuring against the kick's own remainder keeps the check from
    // passing on a long kick tail.
    EXPECT_GT (busOff.getMagnitude (0, tail, 36000), 100.0f * kickOnly.getMagnitude (0, tail, 36000));
}

TEST_F (HostPlayback, HumanisedPatternPlaysTheSameHitsInAnyBlockSize)
{
    hosttest::useShortKick (*plugin);
    hosttest::setParameter (*plugin, "seq_human", 1.0f);
    hosttest::setParameter (*plugin, "seq_swing", 1.0f);
    hosttest::setParameter (*plugin, "seq_rate", 1.0f / 3.0f); // 1/8
    for (int n = 1; n <= 16; ++n)
        hosttest::setParameter (*plugin, "step" + juce::String (n), 0.2f); // on

    // Eighths at 60 bpm, 24000 samples apart, leave the short kick time to fall silent.
    std::vector<int> reference;
    // The first size, 4096, supplies the reference onsets and the others must match it to the
    // sample. Blocks of one sample put a block boundary between each pair of neighbouring samples.
    for (int blockSize : { 4096, 512, 17, 1 })
    {
        plugin->prepareToPlay (48000.0, blockSize);
        plugin->reset();
        hosttest::HostTransport transport;
        transport.bpm = 60.0;
        const auto found = hosttest::onsets (hosttest::render (*plugin, 4 * 48000, blockSize, {}, &transport).audio);
        if (reference.empty())
            reference = found;
        EXPECT_EQ (found, reference) << "blocks of " << blockSize;
    }
    // Four beats of 48000 samples hold eight eighths. Without this count, runs that all lost the
    // same hit would still agree with each other.
    ASSERT_EQ (reference.size(), 8u); // none swallowed or doubled
    // The third eighth would start at sample 48000 if humanising had no effect.
    EXPECT_NE (reference[2], 2 * 24000); // humanised off the grid
}

struct RateAndTempo
{
    double sampleRate;
    double bpm;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RateAndTempo; the text then names the case in test output.
void PrintTo (const RateAndTempo& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, " << c.bpm << " bpm";
}

class HostBlockSizes : public ::testing::TestWithParam<RateAndTempo>
{
};

// Compares only the two main channels, over the length of a, so b must be at least as long.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return largest;
}

// The default sound and pattern played by the host's transport: at 120 bpm each kick dies out
// before the next, at 128 bpm the next comes first.
TEST_P (HostBlockSizes, TheDefaultSoundDoesNotDependOnTheBlockSize)
{
    const auto [rate, bpm] = GetParam();
    auto plugin = hosttest::loadPlugin (rate, 512);
    ASSERT_NE (plugin, nullptr);
    const int total = (int) (rate * 6.5);

    // The names from a structured binding are captured as copies, since lambdas before C++20
    // cannot capture them directly. The prepared maximum stays 512 for each run, and only the
    // sizes of the delivered blocks differ.
    const auto renderWith = [&, rate = rate, bpm = bpm] (const std::function<int()>& nextBlockSize)
    {
        plugin->prepareToPlay (rate, 512);
        plugin->reset();
        hosttest::HostTransport transport;
        transport.sampleRate = rate;
        transport.bpm = bpm;
        return hosttest::renderInBlocks (*plugin, total, nextBlockSize, 512, {}, &transport).audio;
    };

    const auto reference = renderWith ([] { return 512; });
    // Guards the comparisons below, which two silent renders would also pass.
    EXPECT_GT (reference.getMagnitude (0, 0, total), 0.1f);

    EXPECT_LE (largestDifference (renderWith ([] { return 64; }), reference), 1.0e-6f) << "blocks of 64";

    // The fixed seed repeats the same sizes on each run. nextInt (512) gives 0 to 511, so adding 1
    // keeps the blocks between 1 and the prepared 512.
    juce::Random random (4711);
    EXPECT_LE (largestDifference (renderWith ([&random] { return 1 + random.nextInt (512); }), reference), 1.0e-6f)
        << "blocks of random sizes";
}

// Some pairs put beats between samples: at 44100 Hz and 128 bpm a beat is 20671.875 samples, while
// at 48000 Hz it is exactly 22500.
INSTANTIATE_TEST_SUITE_P (RatesAndTempos, HostBlockSizes,
                          ::testing::Values (RateAndTempo { 44100.0, 120.0 }, RateAndTempo { 44100.0, 128.0 },
                                             RateAndTempo { 48000.0, 120.0 }, RateAndTempo { 48000.0, 128.0 },
                                             RateAndTempo { 96000.0, 120.0 }, RateAndTempo { 96000.0, 128.0 },
                                             RateAndTempo { 192000.0, 120.0 }, RateAndTempo { 192000.0, 128.0 }));

} // namespace
