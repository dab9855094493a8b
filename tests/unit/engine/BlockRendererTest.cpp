#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using namespace enginetest;

constexpr double rate = 48000.0;

// The default sound with a click that has no noise: the noise clicks seed their noise from the
// hit's sample in the timeline, so a hit moved in time gets other noise.
tb::KickParams defaultSoundWithTick()
{
    tb::KickParams p;
    p.click_type = 1;
    return p;
}

TEST (BlockRenderer, FreshEngineRendersExactSilence)
{
    auto engine = preparedEngine (rate);
    const auto out = renderTimeline (*engine, tb::KickParams {}, {}, 4096, 512, true);
    for (const auto* channel : { &out.left, &out.right, &out.rumbleLeft, &out.rumbleRight })
        EXPECT_TRUE (std::all_of (channel->begin(), channel->end(), [] (float x) { return x == 0.0f; }));
    EXPECT_EQ (engine->outputPeak.load(), 0.0f);
    EXPECT_EQ (engine->rumblePeak.load(), 0.0f);
    EXPECT_EQ (engine->clipReductionDb.load(), 0.0f);
}

TEST (BlockRenderer, LatencyIsThreeSamplesOnceConstructedAtAnyRate)
{
    tb::KickEngine engine;
    EXPECT_EQ (engine.engineLatency(), 0);
    for (const double r : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        engine.prepareEngine (r, 512);
        EXPECT_EQ (engine.engineLatency(), 3) << r;
    }
}

TEST (BlockRenderer, AHitSoundsFromItsOwnSample)
{
    const auto p = defaultSoundWithTick();
    const int length = 20000;
    const auto atZero = renderFresh (p, { { 0, 0.9f, -1 } }, length, rate, true);

    for (const int position : { 1, 37, 511, 512, 513, 700, 1023, 1500 })
    {
        const auto shifted = renderFresh (p, { { position, 0.9f, -1 } }, length + position, rate, true);
        for (int i = 0; i < position; ++i)
            ASSERT_EQ (shifted.left[(size_t) i], 0.0f) << position;
        for (int i = 0; i < length; ++i)
        {
            const auto j = (size_t) (i + position);
            ASSERT_EQ (shifted.left[j], atZero.left[(size_t) i]) << position << " at " << i;
            ASSERT_EQ (shifted.right[j], atZero.right[(size_t) i]) << position << " at " << i;
            ASSERT_EQ (shifted.rumbleLeft[j], atZero.rumbleLeft[(size_t) i]) << position << " at " << i;
        }
    }
}

// Renders one timeline in blocks of many sizes and expects every sample to match.
void expectTheSameInAnyBlockSize (tb::KickParams p)
{
    p.rmb_output = 1;
    p.glide = 30.0f;
    p.smp_pitch = -7.0f;
    auto layer = std::make_shared<tb::SampleData>();
    layer->buffer.setSize (1, 9000);
    for (int i = 0; i < 9000; ++i)
        layer->buffer.setSample (0, i, std::sin ((float) i * 0.03f) * 0.8f);
    const std::vector<TimedHit> hits { { 0, 1.0f, -1 }, { 700, 0.45f, 40 }, { 700, 0.8f, 36 }, { 5000, 0.72f, -1 },
                                       { 5001, 0.6f, 30 }, { 9999, 1.0f, -1 }, { 20000, 0.5f, 48 } };
    const int total = 40000;

    auto reference = preparedEngine (rate, 512);
    reference->setEngineSample (std::shared_ptr<tb::SampleData> (layer));
    const auto expected = renderTimeline (*reference, p, hits, total, 512, true);

    // Blocks above the prepared 512 are split by the engine itself.
    for (const int blockSize : { 1, 64, 100, 333, 512, 2048, 5000 })
    {
        auto engine = preparedEngine (rate, 512);
        engine->setEngineSample (std::shared_ptr<tb::SampleData> (layer));
        const auto out = renderTimeline (*engine, p, hits, total, blockSize, true);
        EXPECT_EQ (out.left, expected.left) << blockSize;
        EXPECT_EQ (out.right, expected.right) << blockSize;
        EXPECT_EQ (out.rumbleLeft, expected.rumbleLeft) << blockSize;
        EXPECT_EQ (out.rumbleRight, expected.rumbleRight) << blockSize;
    }
}

