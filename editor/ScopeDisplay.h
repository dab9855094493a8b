#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace tb
{

class TambrelProcessor;

// The output screen: the last 600 output peaks on a 48 dB scale and the held OUT, CLIP and RMB
// meters.
class ScopeDisplay : public juce::Component
{
public:
    // Ticks without a rendered block after which the engine's meters count as silent.
    static constexpr int staleTicks = 10;

    explicit ScopeDisplay (TambrelProcessor& processorToShow);

    // One panel tick: each hold becomes max(hold x 0.85, its meter). Meters that no audio block
    // has refreshed for staleTicks ticks (the host stopped calling back) count as 0. True when the
    // display shows something new: a hold or the peak ring moved.
    bool updateHolds();

    void paint (juce::Graphics& g) override;

    // Output peak (gain), clip reduction (dB), rumble peak (gain).
    std::array<float, 3> holds {};

private:
    void drawHistory (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawLevelBar (juce::Graphics& g, juce::Rectangle<float> area, float level, const juce::String& label,
                       juce::Colour colour) const;

    TambrelProcessor* processor;
    std::uint64_t lastRenderedBlocks = 0;
    int lastWriteIndex = -1;
    int ticksWithoutBlock = 0;
};

} // namespace tb
