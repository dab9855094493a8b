/*
 * Paints the fixed parts of the panel from back to front, either straight into a context or by way
 * of a cached image. paintPanel runs the helpers in order, and each sets its own colours and
 * fonts, so none depends on what the one before left behind. PanelBackground checks only the scale
 * before reusing its image: after a change of size, sections or pad bounds, invalidate() must be
 * called before the next draw.
 */
#include "editor/PanelPaint.h"

#include "shared/Painters.h"
#include "shared/Palette.h"

namespace tb
{

namespace
{

using namespace dv::ui;

// The top bar keeps this width whatever width paintPanel is given.
constexpr float barWidth = 1240.0f;
constexpr float titleWidth = 168.0f;

void fillEdge (juce::Graphics& g, juce::Rectangle<float> edge)
{
    // Skips edges that a panel of no width or height would leave empty.
    if (edge.getWidth() > 0.0f && edge.getHeight() > 0.0f)
        g.fillRect (edge);
}

void paintBackground (juce::Graphics& g, float w, float h)
{
    g.setColour (juce::Colour (0xffd9dcdf));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));
    drawBrushedTexture (g, { 0.0f, 0.0f, w, h }, 0.35f);

    // Light along the top and left, dark along the bottom and right, so the panel looks raised.
    g.setColour (Palette::white.withAlpha ((juce::uint8) 0xcc));
    fillEdge (g, { 0.0f, 0.0f, w, 1.0f });
    fillEdge (g, { 0.0f, 0.0f, 1.0f, h });
    g.setColour (Palette::black.withAlpha ((juce::uint8) 0x2e));
    fillEdge (g, { 0.0f, h - 1.0f, w, 1.0f });
    fillEdge (g, { w - 1.0f, 0.0f, 1.0f, h });

    for (auto centre : { juce::Point<float> (9.0f, 9.0f), { w - 9.0f, 9.0f }, { 9.0f, h - 9.0f }, { w - 9.0f, h - 9.0f } })
        drawScrew (g, centre, 3.6f);
}

void paintTopBar (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffeceef0));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, barWidth, 64.0f));
    drawBrushedTexture (g, { 0.0f, 0.0f, barWidth, 64.0f }, 0.3f);

    // The lines at the foot of the bar stack up without gaps: y 60, 61, then 62 to 64, where the
    // bar ends.
    g.setColour (Palette::white);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, barWidth, 1.0f));
    g.setColour (juce::Colour (0xffb4b9bf));
    g.fillRect (juce::Rectangle<float> (0.0f, 60.0f, barWidth, 1.0f));
    g.setColour (Palette::white.withAlpha ((juce::uint8) 0xe6));
    g.fillRect (juce::Rectangle<float> (0.0f, 61.0f, barWidth, 1.0f));
    g.setColour (Palette::accentFill);
    g.fillRect (juce::Rectangle<float> (0.0f, 62.0f, barWidth, 2.0f));

    const juce::String title ("GROLLAN");
    juce::Font titleFont (27.0f, juce::Font::bold);
    const auto measured = titleFont.getStringWidthFloat (title);
    // Shrinks the title in proportion when the font at hand runs wide: measured at 210, it drops
    // to 27 * 168 / 210 = 21.6 high.
    if (measured > titleWidth)
        titleFont.setHeight (27.0f * titleWidth / measured);

    g.setColour (juce::Colour (0xff1c1e22));
    // withHeight returns a copy, so titleFont keeps its fitted size for the title below.
    g.setFont (titleFont.withHeight (15.3f));
    g.drawText ("Q U I B E L", juce::Rectangle<float> (23.0f, 8.0f, titleWidth, 17.0f), juce::Justification::centredLeft, false);

    g.setColour (Palette::accent);
    g.setFont (titleFont);
    g.drawText (title, juce::Rectangle<float> (22.0f, 25.0f, 172.0f, 33.0f), juce::Justification::centredLeft, false);
}

