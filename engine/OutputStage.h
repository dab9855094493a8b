#pragma once

#include "engine/KickParams.h"

namespace tb
{

// Below the threshold x passes; above it approaches the ceiling along a tanh without reaching it.
float softClipSample (float ceiling, float threshold, float x);

struct OutputMeters
{
    float outputPeak = 0.0f;
    float clipReductionDb = 0.0f; // largest reduction, positive dB
};

// Routes the kick and the rumble to the main output (clipped) and, when the rumble is separate and
// its channels are given, to the rumble output (unclipped); applies the output gain.
OutputMeters renderOutput (const KickParams& params, const float* kick, const float* rumbleLeft, const float* rumbleRight,
                           float* const main[2], float* const* rumble, int n);

} // namespace tb
