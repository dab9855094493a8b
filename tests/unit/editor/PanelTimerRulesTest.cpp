/*
 * Tests the rules behind the panel's timer and shortcuts as plain functions, with no editor or
 * running timer. Counters and the last signature belong to the caller and are changed in place by
 * each call, so a loop of calls stands for a run of ticks. The signature tells whether the sound
 * changed, and the debounce turns its changes into a single render once they stop. The history
 * tests use a whole processor, because a key has to move a real parameter.
 */
#include "editor/HistoryKeys.h"
#include "editor/LinkStatusLine.h"
#include "editor/SoundSignature.h"
#include "editor/StatusLine.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

namespace
{

// The host-notifying setter takes values from 0 to 1, so a plain value such as -6 dB is first
// converted through the parameter's own range.
void setPlain (tb::TambrelProcessor& p, const juce::String& id, float plain)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

TEST (SoundSignature, FollowsTheSoundButNotThePattern)
{
    struct Case
    {
        const char* id;
        float plain;
        bool changes;
    };
    // Pattern parameters must leave the signature equal, or editing steps would render the preview
    // again for nothing. A row marked true needs a value other than the parameter's default, or
    // nothing would change.
    const std::vector<Case> cases {
        { "step3", 2.0f, false },     { "seq_len", 12.0f, false }, { "seq_rate", 2.0f, false },
        { "seq_swing", 0.3f, false }, { "seq_human", 0.5f, false }, { "seq_on", 0.0f, false },
        { "key", 7.0f, true },         { "link", 1.0f, true },       { "out_gain", -6.0f, true },
        { "pitch_amt", 40.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // A new processor for each row, so that one change can't hide or cause the next.
        tb::TambrelProcessor processor;
        const tb::SoundSignature signature (processor.parameters);
        const auto before = signature.compute ({});
        setPlain (processor, c.id, c.plain);
        EXPECT_EQ (signature.compute ({}) != before, c.changes);
    }
}

TEST (SoundSignature, TheSampleNameEntersAsJuceHashes)
{
    tb::TambrelProcessor processor;
    const tb::SoundSignature signature (processor.parameters);
    const auto none = signature.compute ({});
    // The name's 64-bit hash is XORed onto the value for the parameters alone; the cast keeps the
    // bits of JUCE's signed result.
    EXPECT_EQ (signature.compute ("Big Kick"), none ^ (std::uint64_t) juce::String ("Big Kick").hashCode64());
    EXPECT_NE (signature.compute ("Big Kick"), signature.compute ("Big Kick 2"));
}

// One letter per tick: c = the signature changes on this tick, . = it stays. Each tick must give the
// matching letter: R = the preview is rendered, - = not.
TEST (PreviewDebounce, RendersOnTheThirdQuietTick)
{
    const std::vector<std::pair<const char*, const char*>> cases {
        { "c....", "--R--" },
        { "cc....", "---R--" },
        { "cccccccc", "--------" },
        { "c.c....", "----R--" },
        { "c..c...", "--R--R-" },
        { ".....", "-----" },
    };

    for (const auto& [ticks, renders] : cases)
    {
        SCOPED_TRACE (ticks);
        // Equal signatures and a countdown of 0 are the resting state, which is why a row without
        // changes never renders.
        std::uint64_t last = 1, signature = 1;
        int countdown = 0;
        for (size_t i = 0; ticks[i] != 0; ++i)
        {
            if (ticks[i] == 'c')
                ++signature;
            // The call updates last and countdown itself. For "c.c....", tick 0 sets the countdown
            // to 2, tick 1 lowers it to 1, the change on tick 2 sets it back to 2, and it reaches
            // 0 on tick 4, which renders.
            EXPECT_EQ (tb::previewDue (signature, last, countdown), renders[i] == 'R') << "tick " << i;
        }
    }
}

TEST (StatusLine, AMessageHoldsFortyTicksThenHelpTakesOver)
{
    int hold = tb::statusHoldTicks;
    // Makes 39 calls, which lower the hold from 40 to 1. The next call brings it to 0 and is the
    // first to give the help.
    for (int tick = 1; tick < tb::statusHoldTicks; ++tick)
        ASSERT_EQ (tb::statusLineText (hold, "Saved.", "Knob help"), "Saved.") << tick;

    EXPECT_EQ (tb::statusLineText (hold, "Saved.", "Knob help"), "Knob help");
    EXPECT_EQ (tb::statusLineText (hold, "Saved.", {}), "Saved.");
    // Further calls leave the hold at 0 and don't take it below.
    EXPECT_EQ (hold, 0);
}

TEST (StatusLine, HoverHelpComesFromTheNearestParentInsideThePanel)
{
    juce::Component panel, section, knob, caption, outside;
    // addChildComponent leaves the children invisible, which is fine because the lookup goes by
    // parents alone.
    panel.addChildComponent (section);
    section.addChildComponent (knob);
    knob.addChildComponent (caption);
    panel.getProperties().set ("help", "panel");
    knob.getProperties().set ("help", "knob");
    outside.getProperties().set ("help", "outside");

    EXPECT_EQ (tb::hoverHelp (panel, &caption), "knob");
    EXPECT_EQ (tb::hoverHelp (panel, &knob), "knob");
    // The section has no help and its parent is the panel, where the search ends without using the
    // panel's own text.
    EXPECT_EQ (tb::hoverHelp (panel, &section), "");
    EXPECT_EQ (tb::hoverHelp (panel, &panel), "");
    // A component that has help but doesn't lie under the panel gives nothing, and neither does a
    // null pointer.
    EXPECT_EQ (tb::hoverHelp (panel, &outside), "");
    EXPECT_EQ (tb::hoverHelp (panel, nullptr), "");
}

TEST (LinkStatusLine, Texts)
{
    const auto peers = [] (std::initializer_list<const char*> names)
    {
        std::vector<dv::LinkPeer> list;
        for (auto* n : names)
            list.push_back ({ n, true });
        return list;
    };

    struct Case
    {
        std::vector<dv::LinkPeer> peers;
        int key, scale;
        const char* text;
    };
    // Key 1 is C#, 9 is A and 11 is B. A key of -1 drops the scale as well, even a valid one. An
    // index past the names gives an empty name but keeps the spaces around it, as 12 and 5 show.
    // Repeated peers collapse in order of first appearance, and case counts: "Bass" and "bass"
    // both stay.
    const std::vector<Case> cases {
        { {}, -1, -1, "QUIBEL LINK  -  no other Quibel plugins in this session" },
        { {}, 9, 0, "QUIBEL LINK  A Minor  -  no other Quibel plugins in this session" },
        { peers ({ "Bass", "Pad" }), 1, 3, "QUIBEL LINK  C# Major Pent  -  Bass, Pad" },
        { peers ({ "Bass", "Pad", "Bass", "bass" }), -1, 0, "QUIBEL LINK  -  Bass, Pad, bass" },
        { {}, 11, -1, "QUIBEL LINK  B   -  no other Quibel plugins in this session" },
        { {}, 12, 5, "QUIBEL LINK     -  no other Quibel plugins in this session" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tb::linkStatusText (c.peers, c.key, c.scale), c.text);
}

TEST (HistoryKeys, UndoAndRedoShortcuts)
{
    using Mods = juce::ModifierKeys;
    const int ctrl = Mods::ctrlModifier, shift = Mods::shiftModifier, alt = Mods::altModifier;

    // "pitch_amt" goes 20, 30, 40 in three committed steps, then one undo: 30 with both stacks
    // holding a step. An undo key gives 20, a redo key 40, any other key leaves 30.
    struct Case
    {
        int key, mods;
        bool handled;
        float valueAfter;
    };
    // Letter case makes no difference, but the modifiers must match exactly: an extra Alt, or
    // Shift on Y, leaves the key unhandled.
    const std::vector<Case> cases {
        { 'z', ctrl, true, 20.0f },          { 'Z', ctrl, true, 20.0f },    { 'z', ctrl | shift, true, 40.0f },
        { 'y', ctrl, true, 40.0f },          { 'Y', ctrl, true, 40.0f },    { 'y', ctrl | shift, false, 30.0f },
        { 'z', 0, false, 30.0f },            { 'z', ctrl | alt, false, 30.0f }, { 'x', ctrl, false, 30.0f },
        { 'z', shift, false, 30.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::KeyPress (c.key, c.mods, 0).getTextDescription().toStdString());
        tb::TambrelProcessor processor;
        for (float v : { 20.0f, 30.0f, 40.0f })
        {
            setPlain (processor, "pitch_amt", v);
            // Committing after each value makes three separate steps; one commit at the end would
            // fold them into a single one.
            processor.history.commitIfChanged();
        }
        processor.history.undo();

        EXPECT_EQ (tb::handleHistoryKey (processor.history, juce::KeyPress (c.key, c.mods, 0)), c.handled);
        auto* pitch = processor.parameters.getParameter ("pitch_amt");
        EXPECT_NEAR (pitch->convertFrom0to1 (pitch->getValue()), c.valueAfter, 1e-3f);
    }
}

TEST (HistoryKeys, UndoOnAnEmptyStackChangesNothingAndIsStillHandled)
{
    tb::TambrelProcessor processor;
    const auto before = processor.history.snapshot();
    // Reported as handled though there is nothing to undo, so the key doesn't travel on to the
    // host.
    EXPECT_TRUE (tb::handleHistoryKey (processor.history, juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (processor.history.snapshot(), before);
    // An undo that did nothing must not leave a redo step behind.
    EXPECT_TRUE (processor.history.redoSteps().empty());
}

} // namespace
