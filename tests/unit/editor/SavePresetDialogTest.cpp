/*
 * Opens the save dialog through PresetSaver on a plain panel and checks what it shows, which
 * preset files it writes and what it reports. A test opens the dialog, types a name and confirms;
 * if the name's file already exists, confirming leads to a second question before anything is
 * overwritten. Keys given to the dialog itself act at once, but button clicks and keys given to
 * the name box are posted, so those tests must run the message loop before they check the result.
 */
#include "editor/SavePresetDialog.h"
#include "processor/TambrelProcessor.h"
#include "processor/UserPresetFile.h"
#include "shared/OrangeChromeLook.h"

#include <gtest/gtest.h>

namespace
{

juce::File documents()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

// A file that can't be read gives an empty block, not a failure.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Runs what the dialog's buttons and text box post to the message queue.
void deliverMessages()
{
    // The argument is in milliseconds: the loop delivers what is queued, then returns so the test
    // can go on.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

class SavePreset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        documents().deleteRecursively();
        // Set on the panel alone: the dialog finds it through its parent.
        panel.setLookAndFeel (&look);
        panel.setSize (1240, 916);
    }
    void TearDown() override
    {
        // The saver goes first, while the panel that holds its dialog still exists. The panel then
        // lets go of the look, which must not be in use when it is destroyed.
        saver.reset();
        panel.setLookAndFeel (nullptr);
        documents().deleteRecursively();
    }

    tb::SavePresetDialog& open()
    {
        // Returns while the dialog is still open, so the test itself can play the user.
        saver->openDialog();
        auto* dialog = saver->getOpenDialog();
        EXPECT_NE (dialog, nullptr);
        return *dialog;
    }

    // Looks the dialog up at every call, as an earlier key may have closed it; one must be open.
    // The false keeps the text box from sending a change message.
    void type (const juce::String& name) { saver->getOpenDialog()->nameBox.setText (name, false); }
    void press (int keyCode) { saver->getOpenDialog()->keyPressed (juce::KeyPress (keyCode)); }
    // The raw value is in the parameter's own units, such as 2000, not scaled to 0..1.
    float plainDecay() { return processor.parameters.getRawParameterValue ("decay")->load(); }

    tb::TambrelProcessor processor;
    dv::ui::OrangeChromeLook look;
    juce::Component panel;
    juce::StringArray messages;
    // Declared last, since it is built from the processor and panel above. A pointer lets TearDown
    // destroy it before the other members.
    std::unique_ptr<tb::PresetSaver> saver = std::make_unique<tb::PresetSaver> (
        processor, panel, [this] (const juce::String& m) { messages.add (m); });
};

TEST_F (SavePreset, OpensInsideThePanelCentredAndInItsLook)
{
    // Counted before opening: a dialog in a window of its own would raise the number, a child of
    // the panel does not.
    const int desktopComponents = juce::Desktop::getInstance().getNumComponents();
    // The current preset name is what the box should offer, as checked below.
    processor.setPresetName ("Dark Room");
    auto& dialog = open();

    EXPECT_EQ (dialog.getParentComponent(), &panel);
    EXPECT_FALSE (dialog.isOnDesktop());
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents);
    // The dialog covers the whole panel and draws its smaller box in the middle, which lets it dim
    // what lies behind.
    EXPECT_EQ (dialog.getBounds(), panel.getLocalBounds());
    EXPECT_EQ (dialog.getBoxBounds().getCentre(), panel.getLocalBounds().getCentre());
    EXPECT_EQ (&dialog.getLookAndFeel(), &look);
    EXPECT_EQ (dialog.getTitle(), "Save preset");
    EXPECT_EQ (dialog.getMessage(), "Name your kick:");
    EXPECT_EQ (dialog.nameBox.getName(), "name");
    EXPECT_EQ (dialog.getTypedName(), "Dark Room");
    EXPECT_EQ (dialog.confirmButton.getButtonText(), "Save");
    EXPECT_EQ (dialog.cancelButton.getButtonText(), "Cancel");

    // Drawn in the look's dialog colour, over a dimmed panel.
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    // The pixel is 4 px in from the box's lower left corner; getBottom() is one past the last row,
    // so subtracting 4 stays inside.
    const auto box = dialog.getBoxBounds();
    EXPECT_EQ (image.getPixelAt (box.getX() + 4, box.getBottom() - 4),
               look.findColour (juce::AlertWindow::backgroundColourId));
}

