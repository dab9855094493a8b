/*
 * Opens the editor on a processor and checks the panel from the window inwards: scaling, the set
 * and placement of controls, gestures and undo, texts, and painted pixels. Parameter ids tie it
 * together, leading from the parameter table to a control on the panel and on to the value in the
 * processor. Input is synthetic: mouse events go straight to a slider and some buttons have
 * onClick called, so the message loop runs only where JUCE may post the work. Tests that need a
 * panel open their own editor, so no change carries over. Positions are in the panel's 1240 x 916
 * units, whatever the window's scale.
 */
#include "editor/ParamControls.h"
#include "editor/TambrelContent.h"
#include "support/BareProcessor.h"
#include "support/OpenEditor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using testsupport::OpenEditor;

// Reads the horizontal factor only, which is enough for a transform that scales both axes alike.
float scaleOf (const juce::Component& c)
{
    return c.getTransform().mat00;
}

TEST (EditorWindow, OpensAtEightyFivePercentAndScalesAsAWhole)
{
    OpenEditor open;
    auto& editor = *open.editor;
    // 85 % of 1240 x 916 is 1054 x 778.6, and the height loses its fraction.
    EXPECT_EQ (editor.getWidth(), 1054);
    EXPECT_EQ (editor.getHeight(), 778);
    EXPECT_NEAR (scaleOf (open.panel()), 0.85f, 1e-6f);
    // getBounds leaves the transform out, so the panel keeps its design size while the window
    // around it shrinks or grows. Layout and painting can therefore use one set of coordinates.
    EXPECT_EQ (open.panel().getBounds(), juce::Rectangle<int> (0, 0, 1240, 916));
    EXPECT_TRUE (editor.isResizable());

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1240.0 / 916.0);
    // The limits are 0.6 and 2 times the design size; 0.6 x 916 = 549.6 becomes 549.
    EXPECT_EQ (constrainer->getMinimumWidth(), 744);
    EXPECT_EQ (constrainer->getMinimumHeight(), 549);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2480);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1832);

    struct SizeCase { int w, h; float scale; };
    // The smaller of the two ratios decides, so the whole panel stays visible: 1600 x 900 gives
    // 900 / 916, not 1600 / 1240. A height that has merely lost its fraction must not count as
    // smaller: 549 / 916 is 0.5993, yet 744 x 549 has to give 0.6.
    const SizeCase sizes[] = {
        { 744, 549, 0.6f }, { 2480, 1832, 2.0f }, { 1240, 916, 1.0f },
        { 2000, 916, 1.0f },   // a window manager ignoring the ratio: the height decides
        { 744, 1832, 0.6f },
        { 1600, 900, 900.0f / 916.0f },
    };
    for (const auto& s : sizes)
    {
        editor.setSize (s.w, s.h);
        EXPECT_NEAR (scaleOf (open.panel()), s.scale, 1e-6f) << s.w << " x " << s.h;
        EXPECT_EQ (open.panel().getBounds(), juce::Rectangle<int> (0, 0, 1240, 916));
    }
}

// A scale of 0 would make a matrix without an inverse, and JUCE needs the inverse to map mouse
// positions into the panel. An empty window therefore leaves the 0.85 it opened with in place.
TEST (EditorWindow, AZeroSizedWindowKeepsAUsableTransform)
{
    OpenEditor open;
    open.editor->setSize (0, 0);
    EXPECT_FALSE (open.panel().getTransform().isSingularity());
    EXPECT_NEAR (scaleOf (open.panel()), 0.85f, 1e-6f);
    // One side of 0 is enough to make the smaller ratio 0, even though the width alone would give
    // 1.
    open.editor->setSize (1240, 0);
    EXPECT_FALSE (open.panel().getTransform().isSingularity());
}

