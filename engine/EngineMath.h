#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tb
{

// State of one trapezoidal state-variable filter.
struct SvfState
{
    float ic1 = 0.0f;
    float ic2 = 0.0f;
};

// Coefficients of one state-variable filter; k is the damping.
struct SvfCoefficients
{
    float a1 = 1.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float k = 2.0f;
};

struct SvfOutputs
{
    float band;
    float low;
    float high;
};

// Every filter's frequency is held to 10 Hz .. 0.45 x the rate: at and above the Nyquist
// frequency the designs turn unstable. Float or double, as the design computes.
template <typename Hz>
Hz filterCutoff (Hz cutoff, Hz sampleRate)
{
    return cutoff < Hz (10) ? Hz (10) : std::min (cutoff, Hz (0.45) * sampleRate);
}

// Cutoff held by filterCutoff, resonance to 0..1 (k = 2 - 1.98 x resonance).
SvfCoefficients svfCoefficients (float cutoffHz, float resonance, double sampleRate);

inline SvfOutputs svfStep (const SvfCoefficients& c, SvfState& s, float x)
{
    const float d = x - s.ic2;
    const float band = c.a1 * s.ic1 + c.a2 * d;
    const float low = s.ic2 + c.a2 * s.ic1 + c.a3 * d;
    s.ic1 = 2.0f * band - s.ic1;
    s.ic2 = 2.0f * low - s.ic2;
    return { band, low, x - c.k * band - low };
}

// 1 at x <= 0, 0 at x >= 1; curve 0 falls in a straight line, 1 along a normalised exponential.
inline float decayCurve (float x, float curve)
{
    if (x >= 1.0f)
        return 0.0f;
    if (x <= 0.0f)
        return 1.0f;

    constexpr float floorLevel = 0.00247875217666635842f; // e^-6
    const float lin = 1.0f - x;
    const float expo = (std::exp (-6.0f * x) - floorLevel) / (1.0f - floorLevel);
    return lin + (expo - lin) * curve;
}

inline float smoothstep (float x)
{
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return (3.0f - 2.0f * x) * x * x;
}

// One xorshift32 step, mapped to [-1, 1].
inline float nextNoise (std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (float) state * 4.6566128730773926e-10f - 1.0f;
}

// A level in dB as a gain; -100 dB or below is silence.
float decibelsToGain (float decibels);

} // namespace tb
