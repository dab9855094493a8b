/*
 * Compares a panel background that keeps its painted image with the same panel painted directly.
 * Both go through paintAt(), which draws into a fresh image at a given scale, so the results can
 * be set against each other pixel by pixel. The kept image has to follow a change of scale, and a
 * change of sections once invalidate() is called.
 */
#include "editor/PanelPaint.h"
#include "support/OpenEditor.h"

#include <gtest/gtest.h>

namespace
{

juce::Image paintAt (float scale, const std::function<void (juce::Graphics&)>& draw)
{
    // Rounded up, so a part pixel at the edge keeps its row: 916 * 0.85 = 778.6 gives 779 rows.
    juce::Image image (juce::Image::ARGB, (int) std::ceil (1240 * scale), (int) std::ceil (916 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

// Looks at every third pixel both ways and leaves out alpha. The size comes from a, so b must be
// at least as large.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); y += 3)
        for (int x = 0; x < a.getWidth(); x += 3)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }
    return largest;
}

// The kept image, drawn back through the scale, shows what a direct paint at that scale shows, also
// after the scale changed under it.
TEST (PanelBackground, KeptImageMatchesADirectPaintAtEachScale)
{
    testsupport::OpenEditor open;
    const auto& sections = open.panel().sections;
    // One object serves all four scales, so an image left over from the last scale would show up
    // as a difference.
    tb::PanelBackground background;
    for (const auto scale : { 1.0f, 0.85f, 2.0f, 0.6f })
    {
        const auto direct = paintAt (scale, [&] (juce::Graphics& g) { tb::paintPanel (g, 1240, 916, sections, {}); });
        const auto kept = paintAt (scale, [&] (juce::Graphics& g) { background.draw (g, 1240, 916, sections, {}); });
        const auto again = paintAt (scale, [&] (juce::Graphics& g) { background.draw (g, 1240, 916, sections, {}); });
        EXPECT_LE (largestDifference (direct, kept), 1) << scale;
        EXPECT_EQ (largestDifference (kept, again), 0) << scale;
    }
}

TEST (PanelBackground, InvalidateShowsNewSections)
{
    testsupport::OpenEditor open;
    auto sections = open.panel().sections;
    tb::PanelBackground background;
    const auto before = paintAt (1.0f, [&] (juce::Graphics& g) { background.draw (g, 1240, 916, sections, {}); });
    // Only a copy of the sections moves. The two points checked below are also 40 pixels apart, at
    // y 270 and y 310.
    sections[0].bounds = sections[0].bounds.translated (0, 40);
    background.invalidate();
    const auto after = paintAt (1.0f, [&] (juce::Graphics& g) { background.draw (g, 1240, 916, sections, {}); });
    EXPECT_NE (before.getPixelAt (28, 270), after.getPixelAt (28, 270));
    EXPECT_EQ (after.getPixelAt (28, 310), juce::Colour (0xff141518));
}

} // namespace
