#include "processor/TambrelProcessor.h"
#include "shared/BriselHistory.h"
#include "support/BareProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// The smallest processor the history can watch: three continuous knobs from 0 to 1.
class ThreeKnobs : public testsupport::BareProcessor
{
public:
    ThreeKnobs()
    {
        for (int i = 0; i < 3; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID { "knob" + juce::String (i), 1 },
                                                         "Knob " + juce::String (i), juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    }
};

class History : public ::testing::Test
{
protected:
    void SetUp() override { history.onChange = [this] { ++changes; }; }

    juce::AudioProcessorParameter& knob (int i) { return *processor.getParameters()[i]; }
    float value (int i) { return knob (i).getValue(); }
    void edit (int i, float v) { knob (i).setValueNotifyingHost (v); }
    void tick (int n = 1)
    {
        while (--n >= 0)
            history.timerCallback();
    }
    void settle() { tick (dv::BriselHistory::settleCount); }
    size_t undoDepth() const { return history.undoSteps().size(); }
    size_t redoDepth() const { return history.redoSteps().size(); }

    ThreeKnobs processor;
    dv::BriselHistory history { processor };
    int changes = 0;
};

// Event scripts, one letter per event: e = edit knob 0 to a new value, r = put knob 0 back to where
// the last commit left it, b / n = begin / end a gesture, t = one 100 ms tick. After each event the
// undo depth must be the digit at the same place.
struct SettleCase
{
    const char* what;
    const char* events;
    const char* depths;
};

TEST_F (History, SettleRuleTickByTick)
{
    const std::vector<SettleCase> cases {
        { "an edit commits on the third tick", "etttt", "00011" },
        { "edits one tick apart merge", "etettt", "000001" },
        { "edits four ticks apart are two steps", "ettttettt", "000111112" },
        { "a drag commits on the third tick after release", "betetttnttt", "00000000001" },
        { "an open gesture holds the count", "betttttttt", "0000000000" },
        { "a gesture event restarts the count", "ettbntttt", "000000011" },
        { "an end without a start is harmless", "nettt", "00001" },
        { "an edit put back before it settles is no step", "erttt", "00000" },
        { "nothing pending, nothing committed", "tttttt", "000000" },
    };

    float next = 0.1f; // every edit sets a value not seen before
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_EQ (std::strlen (c.events), std::strlen (c.depths));
        history.resetHistory(); // also closes a gesture the last case left open
        const float committedValue = value (0);

        for (size_t i = 0; c.events[i] != 0; ++i)
        {
            switch (c.events[i])
            {
                case 'e': edit (0, next); next += 0.01f; break;
                case 'r': edit (0, committedValue); break;
                case 'b': knob (0).beginChangeGesture(); break;
                case 'n': knob (0).endChangeGesture(); break;
                default: tick(); break;
            }
            EXPECT_EQ (undoDepth(), (size_t) (c.depths[i] - '0')) << "after event " << i;
        }
    }
}

TEST_F (History, ResetClearsAGestureThatNeverEnded)
{
    knob (1).beginChangeGesture(); // an editor destroyed mid-drag: the end never comes
    edit (1, 0.9f);
    tick (10);
    EXPECT_EQ (undoDepth(), 0u);

    history.requestReset();
    tick();
    edit (1, 0.2f);
    settle();
    EXPECT_EQ (undoDepth(), 1u);
    knob (1).endChangeGesture(); // late end: the count stays at zero, later edits still commit

    edit (1, 0.3f);
    settle();
    EXPECT_EQ (undoDepth(), 2u);
}

TEST_F (History, UndoAndRedo)
{
    for (float v : { 0.1f, 0.2f, 0.3f })
    {
        edit (0, v);
        settle();
    }
    ASSERT_EQ (undoDepth(), 3u);

    changes = 0;
    history.undo();
    history.undo();
    EXPECT_FLOAT_EQ (value (0), 0.1f);
    EXPECT_EQ (redoDepth(), 2u);
    history.redo();
    EXPECT_FLOAT_EQ (value (0), 0.2f);
    EXPECT_EQ (changes, 3);

    // The history's own writes are not edits: nothing becomes pending.
    tick (5);
    EXPECT_EQ (undoDepth(), 2u);
    EXPECT_EQ (redoDepth(), 1u);

    // A fresh edit leaves nothing to redo.
    edit (2, 0.7f);
    settle();
    EXPECT_EQ (redoDepth(), 0u);

    // Undo with an edit still pending commits it first, so undo lands just before that edit.
    edit (1, 0.8f);
    history.undo();
    EXPECT_FLOAT_EQ (value (1), 0.5f);
    EXPECT_FLOAT_EQ (value (2), 0.7f);
    history.redo();
    EXPECT_FLOAT_EQ (value (1), 0.8f);
}

TEST_F (History, UndoOnEmptyStackChangesNothing)
{
    edit (0, 0.3f);
    knob (0).beginChangeGesture(); // pending under an open gesture is not committed by undo
    history.undo();
    history.redo();
    knob (0).endChangeGesture();
    EXPECT_EQ (changes, 0);
    EXPECT_FLOAT_EQ (value (0), 0.3f);
}

