#pragma once

#include "engine/Biquad.h"
#include "engine/KickParams.h"

#include <array>

namespace tb
{

// Joins the sub to the driven kick, then punch (a transient shaper) and the equaliser:
// a fourth-order low cut, a low shelf, a mid peak and a high shelf.
class ShapeStage
{
public:
    void prepareShape (double sampleRate);
    void resetShape();

    // Writes the finished kick into kick: 0.6 x the equalised (kick + sub).
    void processShape (const KickParams& params, float* kick, const float* sub, int n);

    // Recomputes the sections when an equaliser parameter changed since the last time.
    void updateEqCoefficients (const KickParams& params);

private:
    double sampleRate = 48000.0;
    float punchFast = 0.0f;
    float punchSlow = 0.0f;
    float punchGain = 1.0f;
    std::array<Biquad, 5> eq;
    // A shelf or peak at exactly 0 dB has b = a: with its states at 0 it passes every sample
    // unchanged and its states stay 0, so it is skipped.
    std::array<bool, 5> flatSection {};
    KickParams eqCache;
    bool eqDirty = true;
};

} // namespace tb
