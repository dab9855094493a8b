// The main panel's 33 ms tick: the timer's own work and the repaint of what it marked dirty, at the
// editor's opening scale of 0.85, with the pattern playing and with an idle panel.
#include "editor/TambrelEditor.h"
#include "processor/TambrelProcessor.h"
#include "support/RepaintRecorder.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

enum class Audio
{
    playing,     // PLAY pressed, the host calls back
    hostStopped, // the host calls back, nothing plays
    noCallbacks  // the host stopped calling back
};

struct OpenPanel
{
    explicit OpenPanel (Audio a) : audio (a)
    {
        processor.prepareToPlay (48000.0, blockSize);
        processor.internalPlay = audio == Audio::playing;
        editor.reset (dynamic_cast<tb::TambrelEditor*> (processor.createEditor()));
        editor->setVisible (true);
        recorder = &testsupport::RepaintRecorder::attachTo (*editor);
        canvas = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);

        // Settle: the first paint of everything, a few bars of the pattern, holds come to rest.
        for (int i = 0; i < 120; ++i)
        {
            runAudio();
            tick();
        }
    }

    // 33 ms of audio in blocks of 512 samples.
    void runAudio()
    {
        if (audio == Audio::noCallbacks)
            return;

        samplesOwed += 48000 * tb::TambrelContent::tickMs / 1000;
        while (samplesOwed >= blockSize)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            samplesOwed -= blockSize;
        }
    }

    // One timer tick and the repaint it asked for; returns the repainted area in window pixels.
    int tick()
    {
        const auto start = std::chrono::steady_clock::now();
        editor->content.timerCallback();
        timerSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const auto dirty = recorder->take();
        if (! dirty.isEmpty())
        {
            juce::Graphics g (canvas);
            g.reduceClipRegion (dirty);
            g.addTransform (editor->content.getTransform());
            editor->content.paintEntireComponent (g, true);
        }
        return testsupport::RepaintRecorder::areaOf (dirty);
    }

    static constexpr int blockSize = 512;
    Audio audio;
    tb::TambrelProcessor processor;
    std::unique_ptr<tb::TambrelEditor> editor;
    testsupport::RepaintRecorder* recorder = nullptr;
    juce::Image canvas;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    int samplesOwed = 0;
    double timerSeconds = 0.0;
};

void panelTick (benchmark::State& state, Audio audio)
{
    OpenPanel panel (audio);
    double slowest = 0.0, area = 0.0;
    int ticks = 0;
    panel.timerSeconds = 0.0;

    for (auto _ : state)
    {
        panel.runAudio();
        const auto start = std::chrono::steady_clock::now();
        area += panel.tick();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (took.count());
        slowest = std::max (slowest, took.count());
        ++ticks;
    }

    const double windowArea = panel.editor->getWidth() * panel.editor->getHeight();
    state.counters["slowest_ms"] = slowest * 1000.0;
    state.counters["timer_us"] = panel.timerSeconds / ticks * 1.0e6;
    state.counters["repainted_px"] = area / ticks;
    state.counters["repainted_%"] = 100.0 * area / ticks / windowArea;
}

BENCHMARK_CAPTURE (panelTick, pattern_playing, Audio::playing)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (900);
BENCHMARK_CAPTURE (panelTick, host_stopped, Audio::hostStopped)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (900);
BENCHMARK_CAPTURE (panelTick, no_callbacks, Audio::noCallbacks)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (900);

} // namespace
