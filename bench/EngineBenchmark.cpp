// Renders minutes of kick patterns through the engine and reports, per scenario, the time per
// stereo frame, the real-time factor and the slowest block, also as a percentage of its duration.
#include "engine/KickEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{

struct Scenario
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool rumble = true;
    bool busy = true;      // the 16-step pattern; otherwise one hit and its tail
    double seconds = 60.0;
};

// Every step at 1/16 and 128 bpm: accent, on, ghost, and a roll of three on every fourth step.
std::vector<std::vector<tb::StepHit>> blockHits (const Scenario& s, int totalSamples)
{
    std::vector<std::pair<int, float>> hits;
    if (s.busy)
    {
        const double stepSamples = 0.25 * 60.0 / 128.0 * s.sampleRate;
        for (int step = 0; step * stepSamples < totalSamples; ++step)
        {
            const double start = step * stepSamples;
            switch (step % 4)
            {
                case 0: hits.push_back ({ (int) start, 1.0f }); break;
                case 1: hits.push_back ({ (int) start, 0.82f }); break;
                case 2: hits.push_back ({ (int) start, 0.45f }); break;
                default:
                    for (int j = 0; j < 3; ++j)
                        hits.push_back ({ (int) (start + j * stepSamples / 3.0), j == 0 ? 0.72f : 0.612f });
            }
        }
    }
    else
    {
        hits.push_back ({ 0, 1.0f });
    }

    std::vector<std::vector<tb::StepHit>> blocks ((size_t) ((totalSamples + s.blockSize - 1) / s.blockSize));
    for (const auto& [position, velocity] : hits)
        if (position < totalSamples)
            blocks[(size_t) (position / s.blockSize)].push_back ({ position % s.blockSize, velocity, -1 });
    return blocks;
}

void renderScenario (benchmark::State& state, Scenario s)
{
    const int totalSamples = (int) (s.seconds * s.sampleRate);
    const auto hits = blockHits (s, totalSamples);

    tb::KickParams params;
    params.rmb_on = s.rumble;
    tb::KickEngine engine;
    engine.prepareEngine (s.sampleRate, std::max (512, s.blockSize));

    std::vector<float> left ((size_t) s.blockSize), right ((size_t) s.blockSize);
    float* const main[2] = { left.data(), right.data() };

    using Clock = std::chrono::steady_clock;
    Clock::duration total {};
    double frames = 0.0;
    // Each block's fastest time over the iterations: a block that was slow only because the OS
    // took the core away in one iteration is fast in another.
    std::vector<Clock::duration> fastest (hits.size(), Clock::duration::max());

    for (auto _ : state)
    {
        for (size_t b = 0; b < hits.size(); ++b)
        {
            const int n = std::min (s.blockSize, totalSamples - (int) b * s.blockSize);
            const auto start = Clock::now();
            engine.renderBlock (params, 128.0, hits[b].data(), (int) hits[b].size(), main, nullptr, n);
            const auto took = Clock::now() - start;
            total += took;
            fastest[b] = std::min (fastest[b], took);
            benchmark::DoNotOptimize (left.data());
        }
        frames += totalSamples;
    }

    const double seconds = std::chrono::duration<double> (total).count();
    const double worstSeconds = std::chrono::duration<double> (*std::max_element (fastest.begin(), fastest.end())).count();
    state.counters["ns_per_frame"] = seconds * 1e9 / frames;
    state.counters["x_realtime"] = frames / s.sampleRate / seconds;
    state.counters["worst_block_us"] = worstSeconds * 1e6;
    state.counters["worst_block_pct"] = 100.0 * worstSeconds / (s.blockSize / s.sampleRate);
}

// A host's reset, which CLAP hosts make on the audio thread between two blocks: every voice,
// delay line and filter memory cleared, here after one hit.
void resetAfterPlaying (benchmark::State& state, double sampleRate)
{
    tb::KickParams params;
    tb::KickEngine engine;
    engine.prepareEngine (sampleRate, 512);
    std::vector<float> left (512), right (512);
    float* const main[2] = { left.data(), right.data() };
    const tb::StepHit hit { 0, 1.0f, -1 };
    engine.renderBlock (params, 128.0, &hit, 1, main, nullptr, 512);

    using Clock = std::chrono::steady_clock;
    Clock::duration total {};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        engine.resetEngine();
        benchmark::ClobberMemory();
        total += Clock::now() - start;
    }

    const double seconds = std::chrono::duration<double> (total).count() / (double) state.iterations();
    state.counters["pct_of_64_sample_block"] = 100.0 * seconds / (64.0 / sampleRate);
}

void registerScenario (const char* name, Scenario s)
{
    benchmark::RegisterBenchmark (name, renderScenario, s)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
}

const int registered = []
{
    registerScenario ("busy_48k_512_rumble", {});
    registerScenario ("busy_48k_512_no_rumble", { 48000.0, 512, false, true, 60.0 });
    registerScenario ("busy_48k_64_rumble", { 48000.0, 64, true, true, 60.0 });
    registerScenario ("busy_48k_2048_rumble", { 48000.0, 2048, true, true, 60.0 });
    registerScenario ("busy_96k_512_rumble", { 96000.0, 512, true, true, 60.0 });
    registerScenario ("one_hit_50s_tail_48k_512", { 48000.0, 512, true, false, 50.0 });
    benchmark::RegisterBenchmark ("reset_48k", resetAfterPlaying, 48000.0)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("reset_192k", resetAfterPlaying, 192000.0)->Unit (benchmark::kMicrosecond);
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
