/*
 * Checks the step sequencer's scheduling: which hits a block of samples gets from a pattern, a
 * position in beats and a tempo, and at what offset and velocity. Small builders make patterns,
 * and most tests pass them to `tb::scheduleSteps` and compare the hits written into a caller-owned
 * vector. That vector must be reserved beforehand, because the scheduler fills spare capacity and
 * never grows it. Longer runs go through `scheduleSpan`, which chains blocks the way a transport
 * would, so that different block splits can be compared. The last test reads patterns back from a
 * real processor's parameters.
 */
#include "processor/StepSequencer.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using tb::StepState;

// Fixed so that humanised results repeat from run to run; the test that compares two seeds uses
// this value and the next one up.
constexpr juce::uint32 seed = 0x2545F491u;

// Steps not in the list keep the default of `tb::Pattern`, which the table below relies on being
// silent: a lone roll over 24000 samples, four sixteenths long, must give only its own hits. The
// humanise amount also stays at its default. The list must not be longer than the pattern's step
// array, as the index isn't checked.
tb::Pattern patternOf (std::initializer_list<StepState> steps, int rate = 0, float swing = 0.0f, int length = 16)
{
    tb::Pattern pattern;
    int n = 0;
    for (auto state : steps)
        pattern.steps[n++] = (int) state;
    pattern.rate = rate;
    pattern.swing = swing;
    pattern.length = length;
    return pattern;
}

// Overwrites the whole step array, so the sounding steps don't depend on the defaults that
// `patternOf` leaves.
tb::Pattern allSteps (StepState state, int rate = 0, float swing = 0.0f)
{
    auto pattern = patternOf ({}, rate, swing);
    for (auto& step : pattern.steps)
        step = (int) state;
    return pattern;
}

struct ExpectedHit
{
    int offset;
    float velocity;
};

// One call of the scheduler and its outcome. `step` is the return value, the pattern step under
// the block's start, or -1 before beat zero. It is set even when no hit falls in the block.
struct ScheduleCase
{
    const char* what;
    tb::Pattern pattern;
    double ppqStart;
    double bpm;
    int numSamples;
    std::vector<ExpectedHit> hits;
    int step;
};

