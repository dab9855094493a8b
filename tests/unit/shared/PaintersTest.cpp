/*
 * Draws knobs, tiles, glass, readouts, screws and the brushed texture into small in-memory images
 * and checks what lands on chosen pixels. The tests hand a drawing callback to paint, which
 * returns the finished image, then compare pixels within a tolerance, count pixels that pass a
 * colour test, or compare two whole images exactly. The knob tests share one sweep of angles:
 * knobImage draws with it and arcPixel looks up pixels along it, so the two must stay in step.
 */
#include "shared/Painters.h"
#include "shared/Palette.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using dv::ui::KnobStyle;
namespace Palette = dv::ui::Palette;

// The image starts cleared, and the default background is transparent and skips the fill, so the
// alpha read back is the painter's own. Tests of darkening or added light pass an opaque
// background instead.
juce::Image paint (int w, int h, const std::function<void (juce::Graphics&)>& draw, juce::Colour background = {})
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    if (! background.isTransparent())
        g.fillAll (background);
    draw (g);
    return image;
}

// A range rather than one colour, so antialiased arc pixels still pass: 0xffff6a13 has green 0x6a
// and blue 0x13, well inside. The alpha bound also rejects an orange that is merely faded.
bool looksOrange (juce::Colour c)
{
    return c.getAlpha() > 0xc0 && c.getRed() > 0xe0 && c.getGreen() > 0x40 && c.getGreen() < 0x90 && c.getBlue() < 0x40;
}

int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// Exact, with no tolerance. Sizes are compared first, so the loop never reads outside the second
// image.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

void expectNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* what)
{
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << what;
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << what;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << what;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << what;
}

// JUCE's default rotary angles, which the editor's knobs keep.
constexpr float knobStart = juce::MathConstants<float>::pi * 1.2f;
// The sweep is 1.6 pi, or 288 degrees, measured clockwise from 12 o'clock. Its middle is 2 pi,
// which is straight up.
constexpr float knobEnd = juce::MathConstants<float>::pi * 2.8f;

juce::Image knobImage (float position, bool bipolar, float centre, bool enabled, float side = 100.0f)
{
    // The values are matched to the fields of KnobStyle by position, so a change of order there
    // must be followed here. The 0.74 also fixes the radius in arcPixel: half of it is the 0.37
    // used there.
    const KnobStyle style { Palette::accent, juce::Colour (0xfff4f4f2), juce::Colour (0xff3a3e44), 0.74f, bipolar, centre, enabled };
    const auto size = (int) std::ceil (side);
    return paint (size, size, [&] (juce::Graphics& g) {
        dv::ui::drawKnob (g, { 0.0f, 0.0f, side, side }, position, knobStart, knobEnd, style);
    });
}

// A point on the knob's arc (radius 0.37 side - 1 around the centre) at a proportion of its sweep.
juce::Colour arcPixel (const juce::Image& knob, float proportion)
{
    const auto side = (float) knob.getWidth();
    const auto angle = knobStart + proportion * (knobEnd - knobStart);
    const auto radius = 0.37f * side - 1.0f;
    // Angles run clockwise from the top while y grows downwards, hence sine for x and minus cosine
    // for y. For a side of 100 and proportion 0.5 the angle is 2 pi and the radius 36, which gives
    // pixel (50, 14).
    return knob.getPixelAt (juce::roundToInt (side / 2 + radius * std::sin (angle)),
                            juce::roundToInt (side / 2 - radius * std::cos (angle)));
}

TEST (KnobPainter, BelowEightUnitsDrawsNothing)
{
    // 10 x 0.74 = 7.4 < 8.
    const auto tiny = knobImage (0.5f, true, 0.5f, true, 10.0f);
    EXPECT_EQ (countPixels (tiny, [] (juce::Colour c) { return c.getAlpha() != 0; }), 0);
    // 11 x 0.74 = 8.14, just over the limit.
    const auto small = knobImage (0.5f, true, 0.5f, true, 11.0f);
    EXPECT_GT (countPixels (small, [] (juce::Colour c) { return c.getAlpha() != 0; }), 0);
}

struct ArcCase
{
    const char* name;
    float position;
    bool bipolar;
    float centre;
    float litAt;      // a proportion of the sweep that must show the orange value arc, or < 0
    float unlitAt;    // one that must not
};

