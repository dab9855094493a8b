/*
 * Checks the look's colours, fonts and drawing against fixed values. Colours and fonts are asked
 * for directly; drawing is checked by rendering into an image and testing single pixels at points
 * worked out from the geometry. Some pixels must match exactly, others just have to pass
 * looksOrange(), which leaves room for shading. Two component properties steer the drawing from
 * outside: "accent" lights a button, and "bipolar" makes a slider fill from its middle.
 */
#include "shared/OrangeChromeLook.h"
#include "shared/Palette.h"

#include <gtest/gtest.h>

namespace
{

using dv::ui::OrangeChromeLook;

// Accepts a band around the accent colour instead of one value, so gradients and smoothed edges
// pass. ffff6a13 fits: red ff, green 6a between 40 and 90, blue 13. The darker ffb8460a fails on
// red, white on green and blue, and a transparent pixel on alpha.
bool looksOrange (juce::Colour c)
{
    return c.getAlpha() > 0xc0 && c.getRed() > 0xe0 && c.getGreen() > 0x40 && c.getGreen() < 0x90 && c.getBlue() < 0x40;
}

TEST (OrangeChromeLook, ColourTable)
{
    struct Entry { int id; juce::uint32 argb; const char* name; };
    const Entry table[] = {
        { juce::ResizableWindow::backgroundColourId, 0xffe8eaed, "window background" },
        { juce::PopupMenu::backgroundColourId, 0xfff9fafb, "menu background" },
        { juce::PopupMenu::textColourId, 0xff1c1e22, "menu text" },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffff6a13, "menu highlight" },
        { juce::PopupMenu::highlightedTextColourId, 0xff000000, "menu highlighted text" },
        { juce::PopupMenu::headerTextColourId, 0xffffa04d, "menu header" },
        { juce::ComboBox::textColourId, 0xffffffff, "combo text" },
        { juce::ComboBox::arrowColourId, 0xffb8460a, "combo arrow" },
        { juce::Label::textColourId, 0xff1c1e22, "label text" },
        { juce::TextButton::textColourOffId, 0xffffffff, "button text off" },
        { juce::TextButton::textColourOnId, 0xffffffff, "button text on" },
        { juce::ListBox::backgroundColourId, 0xffffffff, "list background" },
        { juce::ScrollBar::thumbColourId, 0xffff6a13, "scroll thumb" },
        { juce::BubbleComponent::backgroundColourId, 0xffffffff, "bubble background" },
        { juce::BubbleComponent::outlineColourId, 0xffff6a13, "bubble outline" },
        { juce::TooltipWindow::backgroundColourId, 0xffffffff, "tooltip background" },
        { juce::TooltipWindow::outlineColourId, 0xffff6a13, "tooltip outline" },
        { juce::TooltipWindow::textColourId, 0xff1c1e22, "tooltip text" },
        { juce::TextEditor::backgroundColourId, 0xffffffff, "text box background" },
        { juce::TextEditor::textColourId, 0xff1c1e22, "text box text" },
        { juce::TextEditor::outlineColourId, 0xff5c636b, "text box outline" },
        { juce::Slider::textBoxTextColourId, 0xff1c1e22, "slider text box" },
        { juce::AlertWindow::backgroundColourId, 0xfff9fafb, "alert background" },
        { juce::AlertWindow::textColourId, 0xff1c1e22, "alert text" },
    };
    OrangeChromeLook look;
    for (const auto& entry : table)
        EXPECT_EQ (look.findColour (entry.id).getARGB(), entry.argb) << entry.name;

    // Everything else keeps the dark scheme of the base.
    juce::LookAndFeel_V4 base;
    // Compared with a plain base look instead of fixed numbers, so these follow the base scheme.
    for (int id : { (int) juce::Slider::thumbColourId, (int) juce::TextEditor::highlightColourId, (int) juce::ToggleButton::textColourId })
        EXPECT_EQ (look.findColour (id), base.findColour (id)) << id;
}

