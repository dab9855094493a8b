/*
 * Drives the processor's audio callback block by block and checks what it publishes and renders:
 * step, tempo, scope ring, cleared channels, pending auditions and the exact sample where a hit
 * starts. A test sets the play head, flags and parameters, puts MIDI into the fixture's shared
 * buffer and calls process(), which runs one processBlock() and hands back the audio. Position,
 * scope index and tails carry over between blocks, so several tests prepare again or run a stopped
 * block to reach a known start. Where real-time behaviour matters, a RealtimeWatch counts the
 * calling thread's allocations and locks.
 */
#include "processor/TambrelProcessor.h"
#include "support/RealtimeWatch.h"
#include "TestAudioFiles.h"
#include "TestPlayHead.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <thread>

namespace
{

// GoogleTest builds a fresh fixture for each test. The sample counts worked out below rest on the
// 48 kHz and 512 samples prepared here, unless a test prepares again.
class AudioCallback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, 512);
    }

    // Takes the value in the parameter's own terms, not normalised: 0 or 1 for a switch, 5 for a
    // kind of step.
    void setParameter (const juce::String& id, float plainValue)
    {
        processor.applyValues ({ { id, plainValue } }, false);
    }

    // A failed ASSERT_TRUE leaves only this helper, not the test that called it. The processor is
    // prepared again because SetUp() prepared it for the layout without this bus.
    void enableRumbleBus()
    {
        auto layout = processor.getBusesLayout();
        layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (48000.0, 512);
    }

    // One block; the buffer starts out full of a marker value so that cleared channels show.
    juce::AudioBuffer<float> process (int numSamples = 512, int numChannels = 2)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, numSamples);
        processor.processBlock (buffer, midi);
        // Every block has to use up its MIDI, empty and bypassed ones included. Tests rely on
        // this, since an event left over would sound again in the next block.
        EXPECT_TRUE (midi.isEmpty());
        return buffer;
    }

    tb::TambrelProcessor processor;
    testsupport::TestPlayHead playHead;
    juce::MidiBuffer midi;
};

TEST_F (AudioCallback, TransportStates)
{
    // No play head position: stopped, 128 bpm published.
    process();
    EXPECT_EQ (processor.currentStep.load(), -1);
    EXPECT_EQ (processor.currentBpm.load(), 128.0);

    // PLAY at 128 bpm from beat 0: 1/16 is 5625 samples, so block 11 starts in step 1.
    processor.internalPlay = true;
    // The published step is that of the block's first sample. These 11 blocks start at 0 to 5120;
    // the next starts at 5632, the first start past 5625.
    for (int block = 0; block < 11; ++block)
    {
        process();
        EXPECT_EQ (processor.currentStep.load(), 0) << block;
    }
    process();
    EXPECT_EQ (processor.currentStep.load(), 1);

    // Host plays with the sequencer off: PLAY keeps its own position at the host's tempo.
    setParameter ("seq_on", 0);
    playHead.set (120.0, 7.3, true);
    // Beat 7.3 would be another step. PLAY has run 12 blocks, so this one starts at sample 6144,
    // still inside step 1.
    process();
    EXPECT_EQ (processor.currentBpm.load(), 120.0);
    EXPECT_EQ (processor.currentStep.load(), 1);
    EXPECT_TRUE (processor.internalPlay.load());

    // Sequencer on: the host's position rules and PLAY goes off.
    setParameter ("seq_on", 1);
    process();
    // 7.3 beats are 29.2 sixteenths, so the step is 29, wrapped to 13 in the 16-step pattern.
    EXPECT_EQ (processor.currentStep.load(), 29 % 16);
    EXPECT_FALSE (processor.internalPlay.load());

    // Host stops: stopped state; PLAY pressed again starts from beat 0.
    playHead.set (120.0, 8.0, false);
    process();
    EXPECT_EQ (processor.currentStep.load(), -1);
    processor.internalPlay = true;
    process();
    EXPECT_EQ (processor.currentStep.load(), 0);
}

TEST_F (AudioCallback, OneClampedTempoEverywhere)
{
    struct Case
    {
        double hostBpm, published;
        int blocksPerStep; // 512-sample blocks until PLAY reaches step 1
    };
    // The block count is the length of a sixteenth divided by 512, rounded up: 36000 / 512 = 70.3
    // gives 71, and 720.7 / 512 = 1.4 gives 2. Tempos outside 20 to 999 end at the nearer limit,
    // while NaN gives 128.
    const std::vector<Case> cases {
        { 0.0, 20.0, 71 },   // 36000 samples per sixteenth
        { 10.0, 20.0, 71 },
        { std::numeric_limits<double>::quiet_NaN(), 128.0, 11 },
        { 5000.0, 999.0, 2 }, // 720.7 samples
    };

    for (const auto& c : cases)
    {
        // A block with PLAY off takes the position back to beat 0. Without it PLAY would carry on
        // from step 1, where the previous case ended.
        processor.internalPlay = false;
        playHead.set (c.hostBpm, 0.0, false);
        process();
        processor.internalPlay = true;
        for (int block = 0; block < c.blocksPerStep; ++block)
        {
            process();
            EXPECT_EQ (processor.currentBpm.load(), c.published) << c.hostBpm;
            EXPECT_EQ (processor.currentStep.load(), 0) << c.hostBpm << " block " << block;
        }
        process();
        EXPECT_EQ (processor.currentStep.load(), 1) << c.hostBpm;
    }
}

