/*
 * Checks the offline renders of single hits and four-bar loops, and the timeline of hits laid out
 * for such a loop. Renders are compared with a fresh engine's output, with each other or with
 * known lengths, all at 48 kHz. The engine delays its output, so sample i of a hit is held against
 * sample i + latency() of the raw engine output. The timeline tests need no audio: they look at
 * the hits from the end of the pre-roll on and compare them with what the pattern alone calls for.
 */
#include "editor/LoopTimeline.h"
#include "editor/OfflineRender.h"
#include "engine/KickEngine.h"
#include "unit/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double rate = 48000.0;

int latency()
{
    tb::KickEngine engine;
    engine.prepareEngine (rate, 512);
    return engine.engineLatency();
}

tb::KickParams silentKick()
{
    tb::KickParams p;
    p.body_level = p.sub_level = p.click_level = p.smp_level = 0.0f;
    return p;
}

// Still above the trim threshold when the render reaches its limit of 192000 samples, 4 seconds,
// so only the latency shortens it.
tb::KickParams longKick()
{
    tb::KickParams p;
    p.hold = 300.0f;
    p.decay = 4000.0f;
    p.sub_level = 1.0f;
    p.sub_decay = 6000.0f;
    return p;
}

// The list must fit into pattern.steps, and steps past its end keep the defaults of tb::Pattern.
// The length is set apart from the list: { 1 } with length 5 is one listed step in a cycle of
// five.
tb::Pattern patternOf (std::initializer_list<int> steps, int length = 16, int stepRate = 0, float human = 0.0f)
{
    tb::Pattern pattern;
    int i = 0;
    for (auto s : steps)
        pattern.steps[i++] = s;
    pattern.length = length;
    pattern.rate = stepRate;
    pattern.human = human;
    return pattern;
}

tb::Pattern fourOnTheFloor()
{
    return patternOf ({ 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 });
}

tb::Pattern allSteps (int state, int stepRate, float human = 0.0f)
{
    auto pattern = patternOf ({}, 16, stepRate, human);
    std::fill (std::begin (pattern.steps), std::end (pattern.steps), state);
    return pattern;
}

// Compares raw bytes, which is stricter than ==, as 0.0 and -0.0 count as different. The sizes are
// checked first, because memcmp reads as many samples from b as a has.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

// A negative end means the end of the buffer. Channels 0 and 1 are both read, so the buffer must
// be stereo.
float peak (const juce::AudioBuffer<float>& b, int from = 0, int to = -1)
{
    to = to < 0 ? b.getNumSamples() : to;
    return std::max (b.getMagnitude (0, from, to - from), b.getMagnitude (1, from, to - from));
}

struct HitCase
{
    const char* what;
    tb::KickParams params;
    // In samples; -1 means that the length is worked out from the reference render instead.
    int length;
};

// The hit is the engine's own render of one hit: the latency cut off, trimmed and faded at the end.
TEST (RenderHit, TrimmedFadedAndAsTheEngineRendersIt)
{
    const std::vector<HitCase> cases {
        { "silent kick: only the tail after sample 0", silentKick(), 960 - latency() },
        { "a kick loud to the end of the render", longKick(), 192000 - latency() },
        { "the default kick", tb::KickParams(), -1 },
    };

    for (const auto& c : cases)
    {
        const auto hit = tb::renderHit (c.params, nullptr, rate);
        ASSERT_EQ (hit.getNumChannels(), 2) << c.what;
        if (c.length >= 0)
        {
            EXPECT_EQ (hit.getNumSamples(), c.length) << c.what;
        }

        auto noRumble = c.params;
        noRumble.rmb_on = false;
        const auto reference = enginetest::renderFresh (noRumble, { { 0, 1.0f } }, 192000);
        const int n = hit.getNumSamples();
        const int fadeStart = n - 480;
        // Strides of 97 keep the long body quick to check. Once i is within 8 samples of the fade,
        // or past that point, it moves on one sample at a time.
        for (int i = 0; i < n; i += (i < fadeStart - 8 ? 97 : 1))
        {
            // The last 480 samples, 10 ms, fade in a straight line: the gain is 1 at fadeStart,
            // 0.5 after 240 samples and 1/480 on the last one, so it stops just short of zero.
            const float gain = i < fadeStart ? 1.0f : 1.0f - (float) (i - fadeStart) / 480.0f;
            ASSERT_NEAR (hit.getSample (0, i), reference.left[(size_t) (i + latency())] * gain, 1.0e-6f) << c.what << " at " << i;
            ASSERT_NEAR (hit.getSample (1, i), reference.right[(size_t) (i + latency())] * gain, 1.0e-6f) << c.what << " at " << i;
        }

        if (c.length < 0)
        {
            // Trimmed 960 samples after the last one above the threshold.
            int lastLoud = 0;
            // The search runs over the raw engine output, latency included, hence the subtraction
            // below: a last loud sample at 20000 gives a hit of 20960 - latency() samples.
            for (int i = 0; i < 192000; ++i)
                if (std::abs (reference.left[(size_t) i]) > 0.0005f)
                    lastLoud = i;
            EXPECT_EQ (n, lastLoud + 960 - latency()) << c.what;
        }
    }
}