// 120 bpm at 48 kHz: 24000 samples per beat, 6000 per sixteenth.
TEST (StepScheduler, RatesSwingRollsAndLength)
{
    const auto on = StepState::On, off = StepState::Off;
    // Swing delays an odd step by swing times half a step: at 0.5 that is 1500 samples, so 6000
    // becomes 7500. Odd and even are counted on the running grid, not within the pattern: with
    // length 3, grid step 3 plays pattern step 0 again, yet is delayed from 18000 to 19500. Rolls
    // split one step evenly, 6000 / 3 = 2000 samples apart, with repeats at 0.85 of the first
    // velocity. Below 20 bpm the grid stays at 36000 samples per sixteenth.
    const std::vector<ScheduleCase> cases {
        { "first sixteenth", allSteps (on), 0.0, 120, 512, { { 0, 0.82f } }, 0 },
        { "second sixteenth", allSteps (on), 0.25, 120, 512, { { 0, 0.82f } }, 1 },
        { "next bar wraps to step 1", allSteps (on), 4.0, 120, 512, { { 0, 0.82f } }, 0 },
        { "accent", patternOf ({ StepState::Accent }), 0.0, 120, 512, { { 0, 1.0f } }, 0 },
        { "ghost", patternOf ({ StepState::Ghost }), 0.0, 120, 512, { { 0, 0.45f } }, 0 },
        { "unknown state plays as on", patternOf ({ (StepState) 9 }), 0.0, 120, 512, { { 0, 0.82f } }, 0 },
        { "roll x2", patternOf ({ StepState::RollX2 }), 0.0, 120, 24000, { { 0, 0.72f }, { 3000, 0.612f } }, 0 },
        { "roll x3", patternOf ({ StepState::RollX3 }), 0.0, 120, 24000, { { 0, 0.72f }, { 2000, 0.612f }, { 4000, 0.612f } }, 0 },
        { "roll's second hit in the next block", patternOf ({ StepState::RollX2 }), 0.1, 120, 2400, { { 600, 0.612f } }, 0 },
        { "swing delays odd steps", allSteps (on, 0, 0.5f), 0.0, 120, 24000,
          { { 0, 0.82f }, { 7500, 0.82f }, { 12000, 0.82f }, { 19500, 0.82f } }, 0 },
        { "swung step left for the next block", allSteps (on, 0, 0.6f), 0.25, 120, 1000, {}, 1 },
        { "swung step from the block before", allSteps (on, 0, 0.6f), 7000.0 / 24000.0, 120, 1000, { { 800, 0.82f } }, 1 },
        { "length 3 with swing", patternOf ({ on, off, off }, 0, 0.5f, 3), 0.0, 120, 48000,
          { { 0, 0.82f }, { 19500, 0.82f }, { 36000, 0.82f } }, 0 },
        { "length 3 step under start", patternOf ({ on, off, off }, 0, 0.0f, 3), 1.0, 120, 512, {}, 1 },
        { "1/8", allSteps (on, 1), 0.0, 120, 24000, { { 0, 0.82f }, { 12000, 0.82f } }, 0 },
        { "1/8T", allSteps (on, 2), 0.0, 120, 24000, { { 0, 0.82f }, { 8000, 0.82f }, { 16000, 0.82f } }, 0 },
        { "1/16T", allSteps (on, 3), 0.0, 120, 12000, { { 0, 0.82f }, { 4000, 0.82f }, { 8000, 0.82f } }, 0 },
        { "unknown rate is 1/16", allSteps (on, 7), 0.0, 120, 12000, { { 0, 0.82f }, { 6000, 0.82f } }, 0 },
        { "10 bpm on the grid of 20", allSteps (on), 0.0, 10, 48000, { { 0, 0.82f }, { 36000, 0.82f } }, 0 },
        { "0 bpm on the grid of 20", allSteps (on), 0.0, 0, 48000, { { 0, 0.82f }, { 36000, 0.82f } }, 0 },
        { "pre-roll", allSteps (on), -0.1, 120, 4800, { { 2400, 0.82f } }, -1 },
        { "hit exactly at the block end waits", allSteps (on), 0.0, 120, 6000, { { 0, 0.82f } }, 0 },
        { "off steps play nothing", patternOf ({ off, StepState::Accent }), 0.0, 120, 6000, {}, 0 },
    };

    for (const auto& c : cases)
    {
        std::vector<tb::StepHit> hits;
        // Without this room every hit would be dropped and the cases that expect hits would fail.
        hits.reserve (256);
        EXPECT_EQ (tb::scheduleSteps (c.pattern, c.ppqStart, c.bpm, 48000.0, c.numSamples, hits, seed), c.step) << c.what;
        // Stops here on a mismatch, since the loop below indexes both lists with one counter.
        ASSERT_EQ (hits.size(), c.hits.size()) << c.what;
        for (size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_EQ (hits[i].sampleOffset, c.hits[i].offset) << c.what << " hit " << i;
            EXPECT_FLOAT_EQ (hits[i].velocity, c.hits[i].velocity) << c.what << " hit " << i;
            EXPECT_EQ (hits[i].note, -1) << c.what;
        }
    }
}