// The scale sits on the panel's transform, so a component added directly to the editor would keep
// its size while all else scales. The resizer in the corner is the one exception.
TEST (EditorWindow, PanelIsTheOnlyChildBesideTheCornerResizer)
{
    OpenEditor open;
    auto& editor = *open.editor;
    int others = 0;
    for (auto* child : editor.getChildren())
        if (child != &open.panel() && dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
            ++others;
    EXPECT_EQ (others, 0);
    EXPECT_EQ (open.panel().getParentComponent(), &editor);
}

// Searches the id map backwards, by control. A control the map doesn't hold gives an empty string,
// which then shows up as a mismatch in the list of ids.
juce::String idOf (const tb::TambrelContent& panel, const juce::Component* control)
{
    for (const auto& [id, c] : panel.controlsById)
        if (c == control)
            return id;
    return {};
}

TEST (MainPanel, OneControlPerNamedParameterInTableOrder)
{
    OpenEditor open;
    auto& panel = open.panel();

    // Builds the expected order from the table itself: rows of the "steps" group have no control
    // here, and the two sequencer ids are taken out of their place and put last. A new table row
    // thus changes this list, and the count of 59 has to be updated with it.
    juce::StringArray expected;
    for (const auto& row : tb::parameterSpecs())
        if (row.group != "steps" && row.id != "seq_rate" && row.id != "seq_on")
            expected.add (row.id);
    expected.add ("seq_rate");
    expected.add ("seq_on");
    ASSERT_EQ (expected.size(), 59);

    juce::StringArray made;
    for (const auto& control : panel.controls)
        made.add (idOf (panel, control.get()));
    EXPECT_EQ (made, expected);
    // Together with the list above this rules out duplicates: a second control under a used id
    // would leave the map one entry short.
    EXPECT_EQ (panel.controlsById.size(), 59u);

    // Every control is on the panel, placed and inside it: the layout names them all.
    for (const auto& id : expected)
    {
        auto* control = panel.findControl (id);
        ASSERT_NE (control, nullptr) << id;
        EXPECT_EQ (control->getParentComponent(), &panel) << id;
        EXPECT_FALSE (control->getBounds().isEmpty()) << id;
        EXPECT_TRUE (panel.getLocalBounds().contains (control->getBounds())) << id;
    }
    EXPECT_EQ (panel.findControl ("no_such_id"), nullptr);
    EXPECT_EQ (panel.findControl ("step1"), nullptr);
}

// Sorts each control by its id: named choices and switches must have the matching type, and an id
// in neither set has to be a knob. A new parameter that is not a knob therefore needs an entry in
// one of the sets.
TEST (MainPanel, ControlKindsAndBipolarKnobs)
{
    OpenEditor open;
    auto& panel = open.panel();
    const std::set<juce::String> choices { "key", "octave", "scale", "body_wave", "click_type", "drive_type", "rmb_delay", "rmb_output", "seq_rate" };
    const std::set<juce::String> switches { "link", "track", "drive_sub", "rmb_on", "rmb_tune", "clip", "seq_on" };
    const std::set<juce::String> bipolar { "fine", "smp_pitch", "punch", "eq_low", "eq_mid", "eq_high", "out_gain" };

    std::set<juce::String> bipolarFound;
    for (const auto& [id, control] : panel.controlsById)
    {
        if (choices.count (id) > 0)
            EXPECT_NE (dynamic_cast<tb::ChoiceCtl*> (control), nullptr) << id;
        else if (switches.count (id) > 0)
            EXPECT_NE (dynamic_cast<tb::ToggleCtl*> (control), nullptr) << id;
        else if (auto* knob = dynamic_cast<tb::KnobCtl*> (control))
        {
            if (knob->slider.getProperties().contains ("bipolar"))
                bipolarFound.insert (id);
        }
        else
            ADD_FAILURE() << id << " should be a knob";
    }
    // Comparing whole sets catches both a bipolar knob that lost its mark and an ordinary one that
    // gained it.
    EXPECT_EQ (bipolarFound, bipolar);
}

TEST (MainPanel, ChoiceItemsFollowTheChoiceIndex)
{
    OpenEditor open;
    auto* delay = dynamic_cast<tb::ChoiceCtl*> (open.panel().findControl ("rmb_delay"));
    ASSERT_NE (delay, nullptr);
    EXPECT_EQ (delay->combo.getNumItems(), 6);
    // JUCE keeps item id 0 for "nothing selected", so ids run one ahead of the choice index: index
    // 0 has id 1 and index 5 has id 6.
    EXPECT_EQ (delay->combo.getItemId (0), 1);
    EXPECT_EQ (delay->combo.getItemId (5), 6);

    // The synchronous notification reaches the parameter before the call returns, so its index can
    // be read without running the message loop. Index 2 here is the item with id 3, and the
    // parameter must get 2.
    delay->combo.setSelectedItemIndex (2, juce::sendNotificationSync);
    auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (open.processor.parameters.getParameter ("rmb_delay"));
    ASSERT_NE (parameter, nullptr);
    EXPECT_EQ (parameter->getIndex(), 2);
}

TEST (MainPanel, LockButtonsForTheSixSoundSections)
{
    OpenEditor open;
    auto& panel = open.panel();
    struct LockCase { const char* id; juce::Rectangle<int> bounds; const char* word; };
    // A lock sits 10 units in from its section's right edge and 7 below its top. The body section
    // spans x 16 to 560 from y 254, so its lock ends at 550 and starts at y 261.
    const LockCase locks[] = {
        { "body", { 506, 261, 44, 18 }, "body" },       { "sub", { 694, 261, 44, 18 }, "sub" },
        { "click", { 922, 261, 44, 18 }, "click" },     { "drive", { 282, 443, 44, 18 }, "drive" },
        { "shape", { 570, 443, 44, 18 }, "shape & eq" }, { "rumble", { 1170, 443, 44, 18 }, "rumble" },
    };
    ASSERT_EQ (panel.lockButtons.size(), 6u);
    for (const auto& lock : locks)
    {
        const auto found = panel.lockButtons.find (lock.id);
        ASSERT_NE (found, panel.lockButtons.end()) << lock.id;
        auto& button = *found->second;
        EXPECT_EQ (button.getButtonText(), "LOCK");
        EXPECT_EQ (button.getBounds(), lock.bounds) << lock.id;
        EXPECT_EQ (button.getProperties()["help"].toString(),
                   "Lock: SURPRISE ME leaves the " + juce::String (lock.word) + " settings alone.");
        EXPECT_FALSE (button.getToggleState());
        // triggerClick only posts the click, so the toggle states read in this loop are still the
        // initial ones.
        button.triggerClick();
    }
    // Clicks arrive through the message loop; each toggles only its own button.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    for (const auto& lock : locks)
        EXPECT_TRUE (panel.lockButtons.at (lock.id)->getToggleState()) << lock.id;
}

// Pins the layout in panel units. Controls keep 10 units from the section's sides and 6 between
// rows: in the body section, which starts at (16, 254), the first row begins at x 26 and y 288, is
// 62 high and ends at 350, and the next one begins at 356. A change to one width moves its
// neighbours in the row, so several cases may fail together.
TEST (MainPanel, ControlBounds)
{
    OpenEditor open;
    auto& panel = open.panel();
    struct BoundsCase { const char* id; juce::Rectangle<int> bounds; };
    const BoundsCase cases[] = {
        { "body_wave", { 26, 288, 116, 62 } },    { "body_level", { 148, 288, 96, 62 } },
        { "pitch_bend", { 454, 288, 96, 62 } },   { "phase", { 450, 356, 100, 62 } },
        { "sub_level", { 578, 288, 77, 62 } },    { "sub_fade", { 578, 356, 77, 62 } },
        { "click_type", { 766, 288, 100, 62 } },  { "click_level", { 872, 288, 94, 62 } },
        { "click_decay", { 869, 356, 97, 62 } },  { "smp_level", { 994, 356, 53, 62 } },
        { "smp_decay", { 1159, 356, 53, 62 } },   { "drive_type", { 26, 470, 110, 62 } },
        { "drive_tone", { 237, 470, 89, 62 } },   { "drive_mix", { 26, 538, 89, 62 } },
        { "drive_sub", { 121, 538, 110, 62 } },   { "punch", { 354, 470, 82, 62 } },
        { "eq_high", { 530, 538, 82, 62 } },      { "rmb_on", { 642, 470, 86, 62 } },
        { "rmb_output", { 916, 470, 100, 62 } },  { "rmb_decay", { 1121, 470, 93, 62 } },
        { "rmb_feedback", { 642, 538, 109, 62 } }, { "rmb_release", { 1102, 538, 109, 62 } },
        { "seq_on", { 26, 728, 70, 84 } },        { "seq_rate", { 280, 728, 84, 84 } },
        { "seq_len", { 546, 728, 84, 84 } },      { "seq_human", { 726, 728, 84, 84 } },
        { "key", { 838, 652, 64, 77 } },          { "scale", { 970, 652, 104, 77 } },
        { "track", { 1149, 652, 65, 77 } },       { "fine", { 838, 735, 61, 77 } },
        { "clip", { 1030, 735, 56, 77 } },        { "out_gain", { 1153, 735, 61, 77 } },
    };
    for (const auto& c : cases)
    {
        auto* control = panel.findControl (c.id);
        ASSERT_NE (control, nullptr) << c.id;
        EXPECT_EQ (control->getBounds(), c.bounds) << c.id;
    }

    const std::pair<juce::Component*, juce::Rectangle<int>> others[] = {
        { &panel.prevPresetButton, { 200, 16, 30, 32 } }, { &panel.presetButton, { 232, 16, 232, 32 } },
        { &panel.nextPresetButton, { 466, 16, 30, 32 } }, { &panel.surpriseButton, { 504, 16, 118, 32 } },
        { &panel.hitButton, { 628, 16, 58, 32 } },        { &panel.describeBox, { 696, 16, 250, 32 } },
        { &panel.makeButton, { 950, 16, 76, 32 } },       { &panel.linkLabel, { 1034, 38, 190, 18 } },
        { &panel.playButton, { 102, 749, 70, 28 } },      { &panel.patternButton, { 178, 749, 96, 28 } },
        { &panel.statusLabel, { 20, 892, 1200, 20 } },
    };
    for (const auto& [component, bounds] : others)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();

    // Sections stand 8 units apart and fill x 16 to 1224: the first ends at 16 + 544 = 560 and the
    // second starts at 568. The comparison goes by index, so the order in the panel's list matters
    // too.
    const juce::Rectangle<int> sections[] = { { 16, 254, 544, 174 }, { 568, 254, 180, 174 }, { 756, 254, 220, 174 },
                                              { 984, 254, 240, 174 }, { 16, 436, 320, 174 }, { 344, 436, 280, 174 },
                                              { 632, 436, 592, 174 }, { 16, 618, 804, 204 }, { 828, 618, 396, 204 } };
    ASSERT_EQ (panel.sections.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ (panel.sections[i].bounds, sections[i]) << panel.sections[i].title;
}

// The caption takes the bottom 14 units of a control and the widget gets the rest. In a control 62
// high that leaves 48, where a combo box of 26 is centred at y (48 - 26) / 2 = 11.
TEST (MainPanel, WidgetsInsideTheirControls)
{
    OpenEditor open;
    auto& panel = open.panel();
    auto* decay = dynamic_cast<tb::KnobCtl*> (panel.findControl ("decay"));
    auto* wave = dynamic_cast<tb::ChoiceCtl*> (panel.findControl ("body_wave"));
    ASSERT_TRUE (decay != nullptr && wave != nullptr);
    EXPECT_EQ (decay->slider.getBounds(), juce::Rectangle<int> (0, 0, 100, 48));
    EXPECT_EQ (decay->label.getBounds(), juce::Rectangle<int> (0, 48, 100, 14));
    EXPECT_EQ (wave->combo.getBounds(), juce::Rectangle<int> (0, 11, 116, 26));
    EXPECT_EQ (wave->label.getBounds(), juce::Rectangle<int> (0, 48, 116, 14));

    struct ToggleCase { const char* id; int y; };
    // Toggles keep a height of 28 and are centred above the caption: drive_sub is 62 high, giving
    // (48 - 28) / 2 = 10, and seq_on is 84 high, giving (70 - 28) / 2 = 21.
    for (const auto& t : { ToggleCase { "drive_sub", 10 }, ToggleCase { "link", 17 }, ToggleCase { "seq_on", 21 } })
    {
        auto* toggle = dynamic_cast<tb::ToggleCtl*> (panel.findControl (t.id));
        ASSERT_NE (toggle, nullptr) << t.id;
        EXPECT_EQ (toggle->button.getY(), t.y) << t.id;
        EXPECT_EQ (toggle->button.getHeight(), 28) << t.id;
    }

    // A knob of 14 units or less is all caption.
    decay->setSize (40, 12);
    EXPECT_EQ (decay->label.getBounds(), juce::Rectangle<int> (0, 0, 40, 12));
    EXPECT_EQ (decay->slider.getHeight(), 0);
}

// Makes an event at the target's centre with the target as both receiver and originator. Press and
// current position are the same and the dragged flag is false, so it stands for a click, not a
// drag.
juce::MouseEvent mouseEventOn (juce::Component& target, juce::ModifierKeys mods, int clicks)
{
    const auto centre = target.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, now, centre, now, clicks, false };
}

// Both ways of resetting, double-click and Alt-click, must reach the host as one begin and one end
// around the change. A missing end would leave the host believing the knob is still held.
TEST (MainPanel, KnobsResetToTheirDefaultsAsOneGesture)
{
    OpenEditor open;
    testsupport::HostView host (open.processor);
    for (const char* id : { "decay", "fine", "eq_mid", "ceiling", "seq_len" })
    {
        const auto* row = tb::findParamSpec (id);
        auto* knob = dynamic_cast<tb::KnobCtl*> (open.panel().findControl (id));
        ASSERT_TRUE (row != nullptr && knob != nullptr) << id;
        auto* parameter = open.processor.parameters.getParameter (id);

        for (const bool altClick : { false, true })
        {
            // Moves the value away from its default first, as a reset from the default itself
            // would prove nothing. This takes a normalised 0 to 1 value, while
            // getRawParameterValue further down returns the parameter's own units, the same as the
            // table's default.
            parameter->setValueNotifyingHost (0.9f);
            const auto beginsBefore = host.begins, endsBefore = host.ends;
            if (altClick)
                knob->slider.mouseDown (mouseEventOn (knob->slider, juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier, 1));
            else
                knob->slider.mouseDoubleClick (mouseEventOn (knob->slider, juce::ModifierKeys::leftButtonModifier, 2));
            EXPECT_NEAR (open.processor.parameters.getRawParameterValue (id)->load(), row->defaultValue, 1e-3f) << id << altClick;
            EXPECT_EQ (host.begins, beginsBefore + 1) << id;
            EXPECT_EQ (host.ends, endsBefore + 1) << id;
        }
    }
    // The loop compares with the table, so it would follow a changed default; this fixed number
    // would not.
    EXPECT_NEAR (open.processor.parameters.getRawParameterValue ("decay")->load(), 450.0f, 1e-3f);
}

// A drag of the knob's slider from its centre to dy pixels above it.
void dragKnob (tb::KnobCtl& knob, float dy, bool release)
{
    auto& slider = knob.slider;
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto at = [&] (juce::Point<float> position, juce::ModifierKeys mods, bool dragged) {
        // Each event carries the centre as its press position, so the drag distance is measured
        // from there.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &slider, &slider, now, centre, now, 1, dragged);
    };
    const auto end = centre.translated (0.0f, -dy);
    slider.mouseDown (at (centre, juce::ModifierKeys::leftButtonModifier, false));
    slider.mouseDrag (at (end, juce::ModifierKeys::leftButtonModifier, true));
    if (release)
        slider.mouseUp (at (end, juce::ModifierKeys(), true));
}

// A host can close its window while a knob is held: the gesture must not stay open for ever,
// or the history would hold every later edit as pending and undo would stop.
TEST (MainPanel, ClosingTheEditorMidDragEndsTheGestureAndUndoGoesOn)
{
    OpenEditor open;
    testsupport::HostView host (open.processor);
    auto& history = open.processor.history;
    const auto raw = [&open] (const char* id) { return open.processor.parameters.getRawParameterValue (id)->load(); };
    // Calls the history's timer by hand instead of waiting for it, settleCount + 1 times in all
    // because the loop includes both 0 and settleCount.
    const auto settle = [&history] {
        for (int tick = 0; tick <= dv::BriselHistory::settleCount; ++tick)
            history.timerCallback();
    };

    dragKnob (*dynamic_cast<tb::KnobCtl*> (open.panel().findControl ("decay")), 40.0f, false);
    EXPECT_GT (raw ("decay"), 450.0f);
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 0);

    // Destroying the editor while the knob is held must send the end that the missing mouseUp
    // would have sent. It has to happen before settle, since the history treats edits as pending
    // while a gesture is open.
    open.editor.reset();
    EXPECT_EQ (host.ends, 1);
    settle();

    // createEditor hands its result over to the caller, and reset takes ownership. From here on
    // the panel is a new one, but the processor and its history are the same, with the decay edit
    // still in them.
    open.editor.reset (dynamic_cast<tb::TambrelEditor*> (open.processor.createEditor()));
    const auto before = raw ("pitch_amt");
    dragKnob (*dynamic_cast<tb::KnobCtl*> (open.panel().findControl ("pitch_amt")), 40.0f, true);
    ASSERT_GT (raw ("pitch_amt"), before);
    EXPECT_EQ (host.begins, host.ends);
    settle();

    // One undo takes back the second drag alone. Decay stays above 450, which shows that the
    // interrupted drag was closed as a step of its own and not merged with the later one.
    history.undo();
    EXPECT_FLOAT_EQ (raw ("pitch_amt"), before);
    EXPECT_GT (raw ("decay"), 450.0f);
}

