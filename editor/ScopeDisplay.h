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

    // Repaints what moves: the inside of the screen, which the panel behind needs not redraw.
    void repaintScreen();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Output peak (gain), clip reduction (dB), rumble peak (gain).
    std::array<float, 3> holds {};

private:
    // The inside of the screen as an opaque child that draws the display's own picture, so that a
    // repaint of the moving parts never paints the panel behind them.
    struct Screen : juce::Component
    {
        explicit Screen (ScopeDisplay& ownerToDraw) : owner (ownerToDraw) { setOpaque (true); }
        void paint (juce::Graphics& g) override;
        ScopeDisplay& owner;
    };

    bool ringBelowScale() const;
    void drawHistory (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawLevelBar (juce::Graphics& g, juce::Rectangle<float> area, float level, const juce::String& label,
                       juce::Colour colour) const;

    TambrelProcessor* processor;
    std::uint64_t lastRenderedBlocks = 0;
    int lastWriteIndex = -1;
    bool ringWasSilent = false;
    Screen screen { *this };
    int ticksWithoutBlock = 0;
};

} // namespace tb
