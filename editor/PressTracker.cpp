/*
 * Sorts one component's mouse events into clicks, drags and strays with two flags: press() sets
 * them, drag() advances them, release() reads and clears them.
 */
#include "editor/PressTracker.h"

namespace tb
{

bool aMenuIsUp()
{
    auto& desktop = juce::Desktop::getInstance();
    // A closed menu's window is hidden at once and deleted a moment later.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* handler = desktop.getComponent (i)->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu)
            return true;
    return false;
}

void PressTracker::press()
{
    pressed = ! aMenuIsUp();
    moved = false;
}

bool PressTracker::drag (const juce::MouseEvent& event) noexcept
{
    // A distance of exactly 5 px is still a click; 6 px makes it a drag.
    if (! pressed || moved || event.getDistanceFromDragStart() <= dragThresholdPx)
        return false;

    moved = true;
    return true;
}

PressTracker::Release PressTracker::release() noexcept
{
    const auto ended = ! pressed ? Release::unpressed : moved ? Release::drag : Release::click;
    // A second release without a new press therefore reports unpressed.
    pressed = moved = false;
    return ended;
}

} // namespace tb
