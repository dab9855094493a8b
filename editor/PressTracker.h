#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tb
{

// True while a pop-up menu is open or still closing. No press reaches a component while a menu is
// open, so a press that arrives while one is up is the one that closed it: JUCE closes a menu on a
// press outside it and passes that press on. A click that only closes a menu should do nothing else.
bool aMenuIsUp();

// Tells clicks from drags for one component. A release counts only when the component received
// its press, and not a press that closed a menu: JUCE holds back a press made on the component a
// menu was opened from, yet delivers its drags and its release once the menu has closed. A press
// stays a click until it moves more than 5 px from where it started, however long it is held; once
// past, it is a drag until released.
class PressTracker
{
public:
    static constexpr int dragThresholdPx = 5;

    enum class Release
    {
        unpressed, // no press of ours came before it
        click,
        drag
    };

    void press();

    // Records a drag event; true only for the one that first takes a received press past 5 px.
    bool drag (const juce::MouseEvent& event) noexcept;

    // What the release ends; the press is over after it.
    Release release() noexcept;

private:
    bool pressed = false;
    bool moved = false;
};

} // namespace tb