// On Linux a value pop-up without a parent is a window of its own, often behind the host's.
TEST (MainPanel, KnobValuePopUpOpensInsideThePanel)
{
    OpenEditor open;
    auto& panel = open.panel();
    auto* knob = dynamic_cast<tb::KnobCtl*> (panel.findControl ("decay"));
    ASSERT_NE (knob, nullptr);
    // Looks only at the panel's direct children, so a bubble opened as a window on the desktop
    // would not be counted.
    const auto bubbles = [&panel] {
        int n = 0;
        for (auto* child : panel.getChildren())
            n += dynamic_cast<juce::BubbleComponent*> (child) != nullptr ? 1 : 0;
        return n;
    };
    EXPECT_EQ (bubbles(), 0);
    knob->slider.mouseDown (mouseEventOn (knob->slider, juce::ModifierKeys::leftButtonModifier, 1));
    EXPECT_EQ (bubbles(), 1);
    // Ends the gesture begun by the press, so the knob is not left held when the editor closes.
    knob->slider.mouseUp (mouseEventOn (knob->slider, juce::ModifierKeys(), 1));
}

TEST (MainPanel, HostAutomationMovesTheControls)
{
    OpenEditor open;
    auto& panel = open.panel();
    open.processor.parameters.getParameter ("decay")->setValueNotifyingHost (0.0f);
    // Off and then on makes sure that a change takes place whatever state the switch started in.
    open.processor.parameters.getParameter ("clip")->setValueNotifyingHost (0.0f);
    open.processor.parameters.getParameter ("clip")->setValueNotifyingHost (1.0f);
    // Gives updates posted to the message thread 50 ms to reach the widgets before they are read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The normalised 0 set above is the low end of decay's range, which the slider shows as 40.
    EXPECT_NEAR (dynamic_cast<tb::KnobCtl*> (panel.findControl ("decay"))->slider.getValue(), 40.0, 1e-3);
    EXPECT_TRUE (dynamic_cast<tb::ToggleCtl*> (panel.findControl ("clip"))->button.getToggleState());
}