TEST_F (SavePreset, ReturnSavesUnderTheNameAsTyped)
{
    open();
    type ("  My Kick  ");
    press (juce::KeyPress::returnKey);

    EXPECT_EQ (saver->getOpenDialog(), nullptr);
    // The closed dialog must leave the panel, not just be hidden in it.
    EXPECT_EQ (panel.getNumChildComponents(), 0);
    EXPECT_TRUE (processor.userPresetsFolder().getChildFile ("My Kick.tbpreset").existsAsFile());
    EXPECT_EQ (processor.getPresetName(), "My Kick");
    // The file and the preset name are trimmed, but the message quotes the text as typed, spaces
    // included.
    EXPECT_EQ (messages, juce::StringArray ("Saved \"  My Kick  \" to your presets."));
}

TEST_F (SavePreset, ButtonsAndTheTextBoxKeysAnswer)
{
    open();
    type ("Clicked");
    saver->getOpenDialog()->confirmButton.triggerClick();
    // triggerClick() only posts the click, so without this the dialog would still be open at the
    // next check.
    deliverMessages();
    EXPECT_EQ (saver->getOpenDialog(), nullptr);
    EXPECT_TRUE (processor.userPresetsFolder().getChildFile ("Clicked.tbpreset").existsAsFile());

    open();
    type ("Returned");
    // Goes to the text box, not the dialog as press() does, so the answer arrives through the
    // message queue.
    saver->getOpenDialog()->nameBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverMessages();
    EXPECT_EQ (saver->getOpenDialog(), nullptr);
    EXPECT_TRUE (processor.userPresetsFolder().getChildFile ("Returned.tbpreset").existsAsFile());

    open();
    type ("Escaped");
    saver->getOpenDialog()->nameBox.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    deliverMessages();
    EXPECT_EQ (saver->getOpenDialog(), nullptr);

    open();
    type ("Cancelled");
    saver->getOpenDialog()->cancelButton.triggerClick();
    deliverMessages();
    EXPECT_EQ (saver->getOpenDialog(), nullptr);

    EXPECT_FALSE (processor.userPresetsFolder().getChildFile ("Escaped.tbpreset").exists());
    EXPECT_FALSE (processor.userPresetsFolder().getChildFile ("Cancelled.tbpreset").exists());
    // One message for each of the two saves; Escape and Cancel report nothing.
    EXPECT_EQ (messages.size(), 2);
}

// A closing menu can hand the window's focus back to the button behind the dialog just as a key
// arrives: the key comes to the dialog, which passes it on to the name box.
TEST_F (SavePreset, KeysAimedBehindTheDialogReachTheNameBox)
{
    juce::TextButton behind;
    panel.addAndMakeVisible (behind);
    open();
    type ("Dee");
    // The passed-on key is inserted at the caret, so "Dee" becomes "Deep" only with the caret at
    // the end.
    saver->getOpenDialog()->nameBox.moveCaretToEnd();
    // Shows that the dialog is modal: the button behind it takes no input until the dialog closes,
    // as the last check confirms.
    EXPECT_TRUE (behind.isCurrentlyBlockedByAnotherModalComponent());

    saver->getOpenDialog()->keyPressed (juce::KeyPress ('p', 0, 'p'));
    EXPECT_EQ (saver->getOpenDialog()->getTypedName(), "Deep");

    press (juce::KeyPress::returnKey);
    EXPECT_EQ (saver->getOpenDialog(), nullptr);
    EXPECT_TRUE (processor.userPresetsFolder().getChildFile ("Deep.tbpreset").existsAsFile());
    EXPECT_FALSE (behind.isCurrentlyBlockedByAnotherModalComponent());
}

