/*
 * Checks what happens to the finished kick and rumble: the soft clipper, the routing of the rumble
 * to the main or its own output, the output gain and the meters. Renders start from a freshly
 * prepared engine, so two of them with the same hits can be compared sample by sample, and one
 * serves as the reference for another. The gain comes after the clipper, which the ceiling and
 * meter checks rely on.
 */
#include "EngineTestSupport.h"

#include "engine/OutputStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using namespace enginetest;

constexpr int length = 24000;

float peakOf (const std::vector<float>& x, int from = 0, int to = -1)
{
    float peak = 0.0f;
    for (int i = from; i < (to < 0 ? (int) x.size() : to); ++i)
        peak = std::max (peak, std::abs (x[(size_t) i]));
    return peak;
}

std::vector<float> sum (const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> s (a.size());
    for (size_t i = 0; i < a.size(); ++i)
        s[i] = a[i] + b[i];
    return s;
}

std::vector<float> silence()
{
    return std::vector<float> ((size_t) length, 0.0f);
}

TEST (OutputStage, SoftClipperApproachesTheCeiling)
{
    // A ceiling of -0.8 dB is about 0.912, and the knee at 0.6 of it about 0.547. Below the knee a
    // sample passes unchanged, hence the exact 0.5; above it the expected values follow t + (c -
    // t) * tanh ((x - t) / (c - t)), so 1.0 becomes about 0.856.
    const float c = std::pow (10.0f, -0.8f / 20.0f), t = 0.6f * c;
    EXPECT_EQ (tb::softClipSample (c, t, 0.5f), 0.5f);
    EXPECT_NEAR (tb::softClipSample (c, t, 1.0f), 0.856f, 0.001f);
    EXPECT_NEAR (tb::softClipSample (c, t, 2.0f), 0.912f, 0.001f);
    EXPECT_NEAR (tb::softClipSample (c, t, -1.0f), -0.856f, 0.001f);
    EXPECT_LE (tb::softClipSample (c, t, 100.0f), c);
}

struct RoutingCase
{
    const char* what;
    bool rumbleOn;
    int output;            // 0 Main, 1 Separate
    bool rumblePointers;
    bool mainCarriesRumble;
    bool rumbleOutputCarriesRumble;
};

void PrintTo (const RoutingCase& c, std::ostream* os) { *os << c.what; }

class Routing : public ::testing::TestWithParam<RoutingCase> {};

TEST_P (Routing, KickAndRumbleGoWhereTheyShould)
{
    const auto& c = GetParam();
    tb::KickParams p;
    // The clipper is not linear, so a clipped mix would not equal the sum of the kick and rumble
    // rendered apart.
    p.clip = false;
    const std::vector<TimedHit> hits { { 0, 1.0f, -1 }, { 9000, 0.8f, -1 } };

    // The kick and the rumble apart, as references.
    auto apart = p;
    apart.rmb_output = 1;
    const auto both = renderFresh (apart, hits, length, 48000.0, true);

    p.rmb_on = c.rumbleOn;
    p.rmb_output = c.output;
    const auto out = renderFresh (p, hits, length, 48000.0, c.rumblePointers);

    // Exact comparison: switching the rumble or its route must not change a bit of the kick.
    EXPECT_EQ (out.left, c.mainCarriesRumble ? sum (both.left, both.rumbleLeft) : both.left);
    EXPECT_EQ (out.right, c.mainCarriesRumble ? sum (both.right, both.rumbleRight) : both.right);
    if (c.rumblePointers)
    {
        EXPECT_EQ (out.rumbleLeft, c.rumbleOutputCarriesRumble ? both.rumbleLeft : silence());
        EXPECT_EQ (out.rumbleRight, c.rumbleOutputCarriesRumble ? both.rumbleRight : silence());
    }
}

// Separate needs both the setting and a rumble output to write to. Without the output the rumble
// goes back into the main, so it is not lost.
INSTANTIATE_TEST_SUITE_P (OutputStage, Routing, ::testing::Values (
    RoutingCase { "main with the rumble bus on", true, 0, true, true, false },
    RoutingCase { "main without the rumble bus", true, 0, false, true, false },
    RoutingCase { "separate with the rumble bus on", true, 1, true, false, true },
    RoutingCase { "separate without the rumble bus stays in main", true, 1, false, true, false },
    RoutingCase { "rumble off, separate", false, 1, true, false, false },
    RoutingCase { "rumble off, main", false, 0, false, false, false }));

