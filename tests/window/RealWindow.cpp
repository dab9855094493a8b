/*
 * Drives a real window with mouse and keys from a separate xdotool process while the test's own
 * thread keeps serving the JUCE message loop. Every wait goes through pumpUntil, since a plain
 * sleep would leave the window unable to handle the input just sent.
 */
#include "window/RealWindow.h"

#include <typeinfo>

namespace windowtest
{

bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // The condition is tested before the clock, so one that already holds returns true even with a
    // timeout of 0.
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

void xdotool (juce::StringArray args)
{
    args.insert (0, "xdotool");
    juce::ChildProcess tool;
    // A failed ASSERT returns from this function only; click and the tests that call it carry on.
    ASSERT_TRUE (tool.start (args, 0)) << args.joinIntoString (" ");
    ASSERT_TRUE (pumpUntil ([&tool] { return ! tool.isRunning(); })) << args.joinIntoString (" ");
    EXPECT_EQ (tool.getExitCode(), 0u) << args.joinIntoString (" ");
}

// Placed relative to the component's own window: under a window manager the window's frame moves
// it, and JUCE may not know where to yet, but both screen positions are off by the same amount.
void click (juce::Component& component)
{
    auto& top = *component.getTopLevelComponent();
    // A centre at (150, 90) on screen in a window at (40, 40) gives (110, 50).
    const auto point = component.getScreenBounds().getCentre() - top.getScreenPosition();
    const auto window = juce::String ((juce::pointer_sized_uint) top.getWindowHandle());
    xdotool ({ "mousemove", "--window", window, juce::String (point.x), juce::String (point.y) });
    pumpFor (100);
    xdotool ({ "click", "1" });
}

juce::Component* openMenuItem (const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();
    // Looks only at direct children of desktop windows. The item belongs to its menu, so the
    // pointer is good only while that stays open.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        for (auto* item : desktop.getComponent (i)->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return item;
    return nullptr;
}

std::string focusedComponent()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        return typeid (*focused).name() + (" \"" + focused->getName() + "\"").toStdString();
    return "nothing";
}

void EditorWindow::SetUp()
{
    xdotool ({ "mousemove", "0", "0" }); // the pointer comes to the window from outside, as a user's does
    auto& editor = *open.editor;
    editor.setTopLeftPosition (40, 40);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    ASSERT_TRUE (pumpUntil ([&editor] { return editor.getPeer() != nullptr && editor.getPeer()->isFocused(); }))
        << "the window manager gave the window no focus";
}

void EditorWindow::TearDown()
{
    juce::PopupMenu::dismissAllActiveMenus();
    // Only the editor goes here; derived fixtures still use the processor afterwards.
    open.editor.reset();
    pumpFor (50);
}

} // namespace windowtest