TEST (RenderHit, NeverHoldsRumble)
{
    auto rumbling = tb::KickParams();
    rumbling.rmb_on = true;
    rumbling.rmb_level = 1.0f;
    auto dry = rumbling;
    dry.rmb_on = false;

    EXPECT_TRUE (identical (tb::renderHit (rumbling, nullptr, rate), tb::renderHit (dry, nullptr, rate)));
}

struct LengthCase
{
    double bpm;
    int samples;
};

// Four bars are 16 beats, so the length is 16 * 60 / bpm * 48000, rounded: 130 BPM gives 354461.5,
// hence 354462. Tempos are held to 20 to 999, so 5 gives the length of 20 and 5000 that of 999.
// NaN and both infinities fall back to 128 BPM.
TEST (RenderLoop, FourBarsAtTheClampedTempo)
{
    const std::vector<LengthCase> cases {
        { 120.0, 384000 }, { 128.0, 360000 }, { 130.0, 354462 }, { 20.0, 2304000 }, { 999.0, 46126 },
        { 5.0, 2304000 }, { 5000.0, 46126 }, { std::nan (""), 360000 }, { INFINITY, 360000 }, { -INFINITY, 360000 },
    };

    for (const auto& c : cases)
    {
        const auto loop = tb::renderLoop (silentKick(), fourOnTheFloor(), nullptr, rate, c.bpm, tb::LoopKind::kickOnly);
        EXPECT_EQ (loop.getNumChannels(), 2) << c.bpm;
        EXPECT_EQ (loop.getNumSamples(), c.samples) << c.bpm;
    }
}

TEST (RenderLoop, RumbleOnlyWhereItBelongs)
{
    auto panelOff = tb::KickParams();
    panelOff.rmb_on = false;
    // Clipping is not linear: two clipped parts need not add up to the clipped whole, which would
    // upset the sum check below.
    panelOff.clip = false;
    auto panelOn = panelOff;
    panelOn.rmb_on = true;
    const auto pattern = fourOnTheFloor();

    const auto rumble = tb::renderLoop (panelOff, pattern, nullptr, rate, 128.0, tb::LoopKind::rumbleOnly);
    EXPECT_GT (peak (rumble), 0.01f) << "the Rumble loop plays it even when the panel has it off";

    const auto kickLoop = tb::renderLoop (panelOn, pattern, nullptr, rate, 128.0, tb::LoopKind::kickOnly);
    EXPECT_TRUE (identical (kickLoop, tb::renderLoop (panelOff, pattern, nullptr, rate, 128.0, tb::LoopKind::kickOnly)))
        << "the Kick Loop never holds rumble";

    const auto loop = tb::renderLoop (panelOn, pattern, nullptr, rate, 128.0, tb::LoopKind::kickAndRumble);
    const auto rumbleOn = tb::renderLoop (panelOn, pattern, nullptr, rate, 128.0, tb::LoopKind::rumbleOnly);
    ASSERT_EQ (loop.getNumSamples(), kickLoop.getNumSamples());
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < loop.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (loop.getSample (ch, i) - kickLoop.getSample (ch, i) - rumbleOn.getSample (ch, i)));
    EXPECT_LT (worst, 1.0e-4f) << "Loop = Kick Loop + Rumble";
    EXPECT_GT (peak (rumbleOn), 0.01f);
}

// Humanise, swing and a roll are all on, so any variation they bring must come out the same in
// each render.
TEST (OfflineRenders, RepeatBitForBit)
{
    auto pattern = fourOnTheFloor();
    pattern.steps[3] = (int) tb::StepState::RollX3;
    pattern.human = 1.0f;
    pattern.swing = 0.4f;
    const auto params = longKick();

    EXPECT_TRUE (identical (tb::renderHit (params, nullptr, rate), tb::renderHit (params, nullptr, rate)));
    for (auto kind : { tb::LoopKind::kickAndRumble, tb::LoopKind::kickOnly, tb::LoopKind::rumbleOnly })
        EXPECT_TRUE (identical (tb::renderLoop (params, pattern, nullptr, rate, 131.3, kind),
                                tb::renderLoop (params, pattern, nullptr, rate, 131.3, kind)));
}

int hitsPerStep (int state)
{
    return state == 0 ? 0 : state == 4 ? 2 : state == 5 ? 3 : 1;
}

// Hits the four bars must hold: every hit of every grid step in them, once.
int expectedLoopHits (const tb::Pattern& pattern)
{
    // At 1/16T a step is 1/6 beat, so 16 beats hold 96 steps; rounding absorbs the inexact
    // division. The pattern wraps at its own length: at 1/8 with length 7 there are 32 steps, four
    // full cycles and 4 steps more.
    const int steps = juce::roundToInt (16.0 / tb::stepLengthBeats (pattern.rate));
    int count = 0;
    for (int i = 0; i < steps; ++i)
        count += hitsPerStep (pattern.steps[i % pattern.length]);
    return count;
}