TEST (KnobPainter, ValueArcRunsFromItsOrigin)
{
    // A unipolar arc starts at 0, a bipolar one at its centre, in either direction. With position
    // 0.1 and centre 0.6 the arc covers 0.1 to 0.6, so 0.35 is lit and 0.8 is not.
    const ArcCase cases[] = {
        { "unipolar at 0: no arc", 0.0f, false, 0.5f, -1.0f, 0.5f },
        { "unipolar at 0.75", 0.75f, false, 0.5f, 0.4f, 0.9f },
        { "bipolar at its centre: no arc", 0.3f, true, 0.3f, -1.0f, 0.15f },
        { "bipolar below centre", 0.1f, true, 0.6f, 0.35f, 0.8f },
        { "bipolar above centre", 0.9f, true, 0.5f, 0.7f, 0.3f },
    };
    for (const auto& c : cases)
    {
        const auto knob = knobImage (c.position, c.bipolar, c.centre, true);
        // Without an arc the whole image must be free of orange, which also catches a stray dot
        // left at the origin that a single probe could miss.
        if (c.litAt < 0)
        {
            EXPECT_EQ (countPixels (knob, looksOrange), 0) << c.name;
        }
        else
        {
            EXPECT_TRUE (looksOrange (arcPixel (knob, c.litAt))) << c.name;
        }
        EXPECT_FALSE (looksOrange (arcPixel (knob, c.unlitAt))) << c.name;
    }
}

TEST (KnobPainter, BipolarCentreMarkSitsOnTheArc)
{
    // Position and centre are equal, so no value arc covers the mark.
    const auto knob = knobImage (0.5f, true, 0.5f, true);
    const auto mark = arcPixel (knob, 0.5f); // 12 o'clock
    expectNear (mark, juce::Colour (0xff6b7178), 12, "centre mark");
    // The same position on a unipolar knob has its arc reaching that pixel, which shows that the
    // mark belongs to bipolar knobs.
    const auto plain = knobImage (0.5f, false, 0.5f, true);
    EXPECT_TRUE (looksOrange (arcPixel (plain, 0.5f)));
}

TEST (KnobPainter, PositionsOutsideTheRangeDrawAsTheEnds)
{
    // Exact equality means the position has to be limited before any shape is derived from it.
    EXPECT_TRUE (sameImage (knobImage (-0.4f, false, 0.5f, true), knobImage (0.0f, false, 0.5f, true)));
    EXPECT_TRUE (sameImage (knobImage (1.6f, false, 0.5f, true), knobImage (1.0f, false, 0.5f, true)));
}

TEST (KnobPainter, DisabledIsFadedAndVeiled)
{
    // At position 1 the value arc fills the whole sweep, so the probe at 0.5 is sure to lie on it.
    const auto enabled = knobImage (1.0f, false, 0.5f, true);
    const auto disabled = knobImage (1.0f, false, 0.5f, false);
    EXPECT_EQ (countPixels (disabled, looksOrange), 0);
    // The value arc at 45 % of its alpha over the track at 45 % of its 0.35.
    ASSERT_EQ (arcPixel (enabled, 0.5f).getAlpha(), 255);
    const auto arc = arcPixel (disabled, 0.5f);
    // The track contributes 0.35 x 0.45 = 0.1575 and the arc 0.45 over it: 1 - 0.55 x 0.8425 =
    // 0.537, or about 137 of 255. That is below the alpha bound in looksOrange, so no orange was
    // counted above.
    EXPECT_NEAR (arc.getAlpha(), 255.0 * (1.0 - 0.55 * (1.0 - 0.35 * 0.45)), 6);
    // getPixelAt returns colour with the alpha divided out, so fading alone does not lower the
    // red.
    EXPECT_GT (arc.getRed(), 0xe0);
    // Half way between the centre and the rim of the face the veil pulls the face towards 0xd6d9dd.
    const auto faceEnabled = enabled.getPixelAt (50, 60);
    const auto faceDisabled = disabled.getPixelAt (50, 60);
    expectNear (faceDisabled, faceEnabled.interpolatedWith (juce::Colour (0xffd6d9dd), 128.0f / 255.0f), 3, "veiled face");
}