TEST (OrangeChromeLook, Fonts)
{
    OrangeChromeLook look;
    juce::TextButton button;
    juce::ComboBox box;

    struct FontCase { juce::Font font; float height; bool bold; const char* name; };
    // The button font depends on the button's height, 14 at 40 and 11 at 20, while the other two
    // have one fixed size.
    const FontCase cases[] = {
        { look.getTextButtonFont (button, 40), 14.0f, true, "button 40 high" },
        { look.getTextButtonFont (button, 20), 11.0f, true, "button 20 high" },
        { look.getComboBoxFont (box), 12.5f, true, "combo box" },
        { look.getPopupMenuFont(), 14.0f, false, "popup menu" },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.name;
        EXPECT_EQ (c.font.isBold(), c.bold) << c.name;
        EXPECT_EQ (c.font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName()) << c.name;
    }

    box.setBounds (0, 0, 120, 26);
    juce::Label label;
    look.positionComboBoxText (box, label);
    // Of the 120 pixels in width, 4 stay free on the left and 16 on the right, beside the text.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (4, 0, 100, 26));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.5f);
}

TEST (OrangeChromeLook, DefaultFaceIsPinned)
{
    OrangeChromeLook look;
    EXPECT_EQ (look.getTypefaceForFont (juce::Font (12.0f, juce::Font::bold))->getName(), "DejaVu Sans");
    // JUCE resolves fonts through the default look: text drawn anywhere uses the pinned face too.
    EXPECT_EQ (juce::Font (11.0f).getTypefacePtr()->getName(), "DejaVu Sans");
    EXPECT_EQ (juce::Font (11.0f, juce::Font::bold).getTypefacePtr()->getStyle(), "Bold");
}

// Renders the component off screen, so no window is needed. The buttons tested with it have no
// text, so the centre shows the background.
juce::Colour centrePixel (juce::Component& component)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds());
    return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
}

TEST (OrangeChromeLook, ButtonsLightWhenToggledOrAccented)
{
    OrangeChromeLook look;
    struct ButtonCase { bool toggled; bool accent; bool enabled; bool lit; };
    // Either the toggle state or the accent is enough to light a button. Disabling does not put
    // out an accented button, nor does it light a plain one.
    const ButtonCase cases[] = {
        { false, false, true, false },
        { true, false, true, true },
        { false, true, true, true },
        { false, true, false, true },
        { false, false, false, false },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, 80, 30);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        if (c.accent)
            button.getProperties().set ("accent", true);
        button.setEnabled (c.enabled);
        EXPECT_EQ (looksOrange (centrePixel (button)), c.lit) << c.toggled << c.accent << c.enabled;
        // Detaches the look while both still exist, since a component must not keep a look that
        // has been destroyed.
        button.setLookAndFeel (nullptr);
    }
}

TEST (OrangeChromeLook, DisabledButtonNeverHighlighted)
{
    OrangeChromeLook look;
    juce::TextButton button;
    button.setBounds (0, 0, 80, 30);
    const auto draw = [&] (bool highlighted) {
        juce::Image image (juce::Image::ARGB, 80, 30, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, {}, highlighted, false);
        return image.getPixelAt (40, 20);
    };
    // Shows first that highlighting changes this pixel on an enabled button; without that, the
    // equality for the disabled one would prove nothing.
    EXPECT_NE (draw (true), draw (false));
    button.setEnabled (false);
    EXPECT_EQ (draw (true), draw (false));
}

// The arc's pixel of a rotary slider drawn on a 104 x 104 slider (knob bounds 2, 2, 100, 100).
juce::Colour arcPixel (const juce::Image& image, float proportion)
{
    // Turns a proportion of the slider's travel into a point on the arc. Angles run clockwise from
    // the top, hence x with sine and y with minus cosine around the centre 52, 52. The radius is
    // 0.37 * 100 - 1 = 36, so proportion 0.5, straight up with the default angles, gives the pixel
    // 52, 16.
    const auto params = juce::Slider().getRotaryParameters();
    const auto angle = params.startAngleRadians + proportion * (params.endAngleRadians - params.startAngleRadians);
    const auto radius = 0.37f * 100.0f - 1.0f;
    return image.getPixelAt (juce::roundToInt (52.0f + radius * std::sin (angle)), juce::roundToInt (52.0f - radius * std::cos (angle)));
}