int hitsInLoop (const tb::LoopTimeline& t)
{
    return (int) std::count_if (t.hits.begin(), t.hits.end(), [&t] (const tb::StepHit& h)
    {
        // The end is exclusive: a hit at exactly preRollSamples + loopSamples belongs to the next
        // pass of the loop.
        return h.sampleOffset >= t.preRollSamples && h.sampleOffset < t.preRollSamples + t.loopSamples;
    });
}

struct TimelineCase
{
    const char* what;
    tb::Pattern pattern;
};

TEST (LoopTimeline, EveryGridStepOnceWhateverHumaniseDoes)
{
    auto rolledFloor = fourOnTheFloor();
    rolledFloor.steps[15] = (int) tb::StepState::RollX3;

    const std::vector<TimelineCase> cases {
        { "four on the floor", fourOnTheFloor() },
        { "rolls at the end of the pattern", rolledFloor },
        { "densest: Roll x3 on all steps at 1/16T", allSteps ((int) tb::StepState::RollX3, 3) },
        { "Roll x2 on all steps at 1/8T", allSteps ((int) tb::StepState::RollX2, 2) },
        { "every step at 1/8, length 7", patternOf ({ 1, 2, 3, 1, 4, 5, 1 }, 7, 1) },
    };

    for (auto c : cases)
    {
        for (float human : { 0.0f, 0.5f, 1.0f })
        {
            c.pattern.human = human;
            for (double bpm : { 20.0, 90.0, 128.0, 174.0, 999.0 })
            {
                const auto t = tb::loopTimeline (c.pattern, bpm, rate, true);
                EXPECT_EQ (hitsInLoop (t), expectedLoopHits (c.pattern)) << c.what << ", human " << human << ", " << bpm << " BPM";
            }
        }
    }

    // Holds the helper to a figure worked out by hand, 96 steps of 3 hits, since the checks above
    // lean on it.
    EXPECT_EQ (expectedLoopHits (allSteps ((int) tb::StepState::RollX3, 3)), 288);
}

struct FirstHitCase
{
    int stepRate;
    int length;
};

// Step 1 is the only accent: the four bars start with it, after a pre-roll of whole pattern cycles.
TEST (LoopTimeline, TheLoopStartsOnStepOne)
{
    std::vector<FirstHitCase> cases;
    for (int stepRate = 0; stepRate < 4; ++stepRate)
        for (int length : { 1, 3, 5, 7, 12, 13, 16 })
            cases.push_back ({ stepRate, length });

    for (const auto& c : cases)
    {
        auto pattern = allSteps ((int) tb::StepState::On, c.stepRate);
        pattern.steps[0] = (int) tb::StepState::Accent;
        pattern.length = c.length;

        const double stepBeats = tb::stepLengthBeats (c.stepRate);
        const auto t = tb::loopTimeline (pattern, 128.0, rate, true);
        // At 128 BPM a beat is 60 / 128 * 48000 = 22500 samples. With length 5 at 1/16T a cycle is
        // 5/6 beat, and the fewest cycles that reach 4 beats are 5, which make 93750 samples.
        const double preRollBeats = t.preRollSamples / 22500.0;
        const double cycles = preRollBeats / (stepBeats * c.length);
        EXPECT_NEAR (cycles, std::round (cycles), 1.0e-6) << c.stepRate << "/" << c.length;
        EXPECT_GE (preRollBeats, 4.0 - 1.0e-9) << c.stepRate << "/" << c.length;
        EXPECT_LT (preRollBeats - stepBeats * c.length, 4.0) << "the smallest such pre-roll";

        // Takes the first match in list order, so this relies on the hits being sorted by time.
        const auto first = std::find_if (t.hits.begin(), t.hits.end(), [&t] (const tb::StepHit& h) { return h.sampleOffset >= t.preRollSamples; });
        ASSERT_NE (first, t.hits.end());
        EXPECT_EQ (first->sampleOffset, t.preRollSamples) << c.stepRate << "/" << c.length;
        EXPECT_EQ (first->velocity, 1.0f) << c.stepRate << "/" << c.length;
    }
}

// The same in the sound: a loop of step 1 alone starts with the kick on its first sample.
TEST (RenderLoop, FirstSampleIsTheFirstHit)
{
    auto pattern = patternOf ({ 1 }, 5, 3);
    const auto loop = tb::renderLoop (tb::KickParams(), pattern, nullptr, rate, 128.0, tb::LoopKind::kickOnly);
    const auto hit = tb::renderHit (tb::KickParams(), nullptr, rate);
    // 480 samples are 10 ms, far less than the 18750 of one pattern cycle here, so no second step
    // 1 falls into the window. A loop that began late would miss the peak of the hit.
    EXPECT_GT (peak (loop, 0, 480), 0.1f);
    EXPECT_NEAR (peak (loop, 0, 480), peak (hit, 0, 480), 0.05f);
}

} // namespace
