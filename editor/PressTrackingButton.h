#pragma once

#include "editor/PressTracker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tb
{

// A text button that clicks only on the release of a press it received. A plain juce::Button
// takes a drag after a press it never had (one a pop-up menu blocked) as a press of its own and
// clicks on the release.
class PressTrackingButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    PressTracker pressTracker;
};

} // namespace tb