TEST (OrangeChromeLook, RotaryArcOrigin)
{
    OrangeChromeLook look;
    struct RotaryCase { const char* name; double min, max, value; bool property; float litAt, unlitAt; };
    // The arc runs from the origin to the value, and litAt and unlitAt are proportions of the
    // travel; a litAt of -1 means no arc to look for. For -1..1 at 0.5 it covers 0.5 to 0.75, so
    // 0.6 is lit and 0.3 is not. For -18..9 zero lies at 18 / 27 = 0.67 and -9 at 9 / 27 = 0.33,
    // so 0.5 is lit and 0.2 is not.
    const RotaryCase cases[] = {
        { "0..1 at its minimum", 0.0, 1.0, 0.0, false, -1.0f, 0.25f },
        { "0..1 made bipolar by the property", 0.0, 1.0, 0.0, true, 0.25f, 0.75f },
        { "-1..1 starts at zero", -1.0, 1.0, 0.5, false, 0.6f, 0.3f },
        { "-18..9 at zero: no arc", -18.0, 9.0, 0.0, false, -1.0f, 0.5f },
        { "-18..9 below zero", -18.0, 9.0, -9.0, false, 0.5f, 0.2f },
    };
    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&look);
        slider.setRange (c.min, c.max);
        slider.setValue (c.value, juce::dontSendNotification);
        if (c.property)
            slider.getProperties().set ("bipolar", true);
        slider.setBounds (0, 0, 104, 104);
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds());
        if (c.litAt >= 0)
        {
            EXPECT_TRUE (looksOrange (arcPixel (image, c.litAt))) << c.name;
        }
        EXPECT_FALSE (looksOrange (arcPixel (image, c.unlitAt))) << c.name;
        slider.setLookAndFeel (nullptr);
    }
}

// The track runs from x = 10 to 110. A position of 400 lies far beyond it, and the fill has to end
// with the track: 105 is still orange, while 114 keeps the image's initial transparency.
TEST (OrangeChromeLook, LinearFillStopsAtTheTrack)
{
    OrangeChromeLook look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Image image (juce::Image::ARGB, 120, 20, true);
    {
        juce::Graphics g (image);
        look.drawLinearSlider (g, 10, 0, 100, 20, 400.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    }
    EXPECT_TRUE (looksOrange (image.getPixelAt (60, 10)));
    EXPECT_TRUE (looksOrange (image.getPixelAt (105, 10)));
    EXPECT_EQ (image.getPixelAt (114, 10).getAlpha(), 0);

    // Bipolar: from the middle of the track to the position.
    juce::Image bipolar (juce::Image::ARGB, 120, 20, true);
    slider.getProperties().set ("bipolar", true);
    {
        juce::Graphics g (bipolar);
        // The middle of the track is 10 + 50 = 60 and the position is 30, so the fill covers 30 to
        // 60: 45 is inside, 20 and 75 are outside on either hand.
        look.drawLinearSlider (g, 10, 0, 100, 20, 30.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    }
    EXPECT_TRUE (looksOrange (bipolar.getPixelAt (45, 10)));
    EXPECT_FALSE (looksOrange (bipolar.getPixelAt (20, 10)));
    EXPECT_FALSE (looksOrange (bipolar.getPixelAt (75, 10)));
}

TEST (OrangeChromeLook, ToggleIndicatorKeepsItsSizeOnLowButtons)
{
    OrangeChromeLook look;
    for (int height : { 30, 16 })
    {
        juce::ToggleButton toggle ("ON");
        toggle.setLookAndFeel (&look);
        toggle.setToggleState (true, juce::dontSendNotification);
        toggle.setBounds (0, 0, 80, height);
        const auto image = toggle.createComponentSnapshot (toggle.getLocalBounds());
        // The 12-unit dot: s = min(78, 18, h - 2), square at ((s - 12) / 2 + 1, (h - 14) / 2 + 1).
        const auto s = juce::jmin (18.0f, (float) height - 2.0f);
        const auto cx = (s - 12.0f) / 2.0f + 7.0f;
        const auto cy = ((float) height - 14.0f) / 2.0f + 7.0f;
        EXPECT_TRUE (looksOrange (image.getPixelAt ((int) cx, (int) cy))) << height;
        EXPECT_TRUE (looksOrange (image.getPixelAt ((int) cx + 4, (int) cy))) << height;
        toggle.setLookAndFeel (nullptr);
    }
}

TEST (OrangeChromeLook, PopupMenuBackground)
{
    OrangeChromeLook look;
    juce::Image image (juce::Image::ARGB, 50, 40, true);
    {
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 50, 40);
    }
    // The frame reaches the outermost pixels at the left and bottom edges, and the inside is plain
    // paper. Exact equality also means that both are drawn opaque.
    EXPECT_EQ (image.getPixelAt (0, 20), dv::ui::Palette::accent);
    EXPECT_EQ (image.getPixelAt (25, 39), dv::ui::Palette::accent);
    EXPECT_EQ (image.getPixelAt (25, 20), dv::ui::Palette::paper);
}

} // namespace
