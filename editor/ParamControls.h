#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tb
{

// Sets the hover help that the status line shows for a component.
void setHelp (juce::Component& component, const juce::String& text);

// "Name: help" of a parameter, empty for an id the table lacks.
juce::String paramHelpText (const juce::String& id);

// A knob for a float parameter, with its caption underneath. Double-click (or Alt-click) resets it.
// The value pop-up opens inside popupParent, so it stays within the plug-in's window. A knob
// destroyed in the middle of a drag ends the drag's change gesture.
class KnobCtl : public juce::Component,
                private juce::Slider::Listener
{
public:
    KnobCtl (juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::Component* popupParent = nullptr);
    ~KnobCtl() override;
    void resized() override;

    juce::Slider slider;
    juce::Label label;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { dragging = true; }
    void sliderDragEnded (juce::Slider*) override { dragging = false; }

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::RangedAudioParameter* parameter = nullptr;
    bool dragging = false;
};

// A combo box for a choice parameter, with its caption underneath.
class ChoiceCtl : public juce::Component
{
public:
    ChoiceCtl (juce::AudioProcessorValueTreeState& state, const juce::String& id);
    ~ChoiceCtl() override;
    void resized() override;

    juce::ComboBox combo;
    juce::Label label;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
};

// A switch button for a bool parameter, labelled with the parameter's short label.
class ToggleCtl : public juce::Component
{
public:
    ToggleCtl (juce::AudioProcessorValueTreeState& state, const juce::String& id);
    ~ToggleCtl() override;
    void resized() override;

    juce::TextButton button;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
};

} // namespace tb
