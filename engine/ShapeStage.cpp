/*
 * Adds sub to kick in place, shapes the transients with a gain steered by two envelope followers,
 * then runs the active equaliser sections in series. Each processShape call first refreshes stale
 * coefficients, then works on local copies and stores filter and envelope state at the end, so
 * that consecutive blocks join without a jump.
 */
#include "engine/ShapeStage.h"

#include <algorithm>
#include <cmath>

namespace tb
{

void ShapeStage::prepareShape (double newSampleRate)
{
    sampleRate = newSampleRate;
    // The same parameters give other coefficients at a new rate, so a recompute is forced even if
    // none of them changed.
    eqDirty = true;
}

void ShapeStage::resetShape()
{
    punchFast = 0.0f;
    punchSlow = 0.0f;
    punchGain = 1.0f;
    for (auto& section : eq)
        section.clearState();
}

void ShapeStage::updateEqCoefficients (const KickParams& p)
{
    const bool changed = p.low_cut != eqCache.low_cut || p.eq_low != eqCache.eq_low || p.eq_mid != eqCache.eq_mid
                      || p.eq_mid_freq != eqCache.eq_mid_freq || p.eq_high != eqCache.eq_high;
    if (! eqDirty && ! changed)
        return;

    // Two second-order sections at one cutoff, with Q 0.54 and 1.31, together make a fourth-order
    // Butterworth low cut.
    highPassCoefficients (eq[0], p.low_cut, 0.54, sampleRate);
    highPassCoefficients (eq[1], p.low_cut, 1.31, sampleRate);
    shelfCoefficients (eq[2], 90.0, p.eq_low, false, sampleRate);
    peakCoefficients (eq[3], p.eq_mid_freq, p.eq_mid, 1.2, sampleRate);
    shelfCoefficients (eq[4], 5000.0, p.eq_high, true, sampleRate);

    flatSection = { false, false, p.eq_low == 0.0f, p.eq_mid == 0.0f, p.eq_high == 0.0f };
    eqCache = p;
    eqDirty = false;
}

void ShapeStage::processShape (const KickParams& p, float* kick, const float* sub, int n)
{
    updateEqCoefficients (p);

    const auto rate = (float) sampleRate;
    // The share of the remaining gap closed per sample: at 48 kHz, 1 ms gives 1 - exp(-1/48),
    // about 0.021.
    const auto follower = [rate] (float seconds) { return 1.0f - std::exp (-1.0f / (rate * seconds)); };
    const float fastUp = follower (0.0005f), fastDown = follower (0.02f);
    const float slowUp = follower (0.015f), slowDown = follower (0.15f);
    const float gainGlide = follower (0.001f);
    const float punch = p.punch;

    std::array<size_t, 5> active {};
    int activeCount = 0;
    // A flat section keeps running until its states are exactly 0, so a change to 0 dB does not
    // chop off its tail.
    for (size_t k = 0; k < eq.size(); ++k)
        if (! flatSection[k] || eq[k].s1 != 0.0f || eq[k].s2 != 0.0f)
            active[(size_t) activeCount++] = k;

    // Worked on in locals, so that the bus stores cannot alias them.
    auto sections = eq;
    float fast = punchFast, slow = punchSlow, gain = punchGain;
    for (int i = 0; i < n; ++i)
    {
        float x = kick[i] + sub[i];

        if (punch != 0.0f)
        {
            const float e = std::abs (x);
            fast += (e - fast) * (e > fast ? fastUp : fastDown);
            slow += (e - slow) * (e > slow ? slowUp : slowDown);
            // The 0.001 keeps silence from dividing by zero. With fast 0.5 and slow 0.1, d is
            // clamped to 1, so a punch of 0.6 aims at a gain of 1.6.
            const float d = std::clamp ((fast - slow) / (slow + 0.001f), -1.0f, 1.0f);
            const float target = std::clamp (1.0f + d * punch, 0.3f, 2.0f);
            gain += (target - gain) * gainGlide;
            x *= gain;
        }

        for (int k = 0; k < activeCount; ++k)
            x = sections[active[(size_t) k]].process (x);

        kick[i] = 0.6f * x;
    }
    eq = sections;
    punchFast = fast;
    punchSlow = slow;
    punchGain = gain;
}

} // namespace tb