TEST_F (SavePreset, ReplacingAsksFirstAndCancelLeavesTheFile)
{
    // The file gets a decay of 300 and the live value then moves to 2000, so an overwrite would
    // change the file's bytes.
    processor.applyValues ({ { "decay", 300 } }, false);
    ASSERT_TRUE (processor.saveUserPreset ("A/B"));
    const auto file = processor.userPresetsFolder().getChildFile ("AB.tbpreset");
    const auto original = bytesOf (file);
    processor.applyValues ({ { "decay", 2000 } }, false);
    messages.clear();

    // "AB" and "A/B" clean to the same file: both ask.
    for (const char* name : { "AB", "A/B" })
    {
        // 0 is no key here but stands for the Cancel button, so both names are tried with both
        // ways of cancelling, four runs in all.
        for (const int cancelKey : { juce::KeyPress::escapeKey, 0 })
        {
            open();
            type (name);
            press (juce::KeyPress::returnKey);

            // Return did not save: the saver now has the question open in place of the name entry.
            auto* question = saver->getOpenDialog();
            ASSERT_NE (question, nullptr) << name;
            EXPECT_TRUE (question->isAskingToReplace());
            EXPECT_EQ (question->getTitle(), "Replace preset?");
            EXPECT_EQ (question->getMessage(), "\"AB.tbpreset\" is already in your presets. Replace it?");
            EXPECT_EQ (question->confirmButton.getButtonText(), "Replace");
            EXPECT_EQ (question->cancelButton.getButtonText(), "Cancel");
            EXPECT_TRUE (messages.isEmpty());

            if (cancelKey != 0)
            {
                press (cancelKey);
            }
            else
            {
                question->cancelButton.triggerClick();
                deliverMessages();
            }

            EXPECT_EQ (saver->getOpenDialog(), nullptr);
            EXPECT_EQ (bytesOf (file), original) << name;
            EXPECT_TRUE (messages.isEmpty());
        }
    }

    open();
    type ("AB");
    press (juce::KeyPress::returnKey);
    // The first Return asks, this second one agrees to replace.
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (saver->getOpenDialog(), nullptr);
    EXPECT_EQ (messages, juce::StringArray ("Saved \"AB\" to your presets."));
    // Moves the live decay away before loading. Reading 2000 afterwards proves the file was
    // replaced: the old file would give 300, and a load without effect would leave 100.
    processor.applyValues ({ { "decay", 100 } }, false);
    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_FLOAT_EQ (plainDecay(), 2000.0f);
    // Replacing must reuse the one file and leave no second preset beside it.
    EXPECT_EQ (tb::userPresetFiles (processor.userPresetsFolder()).size(), 1);
}

TEST_F (SavePreset, UnusableNamesAndFailedWrites)
{
    // Nothing usable is left of these names once they are cleaned. The dialog still closes, and
    // the reason goes out as a message.
    for (const char* name : { "", "   ", "~~..", "???" })
    {
        open();
        type (name);
        press (juce::KeyPress::returnKey);
        EXPECT_EQ (saver->getOpenDialog(), nullptr);
        EXPECT_EQ (messages.strings.getLast(), "Couldn't save: the name needs letters or digits a file name can use.")
            << name;
    }
    // The names are turned down before the folder is created, so a failed save leaves no trace on
    // disk.
    EXPECT_FALSE (processor.userPresetsFolder().exists());

    // A file where the presets folder should be: nothing can be written.
    processor.userPresetsFolder().getParentDirectory().createDirectory();
    // With a plain file at that path the folder can't be created, which forces a write error for a
    // name that is itself valid.
    processor.userPresetsFolder().replaceWithText ("in the way");
    open();
    type ("Blocked");
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (messages.strings.getLast(), "Couldn't save that preset.");
    // A failed save must not rename the current preset to "Blocked".
    EXPECT_EQ (processor.getPresetName(), "Init Kick");
}

TEST_F (SavePreset, ClosedWithThePanel)
{
    const int desktopComponents = juce::Desktop::getInstance().getNumComponents();
    // A panel and saver of the test's own, so both can be destroyed halfway through while the
    // fixture's stay intact.
    auto ownPanel = std::make_unique<juce::Component>();
    ownPanel->setSize (1240, 916);
    auto ownSaver = std::make_unique<tb::PresetSaver> (processor, *ownPanel, [this] (const juce::String& m) { messages.add (m); });

    ownSaver->openDialog();
    // Turns null when the dialog is deleted, so the check below never touches a dead object.
    juce::Component::SafePointer<tb::SavePresetDialog> dialog (ownSaver->getOpenDialog());
    ASSERT_NE (dialog, nullptr);
    dialog->nameBox.setText ("Never saved", false);
    dialog->nameBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // posted, not yet delivered

    // Destroyed while the Return key's message is still queued. Delivering it afterwards must
    // neither reach the deleted dialog nor save the preset.
    ownSaver.reset();
    ownPanel.reset();
    EXPECT_EQ (dialog, nullptr);
    deliverMessages();

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents);
    EXPECT_FALSE (processor.userPresetsFolder().getChildFile ("Never saved.tbpreset").exists());
    EXPECT_TRUE (messages.isEmpty());
}

} // namespace
