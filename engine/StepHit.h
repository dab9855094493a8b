#pragma once

namespace tb
{

// One hit inside an audio block.
struct StepHit
{
    int sampleOffset = 0; // 0 .. block length - 1
    float velocity = 0.0f; // 0 .. 1
    int note = -1;        // MIDI note, or -1 for the kick at its tuned pitch
};

} // namespace tb
