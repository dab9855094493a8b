/*
 * Supplies the fonts, stock colours and drawing code that JUCE widgets call back into when this
 * look is attached to them. The constructor fills the colour table and pins the typeface once;
 * after that each draw method works from the bounds and widget state it is handed and keeps
 * nothing between calls. Buttons and combo boxes share drawTile and rotary sliders go through
 * drawKnob, while toggles, linear sliders and menu backgrounds are painted here directly. Optional
 * component properties change how a button or slider is drawn without needing a subclass.
 */
#include "shared/OrangeChromeLook.h"

#include "shared/Painters.h"
#include "shared/Palette.h"

namespace dv::ui
{

namespace
{

// Shared by the texts that sit on light surfaces, such as menus, labels, tooltips and text
// editors.
const juce::Colour darkText { 0xff1c1e22 };

// JUCE resolves every font's typeface through the default look-and-feel, whatever look draws the
// text, so the pin is handed to it as well (it clears JUCE's typeface cache only when it changes).
void pinDefaultTypeface()
{
    // The default look is shared, so this reaches text drawn by other looks too, and it stays in
    // force after the object that set it is gone.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (OrangeChromeLook::pinnedTypefaceName);
}

// A component that never set the property counts as false, so a plain widget needs no setup.
bool propertyIsTrue (const juce::Component& component, const char* name)
{
    return (bool) component.getProperties().getWithDefault (name, false);
}

} // namespace

// Registers colours by id, where stock components find them unless they carry a colour of their
// own. Text colours must suit the surface behind them: button and combo box text is white because
// drawTile paints a dark or accent face, whereas label and menu text is dark.
OrangeChromeLook::OrangeChromeLook()
{
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xffe8eaed));
    setColour (juce::PopupMenu::backgroundColourId, Palette::paper);
    setColour (juce::PopupMenu::textColourId, darkText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::black);
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffffa04d));
    setColour (juce::ComboBox::textColourId, Palette::white);
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffb8460a));
    setColour (juce::Label::textColourId, darkText);
    setColour (juce::TextButton::textColourOffId, Palette::white);
    setColour (juce::TextButton::textColourOnId, Palette::white);
    setColour (juce::ListBox::backgroundColourId, Palette::white);
    setColour (juce::ScrollBar::thumbColourId, Palette::accent);
    setColour (juce::BubbleComponent::backgroundColourId, Palette::white);
    setColour (juce::TooltipWindow::backgroundColourId, Palette::white);
    setColour (juce::TooltipWindow::outlineColourId, Palette::accent);
    setColour (juce::BubbleComponent::outlineColourId, Palette::accent);
    setColour (juce::TooltipWindow::textColourId, darkText);
    setColour (juce::TextEditor::backgroundColourId, Palette::white);
    setColour (juce::TextEditor::textColourId, darkText);
    setColour (juce::TextEditor::outlineColourId, Palette::rule);
    setColour (juce::Slider::textBoxTextColourId, darkText);
    setColour (juce::AlertWindow::backgroundColourId, Palette::paper);
    setColour (juce::AlertWindow::textColourId, darkText);

    pinDefaultTypeface();
}

// Only the generic sans-serif placeholder name is redirected. A font that names its own typeface
// goes to the base class unchanged.
juce::Typeface::Ptr OrangeChromeLook::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        // Working on a copy keeps the requested style, so bold text stays bold in the pinned face.
        juce::Font pinned (font);
        pinned.setTypefaceName (pinnedTypefaceName);
        return juce::Typeface::createSystemTypefaceFor (pinned);
    }
    return LookAndFeel_V4::getTypefaceForFont (font);
}

// A button is lit by its toggle state or by its "accent" property, and a disabled one ignores the
// mouse hover. The tile is inset to leave room for the shadow and the pressed shift that drawTile
// adds below it: an 80 by 24 button gets a 77 by 20 tile.
void OrangeChromeLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto lit = button.getToggleState() || propertyIsTrue (button, "accent");
    const auto highlighted = shouldDrawButtonAsHighlighted && button.isEnabled();
    drawTile (g, { 1.5f, 2.0f, juce::jmax (0.0f, (float) button.getWidth() - 3.0f), juce::jmax (0.0f, (float) button.getHeight() - 4.0f) },
              lit, highlighted, shouldDrawButtonAsDown, 4.5f);
}

// Text grows with the button up to a cap: a height of 20 gives 11, and from about 25.5 upwards it
// stays at 14.
juce::Font OrangeChromeLook::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (juce::jmin (0.55f * (float) buttonHeight, 14.0f), juce::Font::bold);
}

