/*
 * Calls the panel's timer callback by hand and checks what a given number of ticks does to the
 * preview, status line, link line, play button, step pads and repainting. The tests here don't run
 * the message loop, so the counts depend on the explicit calls. Processor state is set first and a
 * tick then carries it into the panel. The remaining tests cover undo keys, pattern choices and
 * hover help, which act at once without a tick.
 */
#include "editor/LinkStatusLine.h"
#include "editor/StatusLine.h"
#include "editor/TambrelContent.h"
#include "support/OpenEditor.h"
#include "support/RepaintRecorder.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::OpenEditor;

// Googletest builds a new fixture for each test, so each one starts with its own processor and
// editor and with fresh counters.
class PanelTimer : public ::testing::Test
{
protected:
    tb::TambrelContent& panel() { return open.panel(); }
    void tick (int n = 1)
    {
        while (--n >= 0)
            panel().timerCallback();
    }
    void setPlain (const juce::String& id, float plain)
    {
        auto* p = open.processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }
    // Gives the value in plain units, the counterpart of setPlain.
    float plain (const juce::String& id) { return open.processor.parameters.getRawParameterValue (id)->load(); }

    OpenEditor open;
};

TEST_F (PanelTimer, AKnobChangeRendersThePreviewOnTheThirdTick)
{
    // Lets the panel come to rest, so the countdown seen below comes from the change alone.
    tick (5);
    ASSERT_EQ (panel().previewCountdown, 0);

    setPlain ("pitch_amt", 44.0f);
    tick();
    EXPECT_EQ (panel().previewCountdown, 2);
    tick();
    EXPECT_EQ (panel().previewCountdown, 1);
    // The display keeps the parameters of its last render, so it still shows 30 while the
    // countdown runs.
    EXPECT_FLOAT_EQ (panel().hitDisplay.params.pitch_amt, 30.0f);
    tick();
    EXPECT_EQ (panel().previewCountdown, 0);
    EXPECT_FLOAT_EQ (panel().hitDisplay.params.pitch_amt, 44.0f); // rendered on this tick
    EXPECT_EQ (panel().lastSignature, panel().soundSignature());
}

TEST_F (PanelTimer, AChangeOnEveryTickNeverRenders)
{
    // The values run from 10 to 39, each differing from the one before, so each tick sees a new
    // signature and sets the countdown back to 2.
    for (int i = 0; i < 30; ++i)
    {
        setPlain ("pitch_amt", 10.0f + (float) i);
        tick();
        ASSERT_EQ (panel().previewCountdown, 2) << i;
    }
    EXPECT_FLOAT_EQ (panel().hitDisplay.params.pitch_amt, 30.0f); // never rendered while it moved
}

TEST_F (PanelTimer, PatternParametersLeaveTheSignatureAloneTheKeyDoesNot)
{
    const auto first = panel().lastSignature;
    EXPECT_EQ (first, panel().soundSignature()); // seeded by the constructor: no render on the first ticks
    tick();
    EXPECT_EQ (panel().previewCountdown, 0);

    setPlain ("step3", 2.0f);
    setPlain ("seq_len", 9.0f);
    tick();
    EXPECT_EQ (panel().previewCountdown, 0);
    EXPECT_EQ (panel().lastSignature, first);

    setPlain ("key", 2.0f);
    tick();
    EXPECT_EQ (panel().previewCountdown, 2);
    EXPECT_NE (panel().lastSignature, first);
}

TEST_F (PanelTimer, ASampleMessageAsksForANewPreview)
{
    tick();
    panel().sampleZone.onMessage ("Sample layer removed.");
    EXPECT_EQ (panel().statusLabel.getText(), "Sample layer removed.");
    // Clearing the stored signature makes the next tick see a difference although no parameter
    // moved, and that starts the usual countdown.
    EXPECT_EQ (panel().lastSignature, 0u);
    tick();
    EXPECT_EQ (panel().previewCountdown, 2);
}