TEST (BlockRenderer, TheSameTimelineSoundsTheSameInAnyBlockSize)
{
    for (int clickType = 0; clickType < 6; ++clickType)
    {
        SCOPED_TRACE (clickType);
        tb::KickParams p;
        p.click_type = clickType;
        expectTheSameInAnyBlockSize (p);
    }
}

// Kicks half a second apart (120 bpm): the body dies out before each next hit, so the drive
// stage's filters ring down towards zero between hits.
TEST (BlockRenderer, KicksThatDieOutBetweenHitsSoundTheSameInAnyBlockSize)
{
    std::vector<TimedHit> hits;
    const int total = (int) rate * 3;
    for (int i = 0; i < total; i += (int) rate / 2)
        hits.push_back ({ i, 1.0f, -1 });

    const tb::KickParams p;
    const auto expected = renderFresh (p, hits, total, rate, false, 120.0);
    for (const int blockSize : { 1, 64, 333, 2048 })
    {
        auto engine = preparedEngine (rate, 512);
        const auto out = renderTimeline (*engine, p, hits, total, blockSize, false, 120.0);
        EXPECT_EQ (out.left, expected.left) << blockSize;
        EXPECT_EQ (out.right, expected.right) << blockSize;
    }
}

TEST (BlockRenderer, HitsBeyondTheBlockStartAtItsEnd)
{
    auto p = defaultSoundWithTick();
    const auto late = [&] (int offset)
    {
        auto engine = preparedEngine (rate);
        std::vector<float> left (256), right (256);
        float* const main[2] = { left.data(), right.data() };
        const tb::StepHit hit { offset, 1.0f, -1 };
        engine->renderBlock (p, 128.0, &hit, 1, main, nullptr, 256);
        return renderTimeline (*engine, p, {}, 4096).left;
    };
    // Placed at sample 256, the hit sounds from the next block's first sample.
    const auto next = renderFresh (p, { { 256, 1.0f, -1 } }, 256 + 4096).left;
    const std::vector<float> expected (next.begin() + 256, next.end());
    EXPECT_EQ (late (256), expected);
    EXPECT_EQ (late (100000), expected);
}

// The dry copy of the drive mix is delayed by the oversampler's latency, so both paths line up and
// the kick arrives as late as the reported latency at any mix.
TEST (BlockRenderer, DryDriveMixLinesUpWithTheDrivenKick)
{
    // A click alone: at its 3 kHz the DC blocker shifts nothing, and the drive-tone low-pass at
    // 18 kHz delays the driven path by less than a sample.
    auto p = plainBody();
    p.body_level = 0.0f;
    p.click_type = 1;
    p.click_level = 1.0f;
    const int length = 2400;

    const auto lagBetween = [&] (const std::vector<float>& a, const std::vector<float>& b)
    {
        int best = 0;
        double bestError = 1e300;
        for (int lag = -6; lag <= 6; ++lag)
        {
            double error = 0.0;
            for (int i = 10; i < length - 10; ++i)
                error += std::pow ((double) a[(size_t) (i + lag)] - b[(size_t) i], 2.0);
            if (error < bestError)
            {
                bestError = error;
                best = lag;
            }
        }
        return best;
    };

    p.drive_mix = 1.0f;
    const auto driven = renderFresh (p, { { 0, 1.0f, -1 } }, length).left;
    p.drive_mix = 0.0f;
    const auto dry = renderFresh (p, { { 0, 1.0f, -1 } }, length).left;
    EXPECT_GE (lagBetween (driven, dry), 0);
    EXPECT_LE (lagBetween (driven, dry), 1);

    const auto firstSound = std::find_if (dry.begin(), dry.end(), [] (float x) { return x != 0.0f; }) - dry.begin();
    EXPECT_EQ (firstSound, preparedEngine()->engineLatency());
}

} // namespace
