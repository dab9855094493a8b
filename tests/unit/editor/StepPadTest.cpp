/*
 * Drives one step pad and the pattern menu against a real processor, then checks the step
 * parameters, the host notifications and the painted pixels. Mouse events go straight into the
 * pad's callbacks and images come from component snapshots, so the pad needs no window. The state
 * lives in the processor's parameters: a click, a menu result or setStepValue writes it, and
 * stepValue or the raw parameter reads it back. A HostView counts what happens from its
 * construction on, so where it is created decides which writes are counted.
 */
#include "editor/PatternMenu.h"
#include "editor/StepPad.h"
#include "processor/TambrelProcessor.h"
#include "shared/Palette.h"
#include "support/BareProcessor.h"
#include "support/MouseEvents.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

namespace
{

namespace Palette = dv::ui::Palette;
using testsupport::colourNear;

// The order is the stored value: Roll3 is 5, which is what the raw step parameter holds. The enum
// is unscoped so that a state passes to setStepValue and compares with stepValue without a cast.
enum State
{
    Off,
    On,
    Accent,
    Ghost,
    Roll2,
    Roll3
};

class Pads : public ::testing::Test
{
protected:
    void SetUp() override { pad.setSize (45, 62); }

    void press (juce::ModifierKeys mods) { pad.mouseDown (testsupport::mouseEventAt (pad, { 20.0f, 30.0f }, mods)); }

    tb::TambrelProcessor processor;
    // Built from the processor, so it must be declared after it and is destroyed first. The index
    // counts from zero: 4 edits the parameter step5.
    tb::StepPad pad { processor, 4 };
};

TEST_F (Pads, ClickAndShiftClickOverAllSixStates)
{
    struct Case
    {
        State from, click, shiftClick;
    };
    const std::vector<Case> cases {
        { Off, On, Accent },      { On, Off, Accent },      { Accent, Off, On },
        { Ghost, Off, Accent },   { Roll2, Off, Accent },   { Roll3, Off, Accent },
    };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto shiftLeft = left.withFlags (juce::ModifierKeys::shiftModifier);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.from);
        // A new view for each case starts the counts at zero, and it must exist before the first
        // setStepValue, which is counted too.
        testsupport::HostView host (processor);

        pad.setStepValue (c.from);
        press (left);
        EXPECT_EQ (pad.stepValue(), c.click);

        pad.setStepValue (c.from);
        press (shiftLeft);
        EXPECT_EQ (pad.stepValue(), c.shiftClick);

        // Two calls to setStepValue and two presses make four. The Accent case starts on the
        // Accent left by the case before, so a write of an unchanged value counts as well.
        EXPECT_EQ (host.begins, 4); // every write is a whole gesture
        EXPECT_EQ (host.ends, 4);
    }
}

TEST_F (Pads, AReleaseWithoutItsPressChangesNothing)
{
    pad.setStepValue (On);
    testsupport::HostView host (processor);

    // A press that only closed a pop-up menu (the pad's own one, say) never reaches the pad; its
    // drag, its release and a double click may.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    for (auto mods : { left, left.withFlags (juce::ModifierKeys::shiftModifier), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) })
    {
        pad.mouseDrag (testsupport::mouseEventAt (pad, { 20.0f, 30.0f }, mods, true));
        pad.mouseUp (testsupport::mouseEventAt (pad, { 20.0f, 30.0f }, mods));
        pad.mouseDoubleClick (testsupport::mouseEventAt (pad, { 20.0f, 30.0f }, mods));
    }

    EXPECT_EQ (pad.stepValue(), On);
    EXPECT_EQ (host.changes, 0);
    EXPECT_EQ (host.begins, 0);
    // An open JUCE pop-up menu is modal, so a count of zero shows that the right button's release
    // opened none.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "no step menu";
}

TEST_F (Pads, TheFifthPadEditsStepFive)
{
    pad.setStepValue (Roll3);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("step5")->load(), 5.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("step4")->load(), 0.0f);
    EXPECT_TRUE (pad.getProperties()["help"].toString().startsWith ("Step 5: click to switch on or off."));
}

TEST_F (Pads, StepMenuResults)
{
    pad.setStepValue (On);
    pad.applyStepMenuResult (0); // dismissed
    EXPECT_EQ (pad.stepValue(), On);

    testsupport::HostView host (processor);
    // Menu ids are one above the states, as 0 is kept for a dismissed menu: 6 - 1 = 5, Roll3.
    pad.applyStepMenuResult (6);
    EXPECT_EQ (pad.stepValue(), Roll3);
    pad.applyStepMenuResult (6); // the ticked item: the same value, still a whole gesture
    EXPECT_EQ (host.begins, 2);
    EXPECT_EQ (host.ends, 2);
}

