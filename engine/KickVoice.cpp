/*
 * Synthesises kick hits from a pitched body wave, a sub, a click and an optional sample layer, and
 * adds them to two mono buses. A trigger fills a fresh voice with what belongs to the hit: start
 * phase, pitch, velocity gain, noise seed and layer position. Rendering then steps each active
 * voice sample by sample, taking times, rates, gains and filter coefficients from a VoiceSetup
 * built beforehand, while phases, filter states and the clock stay in the voice. A changed setup
 * therefore also alters hits already sounding. A voice switches itself off when its envelopes or
 * its steal fade run out.
 */
#include "engine/KickVoice.h"

#include "engine/FastMath.h"

#include <algorithm>
#include <cmath>

namespace tb
{
namespace
{

constexpr double inverseTwoPi = 0.159154943091895335769;
constexpr float halfPiInverse = 0.636619772367581343076f; // 2 / pi

float wrapCycle (float x)
{
    return x - std::floor (x);
}

float bodyWave (int shape, double phase, float s)
{
    switch (shape)
    {
        // The square of a sine averages 0.5, so taking that off leaves a pure second harmonic
        // without DC; the peaks become 1.125 and -0.875.
        case 1: return s + 0.25f * (s * s - 0.5f);
        // The arcsine of a sine is a triangle, scaled here to -1..1. The clamp matters because
        // asin gives NaN for an input even slightly past 1.
        case 2: return std::asin (std::clamp (s, -1.0f, 1.0f)) * halfPiInverse;
        case 3:
        {
            static const float norm = 1.0f / std::tanh (2.5f);
            return fastTanh (2.5f * s) * norm;
        }
        // Phase modulation by the wave itself: 0.35 radians is about 0.056 cycles at the sine's
        // peak.
        case 4: return sinCycles (phase + 0.35 * inverseTwoPi * (double) s);
        default: return s;
    }
}

// Whether the layer still sounds at the voice's time: not yet played out, not yet faded.
bool layerSounding (const KickVoice& voice, const VoiceSetup& setup)
{
    return voice.samplePos < setup.layerLength - 1.0 && voice.time < (double) std::max (setup.sampleDecay, 0.001f);
}

float clickSample (KickVoice& voice, const VoiceSetup& setup, float t)
{
    const auto& p = setup.params;
    const float env = std::exp (-t * setup.clickRate);
    // The impulse is taken and cleared at once, so the filters are struck by a single sample and
    // then ring on their own.
    const float x0 = voice.impulse;
    voice.impulse = 0.0f;

    float click = 0.0f;
    switch (p.click_type)
    {
        case 0:
            // The chirp starts at four times click_tone and falls towards click_tone with a 1.5 ms
            // time constant.
            voice.chirpPhase = wrapCycle (voice.chirpPhase
                                          + (3.0f * std::exp (-t / 0.0015f) + 1.0f) * p.click_tone / (float) setup.sampleRate);
            click = sinCycles (voice.chirpPhase) + 0.3f * nextNoise (voice.noiseState) * std::exp (-t / 0.001f);
            break;
        case 1:
            click = 4.0f * svfStep (setup.clickA, voice.clickFilterA, x0).band;
            break;
        case 2:
            click = 1.6f * svfStep (setup.clickA, voice.clickFilterA, nextNoise (voice.noiseState)).band;
            break;
        case 3:
            // One impulse strikes two resonators, the second tuned 1.47 times higher.
            click = 9.0f * (svfStep (setup.clickA, voice.clickFilterA, x0).band
                            + 0.6f * svfStep (setup.woodB, voice.clickFilterB, x0).band);
            break;
        case 4:
        {
            static constexpr float ratios[6] = { 1.0f, 1.342f, 1.2312f, 1.6532f, 1.9523f, 2.1523f };
            float sum = 0.0f;
            for (size_t i = 0; i < 6; ++i)
            {
                // Six square waves at unrelated ratios; dividing their sum by 6 keeps the filter's
                // input within -1..1.
                voice.metalPhase[i] = wrapCycle (voice.metalPhase[i] + setup.metalBase * ratios[i] / (float) setup.sampleRate);
                sum += voice.metalPhase[i] < 0.5f ? 1.0f : -1.0f;
            }
            click = 1.4f * svfStep (setup.clickHighPass, voice.clickFilterA, sum / 6.0f).high;
            break;
        }
        default:
            // The noise has its own faster decay on top of env, so the struck resonance outlasts
            // it. Here clickFilterB runs with the clickA coefficients, as clickFilterA already
            // holds the high-pass state.
            click = svfStep (setup.clickHighPass, voice.clickFilterA, nextNoise (voice.noiseState)).high * std::exp (-t / setup.snapTau)
                  + 3.0f * svfStep (setup.clickA, voice.clickFilterB, x0).band;
            break;
    }
    return click * env;
}

float layerSample (KickVoice& voice, const VoiceSetup& setup, float t)
{
    const auto& buffer = setup.layer->buffer;
    const auto i = (long long) voice.samplePos;
    // Interpolation also reads x[i + 1], so the last usable index is the length minus 2: with 1000
    // samples, i stops at 998. An empty layer returns here too.
    if ((double) i >= setup.layerLength - 1.0)
        return 0.0f;

    const float y = t / std::max (setup.sampleDecay, 0.001f);
    // Full level for the first 85 % of the decay time, then a straight line to zero: y = 0.925
    // gives a gain of 0.5.
    const float gain = y < 0.85f ? 1.0f : (y < 1.0f ? (1.0f - y) / 0.15f : 0.0f);
    const float* x = buffer.getReadPointer (0);
    const auto frac = (float) (voice.samplePos - (double) i);
    const float value = (x[i] + (x[i + 1] - x[i]) * frac) * gain;
    voice.samplePos += setup.layerStep;
    return value;
}

void renderVoice (KickVoice& sounding, const VoiceSetup& setup, float* kick, float* sub, int count)
{
    const auto& p = setup.params;
    auto voice = sounding; // a local copy, so that the bus stores cannot alias it

    const double stopTime = setup.baseEnd + 0.01;

    for (int i = 0; i < count && voice.active; ++i)
    {
        const auto t = (float) voice.time;

        float hz = voice.targetHz;
        // The glide is even in pitch, not in hertz: halfway from 50 to 100 Hz it plays about 70.7
        // Hz.
        if (voice.glideTime > 0.0f && voice.glideTime > t)
            hz = voice.startHz * std::pow (voice.targetHz / voice.startHz, smoothstep (t / voice.glideTime));

        if (t < setup.pitchSettledAfter)
            hz = p.pitchEnvelope (t, hz);
        // The cap keeps the phase step at 0.45 cycles or less, which is why one subtraction is
        // enough to wrap the phase.
        hz = std::min (hz, setup.maxHz);
        voice.phase += (double) hz * setup.secondsPerSample;
        if (voice.phase >= 1.0)
            voice.phase -= 1.0;

        // Body and sub share this sine, so they stay in phase and the sub follows the pitch
        // envelope and the glide.
        const float s = sinCycles (voice.phase);
        const float wave = bodyWave (p.body_wave, voice.phase, s);

        float amplitude;
        // With an attack of 0 this branch is never entered, so nothing divides by zero; the sub
        // fade below relies on the same order.
        if (t < setup.attack)
            amplitude = t / setup.attack;
        else if (t < setup.holdEnd)
            amplitude = 1.0f;
        else
            amplitude = decayCurve ((t - setup.holdEnd) * setup.decayRate, p.decay_curve);

        const float fadeIn = t < setup.subFade ? smoothstep (t / setup.subFade) : 1.0f;
        const float subValue = fadeIn * decayCurve (t * setup.subDecayRate, 0.7f) * s;

        const float click = (t < setup.clickEnd && p.click_level > 0.0f) ? clickSample (voice, setup, t) : 0.0f;
        const float layerValue = setup.playsLayer ? layerSample (voice, setup, t) : 0.0f;

        const float g = voice.fade * voice.velocityGain;
        const float mainValue = amplitude * wave * setup.bodyGain + click * setup.clickGain + layerValue * setup.sampleGain;
        // With drive_sub on, the sub joins the kick bus and the sub bus receives nothing from this
        // voice.
        if (p.drive_sub)
        {
            kick[i] += (subValue * setup.subGain + mainValue) * g;
        }
        else
        {
            kick[i] += mainValue * g;
            sub[i] += subValue * setup.subGain * g;
        }

        if (voice.fadeStep > 0.0f)
        {
            voice.fade -= voice.fadeStep;
            if (voice.fade <= 0.0f)
            {
                voice.active = false;
                break;
            }
        }

        // A layer that still sounds keeps the voice going, also when pitched down.
        voice.time += setup.secondsPerSample;
        // The layer can only prolong a voice past stopTime, not end it early; the check uses the
        // position and time already advanced for the next sample.
        if (voice.time > stopTime && ! (setup.playsLayer && layerSounding (voice, setup)))
            voice.active = false;
    }
    sounding = voice;
}

} // namespace

// Keeps a reference to the parameters and a bare pointer to the layer, so both must outlive the
// setup.
VoiceSetup::VoiceSetup (const KickParams& p, const SampleData* sampleLayer, double rate)
    : params (p), layer (sampleLayer), sampleRate (rate), secondsPerSample (1.0 / rate)
{
    maxHz = 0.45f * (float) rate;

    const float clickDecay = std::max (p.click_decay * 0.001f, 0.001f);
    clickEnd = 1.5f * clickDecay + 0.003f;
    // After click_decay the envelope is at e^-4.6, about 1 %. For 10 ms the time constant is 2.17
    // ms and clickEnd is 18 ms, where only about 0.03 % is left to cut off.
    const float clickTau = clickDecay / 4.6f;
    snapTau = 0.6f * clickTau;
    clickRate = 1.0f / clickTau;
    attack = p.attack * 0.001f;
    const float hold = p.hold * 0.001f;
    const float decay = std::max (p.decay * 0.001f, 0.01f);
    holdEnd = attack + hold;
    decayRate = 1.0f / decay;
    subFade = p.sub_fade * 0.001f;
    const float subDecay = std::max (p.sub_decay * 0.001f, 0.01f);
    subDecayRate = 1.0f / subDecay;
    sampleDecay = p.smp_decay * 0.001f;

    playsLayer = layer != nullptr && p.smp_level > 0.0f;
    if (layer != nullptr)
    {
        // Layer samples per output sample: a 44.1 kHz layer at 48 kHz steps by 0.91875, and 12
        // semitones up doubles that.
        layerStep = std::exp2 ((double) p.smp_pitch / 12.0) * layer->sampleRate / rate;
        layerLength = (double) layer->buffer.getNumSamples();
    }

    baseEnd = std::max ({ clickEnd, subFade + subDecay, holdEnd + decay });

    // From x = t / T >= 1 on the envelope's exponent is e^(-4.6 x) (1 - bend) amount / 12; once that
    // is below 2^-28, 2^exponent rounds to exactly 1 and the body plays its base frequency.
    const float pitchTime = std::max (p.pitch_time * 0.001f, 0.001f);
    // Example: an amount of 48 without bend gives a tail of 4, and ln(4 * 2^28) / 4.6 is about
    // 4.5, so the envelope is skipped after 4.5 pitch times. A bend of 1 leaves no tail.
    const double tail = std::abs ((1.0 - (double) p.pitch_bend) * (double) p.pitch_amt / 12.0);
    if (p.pitch_amt == 0.0f)
        pitchSettledAfter = 0.0f;
    else if (tail == 0.0)
        pitchSettledAfter = pitchTime;
    else
        pitchSettledAfter = pitchTime * (float) std::max (1.0, std::log (tail * 268435456.0) / 4.6);

    const float clickResonance = p.click_type == 3 ? 0.985f : (p.click_type == 1 ? 0.75f : 0.25f);
    clickA = svfCoefficients (p.click_tone, clickResonance, rate);
    woodB = svfCoefficients (1.47f * p.click_tone, 0.98f, rate);
    clickHighPass = svfCoefficients (p.click_type == 4 ? p.click_tone : 0.6f * p.click_tone, 0.1f, rate);

    bodyGain = 0.8f * p.body_level;
    subGain = 0.7f * p.sub_level;
    clickGain = 0.6f * p.click_level;
    sampleGain = 0.8f * p.smp_level;
    metalBase = 0.3f * p.click_tone;
}

float tunedFrequency (const KickParams& p)
{
    // Key 9 in octave 4 gives note 69, which is 440 Hz; fine is in cents.
    const int midi = p.key + 12 * p.octave + 12;
    return 440.0f * std::exp2 (((float) midi + p.fine / 100.0f - 69.0f) / 12.0f);
}

void KickVoices::resetVoices()
{
    voices.fill (KickVoice {});
}

void KickVoices::triggerVoice (const KickParams& p, const StepHit& hit, std::uint64_t timelineSample,
                               const SampleData* layer, double sampleRate)
{
    bool anySounding = false;
    for (auto& v : voices)
    {
        if (! v.active)
            continue;
        anySounding = true;
        // A voice already fading keeps its step. At 48 kHz the fade takes 192 samples.
        if (v.fadeStep == 0.0f)
            v.fadeStep = 1.0f / (float) (sampleRate * 0.004);
    }

    // Slots are taken in turn, so the oldest hit is overwritten, whether or not it has finished
    // fading.
    auto& voice = voices[(size_t) nextVoice];
    nextVoice = (nextVoice + 1) % 3;
    voice = KickVoice {};
    voice.active = true;
    voice.phase = (double) p.phase / 360.0;

    const float velocity = std::clamp (hit.velocity, 0.0f, 1.0f);
    // vel_sens blends between a constant 1 and the velocity: 0.5 with a velocity of 0.5 gives
    // 0.75.
    voice.velocityGain = p.vel_sens * velocity + (1.0f - p.vel_sens);

    float hz = tunedFrequency (p);
    // A negative note means no tracking; note 36 plays the tuned pitch and 48 an octave above it.
    if (hit.note >= 0 && p.track)
        hz *= std::exp2 ((float) (hit.note - 36) / 12.0f);
    hz = std::clamp (hz, 15.0f, 400.0f);

    voice.targetHz = voice.startHz = hz;
    if (p.glide > 0.0f && anySounding)
    {
        // The glide starts from the previous hit's target, even if that hit was still gliding, so
        // lastHz must be read before it is overwritten below.
        voice.startHz = lastHz;
        voice.glideTime = p.glide / 1000.0f;
    }
    lastHz = hz;

    voice.impulse = 1.0f;
    voice.noiseState = ((std::uint32_t) timelineSample * 0x9E3779B1u)
                     ^ (std::uint32_t) (velocity * 1000.0f) ^ 0x9E3779B9u;

    if (layer != nullptr)
        voice.samplePos = (double) layer->buffer.getNumSamples() * (double) p.smp_start;
}

// One setup serves all voices, and the buses are added to, so they must hold valid samples on
// entry.
void KickVoices::renderVoices (const VoiceSetup& setup, float* kick, float* sub, int count)
{
    for (auto& v : voices)
        if (v.active)
            renderVoice (v, setup, kick, sub, count);
}

} // namespace tb
