#pragma once

#include "editor/PanelSection.h"
#include "shared/OrangeChromeLook.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

namespace tb
{

class TambrelProcessor;

// Marks a button to be drawn in the accent colour.
void setAccent (juce::Component& component);

// The status message after the PLAY button started the internal transport at this tempo.
juce::String playingMessage (double bpm);

// The main panel: built and laid out once at the design size, scaled as a whole by the editor.
class TambrelContent : public juce::Component
{
public:
    static constexpr int designWidth = 1240;
    static constexpr int designHeight = 916;

    explicit TambrelContent (TambrelProcessor& owner);
    ~TambrelContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows a message in the status line at once and holds the line for 40 timer ticks.
    void setStatus (const juce::String& text);

    // The control of a parameter id, or null when there is none.
    juce::Component* findControl (const juce::String& id) const;

    // Members in construction order; components that are added later take their places in it.
    TambrelProcessor* processor;
    dv::ui::OrangeChromeLook look;
    juce::TooltipWindow tooltipWindow { this };
    juce::TextButton presetButton;
    juce::TextButton prevPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };
    juce::TextButton surpriseButton { "SURPRISE ME" };
    juce::TextButton hitButton { "HIT" };
    juce::TextEditor describeBox;
    juce::TextButton makeButton { "MAKE IT" };
    juce::Label linkLabel;
    std::vector<PanelSection> sections;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::map<juce::String, juce::Component*> controlsById;
    std::map<juce::String, std::unique_ptr<juce::TextButton>> lockButtons;
    juce::TextButton playButton { "PLAY" };
    juce::TextButton patternButton { "PATTERN" };
    juce::Label statusLabel;
    juce::String statusMessage;
    int statusHold = 0;

private:
    juce::Component* makeParamControl (const juce::String& id);
    void togglePlay();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrelContent)
};

} // namespace tb
