/*
 * Checks the two readers that turn host input into the engine's terms: one makes a usable tempo,
 * beat and playing flag from whatever the play head reports, the other makes hits from a block's
 * MIDI. Both are run over tables of odd input, since a host may leave values out, send non-finite
 * ones or place events outside the block. The hit reader appends to a vector the caller has
 * reserved and takes its capacity as a hard limit, so the order of reserving and appending
 * matters.
 */
#include "processor/HostInput.h"
#include "TestPlayHead.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST (HostInput, TransportAndTempo)
{
    struct Case
    {
        const char* what;
        bool hasPosition;
        juce::Optional<double> bpm, ppq;
        bool playing;
        tb::BlockTransport expected;
    };
    const juce::Optional<double> none;
    // Tempo and beat are judged separately. A finite tempo is limited to 20 to 999, so -60 gives
    // 20, while a missing or non-finite one gives 128. A missing or non-finite beat gives 0 and
    // also clears the playing flag, even if the tempo is good. A negative beat is valid and stays
    // as it is.
    const std::vector<Case> cases {
        { "no position", false, none, none, false, { 128.0, 0.0, false } },
        { "playing without tempo or beat", true, none, none, true, { 128.0, 0.0, false } },
        { "full position", true, 140.0, 12.5, true, { 140.0, 12.5, true } },
        { "stopped host", true, 90.0, 3.0, false, { 90.0, 3.0, false } },
        { "tempo below 20", true, 10.0, 1.0, true, { 20.0, 1.0, true } },
        { "tempo 0", true, 0.0, 1.0, false, { 20.0, 1.0, false } },
        { "negative tempo", true, -60.0, 1.0, true, { 20.0, 1.0, true } },
        { "tempo above 999", true, 5000.0, 1.0, true, { 999.0, 1.0, true } },
        { "tempo not a number", true, nan, 1.0, true, { 128.0, 1.0, true } },
        { "infinite tempo", true, inf, 1.0, true, { 128.0, 1.0, true } },
        { "position not a number", true, 120.0, nan, true, { 120.0, 0.0, false } },
        { "infinite position", true, 120.0, -inf, true, { 120.0, 0.0, false } },
        { "pre-roll", true, 120.0, -2.0, true, { 120.0, -2.0, true } },
    };

    for (const auto& c : cases)
    {
        testsupport::TestPlayHead playHead;
        // Without this call the play head exists but has no position, which is a different case
        // from the null play head tested at the end.
        if (c.hasPosition)
            playHead.set (c.bpm, c.ppq, c.playing);

        const auto transport = tb::readTransport (&playHead);
        EXPECT_EQ (transport.bpm, c.expected.bpm) << c.what;
        EXPECT_EQ (transport.ppq, c.expected.ppq) << c.what;
        EXPECT_EQ (transport.playing, c.expected.playing) << c.what;
    }

    const auto withoutPlayHead = tb::readTransport (nullptr);
    EXPECT_EQ (withoutPlayHead.bpm, 128.0);
    EXPECT_FALSE (withoutPlayHead.playing);
}

TEST (HostInput, NoteOnsBecomeHitsAtTheirSample)
{
    struct Event
    {
        std::vector<juce::uint8> bytes;
        int position;
    };
    struct Case
    {
        const char* what;
        std::vector<Event> events;
        std::vector<tb::StepHit> expected;
    };
    // Velocity is divided by 127, so 64 gives about 0.504, and the channel is ignored. Positions
    // are pulled into the 512-sample block: 600 becomes 511 and -3 becomes 0. A note-on with
    // velocity 0 counts as a note-off in MIDI and gives no hit.
    const std::vector<Case> cases {
        { "note-on at its sample", { { { 0x90, 36, 127 }, 100 } }, { { 100, 1.0f, 36 } } },
        { "velocity 64", { { { 0x90, 40, 64 }, 0 } }, { { 0, 64.0f / 127.0f, 40 } } },
        { "channel 10", { { { 0x99, 38, 100 }, 7 } }, { { 7, 100.0f / 127.0f, 38 } } },
        { "channel 16", { { { 0x9f, 38, 1 }, 7 } }, { { 7, 1.0f / 127.0f, 38 } } },
        { "after the block", { { { 0x90, 36, 127 }, 600 } }, { { 511, 1.0f, 36 } } },
        { "before the block", { { { 0x90, 36, 127 }, -3 } }, { { 0, 1.0f, 36 } } },
        { "velocity 0", { { { 0x90, 36, 0 }, 10 } }, {} },
        { "note-off", { { { 0x80, 36, 100 }, 10 } }, {} },
        { "controller", { { { 0xb0, 7, 100 }, 10 } }, {} },
        { "poly pressure", { { { 0xa0, 36, 100 }, 10 } }, {} },
        { "system exclusive", { { { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 }, 10 } }, {} },
        { "truncated note-on", { { { 0x90, 36 }, 10 }, { { 0x90 }, 11 } }, {} },
        { "buffer order kept", { { { 0x90, 36, 127 }, 5 }, { { 0x80, 36, 0 }, 5 }, { { 0x91, 48, 127 }, 5 }, { { 0x90, 50, 127 }, 2 } },
          { { 2, 1.0f, 50 }, { 5, 1.0f, 36 }, { 5, 1.0f, 48 } } },
    };

    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        for (const auto& e : c.events)
            midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.position);

        std::vector<tb::StepHit> hits;
        // Hits beyond the capacity are dropped, so without this reserve an empty vector could take
        // none.
        hits.reserve (16);
        tb::appendNoteOnHits (midi, 512, hits);

        // Stops the test on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ (hits.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_EQ (hits[i].sampleOffset, c.expected[i].sampleOffset) << c.what;
            EXPECT_FLOAT_EQ (hits[i].velocity, c.expected[i].velocity) << c.what;
            EXPECT_EQ (hits[i].note, c.expected[i].note) << c.what;
        }
    }
}

// The same MIDI buffer serves both calls: the reader leaves it unchanged, so the empty block loses
// no events for the second call.
TEST (HostInput, NoteOnsBeyondCapacityOrInAnEmptyBlockAreDropped)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < 10; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + i, (juce::uint8) 100), i);

    std::vector<tb::StepHit> hits;
    hits.reserve (4);
    tb::appendNoteOnHits (midi, 0, hits);
    EXPECT_TRUE (hits.empty());

    tb::appendNoteOnHits (midi, 512, hits);
    ASSERT_EQ (hits.size(), 4u);
    // An unchanged capacity shows that the vector did not grow, which would mean an allocation on
    // the audio thread.
    EXPECT_EQ (hits.capacity(), 4u);
    // The earliest hits are the ones kept: notes 36 to 39 fill the four places and the six later
    // ones are dropped.
    EXPECT_EQ (hits.back().note, 39);
}

} // namespace