TEST (OutputStage, OutputGainScalesBothOutputsAfterTheClipper)
{
    tb::KickParams p;
    p.rmb_output = 1;
    const std::vector<TimedHit> hits { { 0, 1.0f, -1 } };
    const auto unity = renderFresh (p, hits, length, 48000.0, true);

    // A gain ahead of the clipper would push the louder case into the ceiling and break the plain
    // scaling by g, about 0.063 for -24 dB and 3.98 for 12 dB.
    for (const float gainDb : { -24.0f, 12.0f })
    {
        p.out_gain = gainDb;
        const auto out = renderFresh (p, hits, length, 48000.0, true);
        const float g = std::pow (10.0f, gainDb / 20.0f);
        for (size_t i = 0; i < (size_t) length; i += 7)
        {
            ASSERT_NEAR (out.left[i], unity.left[i] * g, 1e-6f * g);
            ASSERT_NEAR (out.rumbleLeft[i], unity.rumbleLeft[i] * g, 1e-6f * g);
        }
    }
}

struct CeilingCase
{
    float ceilingDb, gainDb;
};

void PrintTo (const CeilingCase& c, std::ostream* os) { *os << "ceiling " << c.ceilingDb << " dB, gain " << c.gainDb << " dB"; }

class Clipper : public ::testing::TestWithParam<CeilingCase> {};

TEST_P (Clipper, MainStaysBelowTheCeilingTimesTheGain)
{
    tb::KickParams p;
    p.body_level = 1.0f;
    p.drive_type = 3;
    p.drive_amt = 1.0f;
    p.ceiling = GetParam().ceilingDb;
    p.out_gain = GetParam().gainDb;

    const auto out = renderFresh (p, { { 0, 1.0f, -1 }, { 12000, 1.0f, -1 } }, length);
    // The gain scales the ceiling as well: -3 dB with 6 dB of gain lets the output reach about
    // 1.41. The lower bound of 0.9 shows that the kick was really driven up to the ceiling.
    const float ceiling = std::pow (10.0f, p.ceiling / 20.0f) * std::pow (10.0f, p.out_gain / 20.0f);
    EXPECT_LE (peakOf (out.left), ceiling);
    EXPECT_LE (peakOf (out.right), ceiling);
    EXPECT_GT (peakOf (out.left), 0.9f * ceiling);
}

INSTANTIATE_TEST_SUITE_P (OutputStage, Clipper, ::testing::Values (
    CeilingCase { -0.8f, 0.0f }, CeilingCase { -6.0f, 0.0f }, CeilingCase { -12.0f, 0.0f }, CeilingCase { -3.0f, 6.0f }));

// The meters describe the last block: main peak after clipping and gain, rumble peak before the
// output gain, and the largest reduction of the clipper.
TEST (OutputStage, MetersDescribeTheLastBlock)
{
    tb::KickParams p;
    p.rmb_output = 1;
    p.body_level = 1.0f;
    p.drive_amt = 1.0f;
    p.out_gain = -6.0f;
    const float g = std::pow (10.0f, p.out_gain / 20.0f);
    const float ceiling = std::pow (10.0f, p.ceiling / 20.0f);
    const std::vector<TimedHit> hits { { 100, 1.0f, -1 } };

    auto unclipped = p;
    unclipped.clip = false;
    const auto before = renderFresh (unclipped, hits, 512, 48000.0, true);
    // Dividing by the gain gives the level that enters the clipper.
    const float hottest = peakOf (before.left) / g;
    // Below the knee the clipper reduces nothing, and the reduction check further down would prove
    // nothing.
    ASSERT_GT (hottest, 0.6f * ceiling);

    // One block of 512; then the same as one block of 1000 on an engine prepared for 512, whose
    // meters show its second piece.
    for (const int total : { 512, 1000 })
    {
        auto engine = preparedEngine (48000.0, 512);
        const auto out = renderTimeline (*engine, p, hits, total, total, true);
        // The engine splits 1000 samples into 512 and 488, so its meters cover samples 512 to 999.
        const int from = total == 512 ? 0 : 512;
        EXPECT_EQ (engine->outputPeak.load(), std::max (peakOf (out.left, from), peakOf (out.right, from))) << total;
        EXPECT_FLOAT_EQ (engine->rumblePeak.load(), std::max (peakOf (out.rumbleLeft, from), peakOf (out.rumbleRight, from)) / g) << total;
        // The reference level was taken from the first 512 samples, so it fits just this run.
        if (total == 512)
        {
            EXPECT_NEAR (engine->clipReductionDb.load(),
                         20.0f * std::log10 (hottest / tb::softClipSample (ceiling, 0.6f * ceiling, hottest)), 0.01f);
        }
    }

    // A block of no samples clears all three.
    auto engine = preparedEngine (48000.0, 512);
    // A real block first, so the meters hold values that the empty one has to clear.
    renderTimeline (*engine, p, hits, 512, 512, true);
    std::vector<float> l (16), r (16);
    float* const main[2] = { l.data(), r.data() };
    engine->renderBlock (p, 128.0, nullptr, 0, main, nullptr, 0);
    EXPECT_EQ (engine->outputPeak.load(), 0.0f);
    EXPECT_EQ (engine->rumblePeak.load(), 0.0f);
    EXPECT_EQ (engine->clipReductionDb.load(), 0.0f);
}

} // namespace
