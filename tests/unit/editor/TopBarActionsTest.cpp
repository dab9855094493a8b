/*
 * Works the editor's top bar through its real buttons, text box and preset menu handler, then
 * reads the outcome from the processor and the status message. A triggered button only posts its
 * click, so the message loop has to run before a result can be checked; the click helper does
 * both. The documents folder is deleted before and after each test, so it must point at a
 * disposable place. The save dialog is a child of the panel and is reached through presetSaver
 * while it is open.
 */
#include "processor/UserPresetFile.h"
#include "shared/FileBrowser.h"
#include "support/MouseEvents.h"
#include "support/OpenEditor.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::OpenEditor;

juce::File documents()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

// Delivers what clicks and the text box's Return key post.
void deliverMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

class TopBar : public ::testing::Test
{
protected:
    // The fixture's members are built before this runs, so the editor is already open when the
    // folder goes.
    void SetUp() override { documents().deleteRecursively(); }
    void TearDown() override { documents().deleteRecursively(); }

    void click (juce::Button& button)
    {
        button.triggerClick();
        deliverMessages();
    }

    float plain (const char* id) { return open.processor.parameters.getRawParameterValue (id)->load(); }

    OpenEditor open;
    // Bound from open, so it must be declared after it; the test that resets the editor no longer
    // uses it from then on.
    tb::TambrelContent& panel = open.panel();
};

TEST_F (TopBar, PresetSteppingButtons)
{
    click (panel.nextPresetButton);
    EXPECT_EQ (open.processor.getPresetName(), "Berghain Rumble");
    EXPECT_EQ (panel.statusMessage, "Preset: Berghain Rumble");

    // The first step back returns to Init Kick, where a new processor starts; the second goes past
    // it to Underwater.
    click (panel.prevPresetButton);
    click (panel.prevPresetButton);
    EXPECT_EQ (open.processor.getPresetName(), "Underwater");
    EXPECT_EQ (panel.statusMessage, "Preset: Underwater");
}

TEST_F (TopBar, HitPlaysOnlyOnTheReleaseOfItsOwnPress)
{
    auto& hit = panel.hitButton;
    // Button declares its overrides protected, so the calls go through Component, where they are
    // public.
    juce::Component& mouse = hit; // its mouse callbacks, as JUCE calls them
    auto& played = open.processor.auditionRequested;
    const juce::Point<float> at { 20.0f, 10.0f };
    played = false;

    // After a press that a pop-up menu blocked, a drag over the button still sets it down.
    for (int release = 0; release < 2; ++release)
    {
        // The button goes down here without a mouseDown. The second round follows a full press and
        // release, which shows that an old press does not count for a later stray release.
        hit.setState (juce::Button::buttonDown);
        mouse.mouseUp (testsupport::mouseEventAt (hit, at));
        EXPECT_FALSE (played.exchange (false)) << release;
        EXPECT_EQ (hit.getState(), juce::Button::buttonNormal) << release;

        mouse.mouseDown (testsupport::mouseEventAt (hit, at));
        mouse.mouseUp (testsupport::mouseEventAt (hit, at));
        EXPECT_TRUE (played.exchange (false)) << release;
    }
}

TEST_F (TopBar, DescribeByButtonAndByReturn)
{
    panel.describeBox.setText ("short punchy 909", false);
    click (panel.makeButton);
    EXPECT_EQ (open.processor.getPresetName(), "short punchy 909");
    EXPECT_EQ (panel.statusMessage, "Made a kick from: 909, short, punchy.");
    EXPECT_FLOAT_EQ (plain ("decay"), 200.0f);
    EXPECT_EQ (panel.describeBox.getText(), "short punchy 909");

    panel.describeBox.setText ("Long", false);
    panel.describeBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverMessages();
    EXPECT_EQ (open.processor.getPresetName(), "Long");
    EXPECT_FLOAT_EQ (plain ("decay"), 1200.0f);
}