void paintSection (juce::Graphics& g, const PanelSection& section)
{
    const auto b = section.bounds.toFloat();
    // The half-pixel inset centres the hairline on whole pixels and keeps it inside the bounds: x
    // 10 and width 100 give a frame from 10.5 to 109.5, whose stroke covers 10 to 110.
    const juce::Rectangle<float> frame (b.getX() + 0.5f, b.getY() + 0.5f,
                                        juce::jmax (0.0f, b.getWidth() - 1.0f), juce::jmax (0.0f, b.getHeight() - 1.0f));
    juce::Path outline;
    outline.addRoundedRectangle (frame, 5.0f);
    const juce::PathStrokeType hairline (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    g.setColour (juce::Colour (0xffdee1e4));
    g.fillPath (outline);
    g.setColour (Palette::white.withAlpha ((juce::uint8) 0xe6));
    // The light copy goes first, slightly down and to the right, so the dark outline drawn over it
    // leaves just a thin highlight.
    g.strokePath (outline, hairline, juce::AffineTransform::translation (0.6f, 0.8f));
    g.setColour (juce::Colour (0xffadb2b8));
    g.strokePath (outline, hairline);

    const auto caption = section.title.toUpperCase();
    juce::Font captionFont (10.5f, juce::Font::bold);
    // Set before the caption is measured, as the wider spacing counts towards the tab's width.
    captionFont.setExtraKerningFactor (0.12f);
    // The caption plus 7 on either side, but no wider than the section less 10. In a section 50
    // wide the tab stops at 40 and the text is cut with an ellipsis.
    const auto tabWidth = juce::jmin (juce::jmax (0.0f, b.getWidth() - 10.0f), captionFont.getStringWidthFloat (caption) + 14.0f);
    const juce::Rectangle<float> tab (b.getX() + 10.0f, b.getY() + 6.25f, tabWidth, 19.5f);
    g.setColour (juce::Colour (0xff141518));
    g.fillRoundedRectangle (tab, 3.0f);
    g.setColour (Palette::white);
    g.setFont (captionFont);
    g.drawText (caption, tab, juce::Justification::centred, true);
}

void paintBeatLabels (juce::Graphics& g, const std::vector<juce::Rectangle<int>>& padBounds)
{
    g.setColour (Palette::inkSoft.withAlpha ((juce::uint8) 0x99));
    g.setFont (juce::Font (9.5f, juce::Font::bold));
    // Stops early when there are fewer pads: six pads get labels under the first and the fifth.
    for (int beat = 0; beat < 4 && 4 * beat < (int) padBounds.size(); ++beat)
    {
        const auto& pad = padBounds[(size_t) (4 * beat)];
        g.drawText ("BEAT " + juce::String (beat + 1), juce::Rectangle<int> (pad.getX(), pad.getBottom() + 1, 60, 10),
                    juce::Justification::left, true);
    }
}

} // namespace

void paintPanel (juce::Graphics& g, int width, int height, const std::vector<PanelSection>& sections,
                 const std::vector<juce::Rectangle<int>>& padBounds)
{
    paintBackground (g, (float) width, (float) height);
    paintTopBar (g);
    for (const auto& section : sections)
        paintSection (g, section);
    paintBeatLabels (g, padBounds);

    // Drawn last at a fixed place, so it covers whatever the background or a section put there.
    g.setColour (juce::Colour (0xffd2d5d9));
    g.fillRect (0, 888, 1240, 28);
}

void PanelBackground::invalidate()
{
    image = {};
    imageScale = 0.0f;
}

void PanelBackground::draw (juce::Graphics& g, int width, int height, const std::vector<PanelSection>& sections,
                            const std::vector<juce::Rectangle<int>>& padBounds)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Written as a negated test so that a NaN scale also paints directly; an image needs a usable
    // scale and at least one pixel each way.
    if (! (scale > 0.0f) || width < 1 || height < 1)
    {
        paintPanel (g, width, height, sections, padBounds);
        return;
    }

    if (image.isNull() || scale != imageScale)
    {
        // Opaque: the paint starts by filling everything.
        image = juce::Image (juce::Image::RGB, (int) std::ceil ((float) width * scale), (int) std::ceil ((float) height * scale),
                             false, juce::SoftwareImageType());
        juce::Graphics ig (image);
        // The painting keeps its logical coordinates and the transform maps them to pixels: a
        // width of 1240 at scale 1.5 fills 1860.
        ig.addTransform (juce::AffineTransform::scale (scale));
        paintPanel (ig, width, height, sections, padBounds);
        imageScale = scale;
    }

    // Back through the context's scale, this is a plain copy of pixels.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}

} // namespace tb