// Draws a round lamp with the text to its right. In a 100 by 24 button s is 18, the lamp's left
// edge is at 4 and its top at 6, and the text runs from 23 to 99.
void OrangeChromeLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                         bool shouldDrawButtonAsHighlighted, bool)
{
    const auto w = juce::jmax (0.0f, (float) button.getWidth() - 2.0f);
    const auto h = juce::jmax (0.0f, (float) button.getHeight() - 2.0f);
    const auto s = juce::jmin (w, 18.0f, h);
    const juce::Rectangle<float> indicator ((s - 12.0f) / 2.0f + 1.0f, (h - 12.0f) / 2.0f + 1.0f, 12.0f, 12.0f);
    const auto on = button.getToggleState();

    if (on)
    {
        // The cast selects the 0 to 255 overload of withAlpha; 0x59 is about 35 per cent. The halo
        // goes down first so that the solid lamp covers its middle.
        g.setColour (Palette::accent.withAlpha ((juce::uint8) 0x59));
        g.fillEllipse (indicator.expanded (3.0f));
        g.setColour (Palette::accent);
    }
    else
    {
        g.setColour (Palette::ink);
    }
    g.fillEllipse (indicator);
    g.setColour (Palette::steel);
    g.drawEllipse (indicator, 1.2f);

    g.setColour (on || shouldDrawButtonAsHighlighted ? darkText : Palette::inkSoft);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawFittedText (button.getButtonText(),
                      { juce::roundToInt (s + 1.0f) + 4, 1, juce::jmax (0, juce::roundToInt (w - s) - 4), juce::roundToInt (h) },
                      juce::Justification::centredLeft, 1);
}

void OrangeChromeLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (Palette::paper);
    g.setColour (Palette::accent);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font OrangeChromeLook::getPopupMenuFont()
{
    return juce::Font (14.0f, juce::Font::plain);
}

// The button rectangle passed in is ignored; the arrow is placed from the right edge instead.
// Hover is tested with children included, because the text label lies over the box and would
// otherwise hide the mouse from it.
void OrangeChromeLook::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                     int, int, int, int, juce::ComboBox& box)
{
    const juce::Rectangle<float> area (1.0f, 1.5f, juce::jmax (0.0f, (float) width - 2.0f), juce::jmax (0.0f, (float) height - 3.0f));
    drawTile (g, area, false, box.isMouseOver (true), isButtonDown, 4.0f);

    if (box.hasKeyboardFocus (false))
    {
        g.setColour (Palette::accent);
        g.drawRoundedRectangle (area, 4.0f, 1.2f);
    }

    juce::Path arrow;
    const auto midY = (float) height / 2.0f;
    arrow.addTriangle ((float) width - 16.0f, midY - 2.0f, (float) width - 8.0f, midY - 2.0f, (float) width - 12.0f, midY + 3.0f);
    g.setColour (Palette::accent);
    g.fillPath (arrow);
}

juce::Font OrangeChromeLook::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (12.5f, juce::Font::bold);
}

// The label ends at width - 16, exactly where drawComboBox starts its arrow, so the two numbers
// must change together.
void OrangeChromeLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (4, 0, box.getWidth() - 20, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

// Fills along x whatever the slider style, with sliderPos as a pixel position. With "bipolar" set
// the fill starts at the middle: on a track from 1 to 101, a position of 76 fills 51 to 76 and one
// of 26 fills 26 to 51.
void OrangeChromeLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const juce::Rectangle<float> track ((float) x + 1.0f, (float) y + 0.25f * (float) height,
                                        juce::jmax (0.0f, (float) width - 2.0f), juce::jmax (0.0f, 0.5f * (float) height));
    g.setColour (Palette::ink);
    g.fillRoundedRectangle (track, 3.0f);

    const auto origin = propertyIsTrue (slider, "bipolar") ? track.getCentreX() : track.getX();
    const auto p = juce::jlimit (track.getX(), track.getRight(), sliderPos);
    g.setColour (Palette::accent);
    g.fillRoundedRectangle (track.withLeft (juce::jmin (p, origin)).withRight (juce::jmax (p, origin)), 3.0f);

    g.setColour (Palette::rule);
    g.drawRoundedRectangle (track, 3.0f, 1.0f);
}

void OrangeChromeLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle,
                                         float rotaryEndAngle, juce::Slider& slider)
{
    // A range that crosses zero is bipolar by itself, and its arc starts where zero lies: a linear
    // -12 to 24 gives a centre of 1/3. A range that doesn't cross zero needs the property and
    // starts at one half.
    const auto spansZero = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    const auto bipolar = spansZero || propertyIsTrue (slider, "bipolar");
    const auto centre = spansZero ? (float) slider.valueToProportionOfLength (0.0) : 0.5f;

    const KnobStyle style { Palette::accent, juce::Colour (0xfff4f4f2), juce::Colour (0xff3a3e44), 0.74f,
                            bipolar, centre, slider.isEnabled() };
    drawKnob (g, { (float) x + 2.0f, (float) y + 2.0f, juce::jmax (0.0f, (float) width - 4.0f), juce::jmax (0.0f, (float) height - 4.0f) },
              sliderPosProportional, rotaryStartAngle, rotaryEndAngle, style);
}

} // namespace dv::ui
