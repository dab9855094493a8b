#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

// A mouse event on the component at a local position, of a press made at pressedAt heldMs before.
inline juce::MouseEvent mouseEventOf (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                      juce::Point<float> pressedAt, int heldMs, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now,
             pressedAt, now - juce::RelativeTime::milliseconds (heldMs), 1, dragged };
}

// A mouse event on the component at a local position, pressed there (unless dragged from elsewhere).
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                      bool dragged = false)
{
    return mouseEventOf (component, position, mods, dragged ? juce::Point<float> (1.0f, 1.0f) : position, 0, dragged);
}

// The release of a press held at the position for heldMs without moving. JUCE reports a press
// held longer than 300 ms as dragged, as it does one that moved.
inline juce::MouseEvent heldReleaseAt (juce::Component& component, juce::Point<float> position, int heldMs)
{
    return mouseEventOf (component, position, juce::ModifierKeys::leftButtonModifier, position, heldMs, heldMs > 300);
}

} // namespace testsupport
