// The editor's offline renders: the hit preview (4 s of audio, trimmed) and the four-bar loops of
// the export tiles, each on a fresh private engine, with the default sound and pattern. Reports the
// real-time factor: seconds of audio rendered per second of one core.
#include "editor/OfflineRender.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr double sampleRate = 48000.0;

tb::Pattern defaultPattern()
{
    tb::Pattern pattern;
    for (int i = 0; i < 16; i += 4)
        pattern.steps[i] = (int) tb::StepState::On;
    return pattern;
}

void reportRealtime (benchmark::State& state, double audioSecondsPerRun)
{
    state.counters["x_realtime"] = benchmark::Counter (audioSecondsPerRun * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

void hitPreview (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (tb::renderHit (tb::KickParams(), nullptr, sampleRate));

    reportRealtime (state, 4.0);
}

void loop (benchmark::State& state)
{
    const auto kind = (tb::LoopKind) state.range (0);
    const double bpm = (double) state.range (1);
    const auto pattern = defaultPattern();

    for (auto _ : state)
        benchmark::DoNotOptimize (tb::renderLoop (tb::KickParams(), pattern, nullptr, sampleRate, bpm, kind));

    // What is rendered: a bar of pre-roll and the four bars.
    reportRealtime (state, 20.0 * 60.0 / bpm);
}

} // namespace

BENCHMARK (hitPreview)->Unit (benchmark::kMillisecond);
BENCHMARK (loop)
    ->ArgNames ({ "kind", "bpm" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 128, 40 } })
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
