#pragma once

#include "editor/PanelPaint.h"
#include "editor/DragTile.h"
#include "editor/HitDisplay.h"
#include "editor/PanelSection.h"
#include "editor/PressTrackingButton.h"
#include "editor/SampleZone.h"
#include "editor/ScopeDisplay.h"
#include "editor/SoundSignature.h"
#include "editor/StepPad.h"
#include "shared/BriselHistoryBar.h"
#include "editor/SavePresetDialog.h"
#include "shared/OrangeChromeLook.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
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
class TambrelContent : public juce::Component,
                       private juce::Timer
{
public:
    static constexpr int designWidth = 1240;
    static constexpr int designHeight = 916;

    explicit TambrelContent (TambrelProcessor& owner);
    ~TambrelContent() override;

    static constexpr int tickMs = 33;
    static constexpr int linkTicks = 15;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // The 33 ms poll: preview refresh, meter holds, pad marks, PLAY/STOP, preset name, link line
    // and the status line.
    void timerCallback() override;

    // Shows a message in the status line at once and holds the line for 40 timer ticks.
    void setStatus (const juce::String& text);

    // A hash of everything that shapes the preview hit.
    std::uint64_t soundSignature() const;

    // Adds an export tile with its help text and cursor; its messages go to the status line.
    void addDragTile (const char* title, const char* subtitle, std::function<juce::File()> makeFile);

    void showPatternMenu();

    // The pattern menu's result: applies the preset, reports it and repaints the pads.
    void applyPatternChoice (int result);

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
    PressTrackingButton hitButton { "HIT" };
    juce::TextEditor describeBox;
    juce::TextButton makeButton { "MAKE IT" };
    dv::BriselHistoryBar historyBar;
    juce::Label linkLabel;
    HitDisplay hitDisplay;
    ScopeDisplay scopeDisplay;
    std::vector<PanelSection> sections;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::map<juce::String, juce::Component*> controlsById;
    std::map<juce::String, std::unique_ptr<juce::TextButton>> lockButtons;
    SampleZone sampleZone;
    std::vector<std::unique_ptr<StepPad>> stepPads;
    juce::TextButton playButton { "PLAY" };
    juce::TextButton patternButton { "PATTERN" };
    std::vector<std::unique_ptr<DragTile>> dragTiles;
    juce::Label statusLabel;
    juce::String statusMessage;
    int statusHold = 0;
    int linkTick = 0;
    std::uint64_t lastSignature = 0;
    int previewCountdown = 0;
    PresetSaver presetSaver { *processor, *this, [this] (const juce::String& text) { setStatus (text); } };
    juce::Random random; // seeded randomly; only the surprise action draws from it

    // The preset, describe and surprise actions of the top bar.
    void showPresetMenu();
    void handlePresetMenuResult (int id, const juce::Array<juce::File>& files);
    void stepFactoryPreset (int delta);
    void describeKick();
    void surpriseKick();

private:
    PanelBackground background;

    juce::Component* makeParamControl (const juce::String& id);
    void togglePlay();
    void updatePadMarks();
    void updateLinkLine();
    void takeKeysInTheStandaloneWindow();

    SoundSignature signature;
    bool keysTaken = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrelContent)
};

} // namespace tb
