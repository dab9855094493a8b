// The save dialog in a real window under a window manager, driven by real clicks and keys (xdotool),
// so that the focus moves as it does on a desktop when the preset menu closes.
#include "processor/UserPresetFile.h"
#include "support/OpenEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace
{

using testsupport::OpenEditor;

bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

void pumpFor (int ms)
{
    pumpUntil ([] { return false; }, ms);
}

// Runs xdotool while the message loop goes on serving the window.
void xdotool (juce::StringArray args)
{
    args.insert (0, "xdotool");
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (args, 0)) << args.joinIntoString (" ");
    ASSERT_TRUE (pumpUntil ([&tool] { return ! tool.isRunning(); })) << args.joinIntoString (" ");
    EXPECT_EQ (tool.getExitCode(), 0u) << args.joinIntoString (" ");
}

// A click at the centre of the component, placed relative to its own window: under a window
// manager the window's frame moves it, and JUCE may not know where to yet, but both screen
// positions are off by the same amount.
void click (juce::Component& component)
{
    auto& top = *component.getTopLevelComponent();
    const auto centre = component.getScreenBounds().getCentre() - top.getScreenPosition();
    const auto window = juce::String ((juce::pointer_sized_uint) top.getWindowHandle());
    xdotool ({ "mousemove", "--window", window, juce::String (centre.x), juce::String (centre.y) });
    pumpFor (100);
    xdotool ({ "click", "1" });
}

// The item of an open pop-up menu that shows this text, or null.
juce::Component* openMenuItem (const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        for (auto* item : desktop.getComponent (i)->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return item;
    return nullptr;
}

std::string focusedComponent()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        return typeid (*focused).name() + (" \"" + focused->getName() + "\" " + focused->getTitle()).toStdString();
    return "nothing";
}

bool aMenuIsOpen()
{
    return openMenuItem ("Save preset...") != nullptr;
}

class SaveDialogWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        open.processor.userPresetsFolder().deleteRecursively();
        xdotool ({ "mousemove", "0", "0" }); // the pointer comes to the window from outside, as a user's does
        auto& editor = *open.editor;
        editor.setTopLeftPosition (40, 40);
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible (true);
        editor.toFront (true);
        ASSERT_TRUE (pumpUntil ([&editor] { return editor.getPeer() != nullptr && editor.getPeer()->isFocused(); }))
            << "the window manager gave the window no focus";
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        open.editor.reset();
        pumpFor (50);
        open.processor.userPresetsFolder().deleteRecursively();
    }

    // As a user does it: a click on the preset button, then one on "Save preset...".
    tb::SavePresetDialog* openDialogFromTheMenu()
    {
        click (panel().presetButton);
        if (! pumpUntil (aMenuIsOpen))
        {
            ADD_FAILURE() << "the preset button opened no menu";
            return nullptr;
        }
        pumpFor (400); // a menu ignores a release in its first 250 ms
        click (*openMenuItem ("Save preset..."));
        // The menu goes, the window has its focus back, and what JUCE posts about the focus is served.
        pumpUntil ([this] {
            auto* peer = open.editor->getPeer();
            return panel().presetSaver.getOpenDialog() != nullptr && ! aMenuIsOpen() && peer != nullptr && peer->isFocused();
        });
        pumpFor (100);
        return panel().presetSaver.getOpenDialog();
    }

    tb::TambrelContent& panel() { return open.panel(); }

    OpenEditor open;
};

TEST_F (SaveDialogWindow, TheNameBoxHasTheKeysAndReturnSaves)
{
    auto* dialog = openDialogFromTheMenu();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->nameBox.hasKeyboardFocus (false))
        << "the keys go to " << focusedComponent();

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
