/*
 * Drives the undo, redo and A/B compare bar without a message loop. An edit goes into the
 * processor, ticks called by hand make the history commit it, and the bar picks the change up when
 * its own timer callback runs; a button's click handler acts on the history and refreshes the bar
 * at once. The tests read back button bounds, texts, states and rendered pixels.
 */
#include "shared/BriselHistoryBar.h"
#include "shared/Palette.h"
#include "support/BareProcessor.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

namespace
{

namespace Palette = dv::ui::Palette;
using testsupport::colourNear;

struct OneKnob : testsupport::BareProcessor
{
    OneKnob() { addParameter (new juce::AudioParameterFloat (juce::ParameterID { "knob", 1 }, "Knob", 0.0f, 1.0f, 0.5f)); }
};

// Members are public because the step lambdas below reach them through a HistoryBar reference,
// which C++ forbids for protected members even inside a derived test. Declaration order matters
// too: the history refers to the processor and the bar to the history, so each must outlive its
// user.
class HistoryBar : public ::testing::Test
{
public:
    // Relies on the order of the bar's children: undo, redo, A, B, copy.
    juce::TextButton& button (int i) { return *dynamic_cast<juce::TextButton*> (bar.getChildComponent (i)); }
    juce::TextButton& undo() { return button (0); }
    juce::TextButton& redo() { return button (1); }
    juce::TextButton& slotA() { return button (2); }
    juce::TextButton& slotB() { return button (3); }
    juce::TextButton& copy() { return button (4); }

    // The history commits after settleCount ticks with no further edit. The bar is not refreshed
    // here; a test that needs it calls bar.timerCallback itself.
    void editAndCommit (float v)
    {
        processor.getParameters()[0]->setValueNotifyingHost (v);
        for (int i = 0; i < dv::BriselHistory::settleCount; ++i)
            history.timerCallback();
    }

    juce::Image snapshot() { return bar.createComponentSnapshot (bar.getLocalBounds()); }
    juce::Colour faceOf (juce::TextButton& b, const juce::Image& image)
    {
        // Three pixels in at mid-height lies on the face, clear of the edge and of the centred
        // text.
        return image.getPixelAt (b.getX() + 3, b.getBounds().getCentreY());
    }

