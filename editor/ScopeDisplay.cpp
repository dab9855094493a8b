/*
 * Draws the output history and three held meters from atomics that the engine and the processor
 * publish. On a tick, updateHolds reads them, lets the holds fall and tells whether the picture
 * would change, which is when repaintScreen is worth calling. The child screen then runs the
 * display's own paint, limited to its bounds. Painting takes the holds as the last tick left them
 * but reads the peak ring afresh.
 */
#include "editor/ScopeDisplay.h"

#include "processor/TambrelProcessor.h"
#include "shared/Painters.h"
#include "shared/Palette.h"

namespace tb
{
namespace
{

constexpr float floorDb = -48.0f;
// Inside the screen's rounded corners by a margin, so that every pixel of it is the screen's own.
constexpr int screenInset = 4;

float levelDb (float gain)
{
    // A gain of 0.5 gives about -6 dB. A gain of 0 has no finite logarithm and 0.001 would give
    // -60 dB, so both end at -48.
    return gain > 0.0f ? juce::jmax (20.0f * std::log10 (gain), floorDb) : floorDb;
}

} // namespace

ScopeDisplay::ScopeDisplay (TambrelProcessor& processorToShow) : processor (&processorToShow)
{
    // Mouse clicks pass through the child to the display.
    screen.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (screen);
}

void ScopeDisplay::resized()
{
    screen.setBounds (getLocalBounds().reduced (screenInset));
}

void ScopeDisplay::repaintScreen()
{
    screen.repaint();
}

void ScopeDisplay::Screen::paint (juce::Graphics& g)
{
    // Moves the origin back by the child's position, so the owner's picture lands where it would
    // without the child.
    g.setOrigin (-getPosition());
    owner.paint (g);
}

bool ScopeDisplay::updateHolds()
{
    auto& engine = processor->engine;
    const auto rendered = engine.renderedBlocks();
    // Counts the ticks on which the block counter stood still, capped so that it cannot overflow.
    // One new block sets it back to 0.
    ticksWithoutBlock = rendered == lastRenderedBlocks ? juce::jmin (ticksWithoutBlock + 1, staleTicks) : 0;
    lastRenderedBlocks = rendered;

    const bool stale = ticksWithoutBlock >= staleTicks;
    const float meters[] = { engine.outputPeak.load(), engine.clipReductionDb.load(), engine.rumblePeak.load() };

    const auto before = holds;
    for (size_t k = 0; k < holds.size(); ++k)
    {
        // A hold rises at once and falls by 15 % a tick: with a silent meter 1.0 becomes 0.85,
        // 0.72, 0.61. Without the stale case a meter left at its last value would keep the hold
        // up.
        holds[k] = juce::jmax (holds[k] * 0.85f, stale ? 0.0f : meters[k]);
        // Multiplying alone would keep the hold moving for many more ticks, each reported as a
        // change.
        if (holds[k] < 1.0e-5f) // far below what a meter shows: let it rest at 0
            holds[k] = 0.0f;
    }

    // A ring that moved but holds only peaks below the scale, as it did before, draws the same.
    const int writeIndex = processor->scopeWriteIndex.load();
    const bool ringMoved = writeIndex != lastWriteIndex;
    const bool silent = ringBelowScale();
    // Both readings must be silent to skip the repaint, so the tick on which the last audible peak
    // leaves the ring still counts as a change.
    const bool ringChanged = ringMoved && ! (silent && ringWasSilent);
    lastWriteIndex = writeIndex;
    ringWasSilent = silent;
    return ringChanged || holds != before;
}

bool ScopeDisplay::ringBelowScale() const
{
    // -48 dB is a gain of about 0.004. Comparing gains saves a logarithm for each peak.
    const float floorGain = juce::Decibels::decibelsToGain (floorDb);
    for (const auto& peak : processor->scopePeaks)
        if (peak.load() > floorGain)
            return false;

    return true;
}

void ScopeDisplay::paint (juce::Graphics& g)
{
    using namespace dv::ui;

    const float w = (float) getWidth(), h = (float) getHeight();
    // Margins are 14 at the sides and 12 at top and bottom; below the 18-pixel title row, the
    // meters take 70 at the right and the plot the rest, less a gap of 10. At 300 x 150 the plot
    // is 192 x 104. The limits let parts shrink to 0 on a small display, not below.
    const float e = juce::jmax (0.0f, w - 28.0f);
    const float hu = juce::jmax (0.0f, h - 24.0f);
    const float th = juce::jmin (hu, 18.0f);
    const float y0 = 12.0f + th;
    const float hr = hu - th;
    const float mw = juce::jmin (70.0f, e);
    const float pw = juce::jmax (0.0f, e - mw - 10.0f);
    const float ph = juce::jmax (0.0f, hr - 4.0f);

    drawReadout (g, { 0.0f, 0.0f, w, h }, 6.0f);

    g.setColour (Palette::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("OUTPUT", juce::Rectangle<float> (14.0f, 12.0f, e, th), juce::Justification::topLeft, true);

    if (pw > 0.0f)
        drawHistory (g, { 14.0f, y0 + 4.0f, pw, ph });

    struct Meter
    {
        float level;
        const char* label;
        juce::Colour colour;
    };
    // Levels are fractions of a bar: -12 dB gives 36 / 48 = 0.75, and a clip reduction of 3 dB
    // gives 0.5. Values beyond 1 are cut in drawLevelBar.
    const Meter meters[] = {
        { (levelDb (holds[0]) - floorDb) / -floorDb, "OUT", levelDb (holds[0]) > -0.5f ? juce::Colour (0xffff4a3a) : Palette::accent },
        { holds[1] / 6.0f, "CLIP", juce::Colour (0xffffc07a) },
        { (levelDb (holds[2]) - floorDb) / -floorDb, "RMB", juce::Colour (0xff8d939a) },
    };

    float x = 14.0f + e - mw;
    // The width still free. Three bars of 20 and two gaps of 5 use the 70 exactly; with less, the
    // last bars shrink first.
    float left = mw;
    for (const auto& meter : meters)
    {
        const float width = juce::jmin (20.0f, left);
        drawLevelBar (g, { x, y0, width, hr }, meter.level, meter.label, meter.colour);
        left -= width;
        const float gap = juce::jmin (5.0f, left);
        left -= gap;
        x += width + gap;
    }

    drawGlass (g, { 0.0f, 0.0f, w, h }, 6.0f);
}

void ScopeDisplay::drawHistory (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    using namespace dv::ui;

    const float x = plot.getX(), pw = plot.getWidth(), ph = plot.getHeight(), yb = plot.getBottom();
    // Read once, so the whole curve starts from the same slot and goes round the ring exactly once
    // even if the index moves meanwhile.
    const int newest = processor->scopeWriteIndex.load();
    juce::Path history;
    history.preallocateSpace (3 * (TambrelProcessor::scopeSize + 3));
    history.startNewSubPath (x, yb);
    for (int i = 0; i < TambrelProcessor::scopeSize; ++i)
    {
        const float peak = processor->scopePeaks[(newest + i) % TambrelProcessor::scopeSize].load();
        const float level = (juce::jlimit (floorDb, 0.0f, levelDb (peak)) - floorDb) / -floorDb;
        // Dividing by scopeSize - 1 puts the last point on the plot's right edge.
        history.lineTo (x + (float) i * pw / (float) (TambrelProcessor::scopeSize - 1), yb - level * ph);
    }
    history.lineTo (x + pw, yb);
    history.closeSubPath();

    g.setColour (Palette::accent.withAlpha ((juce::uint8) 0x59));
    g.fillPath (history);
    g.setColour (Palette::accent);
    g.strokePath (history, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ScopeDisplay::drawLevelBar (juce::Graphics& g, juce::Rectangle<float> area, float level, const juce::String& label,
                                 juce::Colour colour) const
{
    // The lowest 14 pixels are kept for the label, which is 12 high.
    const float bh = juce::jmax (0.0f, area.getHeight() - 14.0f);
    g.setColour (juce::Colour (0xff1f2125));
    g.fillRoundedRectangle (area.withHeight (bh), 2.0f);

    const float fh = bh * juce::jlimit (0.0f, 1.0f, level);
    g.setColour (colour);
    // The fill grows upwards from the lower edge of the trough.
    g.fillRoundedRectangle ({ area.getX(), area.getY() + bh - fh, area.getWidth(), fh }, 2.0f);

    const float lh = juce::jmin (area.getHeight(), 12.0f);
    g.setColour (juce::Colour (0xffa0a5ab));
    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.drawText (label, juce::Rectangle<float> (area.getX(), area.getBottom() - lh, area.getWidth(), lh),
                juce::Justification::centred, true);
}

} // namespace tb
