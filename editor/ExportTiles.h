#pragma once

#include "processor/TambrelProcessor.h"

#include <functional>
#include <vector>

namespace tb
{

// One of the panel's export tiles: its texts and what it writes.
struct ExportTile
{
    const char* title;
    const char* subtitle;
    std::function<juce::File()> makeFile;
};

// The five tiles in panel order: one hit, the three loop kinds and the pattern as MIDI, each
// rendered from the processor's current settings when the tile asks.
std::vector<ExportTile> exportTiles (TambrelProcessor& processor);

} // namespace tb
