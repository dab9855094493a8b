#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using namespace enginetest;

// The rumble alone on the separate output, without ducking unless asked for.
tb::KickParams separateRumble()
{
    tb::KickParams p;
    p.click_type = 1;
    p.rmb_output = 1;
    p.rmb_duck = 0.0f;
    return p;
}

int firstNonZero (const std::vector<float>& x)
{
    return (int) (std::find_if (x.begin(), x.end(), [] (float v) { return v != 0.0f; }) - x.begin());
}

struct DuckCase
{
    const char* what;
    float duck, releaseMs;
    int blockSize;
    std::vector<int> hits;
};

void PrintTo (const DuckCase& c, std::ostream* os) { *os << c.what; }

class DuckShape : public ::testing::TestWithParam<DuckCase> {};

// The duck only scales the rumble, so the ratio to the same render without ducking is the duck's
// gain: held for 15 ms after each hit, then back along a half cosine over the release time.
TEST_P (DuckShape, RumbleIsHeldDownFromEachHitsOwnSample)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    std::vector<TimedHit> hits;
    for (const int position : c.hits)
        hits.push_back ({ position, 1.0f, -1 });
    const int total = c.hits.back() + (int) (rate * (0.015 + c.releaseMs * 0.001)) + 2000;

    auto p = separateRumble();
    p.rmb_release = c.releaseMs;
    auto plainEngine = preparedEngine (rate);
    const auto plain = renderTimeline (*plainEngine, p, hits, total, c.blockSize, true);
    p.rmb_duck = c.duck;
    auto duckedEngine = preparedEngine (rate);
    const auto ducked = renderTimeline (*duckedEngine, p, hits, total, c.blockSize, true);

    const double release = c.releaseMs * 0.001;
    int checked = 0;
    for (int i = c.hits.front(); i < total; ++i)
    {
        const auto reference = plain.rumbleLeft[(size_t) i];
        if (std::abs (reference) < 1e-5f)
            continue;

        const int lastHit = *std::prev (std::upper_bound (c.hits.begin(), c.hits.end(), i));
        const double x = (i - lastHit) / rate - 0.015;
        const double duck = x <= 0.0 ? 1.0 : (x < release ? (std::cos (juce::MathConstants<double>::pi * x / release) + 1.0) / 2.0 : 0.0);
        ASSERT_NEAR (ducked.rumbleLeft[(size_t) i] / reference, 1.0 - duck * c.duck, 2e-4) << "at " << i;
        ++checked;
    }
    EXPECT_GT (checked, total / 2);
}

std::vector<int> burst (int first, int count)
{
    std::vector<int> positions { 0 };
    for (int i = 0; i < count; ++i)
        positions.push_back (first + i);
    return positions;
}

INSTANTIATE_TEST_SUITE_P (RumbleTail, DuckShape, ::testing::Values (
    DuckCase { "default duck, hit inside a block", 0.85f, 220.0f, 512, { 0, 40111 } },
    DuckCase { "full duck, shortest release", 1.0f, 20.0f, 512, { 0, 30001, 33333 } },
    DuckCase { "half duck, long release, small blocks", 0.5f, 1000.0f, 64, { 0, 60030 } },
    DuckCase { "70 hits in one block: the last one counts", 0.85f, 220.0f, 512, burst (40100, 70) }));

struct DelayCase
{
    double bpm;
    int choice;
    double rate;
    int expectedSamples;
};

void PrintTo (const DelayCase& c, std::ostream* os) { *os << c.bpm << " bpm, choice " << c.choice << ", " << c.rate << " Hz"; }

class DelayTiming : public ::testing::TestWithParam<DelayCase> {};

// What the delay adds to the rumble is the rumble without delay, one delay later: the lag that
// best matches the two is the delay. Without feedback and at a low level the chain is linear.
TEST_P (DelayTiming, EchoFollowsOneDelayLater)
{
    const auto& c = GetParam();
    auto p = separateRumble();
    p.rmb_drive = 0.0f;
    p.rmb_feedback = 0.0f;
    p.vel_sens = 1.0f;
    const int window = 1024;
    const int total = c.expectedSamples * 2 + 4 * window;

    p.rmb_delay = 0;
    const auto noDelay = renderFresh (p, { { 0, 0.01f, -1 } }, total, c.rate, true, c.bpm).rumbleLeft;
    p.rmb_delay = c.choice;
    const auto delayed = renderFresh (p, { { 0, 0.01f, -1 } }, total, c.rate, true, c.bpm).rumbleLeft;

    const int start = firstNonZero (noDelay);
    std::vector<double> echo (delayed.size());
    for (size_t i = 0; i < echo.size(); ++i)
        echo[i] = (double) delayed[i] - noDelay[i];

    int bestLag = 0;
    double bestMatch = -1.0;
    for (int lag = 1; start + lag + window < total; ++lag)
    {
        double product = 0.0, energy = 1e-30;
        for (int k = 0; k < window; ++k)
        {
            const double e = echo[(size_t) (start + lag + k)];
            product += e * noDelay[(size_t) (start + k)];
            energy += e * e;
        }
        if (product / std::sqrt (energy) > bestMatch)
        {
            bestMatch = product / std::sqrt (energy);
            bestLag = lag;
        }
    }
    EXPECT_EQ (bestLag, c.expectedSamples);
}

INSTANTIATE_TEST_SUITE_P (RumbleTail, DelayTiming, ::testing::Values (
    DelayCase { 128.0, 2, 48000.0, 5625 },
    DelayCase { 128.0, 1, 96000.0, 5625 },
    DelayCase { 137.0, 3, 48000.0, 10510 },
    DelayCase { 174.0, 4, 44100.0, 11405 },
    DelayCase { 20.0, 5, 48000.0, 72000 }));

// A fresh engine's reverb is wet-only from its first sample: nothing of the dry kick reaches the
// rumble before the reverb's shortest comb answers.
TEST (RumbleTail, FirstHitOfAFreshEngineIsWetOnly)
{
    auto p = separateRumble();
    p.rmb_delay = 0;
    auto engine = preparedEngine();
    for (int prepare = 0; prepare < 2; ++prepare)
    {
        engine->prepareEngine (48000.0, 512);
        const auto out = renderTimeline (*engine, p, { { 0, 1.0f, -1 } }, 4000, 512, true);
        EXPECT_GT (firstNonZero (out.rumbleLeft), 1000);
        EXPECT_GT (firstNonZero (out.rumbleRight), 1000);
        EXPECT_LT (firstNonZero (out.rumbleLeft), 4000);
    }
}

} // namespace
