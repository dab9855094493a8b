#pragma once

#include "support/OpenEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The editor in a real window under a window manager, driven by real clicks and keys (xdotool),
// so that the focus and the pop-up menus behave as they do on a desktop.
namespace windowtest
{

// Serves the message loop until done() holds or the time is up; false when it is.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 5000);
void pumpFor (int ms);

// Runs xdotool with these arguments while the message loop goes on serving the window.
void xdotool (juce::StringArray args);

// A real left click at the centre of the component.
void click (juce::Component& component);

// The item of an open pop-up menu that shows this text, or null.
juce::Component* openMenuItem (const juce::String& text);

// The type and name of the component that has the keyboard focus, or "nothing".
std::string focusedComponent();

// A processor with its editor in a focused window of its own.
class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    tb::TambrelContent& panel() { return open.panel(); }

    testsupport::OpenEditor open;
};

} // namespace windowtest