TEST_F (TopBar, SurpriseKeepsTheLockedSections)
{
    open.processor.applyValues ({ { "decay", 3333 }, { "rmb_lp", 999 } }, false);
    click (*panel.lockButtons.at ("rumble"));
    click (*panel.lockButtons.at ("body"));
    click (panel.surpriseButton);

    // Rumble was locked first, yet body is named first: the order of the clicks does not matter.
    EXPECT_EQ (panel.statusMessage, "A new kick (kept locked: body, rumble).");
    EXPECT_EQ (open.processor.getPresetName(), "Surprise");
    EXPECT_FLOAT_EQ (plain ("decay"), 3333.0f);
    EXPECT_FLOAT_EQ (plain ("rmb_lp"), 999.0f);

    click (*panel.lockButtons.at ("rumble"));
    click (*panel.lockButtons.at ("body"));
    click (panel.surpriseButton);
    EXPECT_EQ (panel.statusMessage, "A brand-new kick. Not quite? Press again, or UNDO.");
    EXPECT_NE (plain ("decay"), 3333.0f);
}

TEST_F (TopBar, OpenPresetsFolderUsesTheSafeLauncher)
{
    // The recorder's lambda holds this by reference, so it must be declared first and outlive the
    // override.
    juce::Array<juce::StringArray> launched;
    dv::ScopedProcessLauncherOverride recorder { [&launched] (const juce::StringArray& arguments)
                                                 {
                                                     launched.add (arguments);
                                                     return true;
                                                 } };

    panel.handlePresetMenuResult (2001, {});
    ASSERT_EQ (launched.size(), 1);
    EXPECT_EQ (launched[0], juce::StringArray (juce::String ("xdg-open"), open.processor.userPresetsFolder().getFullPathName()));
    EXPECT_TRUE (open.processor.userPresetsFolder().isDirectory());
}

TEST_F (TopBar, SaveDialogAsksBeforeReplacingAndCancelKeepsTheFile)
{
    open.processor.applyValues ({ { "decay", 700 } }, false);
    ASSERT_TRUE (open.processor.saveUserPreset ("Mine"));
    const auto file = open.processor.userPresetsFolder().getChildFile ("Mine.tbpreset");
    const auto original = file.loadFileAsString();
    open.processor.applyValues ({ { "decay", 2500 } }, false);

    panel.handlePresetMenuResult (2000, {});
    auto* dialog = panel.presetSaver.getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &panel);
    EXPECT_EQ (&dialog->getLookAndFeel(), &panel.look);
    EXPECT_EQ (dialog->getTypedName(), "Mine");

    click (dialog->confirmButton);
    // The first confirm meets an existing file and asks instead of writing, so a dialog is still
    // open.
    dialog = panel.presetSaver.getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (dialog->isAskingToReplace());
    click (dialog->cancelButton);
    EXPECT_EQ (panel.presetSaver.getOpenDialog(), nullptr);
    EXPECT_EQ (file.loadFileAsString(), original);

    panel.handlePresetMenuResult (2000, {});
    // The first confirm brings up the question and the second answers it; the decay is now 2500
    // instead of 700, so the file's text must change.
    click (panel.presetSaver.getOpenDialog()->confirmButton);
    click (panel.presetSaver.getOpenDialog()->confirmButton);
    EXPECT_EQ (panel.statusMessage, "Saved \"Mine\" to your presets.");
    EXPECT_NE (file.loadFileAsString(), original);
}

TEST_F (TopBar, TheDialogClosesWithTheEditor)
{
    const int desktopComponents = juce::Desktop::getInstance().getNumComponents();
    panel.handlePresetMenuResult (2000, {});
    // A SafePointer turns null when its component is deleted, so it can be tested after the editor
    // has gone.
    juce::Component::SafePointer<tb::SavePresetDialog> dialog (panel.presetSaver.getOpenDialog());
    ASSERT_NE (dialog, nullptr);
    dialog->nameBox.setText ("Left behind", false);
    dialog->confirmButton.triggerClick(); // posted, delivered after the editor is gone

    open.editor.reset();
    EXPECT_EQ (dialog, nullptr);
    // The click posted above is still queued; running the loop must neither reach the deleted
    // button nor save a preset.
    deliverMessages();

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents);
    EXPECT_TRUE (tb::userPresetFiles (open.processor.userPresetsFolder()).isEmpty());
    EXPECT_EQ (open.processor.getPresetName(), "Init Kick");
}

} // namespace
