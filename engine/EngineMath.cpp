/*
 * Prepares the coefficients that svfStep applies to each sample, and converts levels in decibels
 * to linear gains.
 */
#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace tb
{

SvfCoefficients svfCoefficients (float cutoffHz, float resonance, double sampleRate)
{
    constexpr float pi = 3.14159265358979323846f;
    const auto rate = (float) sampleRate;
    const float cutoff = filterCutoff (cutoffHz, rate);
    const float g = std::tan (pi * cutoff / rate);
    // Even full resonance leaves a damping of 0.02, and values outside 0 to 1 are clamped first.
    const float k = 2.0f - 1.98f * std::clamp (resonance, 0.0f, 1.0f);

    SvfCoefficients c;
    c.k = k;
    c.a1 = 1.0f / (1.0f + g * (g + k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

float decibelsToGain (float decibels)
{
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

} // namespace tb