TEST_F (Pads, Pixels)
{
    const auto light = juce::Point<int> (22, 10); // the light's centre
    struct Case
    {
        State state;
        juce::Colour lit;
    };
    // Ghost is left out because its light is translucent and has no single named colour; a range
    // checks it below.
    const std::vector<Case> cases {
        { Off, juce::Colour (0xff4a4d52) }, { On, Palette::accent }, { Accent, juce::Colour (0xffffc07a) },
        { Roll2, Palette::accent },         { Roll3, Palette::accent },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.state);
        pad.setStepValue (c.state);
        const auto image = pad.createComponentSnapshot (pad.getLocalBounds());
        EXPECT_TRUE (colourNear (image.getPixelAt (light.x, light.y), c.lit, 2));
        // The glow shows above the light for every state but Off.
        EXPECT_EQ (colourNear (image.getPixelAt (light.x, 6), Palette::accent, 0xa0), c.state != Off);
    }

    // Ghost: the accent at 0.45 over its glow at 0.35 over the dark tile.
    pad.setStepValue (Ghost);
    const auto ghost = pad.createComponentSnapshot (pad.getLocalBounds()).getPixelAt (light.x, light.y);
    EXPECT_GT (ghost.getRed(), 0x90);
    EXPECT_LT (ghost.getRed(), 0xe0);
}

TEST_F (Pads, CurrentOutlineAndInactiveNumber)
{
    const auto brightNumberPixels = [this]
    {
        const auto image = pad.createComponentSnapshot (pad.getLocalBounds());
        return testsupport::countPixels (image, { 10, 30, 25, 20 }, [] (juce::Colour c) { return c.getBrightness() > 0.6f; });
    };

    const auto outline = [this] { return pad.createComponentSnapshot (pad.getLocalBounds()).getPixelAt (1, 31); };

    EXPECT_FALSE (colourNear (outline(), Palette::accent, 40));
    // Set without a repaint call: the next snapshot paints the pad afresh and picks the flag up.
    pad.isCurrent = true;
    EXPECT_TRUE (colourNear (outline(), Palette::accent, 40));

    const int active = brightNumberPixels();
    pad.isActive = false;
    // Without this the zero below would also pass if the rectangle missed the number.
    EXPECT_GT (active, 0);
    EXPECT_EQ (brightNumberPixels(), 0);
}

TEST (PatternMenu, ListsTheElevenPresetsInTableOrder)
{
    const char* names[] = { "Four to the floor", "Accented one", "Off-beat bounce", "Rolling", "Hard techno roll", "Gallop",
                            "Broken", "Half-time", "Double kick", "Ghosts", "Clear" };
    auto menu = tb::buildPatternMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    int id = 0;
    while (items.next())
    {
        const auto& item = items.getItem();
        // Stops before names is read past its end if the menu grows; the check after the loop
        // catches a shorter menu.
        ASSERT_LT (id, 11);
        EXPECT_EQ (item.itemID, id + 1);
        EXPECT_EQ (item.text, names[id]);
        EXPECT_FALSE (item.isTicked);
        ++id;
    }
    EXPECT_EQ (id, 11);
}

TEST (PatternMenu, ResultHandler)
{
    tb::TambrelProcessor processor;
    auto step = [&] (int n) { return juce::roundToInt (processor.parameters.getRawParameterValue ("step" + juce::String (n))->load()); };
    auto* seqLen = processor.parameters.getParameter ("seq_len");
    // The parameter takes a normalised value, so 12 is converted first. It differs from the 16
    // that a preset sets, which shows whether a result was applied.
    seqLen->setValueNotifyingHost (seqLen->convertTo0to1 (12.0f));
    const auto before = step (1);

    EXPECT_EQ (tb::applyPatternMenuResult (processor, 0), ""); // dismissed
    // One past the last id, 11, so it must be refused like a dismissal.
    EXPECT_EQ (tb::applyPatternMenuResult (processor, 12), "");
    EXPECT_EQ (step (1), before);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("seq_len")->load(), 12.0f);

    EXPECT_EQ (tb::applyPatternMenuResult (processor, 11), "Pattern: Clear");
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ (step (n), 0) << n;
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("seq_len")->load(), 16.0f);

    EXPECT_EQ (tb::applyPatternMenuResult (processor, 1), "Pattern: Four to the floor");
    EXPECT_EQ (step (1), 1);
    EXPECT_EQ (step (2), 0);
}

} // namespace
