#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

// A mouse event on the component at a local position, pressed there (unless dragged from elsewhere).
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                      bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now,
             dragged ? juce::Point<float> (1.0f, 1.0f) : position, now, 1, dragged };
}

} // namespace testsupport
