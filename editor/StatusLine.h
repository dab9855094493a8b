#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tb
{

// Ticks for which a new status message keeps the line whatever the mouse is over.
constexpr int statusHoldTicks = 40;

// What the status line shows on this tick; lowers the hold. The message holds the line while the
// hold lasts and whenever there is no help.
juce::String statusLineText (int& statusHold, const juce::String& statusMessage, const juce::String& help);

// The "help" of the component under the mouse or of its nearest parent that has one, below the
// panel. A component outside the panel (in another instance's window) gives none.
juce::String hoverHelp (const juce::Component& panel, const juce::Component* underMouse);

} // namespace tb
