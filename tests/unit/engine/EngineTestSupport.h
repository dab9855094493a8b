#pragma once

#include "engine/KickEngine.h"

#include <memory>
#include <vector>

namespace enginetest
{

struct TimedHit
{
    int position = 0;       // sample on the whole timeline
    float velocity = 1.0f;
    int note = -1;
};

struct Rendered
{
    std::vector<float> left, right;
    std::vector<float> rumbleLeft, rumbleRight; // empty unless a rumble output was given
};

std::unique_ptr<tb::KickEngine> preparedEngine (double sampleRate = 48000.0, int maximumBlock = 512);

// Renders a timeline of total samples in blocks of blockSize, each hit in the block that holds it.
Rendered renderTimeline (tb::KickEngine& engine, const tb::KickParams& params, const std::vector<TimedHit>& hits,
                         int total, int blockSize = 512, bool rumbleOutput = false, double bpm = 128.0);

// The same on a freshly prepared engine.
Rendered renderFresh (const tb::KickParams& params, const std::vector<TimedHit>& hits, int total,
                      double sampleRate = 48000.0, bool rumbleOutput = false, double bpm = 128.0);

// The body alone as a steady tone: no pitch drop, click, sub, drive, punch, EQ or rumble.
tb::KickParams plainBody();

// Mean frequency over [from, to) from the rising zero crossings.
double measuredFrequency (const std::vector<float>& x, int from, int to, double sampleRate);

// Rising zero crossings, as interpolated sample positions.
std::vector<double> risingZeroCrossings (const std::vector<float>& x, int from, int to);

double rms (const std::vector<float>& x, int from, int to);

} // namespace enginetest