TEST_F (PanelTimer, AMessageHoldsTheLineForFortyTicks)
{
    panel().setStatus ("Saved.");
    // 40 - 39 leaves 1. The five ticks that follow use it up and then hold at 0.
    tick (39);
    EXPECT_EQ (panel().statusHold, 1);
    EXPECT_EQ (panel().statusLabel.getText(), "Saved.");
    tick (5);
    EXPECT_EQ (panel().statusHold, 0);
    EXPECT_EQ (panel().statusLabel.getText(), "Saved."); // no help under the mouse: the message stays
}

TEST_F (PanelTimer, TheLinkLineEveryFifteenthTick)
{
    tick (14);
    EXPECT_EQ (panel().linkLabel.getText(), "");
    tick();
    const auto& link = open.processor.keyLink;
    // Built from the link's own fields and not from a literal, because the peers it finds depend
    // on what else is running.
    EXPECT_EQ (panel().linkLabel.getText(), tb::linkStatusText (link.peers, link.linkKey, link.linkScale));
    EXPECT_TRUE (panel().linkLabel.getText().startsWith ("QUIBEL LINK"));
    // The counter starts again at 0, so the next update is another 15 ticks away.
    EXPECT_EQ (panel().linkTick, 0);
}

TEST_F (PanelTimer, PlayButtonPresetNameAndPadMarks)
{
    open.processor.internalPlay = true;
    open.processor.currentStep = 3;
    open.processor.setPresetName ("Warehouse");
    // A length of 12 makes pads 0 to 11 active and leaves the last four inactive.
    setPlain ("seq_len", 12.0f);
    tick();

    EXPECT_EQ (panel().playButton.getButtonText(), "STOP");
    EXPECT_TRUE (panel().playButton.getToggleState());
    EXPECT_EQ (panel().presetButton.getButtonText(), "Warehouse");
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (panel().stepPads[(size_t) i]->isCurrent, i == 3) << i;
        EXPECT_EQ (panel().stepPads[(size_t) i]->isActive, i < 12) << i;
    }

    open.processor.internalPlay = false; // the host's transport took over
    // A step of -1 matches no pad, so the mark disappears instead of staying on pad 3.
    open.processor.currentStep = -1;
    tick();
    EXPECT_EQ (panel().playButton.getButtonText(), "PLAY");
    EXPECT_FALSE (panel().playButton.getToggleState());
    for (const auto& pad : panel().stepPads)
        EXPECT_FALSE (pad->isCurrent);
}

TEST_F (PanelTimer, MembersAtTheirPlaces)
{
    EXPECT_EQ (panel().historyBar.getBounds(), juce::Rectangle<int> (1034, 10, 190, 26));
    EXPECT_EQ (panel().scopeDisplay.getBounds(), juce::Rectangle<int> (828, 74, 396, 170));
    EXPECT_EQ (panel().sampleZone.getBounds(), juce::Rectangle<int> (994, 290, 220, 58));
    ASSERT_EQ (panel().stepPads.size(), 16u);
    EXPECT_EQ (panel().stepPads[0]->getBounds(), juce::Rectangle<int> (26, 652, 45, 62));
    // Pads are 45 wide at a spacing of 49, which leaves a gap of 4. The last one starts at 26 +
    // 735 = 761 and ends at 806.
    EXPECT_EQ (panel().stepPads[15]->getBounds(), juce::Rectangle<int> (26 + 49 * 15, 652, 45, 62));
    EXPECT_TRUE (panel().scopeDisplay.getProperties()["help"].toString().startsWith ("The output as it plays"));
    EXPECT_EQ (&panel().historyBar.getLookAndFeel(), &panel().look);

    // The bar's buttons have tooltips for the panel's tooltip window, and leave the status line alone.
    auto& undoButton = *panel().historyBar.getChildComponent (0);
    EXPECT_EQ (dynamic_cast<juce::TooltipClient&> (undoButton).getTooltip(), "Undo the last change (Cmd/Ctrl+Z)");
    EXPECT_TRUE (panel().isParentOf (&panel().tooltipWindow));
    // The bar has a tooltip but no "help" property, so hovering over it doesn't replace the status
    // text.
    EXPECT_EQ (tb::hoverHelp (panel(), &undoButton), "");
}