TEST (StepScheduler, UnusableInputSchedulesNothing)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* what;
        double ppqStart, bpm, sampleRate;
        int numSamples, step;
    };
    // The returned step depends on the position alone: a bad sample rate or tempo still reports
    // step 1 at beat 0.25 or step 0 at beat 0, while a position that is not finite or is far out
    // of range gives -1.
    const std::vector<Case> cases {
        { "sample rate 0", 0.25, 120, 0.0, 512, 1 },
        { "negative sample rate", 0.25, 120, -48000.0, 512, 1 },
        { "sample rate not a number", 0.25, 120, nan, 512, 1 },
        { "empty block", 0.0, 120, 48000.0, 0, 0 },
        { "negative block", 0.0, 120, 48000.0, -5, 0 },
        { "position not a number", nan, 120, 48000.0, 512, -1 },
        { "infinite position", inf, 120, 48000.0, 512, -1 },
        { "position out of range", 1.0e300, 120, 48000.0, 512, -1 },
        { "tempo not a number", 0.0, nan, 48000.0, 512, 0 },
        { "infinite tempo", 0.0, inf, 48000.0, 512, 0 },
        { "sample rate so low the block spans ages", 0.0, 120, 1.0e-300, 512, 0 },
    };

    // Every step sounds, rolls and is humanised, so an empty result can only come from the input
    // being rejected, not from a silent pattern.
    auto pattern = allSteps (StepState::RollX3);
    pattern.human = 1.0f;
    for (const auto& c : cases)
    {
        std::vector<tb::StepHit> hits;
        hits.reserve (256);
        EXPECT_EQ (tb::scheduleSteps (pattern, c.ppqStart, c.bpm, c.sampleRate, c.numSamples, hits, seed), c.step) << c.what;
        EXPECT_TRUE (hits.empty()) << c.what;
    }
}

TEST (StepScheduler, HitsBeyondCapacityAreDropped)
{
    std::vector<tb::StepHit> hits;
    hits.reserve (4);
    // `reserve` may allocate more than asked for, and the counts below hold only if the capacity
    // is exactly 4.
    ASSERT_EQ (hits.capacity(), 4u);
    // Rate 3 gives 4000 samples per step, so 24000 samples hold 6 steps of 3 hits. The first four
    // fall at 0, about 1333, about 2667 and 4000.
    tb::scheduleSteps (allSteps (StepState::RollX3, 3), 0.0, 120, 48000.0, 24000, hits, seed);
    ASSERT_EQ (hits.size(), 4u);
    EXPECT_EQ (hits.capacity(), 4u);
    EXPECT_EQ (hits.back().sampleOffset, 4000); // the first four of the block's 18 hits

    std::vector<tb::StepHit> unreserved;
    EXPECT_FALSE (tb::addHitWithinCapacity (unreserved, {}));
    EXPECT_EQ (unreserved.capacity(), 0u);
}

// Absolute sample positions and velocities of everything scheduled over a span, in the blocks
// the sizes give (repeating the list of sizes), with the position advanced the transport's way.
std::vector<std::pair<juce::int64, float>> scheduleSpan (const tb::Pattern& pattern, double bpm, juce::int64 spanSamples,
                                                         const std::vector<int>& blockSizes, juce::uint32 humanizeSeed)
{
    std::vector<std::pair<juce::int64, float>> all;
    std::vector<tb::StepHit> hits;
    // Large enough for a whole span scheduled as a single block; a smaller reserve would silently
    // lose hits there and not in the split runs.
    hits.reserve (1 << 16);

    double position = 0.0;
    juce::int64 start = 0;
    for (size_t b = 0; start < spanSamples; ++b)
    {
        // The last block is trimmed to end exactly at the span, so all splits cover the same
        // samples.
        const int n = (int) std::min<juce::int64> (blockSizes[b % blockSizes.size()], spanSamples - start);
        // Clearing keeps the capacity, so the reserve above serves every block.
        hits.clear();
        tb::scheduleSteps (pattern, position, bpm, 48000.0, n, hits, humanizeSeed);
        // Puts each block's hits in time order, so that lists from different splits can be
        // compared index by index.
        tb::sortHitsByOffset (hits);
        for (const auto& hit : hits)
            all.emplace_back (start + hit.sampleOffset, hit.velocity);
        position = tb::blockEndBeats (position, bpm, 48000.0, n);
        start += n;
    }
    return all;
}

