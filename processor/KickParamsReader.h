#pragma once

#include "engine/KickParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tb
{

// Reads the sound parameters through pointers looked up once, so that the audio thread builds
// no parameter id per block.
class KickParamsReader
{
public:
    explicit KickParamsReader (juce::AudioProcessorValueTreeState& state);

    KickParams read() const;

private:
    std::array<const std::atomic<float>*, KickParams::numFields> values {};
};

// The sound parameters as the state holds them now (looks every parameter up by id).
KickParams readKickParams (juce::AudioProcessorValueTreeState& state);

} // namespace tb