TEST_F (History, StacksKeepTheNewestHundred)
{
    for (int i = 1; i <= 101; ++i)
    {
        edit (0, (float) i / 1000.0f);
        history.commitIfChanged();
    }
    EXPECT_EQ (undoDepth(), 100u);

    for (int i = 0; i < 150; ++i)
        history.undo();
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_EQ (redoDepth(), 100u);
    EXPECT_FLOAT_EQ (value (0), 0.001f); // the start value 0.5 is gone for good
}

TEST_F (History, AutomationBecomesTheBaselineSilently)
{
    edit (0, 0.2f);
    settle();
    ASSERT_EQ (undoDepth(), 1u);

    std::thread host ([this]
    {
        knob (1).beginChangeGesture(); // gestures from other threads are ignored
        for (int i = 0; i < 100; ++i)
            knob (1).setValueNotifyingHost ((float) i / 100.0f);
    });
    host.join();
    changes = 0;
    tick (10);
    EXPECT_EQ (undoDepth(), 1u);
    EXPECT_EQ (changes, 0);

    // An edit after the automation undoes back to a state that holds the automated value.
    edit (2, 0.9f);
    settle();
    history.undo();
    EXPECT_FLOAT_EQ (value (2), 0.5f);
    EXPECT_FLOAT_EQ (value (1), 0.99f);
    EXPECT_FLOAT_EQ (value (0), 0.2f);
    knob (1).endChangeGesture();
}

TEST_F (History, UndoWritesOnlyChangedParametersAsCompleteGestures)
{
    edit (0, 0.1f);
    edit (2, 0.9f);
    settle();

    testsupport::HostView host (processor);
    history.undo();
    EXPECT_EQ (host.begins, 2);
    EXPECT_EQ (host.ends, 2);
    EXPECT_EQ (host.changes, 2);
    EXPECT_FLOAT_EQ (value (0), 0.5f);
    EXPECT_FLOAT_EQ (value (2), 0.5f);
}

TEST_F (History, SlotSelectionIsClamped)
{
    struct Case
    {
        int index;
        int slot;
    };
    const std::vector<Case> cases { { 1, 1 }, { -1, 0 }, { 5, 1 }, { 0, 0 }, { 0, 0 }, { 1, 1 }, { 1, 1 } };

    for (const auto& c : cases)
    {
        const int before = history.getCurrentSlot();
        changes = 0;
        history.selectSlot (c.index);
        EXPECT_EQ (history.getCurrentSlot(), c.slot) << c.index;
        EXPECT_EQ (changes, before == c.slot ? 0 : 1) << c.index;
    }
}

TEST_F (History, CompareSlots)
{
    edit (0, 0.2f);
    settle();

    // Switching to the empty slot B keeps the sound; A keeps what was heard.
    history.selectSlot (1);
    EXPECT_FLOAT_EQ (value (0), 0.2f);
    EXPECT_EQ (undoDepth(), 1u);

    // B is edited; going back to A applies it as one undo step.
    edit (0, 0.7f);
    history.selectSlot (0); // commits the pending edit first
    EXPECT_FLOAT_EQ (value (0), 0.2f);
    EXPECT_EQ (undoDepth(), 3u);
    EXPECT_EQ (redoDepth(), 0u);

    history.selectSlot (1);
    EXPECT_FLOAT_EQ (value (0), 0.7f);
    EXPECT_EQ (undoDepth(), 4u);

    // A slot that sounds like the baseline applies nothing and adds no step.
    history.copyToOtherSlot(); // B in use: writes A
    testsupport::HostView host (processor);
    history.selectSlot (0);
    EXPECT_EQ (host.changes, 0);
    EXPECT_EQ (undoDepth(), 4u);
    ASSERT_FALSE (history.compareSlots()[0].empty());
    EXPECT_FLOAT_EQ (history.compareSlots()[0][0], 0.7f);

    // A reset empties stacks and slots but keeps the slot in use.
    history.selectSlot (1);
    history.resetHistory();
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_EQ (redoDepth(), 0u);
    EXPECT_EQ (history.getCurrentSlot(), 1);
    ASSERT_EQ (history.compareSlots().size(), 2u);
    EXPECT_TRUE (history.compareSlots()[0].empty());
    EXPECT_TRUE (history.compareSlots()[1].empty());
}

TEST (HistoryInProcessor, ConstructedOffTheMessageThreadResetsOnTheNextTick)
{
    std::unique_ptr<tb::TambrelProcessor> offThread;
    std::thread host ([&offThread] { offThread = std::make_unique<tb::TambrelProcessor>(); });
    host.join();
    tb::TambrelProcessor onThread;

    for (auto* processor : { offThread.get(), &onThread })
    {
        processor->history.copyToOtherSlot();
        processor->history.timerCallback();
    }

    EXPECT_TRUE (offThread->history.compareSlots()[1].empty());
    EXPECT_FALSE (onThread.history.compareSlots()[1].empty());
}

} // namespace