TEST (BrushedTexturePainter, SameInEveryCallAndMadeOfFaintRows)
{
    const auto a = dv::ui::brushedTexture();
    const auto b = dv::ui::brushedTexture();
    ASSERT_EQ (a.getWidth(), 256);
    ASSERT_EQ (a.getHeight(), 256);
    EXPECT_TRUE (sameImage (a, b));

    // alongRows adds up the changes between horizontal neighbours and acrossRows those between
    // vertical ones. Horizontal streaks keep the first sum small.
    int light = 0, dark = 0, maxAlpha = 0;
    double alongRows = 0, acrossRows = 0;
    // Stops one short of 256 because each pixel is compared with its right and lower neighbours.
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 255; ++x)
        {
            const auto c = a.getPixelAt (x, y);
            maxAlpha = juce::jmax (maxAlpha, (int) c.getAlpha());
            // Brightness ignores alpha, so a white pixel of alpha 5 still counts as light. Fully
            // transparent pixels count as neither.
            if (c.getAlpha() > 0)
                (c.getBrightness() > 0.5f ? light : dark)++;
            // Light counts as positive and dark as negative, so a step from light to dark at alpha
            // 10 measures 20 instead of 0.
            const auto signedLevel = [] (juce::Colour p) { return (p.getBrightness() > 0.5f ? 1 : -1) * (int) p.getAlpha(); };
            alongRows += std::abs (signedLevel (c) - signedLevel (a.getPixelAt (x + 1, y)));
            acrossRows += std::abs (signedLevel (c) - signedLevel (a.getPixelAt (x, y + 1)));
        }
    EXPECT_GT (light, 1000);
    EXPECT_GT (dark, 1000);
    EXPECT_LE (maxAlpha, 18); // 0.07 of full black at most
    EXPECT_LT (alongRows * 2, acrossRows) << "streaks run along the rows";
}

TEST (BrushedTexturePainter, TilesFromTheOriginInsideTheRoundedAreaOnly)
{
    const auto texture = dv::ui::brushedTexture();
    const auto image = paint (300, 40, [] (juce::Graphics& g) {
        dv::ui::drawBrushedTexture (g, { 2.4f, 3.6f, 280.3f, 20.2f }, 1.0f);
        g.setColour (juce::Colours::red); // the clip is the caller's again
        g.fillRect (0, 30, 300, 10);
    });
    // Columns repeat every 256 pixels from the image's edge, not from the area's: x 257 shows
    // texture column 1 and x 281 column 25.
    for (int x : { 3, 100, 257, 281 })
        expectNear (image.getPixelAt (x, 10), texture.getPixelAt (x % 256, 10), 1, "tiled from (0, 0)");
    // The clip is (2, 4, 280, 20): from x 2 to 281 and y 4 to 23.
    EXPECT_EQ (image.getPixelAt (1, 10).getAlpha(), 0);
    // Width is rounded by itself, 280.3 to 280. Rounding the right edge of 282.7 instead would
    // give 283 and paint this column.
    EXPECT_EQ (image.getPixelAt (282, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 3).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 24).getAlpha(), 0);
    // This pixel lies below the texture's clip, so it turns red only if the painter restored the
    // clip it was given.
    EXPECT_EQ (image.getPixelAt (150, 35), juce::Colours::red);
}

struct TileCase
{
    const char* name;
    juce::Rectangle<float> area;
    bool on, highlighted, down;
    float corner;
    juce::Point<int> probe;
    juce::Colour expected;
};

TEST (TilePainter, FacesAndIndicatorBar)
{
    const juce::Colour unlitBar (0xff55595f);
    // The bar is probed at the tile's horizontal centre: 10 + 80 / 2 = 50, or 10 + 30 / 2 = 25 for
    // the narrow tile. A press moves the probe from y 14 to 15. The highlighted colour is about a
    // tenth of the way from the lit one to white: green 106 becomes 121.
    const TileCase cases[] = {
        { "lit face", { 10, 10, 80, 30 }, true, false, false, 4, { 30, 30 }, juce::Colour (0xffff6a13) },
        { "lit and highlighted", { 10, 10, 80, 30 }, true, true, false, 4, { 30, 30 }, juce::Colour (0xffff792c) },
        { "lit tile has no bar", { 10, 10, 80, 30 }, true, false, false, 4, { 50, 14 }, juce::Colour (0xffff6a13) },
        { "unlit bar", { 10, 10, 80, 30 }, false, false, false, 4, { 50, 14 }, unlitBar },
        { "pressed bar sits lower", { 10, 10, 80, 30 }, false, false, true, 4, { 50, 15 }, unlitBar },
        { "bar at w 30 h 26", { 10, 10, 30, 26 }, false, false, false, 4, { 25, 14 }, unlitBar },
        { "unlit middle", { 10, 10, 80, 30 }, false, false, false, 4, { 30, 25 }, juce::Colour (0xff1f2023) },
    };
    for (const auto& c : cases)
    {
        const auto image = paint (100, 50, [&] (juce::Graphics& g) {
            dv::ui::drawTile (g, c.area, c.on, c.highlighted, c.down, c.corner);
        });
        expectNear (image.getPixelAt (c.probe.x, c.probe.y), c.expected, 3, c.name);
    }
}

