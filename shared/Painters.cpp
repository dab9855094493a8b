/*
 * Paints the hardware-like parts of the interface (knobs, tiles, screws, readouts, glass and
 * brushed metal) as stacked fills and strokes, back to front, so the order of the calls inside
 * each function decides what stays visible. Sizes mostly scale with the given bounds, with lower
 * limits that keep thin details from vanishing on small parts. The functions are independent of
 * each other and take their state as arguments; the one thing kept between calls is the cached
 * metal texture. Several shadows and rims reach slightly outside the given area, so callers need a
 * small margin.
 */
#include "shared/Painters.h"

#include "shared/Palette.h"

#include <cmath>

namespace dv::ui
{

namespace
{

// Angles are in radians, clockwise from twelve o'clock, the same convention addCentredArc uses, so
// a dot placed here lands on an arc drawn with the same angle. Angle 0 gives the top and pi / 2
// the right-hand side.
juce::Point<float> pointOnCircle (float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

// A negative size, which insets can produce on tiny parts, becomes an empty square.
juce::Rectangle<float> circleSquare (float left, float top, float size)
{
    const auto s = juce::jmax (0.0f, size);
    return { left, top, s, s };
}

// The rounded caps reach half the thickness beyond both end angles.
void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The stroke is centred on the circle, so half its thickness falls outside the square; callers
// that must stay inside pass an inset square.
void strokeCircle (juce::Graphics& g, juce::Rectangle<float> square, float thickness)
{
    juce::Path circle;
    circle.addEllipse (square);
    g.strokePath (circle, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void strokeRounded (juce::Graphics& g, juce::Rectangle<float> area, float corner, float thickness)
{
    juce::Path outline;
    outline.addRoundedRectangle (area, corner);
    g.strokePath (outline, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// A one-unit line from x + c to x + w - c at row lineY, when the area is wider than its corners.
void fillTopHighlight (juce::Graphics& g, float x, float w, float c, float lineY, juce::Colour colour)
{
    if (x + w - c <= x + c)
        return;
    g.setColour (colour);
    g.fillRect (juce::Rectangle<float> (x + c, lineY, w - 2.0f * c, 1.0f));
}

} // namespace

// Draws the value arc first, then the body over it, then the pointer dot. A disabled knob is
// dimmed in three ways: m scales the alpha of the arcs and edges, a veil covers the opaque face,
// and the dot gets its own half alpha.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float position,
               float startAngle, float endAngle, const KnobStyle& style)
{
    const auto size = juce::jmin (bounds.getWidth(), bounds.getHeight()) * style.sizeRatio;
    // Too small to show any detail. With a size ratio of 0.74, bounds narrower than about 10.8
    // draw nothing.
    if (size < 8.0f)
        return;

    const auto cx = bounds.getCentreX();
    const auto cy = bounds.getCentreY();
    const auto R = size / 2.0f;
    const auto m = style.enabled ? 1.0f : 0.45f;
    const auto span = endAngle - startAngle;
    // v is the angle of the value and o the angle the coloured arc grows from. With angles 1 to 5
    // and a bipolar centre of 0.5, o is 3; position 0.75 gives v = 4 and an arc from 3 to 4, while
    // 0.25 gives v = 2 and an arc from 2 to 3.
    const auto v = startAngle + juce::jlimit (0.0f, 1.0f, position) * span;
    const auto o = style.bipolar ? startAngle + style.centre * span : startAngle;
    const auto arcRadius = R - 1.0f;
    const auto t = juce::jmax (0.07f * R, 1.6f);

    g.setColour (juce::Colour (0xff9aa0a7).withAlpha (0.35f * m));
    strokeArc (g, cx, cy, arcRadius, startAngle, endAngle, t);

    // At the origin there is nothing to show, and the rounded caps of an almost empty arc would
    // still leave a coloured blob.
    if (std::abs (v - o) > 0.001f)
    {
        g.setColour (style.accent.withMultipliedAlpha (m));
        strokeArc (g, cx, cy, arcRadius, juce::jmin (v, o), juce::jmax (v, o), t);
    }

    // The origin mark is drawn even when the value rests on it, so the neutral point can still be
    // found.
    if (style.bipolar)
    {
        const auto mark = pointOnCircle (cx, cy, arcRadius, o);
        const auto d = 1.4f * t;
        g.setColour (juce::Colour (0xff6b7178).withAlpha (m));
        g.fillEllipse (mark.x - d / 2.0f, mark.y - d / 2.0f, d, d);
    }

    // The body: a short cylinder seen from above.
    const auto Rb = 0.74f * R;
    const auto D = 2.0f * Rb;
    // The face is raised by half the side height and the base lowered by the same amount, which
    // keeps the whole cylinder centred on cy. With R = 50, Rb is 37, side is 8.14 and the face
    // centre lies 4.07 above cy.
    const auto side = 0.22f * Rb;
    const auto left = cx - Rb;
    const auto top = cy - side / 2.0f - Rb;
    const auto base = top + side;
    const auto fx = cx;
    const auto fy = top + Rb;

    // Three faint discs, each larger and further down and right than the next, overlap into a soft
    // shadow that is darkest near the body.
    g.setColour (Palette::black.withAlpha (0.07f * m));
    for (int n = 3; n >= 1; --n)
        g.fillEllipse (circleSquare (left + 0.02f * Rb * (float) n, base + 0.04f * Rb * (float) n, D + 0.06f * Rb * (float) n));

    // The rectangle joins the widest row of the face to the widest row of the base, giving the
    // cylinder straight sides. Its upper part is hidden later by the face. The gradient runs only
    // along x, so its y values don't matter.
    juce::Path sidePath;
    sidePath.addEllipse (left, base, D, D);
    sidePath.addRectangle (left, top + Rb, D, side);
    juce::ColourGradient sideGradient (juce::Colour (0xffc9cdd2), left, 0.0f, juce::Colour (0xff7d838a), left + D, 0.0f, false);
    sideGradient.addColour (0.35, juce::Colour (0xffb3b8be));
    g.setGradientFill (sideGradient);
    g.fillPath (sidePath);

    g.setColour (Palette::black.withAlpha (0.25f * m));
    strokeCircle (g, circleSquare (left + 0.3f, base + 0.3f, D - 0.6f), 0.8f);

    // Radial, centred near the upper left, so the light seems to come from there.
    juce::ColourGradient faceGradient (juce::Colour (0xfff3f4f6), left + 0.3f * Rb, top + 0.2f * Rb,
                                       juce::Colour (0xffbfc4c9), left + D, top + D, true);
    faceGradient.addColour (0.6, juce::Colour (0xffdadde1));
    g.setGradientFill (faceGradient);
    g.fillEllipse (left, top, D, D);

    g.setColour (juce::Colour (0x09000000));
    // Turned rings from a quarter of the radius almost to the rim. The minimum step of 1.5 keeps
    // them apart on small knobs: Rb = 10 gives radii 2.5, 4, 5.5, 7 and 8.5.
    for (auto r = 0.25f * Rb; r < 0.95f * Rb; r += juce::jmax (0.09f * Rb, 1.5f))
        strokeCircle (g, { fx - r, fy - r, 2.0f * r, 2.0f * r }, 0.6f);

    g.setGradientFill (juce::ColourGradient (Palette::white.withAlpha (0.95f * m), left, top,
                                             juce::Colour (0xff8d939a).withAlpha (m), left + D, top + D, false));
    strokeCircle (g, circleSquare (left + 0.5f, top + 0.5f, D - 1.0f), juce::jmax (0.045f * Rb, 0.9f));

    // The face gradients above are opaque and ignore m, so the disabled state is laid over them.
    // It comes before the pointer dot, which therefore stays readable.
    if (! style.enabled)
    {
        g.setColour (juce::Colour (0x80d6d9dd));
        g.fillEllipse (left, top, D, D);
    }

    // The dot circles the centre of the raised face, not that of the arc, but uses the same angle
    // v. A pale copy 0.6 lower goes first and shows as a lit lower edge.
    const auto p = juce::jmax (0.2f * Rb, 2.6f);
    const auto dot = pointOnCircle (fx, fy, 0.66f * Rb, v);
    g.setColour (Palette::white.withAlpha ((juce::uint8) 0xb2));
    g.fillEllipse (dot.x - p / 2.0f, dot.y - p / 2.0f + 0.6f, p, p);
    g.setColour (style.enabled ? juce::Colour (0xff2a2d31) : juce::Colour (0xff2a2d31).withMultipliedAlpha (0.5f));
    g.fillEllipse (dot.x - p / 2.0f, dot.y - p / 2.0f, p, p);
}

// Builds a square tile of horizontal streaks. Neighbouring pixels in a row are correlated while
// each row has its own offset, and the fixed seed makes the result the same on every run.
juce::Image brushedTexture()
{
    constexpr int size = 256;
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Random random (24301);
    float walk[size];

    for (int y = 0; y < size; ++y)
    {
        const auto rowOffset = (random.nextFloat() - 0.5f) * 0.9f;
        auto w = 0.0f;
        for (int step = 0; step < 2 * size; ++step)
        {
            // Each step keeps 93 per cent of the last value, so w stays within about 0.5 either
            // way. The first 256 steps are thrown away; otherwise every row would start close to
            // zero and the left edge would look flatter than the rest.
            w = w * 0.93f + (random.nextFloat() - 0.5f) * 0.07f;
            if (step >= size)
                walk[step - size] = w;
        }

        for (int x = 0; x < size; ++x)
        {
            // The sign picks the colour and the size sets its alpha: 0.5 becomes white at 0.0275
            // and -0.5 black at 0.035. The second factor is negative so that the alpha comes out
            // positive.
            const auto s = juce::jlimit (-1.0f, 1.0f, walk[x] * 6.0f + rowOffset);
            image.setPixelAt (x, y, s > 0.0f ? Palette::white.withAlpha (0.055f * s)
                                             : Palette::black.withAlpha (-0.07f * s));
        }
    }
    return image;
}

void drawBrushedTexture (juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    // Built on the first call and reused afterwards, since setting 65536 pixels one by one is too
    // slow for each repaint.
    static const juce::Image texture = brushedTexture();

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                        juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()));
    // Faint streaks need no filtering when scaled, and unfiltered tiling costs a fraction.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Tiling starts at the origin of the graphics context rather than at the area, so areas
    // painted side by side in one context share an unbroken pattern.
    g.setTiledImageFill (texture, 0, 0, opacity);
    g.fillRect (area);
}

// The shadow disc is larger than the head and reaches about 2 units below it and 1.6 to its right,
// so the screw needs that much space around its radius.
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const auto d = 2.0f * radius;
    const auto x0 = centre.x - radius;
    const auto y0 = centre.y - radius;

    g.setColour (Palette::black.withAlpha ((juce::uint8) 0x8c));
    g.fillEllipse (circleSquare (x0 - 0.8f, y0 - 0.4f, d + 2.4f));

    juce::ColourGradient head (juce::Colour (0xffe8eaee), x0, y0, juce::Colour (0xff4b5057), x0 + d, y0 + d, false);
    head.addColour (0.5, juce::Colour (0xff9aa0a8));
    g.setGradientFill (head);
    g.fillEllipse (x0, y0, d, d);

    g.setColour (Palette::black.withAlpha ((juce::uint8) 0x73));
    strokeCircle (g, { x0, y0, d, d }, 0.8f);

    // Twelve points, 30 degrees apart, alternate between an outer and an inner radius and form a
    // six-pointed recess; a radius of 10 gives 5.2 and 3. The 0.3 radians turn it off the
    // vertical.
    juce::Path star;
    for (int i = 0; i < 12; ++i)
    {
        const auto point = pointOnCircle (centre.x, centre.y, (i % 2 == 0 ? 0.52f : 0.3f) * radius,
                                          (float) i * juce::MathConstants<float>::pi / 6.0f + 0.3f);
        if (i == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }
    star.closeSubPath();
    g.setColour (juce::Colour (0xff202226));
    g.fillPath (star);

    // Shifted down and right, the pale outline reads as light caught on the lower edge of the
    // recess.
    g.setColour (Palette::white.withAlpha ((juce::uint8) 0x59));
    g.strokePath (star, juce::PathStrokeType (0.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  juce::AffineTransform::translation (0.3f, 0.5f));
}

// Surrounds the area with a bezel 2 units wide, drawn outside it. The corner radius grows by the
// same amount as each outline, which keeps the curves concentric.
void drawReadout (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (Palette::black.withAlpha ((juce::uint8) 0x99));
    g.fillRoundedRectangle (x - 2.0f, y - 2.0f, juce::jmax (0.0f, w + 4.0f), juce::jmax (0.0f, h + 4.0f), cornerSize + 2.0f);

    // Dark at the top and pale at the bottom, the rim makes the display look sunk into the panel.
    g.setGradientFill (juce::ColourGradient (Palette::black, 0.0f, y - 2.0f,
                                             Palette::white.withAlpha ((juce::uint8) 0x38), 0.0f, y + h + 2.0f, false));
    strokeRounded (g, { x - 1.5f, y - 1.5f, juce::jmax (0.0f, w + 3.0f), juce::jmax (0.0f, h + 3.0f) }, cornerSize + 1.5f, 1.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101216), 0.0f, y, juce::Colour (0xff07080a), 0.0f, y + h, false));
    g.fillRoundedRectangle (area, cornerSize);
}

// Meant to go over finished content, as it adds only faint white. The clip keeps the slanted sheen
// inside the rounded corners, and the saved state removes that clip on return.
void drawGlass (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::Graphics::ScopedSaveState saved (g);
    juce::Path clip;
    clip.addRoundedRectangle (area, cornerSize);
    g.reduceClipRegion (clip);

    juce::Path sheen;
    sheen.startNewSubPath (x, y);
    sheen.lineTo (x + 0.62f * w, y);
    sheen.lineTo (x + 0.38f * w, y + h);
    sheen.lineTo (x, y + h);
    sheen.closeSubPath();
    g.setGradientFill (juce::ColourGradient (Palette::white.withAlpha ((juce::uint8) 0x12), 0.0f, y,
                                             Palette::white.withAlpha ((juce::uint8) 0), 0.0f, y + h, false));
    g.fillPath (sheen);

    // Truncating puts the line on a whole unit row, where it stays crisp: y = 10.5 gives row 11.
    fillTopHighlight (g, x, w, cornerSize, std::trunc (y) + 1.0f, Palette::white.withAlpha ((juce::uint8) 0x14));
}

void drawTile (juce::Graphics& g, juce::Rectangle<float> area, bool on, bool highlighted,
               bool down, float cornerSize)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // Corners are at least 3, and larger requests are limited to half the height: 4.5 on a tile 6
    // high becomes 3.
    const auto c = cornerSize < 3.0f ? 3.0f : juce::jmin (cornerSize, h / 2.0f);
    // A pressed face sinks by 0.8 while its shadow rises by 0.48, so the gap between them shrinks
    // from 1.4 to 0.12 and the tile appears pushed in.
    const auto p = down ? 0.8f : 0.0f;

