#include "editor/PressTrackingButton.h"

namespace tb
{

void PressTrackingButton::mouseDown (const juce::MouseEvent& e)
{
    pressTracker.press();
    juce::TextButton::mouseDown (e);
}

void PressTrackingButton::mouseUp (const juce::MouseEvent& e)
{
    // Let the button settle from whatever state the stray drag left, without the click.
    if (pressTracker.release() == PressTracker::Release::unpressed)
        setState (buttonNormal);

    juce::TextButton::mouseUp (e);
}

} // namespace tb
