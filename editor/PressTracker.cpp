#include "editor/PressTracker.h"

namespace tb
{

void PressTracker::press() noexcept
{
    pressed = true;
    moved = false;
}

bool PressTracker::drag (const juce::MouseEvent& event) noexcept
{
    if (! pressed || moved || event.getDistanceFromDragStart() <= dragThresholdPx)
        return false;

    moved = true;
    return true;
}

PressTracker::Release PressTracker::release() noexcept
{
    const auto ended = ! pressed ? Release::unpressed : moved ? Release::drag : Release::click;
    pressed = moved = false;
    return ended;
}

} // namespace tb
