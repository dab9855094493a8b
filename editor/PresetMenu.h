#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tb
{

class TambrelProcessor;

// Item ids of the preset menu. Factory presets take 1 .. 40 (table position + 1); user preset files
// take firstUserPresetId + their position in the listed files, clear of every other id however many
// files there are.
namespace presetMenuIds
{
constexpr int noUserPresets = 999;
constexpr int savePreset = 2000;
constexpr int openPresetsFolder = 2001;
constexpr int firstUserPresetId = 10000;
} // namespace presetMenuIds

// One sub-menu per factory category (the current preset ticked), "Your presets" with the given files,
// then "Save preset..." and "Open presets folder".
juce::PopupMenu buildPresetMenu (const juce::String& currentPresetName, const juce::Array<juce::File>& userFiles);

// What the menu's choices need besides the processor.
struct PresetMenuActions
{
    std::function<void (const juce::String&)> setStatus;
    std::function<void()> openSaveDialog;
    std::function<void (const juce::File&)> showFolder;
};

// Acts on the chosen id; files is the list the menu was built with. 0 (dismissed) does nothing.
void handlePresetMenuResult (TambrelProcessor& processor, int id, const juce::Array<juce::File>& files,
                             const PresetMenuActions& actions);

// Selects the factory preset before (-1) or after (+1) the current one, wrapping at both ends, and
// returns the status line's message.
juce::String stepFactoryPreset (TambrelProcessor& processor, int delta);

} // namespace tb
