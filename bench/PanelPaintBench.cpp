// Painting the whole editor panel with JUCE's software renderer, as a window at this scale would.
#include "editor/PanelPaint.h"
#include "editor/TambrelEditor.h"
#include "processor/TambrelProcessor.h"
#include "shared/Painters.h"

#include <benchmark/benchmark.h>

namespace
{

struct OpenPanel
{
    tb::TambrelProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };

    tb::TambrelContent& panel() { return dynamic_cast<tb::TambrelEditor&> (*editor).content; }
};

juce::Image frameFor (const juce::Component& panel, float scale)
{
    return { juce::Image::ARGB, juce::roundToInt ((float) panel.getWidth() * scale),
             juce::roundToInt ((float) panel.getHeight() * scale), true, juce::SoftwareImageType() };
}

// Paints frames at a scale, one per iteration.
template <typename Paint>
void paintFrames (benchmark::State& state, tb::TambrelContent& panel, float scale, Paint&& paint)
{
    auto frame = frameFor (panel, scale);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g);
        benchmark::ClobberMemory();
    }
}

// A full repaint of the panel and all its children, as after the window was uncovered.
void paintWholePanel (benchmark::State& state, float scale)
{
    OpenPanel open;
    auto& panel = open.panel();
    paintFrames (state, panel, scale, [&] (juce::Graphics& g) { panel.paintEntireComponent (g, true); });
}

// Every paint at a new scale, as while the window is being resized: the panel's kept image and
// every control's are drawn again.
void paintWhileResizing (benchmark::State& state, float scale)
{
    OpenPanel open;
    auto& panel = open.panel();
    auto frame = frameFor (panel, scale * 1.01f);
    int step = 0;

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale * (1.0f + 0.001f * (float) (++step % 10))));
        panel.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

// The panel's own layers alone, as the first paint at a new scale draws them into its kept image.
void paintPanelLayers (benchmark::State& state, float scale)
{
    OpenPanel open;
    auto& panel = open.panel();
    paintFrames (state, panel, scale, [&] (juce::Graphics& g) { tb::paintPanel (g, panel.getWidth(), panel.getHeight(), panel.sections, {}); });
}

// The first paint in a process builds the brushed texture; every later one only tiles it.
void firstTextureBuild (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (dv::ui::brushedTexture());
}

BENCHMARK (firstTextureBuild)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintWholePanel, scale_0_85, 0.85f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintWholePanel, scale_1_0, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintWholePanel, scale_2_0, 2.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintWhileResizing, scale_0_85, 0.85f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintWhileResizing, scale_2_0, 2.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintPanelLayers, scale_0_85, 0.85f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintPanelLayers, scale_2_0, 2.0f)->Unit (benchmark::kMillisecond);

} // namespace
