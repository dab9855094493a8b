#pragma once

#include "engine/EngineMath.h"
#include "engine/KickParams.h"
#include "engine/SampleData.h"
#include "engine/StepHit.h"

#include <array>
#include <cstdint>

namespace tb
{

// One kick voice: body oscillator, sub, click and sample layer of one hit.
struct KickVoice
{
    bool active = false;
    double time = 0.0;          // seconds since the hit
    double phase = 0.0;         // body phase in cycles, [0, 1)
    float velocityGain = 1.0f;
    float targetHz = 50.0f;
    float startHz = 50.0f;
    float glideTime = 0.0f;     // seconds; 0 = no glide
    float fade = 1.0f;          // steal-fade gain
    float fadeStep = 0.0f;      // taken off fade per sample; 0 = not fading
    std::array<float, 6> metalPhase {};
    float chirpPhase = 0.0f;
    float impulse = 0.0f;       // 1 at the hit, fed once into the click filters
    SvfState clickFilterA;
    SvfState clickFilterB;
    std::uint32_t noiseState = 1234567u;
    double samplePos = 0.0;     // read position in the layer's samples
};

// What every voice of one block derives from the parameters, the layer and the rate.
struct VoiceSetup
{
    VoiceSetup (const KickParams& params, const SampleData* layer, double sampleRate);

    const KickParams& params;
    const SampleData* layer;
    double sampleRate;
    double secondsPerSample;
    float maxHz;
    float clickEnd, snapTau, clickRate;
    float attack, holdEnd, decayRate, subFade, subDecayRate, sampleDecay; // seconds, rates per second
    bool playsLayer;
    double layerStep = 1.0;
    double layerLength = 0.0;
    double baseEnd;             // end of body, sub and click, in seconds
    float pitchSettledAfter;    // from here on the pitch envelope returns its base frequency
    SvfCoefficients clickA, woodB, clickHighPass;
    float bodyGain, subGain, clickGain, sampleGain, metalBase;
};

// The engine's three voices, used in turn, and the pitch the next glide starts from.
class KickVoices
{
public:
    void resetVoices();

    // Starts the next voice for the hit; every other sounding voice fades out over 4 ms. The click's
    // noise is seeded by the hit's sample in the timeline, so the host's block size cannot change it.
    void triggerVoice (const KickParams& params, const StepHit& hit, std::uint64_t timelineSample,
                       const SampleData* layer, double sampleRate);

    // Adds count samples of every active voice, in voice order, to the kick and sub buses.
    void renderVoices (const VoiceSetup& setup, float* kick, float* sub, int count);

    std::array<KickVoice, 3> voices;
    int nextVoice = 0;
    float lastHz = 50.0f;
};

// The tuned frequency of a hit, before key tracking and the 15..400 Hz clamp.
float tunedFrequency (const KickParams& params);

} // namespace tb
