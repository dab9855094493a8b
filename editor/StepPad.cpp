/*
 * Shows and edits one pattern step held in a processor parameter, which stays the only source of
 * the state. Clicks and menu choices both end in setStepValue, while painting and click logic read
 * back through stepValue. paint notes the state it drew in shownState, and repaintIfStateChanged
 * compares against that note to catch changes made outside the pad.
 */
#include "editor/StepPad.h"

#include "editor/PressTracker.h"
#include "processor/ParameterTable.h"
#include "processor/TambrelProcessor.h"
#include "shared/Painters.h"
#include "shared/Palette.h"
#include "shared/ParameterAccess.h"

namespace tb
{
namespace
{

// States 1, 4 and 5 share the default accent colour; paint tells the two rolls apart by their
// dots.
juce::Colour stateColour (int state)
{
    namespace Palette = dv::ui::Palette;
    switch (state)
    {
        case 0: return juce::Colour (0xff4a4d52);
        case 2: return juce::Colour (0xffffc07a);
        case 3: return Palette::accent.withAlpha ((juce::uint8) 115);
        default: return Palette::accent;
    }
}

} // namespace

StepPad::StepPad (TambrelProcessor& processorToEdit, int stepIndex)
    : processor (&processorToEdit),
      param (processorToEdit.parameters.getParameter ("step" + juce::String (stepIndex + 1))),
      index (stepIndex)
{
    // Ids count from 1, so index 0 edits "step1". The parameter must exist, since the other
    // methods dereference it untested.
    jassert (param != nullptr);
    getProperties().set ("help", "Step " + juce::String (index + 1)
                                     + ": click to switch on or off. Right-click for accent, ghost note or a roll. Shift-click for accent.");
}

int StepPad::stepValue() const
{
    return juce::roundToInt (dv::legalPlainValue (*param));
}

void StepPad::repaintIfStateChanged()
{
    const int state = stepValue();
    if (state != shownState)
    {
        // Stored before the paint happens, so further calls until then request no second repaint.
        shownState = state;
        repaint();
    }
}

void StepPad::setStepValue (int state)
{
    dv::setAsGesture (*param, dv::normalisedLegalValue (*param, (float) state));
    repaint();
}

int StepPad::clickedState (int state, bool shift)
{
    // Shift toggles the accent: 2 becomes 1, and everything else, even an off step, becomes 2. A
    // plain click turns any lit state off, so a roll (4) goes to 0 and the next click gives 1, not
    // 4.
    if (shift)
        return state == 2 ? 1 : 2;

    return state == 0 ? 1 : 0;
}

void StepPad::applyStepMenuResult (int result)
{
    if (result > 0)
        setStepValue (result - 1);
}

void StepPad::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void StepPad::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void StepPad::mouseDown (const juce::MouseEvent& e)
{
    // Leaves before the press can change the step or open another menu.
    if (aMenuIsUp())
        return;

    if (e.mods.isRightButtonDown())
        showStepMenu();
    else
        setStepValue (clickedState (stepValue(), e.mods.isShiftDown()));
}

void StepPad::showStepMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    // Item ids are state + 1 because JUCE reports a dismissed menu as 0. The order of the names
    // must match the state numbers used in stateColour and paint.
    const auto names = stepStateNames();
    const int current = stepValue();
    for (int state = 0; state < names.size(); ++state)
        menu.addItem (state + 1, names[state], true, state == current);

    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition().withTargetComponent (this),
                        [pad = juce::Component::SafePointer<StepPad> (this)] (int result)
                        {
                            // The menu is asynchronous, so the pad may be gone by the time a
                            // result arrives.
                            if (pad != nullptr)
                                pad->applyStepMenuResult (result);
                        });
}

void StepPad::paint (juce::Graphics& g)
{
    namespace Palette = dv::ui::Palette;

    // Leaves a margin of 2 on each side, which the current-step ring fills: its stroke of 2 is
    // centred 1 inside the edge.
    const float w = juce::jmax (0.0f, (float) getWidth() - 4.0f);
    const float h = juce::jmax (0.0f, (float) getHeight() - 4.0f);
    const int state = stepValue();
    const auto colour = stateColour (state);
    shownState = state;

    dv::ui::drawTile (g, { 2.0f, 2.0f, w, h }, false, isMouseOver (false), false, 5.0f);

    if (state != 0)
    {
        // The glow reaches 2.5 beyond the light on every side and is drawn first so that the light
        // lies on top.
        g.setColour (colour.withAlpha ((juce::uint8) 89));
        g.fillRoundedRectangle (2.0f + 0.18f * w - 2.5f, 5.5f, 0.64f * w + 5.0f, 10.0f, 4.0f);
    }

    g.setColour (colour);
    g.fillRoundedRectangle (2.0f + 0.18f * w, 8.0f, 0.64f * w, 5.0f, 2.5f);

    if (state == 4 || state == 5)
    {
        // s is half the distance between the outer dots: centres fall at -5 and +5 for two, and at
        // -10, 0 and +10 for three.
        const int dots = state == 4 ? 2 : 3;
        const float s = state == 4 ? 5.0f : 10.0f;
        g.setColour (Palette::accent);
        for (int i = 0; i < dots; ++i)
            g.fillEllipse ((2.0f + w / 2.0f) - s + 10.0f * (float) i - 2.5f, (2.0f + h) - 12.0f, 5.0f, 5.0f);
    }

    g.setColour (Palette::white.withAlpha (isActive ? 0.85f : 0.3f));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText (juce::String (index + 1), juce::Rectangle<float> (2.0f, 14.0f, w, juce::jmax (0.0f, h - 12.0f)),
                juce::Justification::centred, true);

    if (isCurrent)
    {
        g.setColour (Palette::accent);
        g.drawRoundedRectangle (1.0f, 1.0f, w + 2.0f, h + 2.0f, 6.0f, 2.0f);
    }
}

} // namespace tb