TEST (MainPanel, HelpTextsEndInTheResetHintOnlyForKnobs)
{
    OpenEditor open;
    const juce::String hint ("  (Double-click to reset.)");
    for (const auto& [id, control] : open.panel().controlsById)
    {
        const auto help = control->getProperties()["help"].toString();
        const auto base = tb::paramHelpText (id);
        ASSERT_TRUE (base.startsWith (tb::findParamSpec (id)->name + ": ")) << id;
        if (auto* knob = dynamic_cast<tb::KnobCtl*> (control))
        {
            EXPECT_EQ (help, base + hint) << id;
            // The slider covers the knob control beneath it and receives the mouse itself, so it
            // needs its own copy of the text.
            EXPECT_EQ (knob->slider.getProperties()["help"].toString(), help) << id;
            EXPECT_FALSE (knob->label.getProperties().contains ("help")) << id;
            // Both start as true so that the call has to clear them. A caption that lets the mouse
            // through leaves the knob control under the pointer, and that one has the help text,
            // so the label needs none.
            bool self = true, children = true;
            knob->label.getInterceptsMouseClicks (self, children);
            EXPECT_FALSE (self || children) << id;
        }
        else
        {
            EXPECT_EQ (help, base) << id;
            EXPECT_FALSE (help.endsWith (hint)) << id;
        }
    }
    EXPECT_EQ (tb::paramHelpText ("no_such_id"), "");

    auto& panel = open.panel();
    EXPECT_FALSE (panel.prevPresetButton.getProperties().contains ("help"));
    EXPECT_FALSE (panel.nextPresetButton.getProperties().contains ("help"));
    EXPECT_EQ (panel.describeBox.getProperties()["help"].toString(),
               "Type what you want, like \"berlin rumble, dark and long\" or \"short clicky 909\", then press Enter.");
    EXPECT_TRUE ((bool) panel.surpriseButton.getProperties()["accent"]);
    EXPECT_FALSE (panel.hitButton.getProperties().contains ("accent"));
}

