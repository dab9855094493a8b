#pragma once

#include "engine/StepHit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tb
{

// What the host's play head says about one block.
struct BlockTransport
{
    double bpm = 128.0;  // always 20 to 999
    double ppq = 0.0;    // quarter-note beats at the block's first sample
    bool playing = false;
};

// The tempo every part of a block uses: a non-finite tempo counts as 128, then 20 to 999.
double clampTempo (double bpm);

// Reads the play head (null allowed). What the position does not carry, or carries as a
// non-finite number, keeps the default of BlockTransport; a host that plays without saying
// where counts as not playing.
BlockTransport readTransport (juce::AudioPlayHead* playHead);

// Appends a hit for every note-on (any channel, velocity above 0) of a block of numSamples
// samples, at its position limited to the block; other and truncated events are ignored.
// Hits beyond the list's capacity are dropped.
void appendNoteOnHits (const juce::MidiBuffer& midi, int numSamples, std::vector<StepHit>& hits);

} // namespace tb