TEST (TilePainter, NoBarOnSmallTiles)
{
    // Each area misses one limit by a single unit, height 25 against 26 or width 29 against 30,
    // while its other side is large enough.
    for (auto area : { juce::Rectangle<float> (10, 10, 80, 25), juce::Rectangle<float> (10, 10, 29, 30) })
    {
        const auto image = paint (100, 50, [&] (juce::Graphics& g) { dv::ui::drawTile (g, area, false, false, false, 4); });
        const auto bar = image.getPixelAt (juce::roundToInt (area.getCentreX()), 14);
        // The bar's red is 0x55, so a value under 0x40 means that bare face is showing.
        EXPECT_LT (bar.getRed(), 0x40) << area.toString();
    }
}

TEST (TilePainter, CornerNeverBelowThree)
{
    // With corner 1 asked for, the face's corner pixel is still cut away by a corner of 3.
    const auto image = paint (100, 50, [] (juce::Graphics& g) { dv::ui::drawTile (g, { 10, 10, 80, 8 }, true, false, false, 1); });
    // The pixel's middle is about 3.5 from the centre of a corner circle of radius 3, so most of
    // it is cut away. A radius of 1 would cover about 79 % of it, an alpha near 200, which is
    // above 0xc0.
    EXPECT_LT (image.getPixelAt (10, 10).getAlpha(), 0xc0);
    expectNear (image.getPixelAt (14, 13), juce::Colour (0xffff6a13), 3, "inside");
}

TEST (GlassPainter, TopLineOnlyWhenWiderThanItsCorners)
{
    // On black the red channel directly measures the light added. The width of 60 leaves room for
    // a line between two corners of 6.
    const auto wide = paint (100, 40, [] (juce::Graphics& g) { dv::ui::drawGlass (g, { 10.5f, 10.5f, 60, 20 }, 6); }, juce::Colours::black);
    EXPECT_GE (wide.getPixelAt (40, 11).getRed(), 0x14);
    EXPECT_LT (wide.getPixelAt (40, 13).getRed(), 0x14);
    // Outside the glass nothing changes.
    EXPECT_EQ (wide.getPixelAt (80, 20), juce::Colours::black);

    // A width of 11 is less than two corners of 6, so rows 11 and 13 must look nearly alike.
    const auto narrow = paint (100, 40, [] (juce::Graphics& g) { dv::ui::drawGlass (g, { 10.5f, 10.5f, 11, 20 }, 6); }, juce::Colours::black);
    EXPECT_NEAR (narrow.getPixelAt (15, 11).getRed(), narrow.getPixelAt (15, 13).getRed(), 2);
}

TEST (ReadoutPainter, DarkScreenInsideAHalo)
{
    const auto image = paint (100, 60, [] (juce::Graphics& g) { dv::ui::drawReadout (g, { 20, 10, 60, 40 }, 4); }, juce::Colours::white);
    expectNear (image.getPixelAt (50, 30), juce::Colour (0xff0b0d10), 3, "screen centre");
    // Halo and bezel darken the white background just outside the screen.
    EXPECT_LT (image.getPixelAt (18, 30).getBrightness(), 0.75f);
    // Two pixels left of the screen the white is darkened but not black. Ten pixels left, the halo
    // must have ended.
    EXPECT_GT (image.getPixelAt (18, 30).getBrightness(), 0.1f);
    EXPECT_EQ (image.getPixelAt (10, 30), juce::Colours::white);
}

TEST (ScrewPainter, SocketAndShadow)
{
    // The shadow probes mirror each other: the middles of rows 28 and 11 are both 8.5 from the
    // centre at 20, so a difference in brightness comes from the shadow's offset and not from
    // distance.
    const auto image = paint (40, 40, [] (juce::Graphics& g) { dv::ui::drawScrew (g, { 20, 20 }, 8); }, juce::Colours::white);
    expectNear (image.getPixelAt (20, 20), juce::Colour (0xff202226), 8, "socket");
    // The shadow reaches lower right of the head than upper left.
    EXPECT_LT (image.getPixelAt (20, 28).getBrightness(), image.getPixelAt (20, 11).getBrightness());
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::white);
}

} // namespace
