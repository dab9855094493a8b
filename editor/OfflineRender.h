#pragma once

#include "engine/KickParams.h"
#include "engine/SampleData.h"
#include "processor/StepSequencer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace tb
{

// What a loop render holds.
enum class LoopKind
{
    kickAndRumble = 0, // the "Loop" export
    kickOnly = 1,      // "Kick Loop"
    rumbleOnly = 2     // "Rumble"
};

// One hit of the kick without rumble, rendered on a private engine: trimmed 0.02 s after its
// last sample above 0.0005, the engine's latency cut from its start, faded over its last 0.01 s.
juce::AudioBuffer<float> renderHit (KickParams params, std::shared_ptr<SampleData> sample, double sampleRate);

// Four bars of the pattern at the tempo (clamped as the audio callback does), rendered on a
// private engine after a pre-roll that starts the tails, so the result loops without a seam.
juce::AudioBuffer<float> renderLoop (KickParams params, const Pattern& pattern, std::shared_ptr<SampleData> sample,
                                     double sampleRate, double bpm, LoopKind kind);

} // namespace tb