    g.setColour (Palette::black.withAlpha ((juce::uint8) 0x2e));
    g.fillRoundedRectangle (x, y + 1.4f - 0.6f * p, w, h, c);

    const juce::Rectangle<float> face (x, y + p, w, h);

    if (on)
    {
        g.setColour (highlighted ? Palette::accentFill.brighter (0.12f) : Palette::accentFill);
        g.fillRoundedRectangle (face, c);
        g.setColour (juce::Colour (0xffd5520a));
        strokeRounded (g, face, c, 1.0f);
        // A lit tile is complete here; the highlight line, dark outline and grip bar below belong
        // to the unlit one.
        return;
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff26282c), 0.0f, face.getY(),
                                             juce::Colour (0xff17181b), 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle (face, c);

    if (highlighted)
    {
        g.setColour (Palette::white.withAlpha ((juce::uint8) 0x12));
        g.fillRoundedRectangle (face, c);
    }

    fillTopHighlight (g, x, w, c, std::trunc (y + p) + 1.0f, Palette::white.withAlpha ((juce::uint8) 0x1a));

    g.setColour (Palette::black.withAlpha ((juce::uint8) 0x99));
    strokeRounded (g, face, c, 1.0f);

    // Only tiles with enough room get the small bar near the top. It takes 34 per cent of the
    // width, so 80 gives 27.2, stops growing at 34 and moves down with the pressed face.
    if (h >= 26.0f && w >= 30.0f)
    {
        const auto b = juce::jmin (34.0f, 0.34f * w);
        g.setColour (juce::Colour (0xff55595f));
        g.fillRoundedRectangle (x + (w - b) / 2.0f, y + p + 3.5f, b, 2.0f, 1.0f);
    }
}

} // namespace dv::ui