TEST_F (AudioCallback, ScopeRingGainsOneEntryPerHundredthOfASecond)
{
    struct Case
    {
        double sampleRate;
        int blockSize, blocks, entries;
    };
    // An entry covers a hundredth of the sample rate, cut to whole samples: 15 * 512 = 7680
    // samples at 48 kHz make 16 entries of 480, and 10000 samples at 96 kHz make 10 of 960 with
    // 400 left over. At 199 Hz, 1.99 becomes 1.
    const std::vector<Case> cases {
        { 48000.0, 512, 15, 16 },
        { 44100.0, 441, 7, 7 },
        { 96000.0, 1000, 10, 10 },
        { 199.0, 64, 10, 640 % 600 }, // one entry per sample, wrapping at 600
        { 0.0, 512, 15, 16 },         // an unusable rate keeps the last usable one
        { -44100.0, 512, 15, 16 },
        { std::numeric_limits<double>::quiet_NaN(), 512, 15, 16 },
    };

    for (const auto& c : cases)
    {
        // Makes 48 kHz the last usable rate whatever the previous case ran at, so the rows with an
        // unusable rate can expect entries of 480 samples.
        processor.prepareToPlay (48000.0, 512);
        processor.prepareToPlay (c.sampleRate, c.blockSize);
        const int start = processor.scopeWriteIndex.load();
        for (int block = 0; block < c.blocks; ++block)
            process (c.blockSize);
        // Adding 600 keeps the difference from going negative once the index has wrapped: from 590
        // to 6 counts as 16.
        EXPECT_EQ ((processor.scopeWriteIndex.load() - start + 600) % 600, c.entries) << c.sampleRate;

        // Finish the partial bin so the next case starts on a bin border.
        while (processor.scopeWriteIndex.load() == (start + c.entries) % 600)
            process (1);
    }
}

TEST_F (AudioCallback, OtherChannelsAreCleared)
{
    struct Case
    {
        bool rumbleBus;
        int channels;
        int firstCleared;
    };

    // With the rumble bus, 6 channels hold two stereo pairs, so 4 and 5 must be silent. With 3
    // channels the second pair is incomplete, and channel 2 is cleared rather than given half of
    // it.
    for (const auto& c : { Case { false, 2, 2 }, Case { false, 6, 2 }, Case { true, 6, 4 }, Case { true, 2, 2 },
                           Case { true, 3, 2 }, Case { false, 1, 1 } })
    {
        if (c.rumbleBus)
            enableRumbleBus();

        const auto buffer = process (512, c.channels);
        for (int ch = c.firstCleared; ch < c.channels; ++ch)
            EXPECT_EQ (buffer.getMagnitude (ch, 0, 512), 0.0f) << "rumble bus " << c.rumbleBus << ", " << c.channels << " channels, channel " << ch;
    }
}

TEST_F (AudioCallback, EmptyBlocksDropTheirMidiAndKeepTheAudition)
{
    processor.internalPlay = true;
    process();
    const int step = processor.currentStep.load();

    // One block without samples, then one without channels. Neither can sound the audition, so the
    // request stays pending and the step stands, but both still have to empty the MIDI, which
    // process() checks.
    processor.auditionRequested = true;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    process (0);
    EXPECT_TRUE (processor.auditionRequested.load());

    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    process (512, 0);
    EXPECT_TRUE (processor.auditionRequested.load());
    EXPECT_EQ (processor.currentStep.load(), step);

    // The first block with room for sound uses the request up.
    process();
    EXPECT_FALSE (processor.auditionRequested.load());
}

// Looks at channel 0 only. Silence gives -1, which equals no sample index, so a missing hit fails
// the comparison too.
int firstNonZero (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (0, i) != 0.0f)
            return i;
    return -1;
}