    OneKnob processor;
    dv::BriselHistory history { processor };
    dv::BriselHistoryBar bar { history };
};

TEST_F (HistoryBar, LayoutAtSeveralWidths)
{
    struct Case
    {
        int width;
        int undoW, redoX, redoW, divider, aX, aW, bX, bW, copyX, copyW;
    };
    // From 214 up, only the copy button grows: 300 - 3 - 166 = 131. Below that, widths shrink in
    // proportion, 46 to 23 at half the width, but the 3 pixel margin and the 2 pixel gap between
    // buttons stay. At 20 the B button would start at 14 + 2 + 2 = 18; it stops at the inner edge,
    // 17, with no width left.
    const std::vector<Case> cases {
        { 214, 46, 51, 46, 102, 108, 26, 136, 26, 166, 45 },
        { 107, 23, 28, 23, 53, 56, 13, 71, 13, 86, 18 },
        { 300, 46, 51, 46, 102, 108, 26, 136, 26, 166, 131 },
        { 20, 4, 9, 4, 13, 14, 2, 17, 0, 17, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        bar.setSize (c.width, 26);
        EXPECT_EQ (undo().getBounds(), juce::Rectangle<int> (3, 3, c.undoW, 20));
        EXPECT_EQ (redo().getBounds(), juce::Rectangle<int> (c.redoX, 3, c.redoW, 20));
        EXPECT_EQ (bar.dividerPosition(), c.divider);
        EXPECT_EQ (slotA().getBounds(), juce::Rectangle<int> (c.aX, 3, c.aW, 20));
        EXPECT_EQ (slotB().getBounds(), juce::Rectangle<int> (c.bX, 3, c.bW, 20));
        EXPECT_EQ (copy().getBounds(), juce::Rectangle<int> (c.copyX, 3, c.copyW, 20));
    }
}

TEST_F (HistoryBar, TextsAndTooltips)
{
    EXPECT_EQ (undo().getButtonText(), "UNDO");
    EXPECT_EQ (redo().getButtonText(), "REDO");
    EXPECT_EQ (slotA().getButtonText(), "A");
    EXPECT_EQ (slotB().getButtonText(), "B");
    EXPECT_EQ (undo().getTooltip(), "Undo the last change (Cmd/Ctrl+Z)");
    EXPECT_EQ (redo().getTooltip(), "Redo (Cmd/Ctrl+Shift+Z)");
    EXPECT_EQ (slotA().getTooltip(), "Compare: settings A");
    EXPECT_EQ (slotB().getTooltip(), "Compare: settings B");
    EXPECT_EQ (copy().getTooltip(), "Copy the settings you hear now into the other slot");
}

TEST_F (HistoryBar, StatesFollowUndoRedoSlotsAndCopy)
{
    struct Step
    {
        const char* what;
        std::function<void (HistoryBar&)> act;
        bool undoOn, redoOn, aOn, bOn;
        const char* copyText;
    };
    // Each step continues from the state the one before left. Only the commit needs a poll of the
    // bar; the click handlers refresh it themselves.
    const std::vector<Step> steps {
        { "fresh", [] (HistoryBar&) {}, false, false, true, false, "A>B" },
        { "a commit by the history's own timer", [] (HistoryBar& t) { t.editAndCommit (0.9f); t.bar.timerCallback(); }, true, false, true, false, "A>B" },
        { "UNDO", [] (HistoryBar& t) { t.undo().onClick(); }, false, true, true, false, "A>B" },
        { "REDO", [] (HistoryBar& t) { t.redo().onClick(); }, true, false, true, false, "A>B" },
        { "B", [] (HistoryBar& t) { t.slotB().onClick(); }, true, false, false, true, "B>A" },
        { "copy", [] (HistoryBar& t) { t.copy().onClick(); }, true, false, false, true, "B>A" },
        { "A", [] (HistoryBar& t) { t.slotA().onClick(); }, true, false, true, false, "A>B" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act (*this);
        EXPECT_EQ (undo().isEnabled(), step.undoOn);
        EXPECT_EQ (redo().isEnabled(), step.redoOn);
        EXPECT_EQ (slotA().getToggleState(), step.aOn);
        EXPECT_EQ (slotB().getToggleState(), step.bOn);
        EXPECT_EQ (copy().getButtonText(), step.copyText);
    }
}

TEST_F (HistoryBar, PollsWithoutTakingTheHistorysOneCallback)
{
    EXPECT_FALSE (history.onChange);

    int calls = 0;
    // onChange holds a single function, so a bar that set it would push this one out and could
    // leave a dangling one behind when destroyed.
    history.onChange = [&calls] { ++calls; };
    {
        dv::BriselHistoryBar another (history);
        another.timerCallback();
    }
    editAndCommit (0.3f); // the bar that went first left the slot alone: nothing dangles
    EXPECT_EQ (calls, 1);
}

TEST_F (HistoryBar, ClicksOnASlotButtonDoNotToggleIt)
{
    bar.setSize (214, 26);
    slotB().onClick();
    slotB().onClick();
    EXPECT_TRUE (slotB().getToggleState());
    EXPECT_EQ (history.getCurrentSlot(), 1);
}

TEST_F (HistoryBar, Pixels)
{
    bar.setSize (214, 26);
    auto image = snapshot();

    // Background, divider, paper faces; disabled text is the half-transparent soft grey.
    EXPECT_TRUE (colourNear (image.getPixelAt (1, 13), Palette::ink.withAlpha (0.85f), 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (102, 13), Palette::rule, 2));
    EXPECT_TRUE (colourNear (faceOf (undo(), image), Palette::paper, 2));
    EXPECT_TRUE (colourNear (faceOf (slotA(), image), Palette::accent, 2));
    EXPECT_GT (testsupport::darkestChannel (image, undo().getBounds().reduced (3)), 0x90);

    editAndCommit (0.2f);
    bar.timerCallback();
    slotB().onClick();
    image = snapshot();
    EXPECT_TRUE (colourNear (faceOf (slotB(), image), Palette::accent, 2));
    EXPECT_TRUE (colourNear (faceOf (slotA(), image), Palette::paper, 2));
    // Undo is enabled now, so its text has gone from pale grey, above 0x90, to dark.
    EXPECT_LT (testsupport::darkestChannel (image, undo().getBounds().reduced (3)), 0x50);
    EXPECT_LT (testsupport::darkestChannel (image, slotB().getBounds().reduced (3)), 0x30); // dark text on the accent face
}

TEST (HistoryBarLook, DownAndHighlightedFaces)
{
    dv::BriselHistoryBar::Look look;
    juce::TextButton b ("X");
    b.setSize (40, 20);

    const auto face = [&] (bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        // The empty colour argument shows that the face colour comes from the look itself. No text
        // is drawn, so the centre pixel is pure face.
        look.drawButtonBackground (g, b, {}, highlighted, down);
        return image.getPixelAt (20, 10);
    };

    EXPECT_EQ (face (false, true).getARGB(), 0xffe7eaedu);
    EXPECT_EQ (face (true, false).getARGB(), Palette::chromeHi.getARGB());
    EXPECT_EQ (face (false, false).getARGB(), Palette::paper.getARGB());
}

} // namespace