struct SplitCase
{
    double bpm;
    int rate;
    float human;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `SplitCase`; otherwise failures would show the parameter as raw bytes.
void PrintTo (const SplitCase& c, std::ostream* os)
{
    *os << c.bpm << " bpm, rate " << c.rate << ", humanise " << c.human;
}

class HumanizeAcrossBlockSplits : public ::testing::TestWithParam<SplitCase>
{
};

// Humanising must depend on the seed and the place in the grid, not on where blocks begin. A hit
// shifted across a block edge must appear once, in the block it lands in, neither lost nor
// doubled.
TEST_P (HumanizeAcrossBlockSplits, EverySplitGivesTheSameHits)
{
    const auto [bpm, rate, human] = GetParam();
    // The length of 7 is odd, so on each pass a given step changes between swung and unswung grid
    // places. The eighth state lies beyond that length.
    auto pattern = patternOf ({ StepState::On, StepState::RollX3, StepState::Accent, StepState::Ghost,
                                StepState::RollX2, StepState::On, StepState::Off, StepState::On },
                              rate, 0.35f, 7);
    pattern.human = human;

    const juce::int64 span = 8 * 48000;
    const auto whole = scheduleSpan (pattern, bpm, span, { (int) span }, seed);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE (whole.empty());

    for (const auto& sizes : std::vector<std::vector<int>> { { 1 }, { 17 }, { 64 }, { 512 }, { 4096 }, { 300, 7, 1999, 1, 64 } })
    {
        const auto split = scheduleSpan (pattern, bpm, span, sizes, seed);
        ASSERT_EQ (split.size(), whole.size()) << "first block size " << sizes[0];
        for (size_t i = 0; i < whole.size(); ++i)
        {
            EXPECT_EQ (split[i].first, whole[i].first) << "first block size " << sizes[0] << " hit " << i;
            // Compared exactly, without tolerance: both runs must do the same arithmetic for a hit
            // whatever the block.
            EXPECT_EQ (split[i].second, whole[i].second) << "first block size " << sizes[0] << " hit " << i;
        }
    }
}

// The tempos set how steps and blocks relate: 999 bpm at rate 3 has about 480 samples per step, so
// a 4096 block spans several steps, while 20 bpm at rate 1 has 72000, so most blocks hold no grid
// time.
INSTANTIATE_TEST_SUITE_P (TemposAndRates, HumanizeAcrossBlockSplits,
                          ::testing::Values (SplitCase { 120.0, 0, 1.0f }, SplitCase { 20.0, 1, 1.0f },
                                             SplitCase { 999.0, 3, 1.0f }, SplitCase { 137.3, 2, 1.0f },
                                             SplitCase { 120.0, 0, 0.0f }, SplitCase { 137.3, 2, 0.0f },
                                             SplitCase { 999.0, 3, 0.0f }));

TEST (StepScheduler, HumanizeStaysWithinItsBoundsAndFollowsTheSeed)
{
    auto pattern = allSteps (StepState::On);
    pattern.steps[1] = (int) StepState::Accent;
    pattern.steps[2] = (int) StepState::Ghost;
    pattern.human = 1.0f;

    // A window of 500 samples around each grid time holds exactly that step's hit, at most
    // 4 ms (192 samples) away and within 15 % of its velocity.
    bool moved = false;
    for (int k = 0; k < 64; ++k)
    {
        std::vector<tb::StepHit> hits;
        hits.reserve (256);
        // The window starts 250 samples ahead of the grid time, so an unmoved hit has offset 250.
        // For step 0 it starts before beat zero.
        tb::scheduleSteps (pattern, (k * 6000 - 250) / 24000.0, 120.0, 48000.0, 500, hits, seed);
        ASSERT_EQ (hits.size(), 1u) << k;

        const float base = k % 16 == 1 ? 1.0f : (k % 16 == 2 ? 0.45f : 0.82f);
        EXPECT_LE (std::abs (hits[0].sampleOffset - 250), 192) << k;
        EXPECT_LE (std::abs (hits[0].velocity - base), base * 0.15f + 1.0e-6f) << k;
        // An accent already has velocity 1.0, so humanising may only lower it.
        EXPECT_LE (hits[0].velocity, 1.0f) << k;
        moved = moved || hits[0].sampleOffset != 250;
    }
    // A scheduler that ignored the humanise amount would meet all the bounds above.
    EXPECT_TRUE (moved);

    const std::vector<int> oneBlock { 64 * 6000 };
    EXPECT_EQ (scheduleSpan (pattern, 120.0, 64 * 6000, oneBlock, seed),
               scheduleSpan (pattern, 120.0, 64 * 6000, oneBlock, seed));
    EXPECT_NE (scheduleSpan (pattern, 120.0, 64 * 6000, oneBlock, seed),
               scheduleSpan (pattern, 120.0, 64 * 6000, oneBlock, seed + 1));
}

TEST (StepScheduler, ZeroTempoMovesNoHumanisedHit)
{
    auto pattern = allSteps (StepState::On);
    pattern.human = 1.0f;
    std::vector<tb::StepHit> hits;
    hits.reserve (256);
    // The block is two sixteenths long on the 20 bpm grid, 2 * 36000 samples, so a third hit would
    // fall exactly at its end and is left out. Full humanising must leave the other two on the
    // grid.
    tb::scheduleSteps (pattern, 0.0, 0.0, 48000.0, 72000, hits, seed);
    ASSERT_EQ (hits.size(), 2u);
    EXPECT_EQ (hits[0].sampleOffset, 0);
    EXPECT_EQ (hits[1].sampleOffset, 36000);
}

TEST (StepScheduler, SortKeepsTheOrderOfHitsOnOneSample)
{
    // Three hits share offset 5 and two share 0, told apart by velocity, so an unstable sort would
    // show up as swapped velocities.
    std::vector<tb::StepHit> hits { { 5, 0.1f, -1 }, { 0, 0.2f, -1 }, { 5, 0.3f, 36 }, { 2, 0.4f, 40 },
                                    { 0, 0.9f, -1 }, { 5, 0.5f, 37 }, { 1, 0.6f, -1 } };
    const auto capacity = hits.capacity();
    tb::sortHitsByOffset (hits);

    const std::vector<std::pair<int, float>> expected { { 0, 0.2f }, { 0, 0.9f }, { 1, 0.6f }, { 2, 0.4f },
                                                        { 5, 0.1f }, { 5, 0.3f }, { 5, 0.5f } };
    ASSERT_EQ (hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        EXPECT_EQ (hits[i].sampleOffset, expected[i].first) << i;
        EXPECT_EQ (hits[i].velocity, expected[i].second) << i;
    }
    // The sort must work within the vector's own storage.
    EXPECT_EQ (hits.capacity(), capacity);
}

TEST (StepScheduler, ReadsThePatternParameters)
{
    tb::TambrelProcessor processor;
    // Built before the values change and read again afterwards, so it must follow the live
    // parameters and not keep a copy from its construction.
    const tb::PatternReader reader (processor.parameters);

    const auto defaults = reader.read();
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ (defaults.steps[n], n % 4 == 0 ? 1 : 0) << n;
    EXPECT_EQ (defaults.length, 16);

    // Parameter names count steps from 1 and the array from 0: "step2" lands in `steps[1]` and
    // "step16" in `steps[15]`.
    processor.applyValues ({ { "step2", 5 }, { "step16", 3 }, { "seq_len", 7 }, { "seq_rate", 2 },
                             { "seq_swing", 0.4f }, { "seq_human", 0.25f } }, false);

    // Both ways of reading, the kept reader and the free function, must give the same pattern.
    for (const auto& pattern : { reader.read(), tb::readPattern (processor.parameters) })
    {
        EXPECT_EQ (pattern.steps[1], 5);
        EXPECT_EQ (pattern.steps[15], 3);
        EXPECT_EQ (pattern.length, 7);
        EXPECT_EQ (pattern.rate, 2);
        EXPECT_FLOAT_EQ (pattern.swing, 0.4f);
        EXPECT_FLOAT_EQ (pattern.human, 0.25f);
    }
}

} // namespace