TEST_F (AudioCallback, NoteOnsAndAuditionsSoundFromTheirSample)
{
    // Exactly 300 needs both silence before the event and a hit whose very first sample is not
    // zero.
    midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 90), 300);
    EXPECT_EQ (firstNonZero (process()), 300);

    // Preparing again ends the first hit, whose tail would otherwise make sample 0 non-zero
    // without the audition.
    processor.prepareToPlay (48000.0, 512);
    processor.auditionRequested = true;
    EXPECT_EQ (firstNonZero (process()), 0);

    // A block longer than prepared is still rendered whole, with its hit in place.
    processor.prepareToPlay (48000.0, 512);
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 90), 3000);
    const auto longBlock = process (4096);
    EXPECT_EQ (firstNonZero (longBlock), 3000);
    EXPECT_GT (longBlock.getMagnitude (0, 3000, 1096), 0.1f);
}

TEST_F (AudioCallback, BypassedBlocksAreSilentAndStandStill)
{
    processor.internalPlay = true;
    process();
    const int step = processor.currentStep.load();

    auto* bypass = processor.getBypassParameter();
    bypass->setValueNotifyingHost (1.0f);
    processor.auditionRequested = true;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    // Four channels, so silence is asked for beyond the main pair as well. The MIDI note is
    // dropped while the audition waits.
    const auto bypassed = process (512, 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (bypassed.getMagnitude (c, 0, 512), 0.0f) << c;
    EXPECT_TRUE (processor.auditionRequested.load());
    EXPECT_EQ (processor.currentStep.load(), step);

    bypass->setValueNotifyingHost (0.0f);
    // With PLAY off, no sequencer hit can be mistaken for the audition at sample 0.
    processor.internalPlay = false;
    EXPECT_EQ (firstNonZero (process()), 0); // the audition that waited
}

TEST_F (AudioCallback, ScopeRingHoldsThePeaksOfTheMainLeftChannel)
{
    // 480 samples per entry at 48 kHz; blocks of 300 make bins span blocks.
    juce::AudioBuffer<float> played (1, 300 * 32);
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 10);
    for (int block = 0; block < 32; ++block)
        played.copyFrom (0, block * 300, process (300), 0, 0, 300);

    ASSERT_EQ (processor.scopeWriteIndex.load(), 300 * 32 / 480);
    // Entry 0 takes in block 0 and the first 180 samples of block 1. The peaks must be equal, not
    // just near, as both sides take the largest magnitude of the same samples.
    for (int entry = 0; entry < 300 * 32 / 480; ++entry)
        EXPECT_EQ (processor.scopePeaks[entry].load(), played.getMagnitude (0, entry * 480, 480)) << entry;
    // Without a sounding hit the comparisons above would pass on zeros alone.
    EXPECT_GT (processor.scopePeaks[0].load(), 0.1f);
}

TEST_F (AudioCallback, ResetSilencesTheKickAndItsTailAndKeepsEverythingElse)
{
    enableRumbleBus();
    const auto layer = testaudio::wav (1, 44100.0, 20000);
    juce::String error;
    ASSERT_TRUE (processor.loadSampleFromMemory (layer.getData(), layer.getSize(), "layer.wav", error)) << error;
    processor.applyValues ({ { "rmb_output", 1 }, { "rmb_delay", 2 }, { "decay", 1800 } }, false);

    // A hit, then blocks into its tail: 50 ms, where the kick, its rumble and the echoes all sound.
    const auto playIntoTail = [this]
    {
        // Gives both runs the same start, free of what the run before left sounding.
        processor.prepareToPlay (48000.0, 512);
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        for (int block = 0; block < 5; ++block)
            process (512, 4);
    };
    const auto peakOf = [] (const juce::AudioBuffer<float>& audio)
    {
        float peak = 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            peak = std::max (peak, audio.getMagnitude (c, 0, audio.getNumSamples()));
        return peak;
    };

    // The run without reset() shows that the tail is still loud here, so the silence checked
    // further down is the work of reset().
    playIntoTail();
    EXPECT_GT (peakOf (process (4800, 4)), 0.05f);

    playIntoTail();
    const auto values = processor.history.snapshot();
    const auto undoSteps = processor.history.undoSteps().size();
    testsupport::RealtimeCounts counts;
    {
        // The counts are read while the watch lives. The expectations come after its scope, so
        // GoogleTest's own work is not counted.
        const testsupport::RealtimeWatch watch;
        processor.reset();
        counts = watch.counts();
    }
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.locks, 0);

    // 20 blocks of 4800 samples are two seconds, longer than the 1800 ms decay, so a late echo
    // would still be caught.
    for (int block = 0; block < 20; ++block)
        EXPECT_EQ (peakOf (process (4800, 4)), 0.0f) << block;

    EXPECT_EQ (processor.history.snapshot(), values);
    EXPECT_EQ (processor.history.undoSteps().size(), undoSteps);
    EXPECT_NE (processor.engine.engineSample(), nullptr);

    // The next hit plays as before.
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 100);
    EXPECT_EQ (firstNonZero (process (512, 4)), 100);

    // Before the first prepare there is nothing to clear, and nothing breaks.
    tb::TambrelProcessor unprepared;
    unprepared.reset();
}