TEST_F (PanelTimer, UndoAndRedoKeysReachTheHistoryThroughTheWindow)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    setPlain ("decay", 900.0f);
    open.processor.history.commitIfChanged();
    // The button's enabled state is refreshed by this call, so it has to come after the commit.
    panel().historyBar.refreshHistoryBar();
    auto& undoButton = *dynamic_cast<juce::Button*> (panel().historyBar.getChildComponent (0));
    ASSERT_TRUE (undoButton.isEnabled());

    // With nothing focused a host gives the key to the editor window, which hands it on.
    EXPECT_TRUE (open.editor->keyPressed (juce::KeyPress ('z', ctrl, 0)));
    EXPECT_NE (plain ("decay"), 900.0f);
    // One step was committed, so a single undo empties the stack and the button goes off without
    // waiting for a tick.
    EXPECT_FALSE (undoButton.isEnabled()); // the bar follows at once

    EXPECT_TRUE (panel().keyPressed (juce::KeyPress ('y', ctrl, 0)));
    EXPECT_FLOAT_EQ (plain ("decay"), 900.0f);
    // Ctrl+Shift+Y isn't a shortcut; returning false leaves it free for the host.
    EXPECT_FALSE (open.editor->keyPressed (juce::KeyPress ('y', ctrl | juce::ModifierKeys::shiftModifier, 0)));
}

TEST_F (PanelTimer, PatternChoiceReportsAndRepaintsThePads)
{
    panel().applyPatternChoice (11);
    EXPECT_EQ (panel().statusLabel.getText(), "Pattern: Clear");
    // Step ids count from 1 to 16, unlike the pad indices, which start at 0.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ (plain ("step" + juce::String (n)), 0.0f);
    EXPECT_EQ (plain ("seq_len"), 16.0f);

    panel().setStatus ("before");
    // JUCE's popup menu returns 0 when it is dismissed without a pick, and that must leave the
    // status line as it was.
    panel().applyPatternChoice (0);
    EXPECT_EQ (panel().statusLabel.getText(), "before");
}

TEST_F (PanelTimer, AnIdlePanelRepaintsNothing)
{
    open.editor->setVisible (true); // as a host shows it
    auto& recorder = testsupport::RepaintRecorder::attachTo (*open.editor);
    tick (20); // the pads' first paint marks, the scope's first ring position
    EXPECT_GT (testsupport::RepaintRecorder::areaOf (recorder.take()), 0);

    // Spans three updates of the link line and, with the 20 ticks before, the end of the 40-tick
    // status hold. Setting the same text again must not cause a repaint.
    tick (45);
    EXPECT_EQ (testsupport::RepaintRecorder::areaOf (recorder.take()), 0);

    // A step changed behind the panel's back (automation, undo) repaints its pad alone.
    setPlain ("step7", 3.0f);
    tick();
    const auto dirty = recorder.take();
    EXPECT_GT (testsupport::RepaintRecorder::areaOf (dirty), 0);
    // step7 is pad index 6. Its bounds are in panel units while the dirty area is in the editor's,
    // hence the transform; the extra unit allows for rounding out to whole pixels at a scale of
    // 0.85.
    const auto padArea = panel().stepPads[6]->getBoundsInParent().transformedBy (panel().getTransform()).expanded (1);
    EXPECT_TRUE (padArea.contains (dirty.getBounds())) << dirty.getBounds().toString();
}

// Two instances in one host: the process has one mouse, over a control of the other panel.
TEST (PanelHover, HelpComesOnlyFromThisPanel)
{
    OpenEditor a, b;
    auto* knobA = a.panel().findControl ("decay");
    auto* knobB = b.panel().findControl ("decay");
    const auto help = knobA->getProperties()["help"].toString();
    ASSERT_TRUE (help.isNotEmpty());

    EXPECT_EQ (tb::hoverHelp (a.panel(), knobA), help);
    // The search up from the other panel's knob doesn't meet this panel, so its help isn't used
    // even though the knob has some.
    EXPECT_EQ (tb::hoverHelp (a.panel(), knobB), "");
    EXPECT_EQ (tb::hoverHelp (b.panel(), knobA), "");
    EXPECT_EQ (tb::hoverHelp (a.panel(), &a.panel()), "");
}

} // namespace