// JUCE components without a look of their own take it from their parent. The tooltip window must
// be a child of the panel for that to work, and as a child it also follows the panel's scale.
TEST (MainPanel, TheLookCoversEveryChildAndTheTooltips)
{
    OpenEditor open;
    auto& panel = open.panel();
    EXPECT_EQ (&panel.getLookAndFeel(), &panel.look);
    EXPECT_EQ (&panel.findControl ("decay")->getLookAndFeel(), &panel.look);
    EXPECT_EQ (panel.tooltipWindow.getParentComponent(), &panel);
    EXPECT_EQ (&panel.tooltipWindow.getLookAndFeel(), &panel.look);
}

TEST (MainPanel, StatusLineStartsWithTheWelcome)
{
    OpenEditor open;
    auto& panel = open.panel();
    const juce::String welcome ("Hover over anything to see what it does. Click the screen or HIT to hear the kick.");
    EXPECT_EQ (panel.statusLabel.getText(), welcome);
    EXPECT_EQ (panel.statusMessage, welcome);
    EXPECT_EQ (panel.statusHold, 40);

    // Lowers the counter so that the next message visibly sets it back to the full 40; without
    // this an untouched counter would pass as well.
    panel.statusHold = 3;
    panel.setStatus ("Saved.");
    EXPECT_EQ (panel.statusLabel.getText(), "Saved.");
    EXPECT_EQ (panel.statusHold, 40);
}

