/*
 * Renders audio offline, on an engine made for each call and fed block by block in time order.
 * renderHit plays a single hit and trims the result by its level; renderLoop plays a timeline of
 * hits and keeps only the bars after the pre-roll. Both render from the engine's first sample and
 * cut its latency off afterwards.
 */
#include "editor/OfflineRender.h"

#include "editor/LoopTimeline.h"
#include "engine/KickEngine.h"
#include "processor/HostInput.h"

#include <cmath>

namespace tb
{
namespace
{

constexpr int renderBlockSize = 512;
constexpr double hitSeconds = 4.0;
constexpr double hitBpm = 128.0;
constexpr float hitTrimThreshold = 0.0005f;
constexpr double hitTailSeconds = 0.02;
constexpr double hitFadeSeconds = 0.01;

// The engine is prepared for blocks of renderBlockSize, so callers must not ask renderBlock for
// more samples at once.
std::unique_ptr<KickEngine> privateEngine (double sampleRate, std::shared_ptr<SampleData> sample)
{
    auto engine = std::make_unique<KickEngine>();
    engine->prepareEngine (sampleRate, renderBlockSize);
    engine->setEngineSample (std::move (sample));
    return engine;
}

} // namespace

juce::AudioBuffer<float> renderHit (KickParams params, std::shared_ptr<SampleData> sample, double sampleRate)
{
    params.rmb_on = false;
    auto engine = privateEngine (sampleRate, std::move (sample));

    const int total = (int) (sampleRate * hitSeconds);
    juce::AudioBuffer<float> render (2, total);
    render.clear();

    const StepHit hit { 0, 1.0f, -1 };
    int lastLoud = 0;

    for (int off = 0; off < total; off += renderBlockSize)
    {
        const int n = std::min (renderBlockSize, total - off);
        float* const pair[2] { render.getWritePointer (0, off), render.getWritePointer (1, off) };
        // The hit is counted in the first block only; its offset is relative to the block, so
        // passing it again would retrigger the kick every 512 samples.
        engine->renderBlock (params, hitBpm, &hit, off == 0 ? 1 : 0, pair, nullptr, n);

        // Searching backwards finds the block's last loud sample first, and later blocks overwrite
        // earlier results.
        for (int i = n; --i >= 0;)
        {
            if (std::abs (pair[0][i]) > hitTrimThreshold)
            {
                lastLoud = off + i;
                break;
            }
        }
    }

    // At 48 kHz a last loud sample at 24000 gives an end of 24960.
    const int end = std::min (lastLoud + (int) (hitTailSeconds * sampleRate), total);
    const int start = engine->engineLatency();
    // A silent render leaves lastLoud at 0, which can put the end before the start; the result
    // still gets one sample.
    const int length = std::max (1, end - start);

    juce::AudioBuffer<float> result (2, length);
    for (int ch = 0; ch < 2; ++ch)
        result.copyFrom (ch, 0, render, ch, start, length);

    // Capped at the length, so the ramp cannot start before the buffer on a very short result.
    const int fadeLength = std::min ((int) (hitFadeSeconds * sampleRate), length);
    result.applyGainRamp (length - fadeLength, fadeLength, 1.0f, 0.0f);
    return result;
}

juce::AudioBuffer<float> renderLoop (KickParams params, const Pattern& pattern, std::shared_ptr<SampleData> sample,
                                     double sampleRate, double bpm, LoopKind kind)
{
    // rmb_output has to agree with the buffer picked at the end: 1 goes with the rumble pair, 0
    // with main. kickAndRumble leaves rmb_on as it came, so settings with the rumble off stay that
    // way.
    switch (kind)
    {
        case LoopKind::kickOnly: params.rmb_on = false; params.rmb_output = 0; break;
        case LoopKind::rumbleOnly: params.rmb_on = true; params.rmb_output = 1; break;
        case LoopKind::kickAndRumble: params.rmb_output = 0; break;
    }

    const double tempo = clampTempo (bpm);
    auto engine = privateEngine (sampleRate, std::move (sample));
    // The timeline and the engine get the same clamped tempo, so the hits and anything the engine
    // times by tempo stay together.
    const auto timeline = loopTimeline (pattern, tempo, sampleRate, true);
    const int latency = engine->engineLatency();
    // The output lags by the latency, so the render runs that much longer to hold the end of the
    // last bar.
    const int total = latency + timeline.preRollSamples + timeline.loopSamples;

    juce::AudioBuffer<float> main (2, total), rumble (2, total);
    main.clear();
    rumble.clear();

    std::vector<StepHit> blockHits;
    blockHits.reserve (timeline.hits.size());
    auto next = timeline.hits.begin();

    for (int off = 0; off < total; off += renderBlockSize)
    {
        const int n = std::min (renderBlockSize, total - off);

        blockHits.clear();
        // The iterator moves on across blocks and relies on sorted hits, so each hit is sent once.
        // With blocks of 512, a hit at 1000 falls in the second block at offset 488.
        for (; next != timeline.hits.end() && next->sampleOffset < off + n; ++next)
            blockHits.push_back ({ next->sampleOffset - off, next->velocity, next->note });

        float* const mainPair[2] { main.getWritePointer (0, off), main.getWritePointer (1, off) };
        float* const rumblePair[2] { rumble.getWritePointer (0, off), rumble.getWritePointer (1, off) };
        engine->renderBlock (params, tempo, blockHits.data(), (int) blockHits.size(), mainPair, rumblePair, n);
    }

    const auto& source = kind == LoopKind::rumbleOnly ? rumble : main;
    juce::AudioBuffer<float> result (2, timeline.loopSamples);
    for (int ch = 0; ch < 2; ++ch)
        result.copyFrom (ch, 0, source, ch, latency + timeline.preRollSamples, timeline.loopSamples);

    return result;
}

} // namespace tb
