/*
 * Shows the current kick as a waveform with its pitch curve over a 0.8 second time axis, and
 * requests a hit when clicked. updateHitPreview renders the hit and reduces it to low/high pairs
 * in columns, which paint then draws without touching the audio again. A click also sets flash to
 * full, and repeated fadeFlash calls bring it back down, brightening the waveform meanwhile.
 */
#include "editor/HitDisplay.h"

#include "editor/NoteName.h"
#include "editor/OfflineRender.h"
#include "editor/PressTracker.h"
#include "processor/TambrelProcessor.h"
#include "shared/Painters.h"
#include "shared/Palette.h"

#include <cmath>

namespace tb
{
namespace
{

constexpr double previewRate = 48000.0;
constexpr float plotLeft = 14.0f, plotTop = 34.0f;
// The grid, its labels and the pitch curve span this time; the waveform lines up with them only
// while columnCount times samplesPerColumn equals 0.8 s at previewRate, 38400 samples.
constexpr float previewSeconds = 0.8f;
constexpr int curvePoints = 300;

} // namespace

HitDisplay::HitDisplay (TambrelProcessor& processorToShow) : processor (&processorToShow) {}

void HitDisplay::updateHitPreview (const KickParams& newParams)
{
    params = newParams;
    const auto hit = renderHit (params, processor->engine.engineSample(), previewRate);
    const int n = hit.getNumSamples();
    const float* x = hit.getReadPointer (0);

    columns.assign ((size_t) columnCount, { 0.0f, 0.0f });
    for (int i = 0; i < columnCount; ++i)
    {
        // Both ends start at zero, so a column's range includes the centre line, and columns past
        // the end of a short hit stay flat.
        auto& [low, high] = columns[(size_t) i];
        for (int s = i * samplesPerColumn; s < std::min ((i + 1) * samplesPerColumn, n); ++s)
        {
            low = std::min (low, x[s]);
            high = std::max (high, x[s]);
        }
    }

    // 48 is previewRate in samples per millisecond, so the two must change together: 24000 samples
    // give 500 ms.
    lengthMs = (float) n / 48.0f;
    repaint();
}

void HitDisplay::fadeFlash()
{
    // Returning here avoids repaints while idle; after a click, seven calls take flash from 1 to
    // 0.
    if (flash <= 0.0f)
        return;

    flash = std::max (0.0f, flash - 0.15f);
    repaint();
}

void HitDisplay::mouseDown (const juce::MouseEvent&)
{
    if (aMenuIsUp())
        return;

    // The request is a flag, not a count, so a second click before it is cleared adds nothing.
    processor->auditionRequested.exchange (true);
    flash = 1.0f;
    repaint();
}

void HitDisplay::paint (juce::Graphics& g)
{
    using namespace dv::ui;

    const float w = (float) getWidth(), h = (float) getHeight();
    // The clamps keep a tiny component from giving negative sizes; at 400 by 200 the plot is 372
    // wide and 140 high.
    const float pw = std::max (0.0f, w - 28.0f);
    const float hu = std::max (0.0f, h - 24.0f);
    const float ph = std::max (0.0f, std::max (0.0f, hu - 22.0f) - 14.0f);
    const float yb = plotTop + ph;
    const float ym = plotTop + ph / 2.0f;
    const auto whole = getLocalBounds().toFloat();

    drawReadout (g, whole, 6.0f);

    g.setColour (juce::Colour (0xff2a2d32));
    if (ph > 0.0f)
        for (int i = 1; i <= 7; ++i)
            g.fillRect ((int) (plotLeft + (float) i * pw / 8.0f), (int) plotTop, 1, (int) ph);
    if (pw > 0.0f)
        g.fillRect ((int) plotLeft, (int) ym, (int) pw, 1);

    g.setFont (juce::Font (9.5f));
    g.setColour (juce::Colour (0xff6b7078));
    for (int i = 0; i <= 8; i += 2)
        g.drawText (juce::String (100 * i) + " ms", juce::Rectangle<float> (plotLeft + (float) i * pw / 8.0f - 30.0f, yb + 1.0f, 60.0f, 12.0f),
                    juce::Justification::centred, true);

    // MIDI numbering, with fine in cents: key 9 and octave 1 give note 33, which is 55 Hz when
    // fine is 0.
    const int note = params.key + 12 * params.octave + 12;
    const float f0 = 440.0f * std::exp2 (((float) note + params.fine / 100.0f - 69.0f) / 12.0f);
    juce::Path curve;
    for (int j = 0; j <= curvePoints; ++j)
    {
        const float t = previewSeconds * (float) j / (float) curvePoints;
        const float f = params.pitchEnvelope (t, f0);
        // Logarithmic scale from 20 Hz at the bottom to 2000 Hz at the top, so 200 Hz falls
        // halfway; frequencies outside are held at the edge.
        const float y = juce::jlimit (plotTop, yb, yb - ph * std::log (f / 20.0f) / std::log (100.0f));
        const float x = plotLeft + (float) j * pw / (float) curvePoints;
        if (j == 0)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
    }
    // The cast selects the 0 to 255 overload of withAlpha rather than the float one.
    g.setColour (juce::Colour (0xff8d939a).withAlpha ((juce::uint8) 0xcc));
    g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Empty until the first updateHitPreview.
    if (! columns.empty())
    {
        const float k = (float) columns.size();
        const float s = 0.46f * ph;
        juce::Path wave;
        for (size_t i = 0; i < columns.size(); ++i)
        {
            const auto [low, high] = columns[i];
            // The extra 0.6 px overlaps the next column to hide seams, and the 1 px minimum keeps
            // silence visible as a line.
            wave.addRectangle (plotLeft + (float) i * pw / k, ym - high * s, pw / k + 0.6f, std::max (1.0f, (high - low) * s));
        }
        g.setColour (Palette::accent.withAlpha (0.25f + 0.5f * flash));
        g.fillPath (wave);
        g.setColour (Palette::accent);
        g.strokePath (wave, juce::PathStrokeType (0.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const juce::Rectangle<float> captions (plotLeft, 12.0f, pw, std::min (hu, 18.0f));
    g.setColour (Palette::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("KICK  " + noteName (note) + "  " + juce::String (f0, 1) + " Hz", captions, juce::Justification::topLeft, true);

    g.setColour (juce::Colour (0xffa0a5ab));
    g.setFont (juce::Font (11.0f));
    g.drawText ("Starts at " + juce::String (juce::roundToInt (params.pitchEnvelope (0.0f, f0))) + " Hz   |   "
                    + juce::String (juce::roundToInt (lengthMs)) + " ms long   |   click to play",
                captions, juce::Justification::topRight, true);

    // Drawn last so that it lies over the plot and captions.
    drawGlass (g, whole, 6.0f);
}

} // namespace tb
