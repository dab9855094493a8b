#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tb
{

// Sets the hover help that the status line shows for a component.
void setHelp (juce::Component& component, const juce::String& text);

// "Name: help" of a parameter, empty for an id the table lacks.
juce::String paramHelpText (const juce::String& id);

// A knob for a float parameter, with its caption underneath. Double-click (or Alt-click) resets it.
// The value pop-up opens inside popupParent, so it stays within the plug-in's window.
class KnobCtl : public juce::Component
{
public:
    KnobCtl (juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::Component* popupParent = nullptr);
    ~KnobCtl() override;
    void resized() override;

    juce::Slider slider;
    juce::Label label;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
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
