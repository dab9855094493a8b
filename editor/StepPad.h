#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tb
{

class TambrelProcessor;

// One of the 16 step pads: shows its step's state as a light, its number, whether the step lies
// inside the pattern length and whether it plays now; click, shift-click and a right-click menu
// change the state.
class StepPad : public juce::Component
{
public:
    StepPad (TambrelProcessor& processorToEdit, int stepIndex);
    ~StepPad() override = default;

    int stepValue() const;
    void setStepValue (int state);

    // The state a click (or a shift-click) turns the given state into.
    static int clickedState (int state, bool shift);

    // The step menu's result: 0 is a dismissed menu, otherwise state + 1.
    void applyStepMenuResult (int result);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Repaints when the step's state changed since the pad last showed it (host automation, undo).
    void repaintIfStateChanged();

    // Written by the panel's timer, which repaints the pad when one of them changes.
    bool isCurrent = false;
    bool isActive = true;

private:
    void showStepMenu();

    TambrelProcessor* processor;
    juce::RangedAudioParameter* param;
    int index;
    int shownState = -1;
};

} // namespace tb