TEST (MainPanel, PlayMessageNumberFormat)
{
    // The tempo is rounded and trailing zeros are dropped, along with a bare decimal point:
    // 123.4567 becomes 123.457, 99.99999 becomes 100, and 60.25 stays as it is.
    const std::pair<double, const char*> cases[] = { { 128.0, "128" }, { 127.5, "127.5" }, { 123.4567, "123.457" },
                                                    { 140.0, "140" }, { 99.99999, "100" }, { 60.25, "60.25" } };
    for (const auto& [bpm, text] : cases)
        EXPECT_EQ (tb::playingMessage (bpm), "Playing the pattern at " + juce::String (text) + " BPM. Press STOP to stop.");
}

TEST (MainPanel, PlayTogglesTheInternalTransport)
{
    OpenEditor open;
    auto& panel = open.panel();
    open.processor.currentBpm = 140.0;
    // Calling onClick runs the handler at once, unlike triggerClick, so the result can be read on
    // the next line. The tempo is set beforehand because the message quotes it.
    panel.playButton.onClick();
    EXPECT_TRUE (open.processor.internalPlay.load());
    EXPECT_EQ (panel.statusLabel.getText(), "Playing the pattern at 140 BPM. Press STOP to stop.");
    panel.playButton.onClick();
    EXPECT_FALSE (open.processor.internalPlay.load());
    EXPECT_EQ (panel.statusLabel.getText(), "Stopped.");

    // Starting and stopping the pattern must not ask for a single hit; only the HIT button raises
    // this flag.
    EXPECT_FALSE (open.processor.auditionRequested.load());
    panel.hitButton.onClick();
    EXPECT_TRUE (open.processor.auditionRequested.load());
}

