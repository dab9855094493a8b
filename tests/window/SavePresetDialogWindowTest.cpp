// The save dialog opened from the preset menu as a user does it, so that the focus moves as it
// does on a desktop when the menu closes.
#include "editor/PressTracker.h"
#include "processor/UserPresetFile.h"
#include "window/RealWindow.h"

namespace
{

using namespace windowtest;

class SaveDialogWindow : public EditorWindow
{
protected:
    void SetUp() override
    {
        open.processor.userPresetsFolder().deleteRecursively();
        EditorWindow::SetUp();
    }

    void TearDown() override
    {
        EditorWindow::TearDown();
        open.processor.userPresetsFolder().deleteRecursively();
    }

    bool aMenuIsOpen() { return openMenuItem ("Save preset...") != nullptr; }

    // A click on the preset button, then one on "Save preset...".
    tb::SavePresetDialog* openDialogFromTheMenu()
    {
        click (panel().presetButton);
        if (! pumpUntil ([this] { return aMenuIsOpen(); }))
        {
            ADD_FAILURE() << "the preset button opened no menu";
            return nullptr;
        }
        pumpFor (400); // a menu ignores a release in its first 250 ms
        click (*openMenuItem ("Save preset..."));
        // The menu goes, the window has its focus back, and what JUCE posts about the focus is served.
        pumpUntil ([this] {
            auto* peer = open.editor->getPeer();
            return panel().presetSaver.getOpenDialog() != nullptr && ! tb::aMenuIsUp() && peer != nullptr && peer->isFocused();
        });
        pumpFor (100);
        return panel().presetSaver.getOpenDialog();
    }
};

TEST_F (SaveDialogWindow, TheNameBoxHasTheKeysAndReturnSaves)
{
    auto* dialog = openDialogFromTheMenu();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->nameBox.hasKeyboardFocus (false)) << "the keys go to " << focusedComponent();

    // The space would press the preset button behind the dialog if that had the keys.
    xdotool ({ "type", "--delay", "30", "Deep One" });
    pumpFor (100);
    EXPECT_FALSE (aMenuIsOpen());
    EXPECT_EQ (dialog->getTypedName(), "Deep One");

    xdotool ({ "key", "Return" });
    EXPECT_TRUE (pumpUntil ([this] { return panel().presetSaver.getOpenDialog() == nullptr; }));
    EXPECT_TRUE (open.processor.userPresetFile ("Deep One").existsAsFile());
    EXPECT_EQ (panel().statusMessage, "Saved \"Deep One\" to your presets.");
    pumpFor (100);
    EXPECT_FALSE (aMenuIsOpen());
}

TEST_F (SaveDialogWindow, EscapeCancelsAndNoKeyReachesThePanel)
{
    auto* dialog = openDialogFromTheMenu();
    ASSERT_NE (dialog, nullptr);
    auto& decay = *open.processor.parameters.getParameter ("decay");
    decay.setValueNotifyingHost (0.1f);
    open.processor.history.commitIfChanged();
    ASSERT_FALSE (open.processor.history.undoSteps().empty());

    // Undo belongs to the panel: while the dialog is up it must not get there.
    xdotool ({ "key", "ctrl+z", "space" });
    pumpFor (100);
    EXPECT_FALSE (aMenuIsOpen());
    EXPECT_FLOAT_EQ (decay.getValue(), 0.1f);

    xdotool ({ "key", "Escape" });
    EXPECT_TRUE (pumpUntil ([this] { return panel().presetSaver.getOpenDialog() == nullptr; }));
    EXPECT_TRUE (tb::userPresetFiles (open.processor.userPresetsFolder()).isEmpty());
    pumpFor (100);
    EXPECT_FALSE (aMenuIsOpen());
}

} // namespace
