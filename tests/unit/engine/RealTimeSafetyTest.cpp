/*
 * Counts allocations and locks while the engine renders, and checks that a sample layer can be
 * replaced while another thread is rendering. The counting test does its own setup before the
 * watch starts, so the counts belong to renderBlock. The swapping test has one thread render
 * without pause while the main one installs layers and overwrites the old ones; atomics carry the
 * stop signal and the result between them.
 */
#include "EngineTestSupport.h"
#include "support/RealtimeWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

using namespace enginetest;

std::shared_ptr<tb::SampleData> toneLayer (int length, float level)
{
    auto layer = std::make_shared<tb::SampleData>();
    layer->sampleRate = 44100.0;
    layer->buffer.setSize (1, length);
    for (int i = 0; i < length; ++i)
        layer->buffer.setSample (0, i, level * std::sin ((float) i * 0.05f));
    return layer;
}

// Every sound variant, hits on and between block borders, parameter changes that recompute the
// equaliser and the reverb, blocks of the prepared size, shorter ones and longer ones.
TEST (RealTimeSafety, RenderingAllocatesAndLocksNothing)
{
    auto engine = preparedEngine (48000.0, 512);
    engine->setEngineSample (toneLayer (20000, 0.9f));

    std::vector<float> l (4096), r (4096), rl (4096), rr (4096);
    float* const main[2] = { l.data(), r.data() };
    float* const rumble[2] = { rl.data(), rr.data() };
    std::vector<tb::StepHit> hits;
    for (int i = 0; i < 90; ++i)
        hits.push_back ({ i * 17, 0.3f + 0.007f * (float) i, i % 3 == 0 ? 30 + i : -1 });

    testsupport::RealtimeCounts total;
    // 6 and 7 share no factor, so 42 variants pair each click type with each drive type once.
    for (int variant = 0; variant < 42; ++variant)
    {
        tb::KickParams p;
        p.click_type = variant % 6;
        p.drive_type = variant % 7;
        p.body_wave = variant % 5;
        p.rmb_delay = variant % 6;
        p.rmb_output = variant % 2;
        p.drive_sub = variant % 3 == 0;
        p.glide = variant % 4 == 0 ? 50.0f : 0.0f;
        p.eq_high = (float) (variant % 5);
        p.rmb_decay = 0.1f * (float) (variant % 10);
        p.attack = variant % 2 == 0 ? 5.0f : 0.0f;

        for (const int n : { 512, 100, 1500, 4096 })
        {
            // The hits are in rising order, so the count picks the leading ones that fall inside
            // the block: six for 100 samples, at 0 to 85.
            const int count = (int) std::count_if (hits.begin(), hits.end(), [n] (const auto& h) { return h.sampleOffset < n; });
            const testsupport::RealtimeWatch watch;
            engine->renderBlock (p, 128.0, hits.data(), count, main, variant % 2 == 0 ? rumble : nullptr, n);
            // No new hits: this block renders what still sounds from the one before.
            engine->renderBlock (p, 128.0, nullptr, 0, main, rumble, n);
            total.allocations += watch.counts().allocations;
            total.locks += watch.counts().locks;
        }
    }
    EXPECT_EQ (total.allocations, 0);
    EXPECT_EQ (total.locks, 0);
}

TEST (RealTimeSafety, SampleLayerIsHandedOverAndRemoved)
{
    tb::KickEngine engine;
    EXPECT_EQ (engine.engineSample(), nullptr);

    auto layer = toneLayer (100, 0.5f);
    const auto* installed = layer.get();
    engine.setEngineSample (std::move (layer));
    EXPECT_EQ (engine.engineSample().get(), installed);

    engine.setEngineSample (nullptr);
    EXPECT_EQ (engine.engineSample(), nullptr);
}

// One thread renders hits that read the layer all the time while another keeps replacing it and,
// as soon as setEngineSample returns, poisons the layer it replaced. A block that still read a
// replaced layer would carry the poison into the output.
TEST (RealTimeSafety, ReplacedLayersAreNoLongerReadWhenSetEngineSampleReturns)
{
    auto engine = preparedEngine (48000.0, 512);
    tb::KickParams p;
    p.smp_level = 1.0f;

    std::atomic<bool> swapping { true };
    std::atomic<bool> poisoned { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        std::vector<float> l (64), r (64);
        float* const main[2] = { l.data(), r.data() };
        // A hit at the start of each 64 sample block keeps voices reading the layer.
        const tb::StepHit hit { 0, 1.0f, -1 };
        while (swapping.load())
        {
            engine->renderBlock (p, 128.0, &hit, 1, main, nullptr, 64);
            // A NaN read from a poisoned layer fails isfinite.
            if (! std::all_of (l.begin(), l.end(), [] (float x) { return std::isfinite (x) && std::abs (x) < 10.0f; }))
                poisoned = true;
            ++blocks;
        }
    });

    auto current = toneLayer (4096, 0.5f);
    engine->setEngineSample (std::shared_ptr<tb::SampleData> (current));
    for (int swap = 0; swap < 3000; ++swap)
    {
        auto next = toneLayer (4096, 0.5f);
        // The engine gets a copy of the pointer, so the test still owns the layer after its
        // replacement and can write to it. A late read then finds NaN instead of freed memory.
        engine->setEngineSample (std::shared_ptr<tb::SampleData> (next));
        juce::FloatVectorOperations::fill (current->buffer.getWritePointer (0), std::numeric_limits<float>::quiet_NaN(), 4096);
        current = std::move (next);
        EXPECT_EQ (engine->engineSample(), current);
    }
    // Has to come before the join, as the loop ends on this flag alone.
    swapping = false;
    audio.join();

    EXPECT_FALSE (poisoned.load());
    // Without a rendered block the check above would pass for nothing.
    EXPECT_GT (blocks.load(), 0);
}

} // namespace