// The tolerance applies to each colour channel by itself, while alpha must be fully opaque. For an
// expected red of 0x55 and a tolerance of 3, values from 0x52 to 0x58 pass.
void expectPixel (const juce::Image& image, int x, int y, juce::uint32 argb, int tolerance, const char* what)
{
    const auto c = image.getPixelAt (x, y);
    const juce::Colour e (argb);
    EXPECT_TRUE (std::abs (c.getRed() - e.getRed()) <= tolerance && std::abs (c.getGreen() - e.getGreen()) <= tolerance
                 && std::abs (c.getBlue() - e.getBlue()) <= tolerance && c.getAlpha() == 0xff)
        << what << ": " << c.toDisplayString (true) << " at " << x << ", " << y << ", expected " << e.toDisplayString (true);
}

TEST (PanelPaint, WholePanelAtScaleOne)
{
    OpenEditor open;
    const auto image = open.snapshot();
    // At this size one pixel is one panel unit, so the points below can be checked against the
    // layout: (510, 21) lies in SURPRISE ME, which starts at (504, 16), and x 657 is the middle of
    // HIT, 628 + 58 / 2.
    ASSERT_EQ (image.getWidth(), 1240);
    ASSERT_EQ (image.getHeight(), 916);

    struct PixelCase { int x, y; juce::uint32 argb; int tolerance; const char* what; };
    const PixelCase cases[] = {
        { 100, 62, 0xffff6a13, 0, "orange stripe under the top bar" },
        { 1200, 63, 0xffff6a13, 0, "orange stripe, second row" },
        { 100, 60, 0xffb4b9bf, 0, "top bar's lower rule" },
        { 5, 900, 0xffd2d5d9, 0, "status strip" },
        { 1230, 890, 0xffd2d5d9, 0, "status strip, right" },
        { 28, 270, 0xff141518, 0, "BODY caption tab" },
        { 994, 270, 0xff141518, 0, "SAMPLE LAYER caption tab" },
        { 450, 800, 0xffdee1e4, 0, "section face in the sequencer's empty slot" },
        { 510, 21, 0xffff6a13, 0, "lit tile: SURPRISE ME" },
        { 657, 22, 0xff55595f, 3, "unlit tile's indicator bar: HIT" },
        { 635, 42, 0xff191a1e, 3, "unlit tile's face: HIT" },
        { 868, 746, 0xff6b7178, 6, "centre mark of the bipolar FINE knob at 0" },
    };
    for (const auto& c : cases)
        expectPixel (image, c.x, c.y, c.argb, c.tolerance, c.what);

    // The FINE knob sits at its centre: no orange value arc anywhere on it.
    const auto fine = open.panel().findControl ("fine")->getBounds();
    int orange = 0;
    // Stops 14 rows short of the bottom to leave out the caption.
    for (int y = fine.getY(); y < fine.getBottom() - 14; ++y)
        for (int x = fine.getX(); x < fine.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            orange += (c.getRed() > 0xe0 && c.getGreen() < 0x90 && c.getBlue() < 0x40) ? 1 : 0;
        }
    EXPECT_EQ (orange, 0);
}

