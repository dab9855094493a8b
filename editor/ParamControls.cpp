/*
 * Binds knob, combo box and switch controls to the plug-in's parameters by id. The constructors
 * add the child components first, then look the id up in the parameter table; an unknown id ends
 * the constructor there, leaving a control on screen with no attachment, caption or help. For a
 * known id the attachment keeps control and parameter in step, while the table row supplies the
 * caption and the help text stored under the component property "help".
 */
#include "editor/ParamControls.h"

#include "processor/ParameterTable.h"
#include "shared/Palette.h"

namespace tb
{

namespace
{

void setUpCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (10.5f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, dv::ui::Palette::inkSoft);
    label.setInterceptsMouseClicks (false, false);
}

// A control lower than 14 px gives its whole height to the caption, so what is left never turns
// negative: 60 px leaves 46 for the knob, 10 px leaves 0.
int captionHeight (int height)
{
    return juce::jmin (height, 14);
}

} // namespace

void setHelp (juce::Component& component, const juce::String& text)
{
    component.getProperties().set ("help", text);
}

juce::String paramHelpText (const juce::String& id)
{
    const auto* row = findParamSpec (id);
    return row == nullptr ? juce::String() : row->name + ": " + row->help;
}

KnobCtl::KnobCtl (juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::Component* popupParent)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setPopupDisplayEnabled (true, true, popupParent, 2000);
    addAndMakeVisible (slider);
    addAndMakeVisible (label);

    const auto* row = findParamSpec (id);
    // Returning here leaves parameter null and the listener unregistered; the destructor allows
    // for both.
    if (row == nullptr)
        return;

    // The range must reach past zero on both sides: -12 to 12 is marked bipolar, 0 to 1 is not.
    if (row->min < 0.0f && row->max > 0.0f)
        slider.getProperties().set ("bipolar", true);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, slider);
    parameter = state.getParameter (id);
    slider.addListener (this);
    slider.setDoubleClickReturnValue (true, row->defaultValue);
    setUpCaption (label, row->shortLabel);

    const auto help = paramHelpText (id) + "  (Double-click to reset.)";
    setHelp (*this, help);
    setHelp (slider, help);
}

KnobCtl::~KnobCtl()
{
    slider.removeListener (this);

    // The slider never sees the release of a press that outlives it.
    if (dragging && parameter != nullptr)
        parameter->endChangeGesture();
}

void KnobCtl::resized()
{
    const auto lh = captionHeight (getHeight());
    label.setBounds (0, getHeight() - lh, getWidth(), lh);
    slider.setBounds (0, 0, getWidth(), getHeight() - lh);
}

ChoiceCtl::ChoiceCtl (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    addAndMakeVisible (combo);
    addAndMakeVisible (label);

    const auto* row = findParamSpec (id);
    if (row == nullptr)
        return;

    // Ids start at 1 because a JUCE combo box keeps 0 for "nothing selected". The items must be in
    // before the attachment is made, since it selects the one for the parameter's current value.
    combo.addItemList (row->choices, 1);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, id, combo);
    setUpCaption (label, row->shortLabel);

    const auto help = paramHelpText (id);
    setHelp (*this, help);
    setHelp (combo, help);
}

ChoiceCtl::~ChoiceCtl() = default;

void ChoiceCtl::resized()
{
    const auto lh = captionHeight (getHeight());
    label.setBounds (0, getHeight() - lh, getWidth(), lh);
    const auto r = getHeight() - lh;
    const auto ch = juce::jmin (r, 26);
    combo.setBounds (0, (r - ch) / 2, getWidth(), ch);
}

ToggleCtl::ToggleCtl (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    // Without this a click would leave the toggle state as it was, and the attachment would have
    // no change to pass on.
    button.setClickingTogglesState (true);
    addAndMakeVisible (button);

    const auto* row = findParamSpec (id);
    if (row == nullptr)
        return;

    button.setButtonText (row->shortLabel);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, id, button);

    const auto help = paramHelpText (id);
    setHelp (*this, help);
    setHelp (button, help);
}

ToggleCtl::~ToggleCtl() = default;

void ToggleCtl::resized()
{
    // The 42 is a 28 px button plus the 14 px caption strip the other controls have. At 60 px high
    // the button spans 9 to 37, centred on 23 like a combo box of that height.
    button.setBounds (0, juce::jmax (0, (getHeight() - 42) / 2), getWidth(), juce::jmax (0, juce::jmin (getHeight() - 14, 28)));
}

} // namespace tb
