#pragma once

#include "engine/StepHit.h"
#include "processor/StepSequencer.h"

#include <vector>

namespace tb
{

// The sequencer hits of four bars of a pattern, placed on a sample grid for an offline render or
// an export. The four bars hold exactly the hits of their own grid steps, the first of them step 1:
// humanise never pushes a step's hit out of its bars (it stays on their first or last sample) nor
// a neighbouring step's hit in. Before them an optional pre-roll of the smallest whole number of
// pattern cycles that is at least one bar, so tails that carry over are already sounding.
struct LoopTimeline
{
    int preRollSamples = 0;
    int loopSamples = 0;         // the four bars: 16 beats
    std::vector<StepHit> hits;   // offsets from the start of the pre-roll, sorted by offset
};

// The seed every offline render and export uses, so the same settings always give the same hits.
constexpr juce::uint32 offlineHumanizeSeed = 0x1234567u;

LoopTimeline loopTimeline (const Pattern& pattern, double bpm, double sampleRate, bool withPreRoll);

} // namespace tb