TEST (PanelPaint, DisabledKnobIsVeiled)
{
    OpenEditor open;
    const auto face = juce::Point<int> (288, 379); // centre of the DECAY knob's face
    const auto before = open.snapshot().getPixelAt (face.x, face.y);
    open.panel().findControl ("decay")->setEnabled (false);
    const auto after = open.snapshot().getPixelAt (face.x, face.y);
    // The veil is blended in at 128 / 255, about one half. A red of 0x20 would move to roughly
    // 0x7b, midway towards 0xd6.
    const auto veiled = before.interpolatedWith (juce::Colour (0xffd6d9dd), 128.0f / 255.0f);
    EXPECT_NEAR (after.getRed(), veiled.getRed(), 3);
    EXPECT_NEAR (after.getGreen(), veiled.getGreen(), 3);
    EXPECT_NEAR (after.getBlue(), veiled.getBlue(), 3);
    // A face already within 3 of the veiled colour would pass the checks above unchanged; this one
    // asks for a real difference.
    EXPECT_NE (after, before);
}

TEST (PanelPaint, TitleStaysWithinItsWidth)
{
    OpenEditor open;
    const auto image = open.snapshot();
    int inside = 0, beyond = 0;
    // Rows 25 to 57 stay clear of the orange stripe at 62 and 63, and columns stop at 199, before
    // the first preset button at 200. What is orange here is then counted as inside up to x 190
    // and as overflow from 191.
    for (int y = 25; y < 58; ++y)
        for (int x = 16; x < 200; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getRed() > 0xe0 && c.getGreen() < 0x90 && c.getBlue() < 0x40)
                (x < 191 ? inside : beyond)++;
        }
    EXPECT_GT (inside, 300);
    EXPECT_EQ (beyond, 0);
}

} // namespace

namespace
{

// An id without a table entry makes a bare widget: no caption, no help, nothing bound.
TEST (ParamControls, AnIdWithoutATableEntryBindsNothing)
{
    // Must outlive the three widgets, which are built on its parameters, so it is declared first.
    tb::TambrelProcessor processor;
    tb::KnobCtl knob (processor.parameters, "no_such_id");
    tb::ChoiceCtl choice (processor.parameters, "no_such_id");
    tb::ToggleCtl toggle (processor.parameters, "no_such_id");
    for (juce::Component* control : std::initializer_list<juce::Component*> { &knob, &choice, &toggle })
        EXPECT_FALSE (control->getProperties().contains ("help"));
    EXPECT_EQ (knob.label.getText(), "");
    EXPECT_EQ (choice.combo.getNumItems(), 0);
    EXPECT_EQ (toggle.button.getButtonText(), "");

    // The widgets still move, without effect on any parameter.
    testsupport::HostView host (processor);
    knob.slider.setValue (0.7, juce::sendNotificationSync);
    toggle.button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (host.changes, 0);
}

} // namespace