// Keeps the compiler from leaving out an allocation that nothing uses.
void escape (const void* pointer)
{
    // The memory clobber says that the assembly may read whatever the pointer leads to, so the
    // allocation behind it has to take place.
    asm volatile ("" : : "g"(pointer) : "memory");
}

TEST (RealtimeWatch, CountsAllocationsAndLocksOfItsThreadOnly)
{
    // 1 lets the other thread work and 2 says that it has finished. Both sides spin on the atomic,
    // because waiting on a mutex would itself count as a lock.
    std::atomic<int> stage { 0 };
    std::thread other ([&]
    {
        while (stage.load() != 1) {}
        std::mutex mutex;
        const std::lock_guard<std::mutex> lock (mutex);
        std::vector<int> elsewhere (3);
        escape (elsewhere.data());
        stage = 2;
    });

    std::mutex mutex;
    juce::CriticalSection section;
    testsupport::RealtimeCounts counts, quiet;
    {
        // One allocation goes through operator new and one through malloc; one lock is the
        // standard library's and one is JUCE's. The watch has to see them all.
        const testsupport::RealtimeWatch watch;
        std::vector<int> grown (3);
        escape (grown.data());
        juce::HeapBlock<float> block (16);
        escape (block.get());
        { const std::lock_guard<std::mutex> lock (mutex); }
        { const juce::ScopedLock lock (section); }
        counts = watch.counts();
    }
    {
        // The other thread starts at stage 1 and is done by stage 2, so its lock and its
        // allocation fall inside this watch. Zero counts therefore come from telling threads
        // apart, not from timing.
        const testsupport::RealtimeWatch watch;
        stage = 1;
        while (stage.load() != 2) {}
        quiet = watch.counts();
    }
    other.join();

    EXPECT_EQ (counts.allocations, 2);
    EXPECT_EQ (counts.locks, 2);
    EXPECT_EQ (quiet.allocations, 0);
    EXPECT_EQ (quiet.locks, 0);
}

TEST_F (AudioCallback, AllocatesNothingAndTakesNoLock)
{
    enableRumbleBus();
    const auto layer = testaudio::wav (1, 44100.0, 20000);
    juce::String error;
    ASSERT_TRUE (processor.loadSampleFromMemory (layer.getData(), layer.getSize(), "layer.wav", error)) << error;
    processor.applyValues ({ { "rmb_output", 1 }, { "seq_rate", 3 }, { "seq_human", 1 }, { "seq_swing", 0.6f } }, false);
    for (int n = 1; n <= 16; ++n)
        setParameter ("step" + juce::String (n), 5); // roll x3: more hits than the list holds

    juce::MidiBuffer events;
    // Positions run from -20 to 484: the first three notes lie before the block, and many lie past
    // the end of the 1- and 17-sample blocks.
    for (int i = 0; i < 64; ++i)
        events.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 36 + i % 24, (juce::uint8) (1 + i)), i * 8 - 20);
    events.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 3);
    const juce::uint8 sysex[] { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 };
    events.addEvent (sysex, 6, 4);

    juce::AudioBuffer<float> buffer (6, 4096);
    midi.ensureSize (4096);

    struct Block
    {
        juce::Optional<double> bpm, ppq;
        bool playing, play, audition;
        int numSamples;
    };
    // The rows cover host and PLAY as the source of the position, missing, zero and non-finite
    // host values, and sizes from 0 to 4096. An empty Optional is a value the play head does not
    // give.
    const std::vector<Block> blocks {
        { 999.0, 0.0, true, false, true, 4096 },
        { 999.0, 68.2, true, false, false, 512 },
        { 120.0, 3.0, false, true, true, 512 },
        { 0.0, {}, false, true, false, 1 },
        { {}, {}, false, false, true, 17 },
        { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), true, false, false, 512 },
        { 130.0, 1.0, true, false, false, 0 },
    };

    // The longest block in the list, so no row exceeds the prepared size.
    processor.prepareToPlay (48000.0, 4096);
    for (const auto& b : blocks)
    {
        playHead.set (b.bpm, b.ppq, b.playing);
        processor.internalPlay = b.play;
        processor.auditionRequested = b.audition;
        // Copying the events may allocate, so it stays ahead of the watch, as does the resize,
        // which reuses the memory first allocated for 4096 samples.
        midi = events;
        buffer.setSize (6, b.numSamples, false, false, true);

        testsupport::RealtimeCounts counts;
        {
            const testsupport::RealtimeWatch watch;
            processor.processBlock (buffer, midi);
            counts = watch.counts();
        }
        EXPECT_EQ (counts.allocations, 0) << b.numSamples << "-sample block";
        EXPECT_EQ (counts.locks, 0) << b.numSamples << "-sample block";
    }
}

} // namespace
