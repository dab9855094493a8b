/*
 * Shows undo, redo, A/B slot and copy buttons and drives a BriselHistory through them. A click
 * calls the history and refreshes the bar at once, while a timer picks up changes made elsewhere.
 * Button states are read from the history on each refresh. The bar keeps only a pointer to it, so
 * the history must outlive the bar.
 */
#include "shared/BriselHistoryBar.h"

#include "shared/Palette.h"

namespace dv
{

BriselHistoryBar::BriselHistoryBar (BriselHistory& historyToShow) : history (&historyToShow)
{
    for (auto* button : buttons())
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&look);
    }

    undoButton.setTooltip ("Undo the last change (Cmd/Ctrl+Z)");
    redoButton.setTooltip ("Redo (Cmd/Ctrl+Shift+Z)");
    slotAButton.setTooltip ("Compare: settings A");
    slotBButton.setTooltip ("Compare: settings B");
    copyButton.setTooltip ("Copy the settings you hear now into the other slot");

    undoButton.onClick = [this] { history->undo(); refreshHistoryBar(); };
    redoButton.onClick = [this] { history->redo(); refreshHistoryBar(); };
    slotAButton.onClick = [this] { history->selectSlot (0); refreshHistoryBar(); };
    slotBButton.onClick = [this] { history->selectSlot (1); refreshHistoryBar(); };
    copyButton.onClick = [this] { history->copyToOtherSlot(); refreshHistoryBar(); };

    refreshHistoryBar();
    startTimer (refreshMs);
}

BriselHistoryBar::~BriselHistoryBar()
{
    stopTimer();

    // setLookAndFeel takes no ownership, so the buttons must let go of look before it is
    // destroyed.
    for (auto* button : buttons())
        button->setLookAndFeel (nullptr);
}

std::array<juce::TextButton*, 5> BriselHistoryBar::buttons() noexcept
{
    return { &undoButton, &redoButton, &slotAButton, &slotBButton, &copyButton };
}

void BriselHistoryBar::refreshHistoryBar()
{
    const int slot = history->getCurrentSlot();

    undoButton.setEnabled (! history->undoSteps().empty());
    redoButton.setEnabled (! history->redoSteps().empty());
    // The toggles follow the history's slot. Sending no notification keeps a refresh from firing
    // onClick and switching slots again.
    slotAButton.setToggleState (slot == 0, juce::dontSendNotification);
    slotBButton.setToggleState (slot == 1, juce::dontSendNotification);
    copyButton.setButtonText (slot == 0 ? "A>B" : "B>A");
}

void BriselHistoryBar::timerCallback()
{
    refreshHistoryBar();
}

void BriselHistoryBar::resized()
{
    // From 214 pixels up the scale is 1: the fixed parts take 163 of the 208 inside the margins,
    // leaving 45 for the copy button. At 107 the scale is 0.5 and undo gets 23.
    const float s = juce::jmin (1.0f, (float) getWidth() / 214.0f);
    juce::Rectangle<int> area (3, 3, juce::jmax (0, getWidth() - 6), juce::jmax (0, getHeight() - 6));

    // Cuts a strip off the left of the remaining area, never wider than what is left. Calls that
    // ignore the result make gaps, so the order of calls is the layout.
    const auto take = [&area] (int width) { return area.removeFromLeft (juce::jmin (width, area.getWidth())); };
    const auto scaled = [s] (float width) { return juce::roundToInt (width * s); };

    undoButton.setBounds (take (scaled (46.0f)));
    take (2);
    redoButton.setBounds (take (scaled (46.0f)));
    take (scaled (5.0f));
    // Kept for paint, which draws the divider here between the two gaps.
    dividerX = area.getX();
    take (scaled (6.0f));
    slotAButton.setBounds (take (scaled (26.0f)));
    take (2);
    slotBButton.setBounds (take (scaled (26.0f)));
    take (scaled (4.0f));
    // The copy button takes the rest, including any width beyond 214.
    copyButton.setBounds (area);
}

void BriselHistoryBar::paint (juce::Graphics& g)
{
    g.setColour (ui::Palette::ink.withAlpha (0.85f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    g.setColour (ui::Palette::rule);
    g.fillRect (dividerX, 5, 1, getHeight() - 10);
}

void BriselHistoryBar::Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool highlighted, bool down)
{
    auto face = ui::Palette::paper;
    // The toggled test comes first, so the selected slot keeps its accent colour while hovered or
    // pressed.
    if (button.getToggleState())
        face = ui::Palette::accent;
    else if (down)
        face = ui::Palette::chromeHi.brighter (0.2f);
    else if (highlighted)
        face = ui::Palette::chromeHi;

    g.setColour (face);
    // The half-pixel offset and the one pixel off each dimension keep the rounded edge inside the
    // button.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, button.getWidth() - 1),
                            (float) juce::jmax (0, button.getHeight() - 1), 4.0f);
}

void BriselHistoryBar::Look::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (juce::Font (11.0f, juce::Font::bold));

    // A disabled button falls through to the faded colour, which is how an empty undo or redo
    // stack shows.
    if (button.getToggleState())
        g.setColour (ui::Palette::ink);
    else if (button.isEnabled())
        g.setColour (juce::Colour (0xff1c1e22));
    else
        g.setColour (ui::Palette::inkSoft.withAlpha (0.5f));

    g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, true);
}

} // namespace dv
