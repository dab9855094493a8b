/*
 * Turns a frequency, gain and Q into coefficients for Biquad::process. Each design gets its angle
 * from angleOf, works out six raw terms in double, and passes them to setNormalised, which rounds
 * to float only once.
 */
#include "engine/Biquad.h"

#include "engine/EngineMath.h"

#include <cmath>

namespace tb
{
namespace
{

constexpr double twoPi = 6.283185307179586476925;

// The design's angle w in radians per sample, from the frequency held below the Nyquist frequency.
double angleOf (double frequency, double sampleRate)
{
    // The cap of 0.45 x the rate keeps w at or below 0.9 pi, where sin (w) is still positive. At
    // 48000 Hz a request for 30000 Hz becomes 21600 Hz, so w is about 2.83.
    return twoPi * filterCutoff (frequency, sampleRate) / sampleRate;
}

void setNormalised (Biquad& section, double b0, double b1, double b2, double a0, double a1, double a2)
{
    // The feedback terms keep their sign here because process subtracts them.
    section.b0 = (float) (b0 / a0);
    section.b1 = (float) (b1 / a0);
    section.b2 = (float) (b2 / a0);
    section.a1 = (float) (a1 / a0);
    section.a2 = (float) (a2 / a0);
}

} // namespace

void highPassCoefficients (Biquad& section, double frequency, double q, double sampleRate)
{
    // The three b terms sum to zero, so a constant input settles to silence. q is a divisor and
    // must be above zero.
    const double w = angleOf (frequency, sampleRate);
    const double cosW = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    setNormalised (section, (1.0 + cosW) / 2.0, -(1.0 + cosW), (1.0 + cosW) / 2.0,
                   1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
}

void shelfCoefficients (Biquad& section, double frequency, double gainDb, bool high, double sampleRate)
{
    // This is the square root of the linear gain, as the shelf reaches a squared: 12 dB gives a of
    // about 2 and a gain of about 4. At 0 dB, a is 1 and both halves of the filter cancel.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = angleOf (frequency, sampleRate);
    const double cosW = std::cos (w);
    // Equals a fixed Q of 1 / sqrt (2), which is why shelves take no q.
    const double alpha = std::sin (w) / 2.0 * std::sqrt (2.0);
    const double twoRootAAlpha = 2.0 * std::sqrt (a) * alpha;

    if (high)
        setNormalised (section,
                       a * ((a + 1.0) + (a - 1.0) * cosW + twoRootAAlpha),
                       -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW),
                       a * ((a + 1.0) + (a - 1.0) * cosW - twoRootAAlpha),
                       (a + 1.0) - (a - 1.0) * cosW + twoRootAAlpha,
                       2.0 * ((a - 1.0) - (a + 1.0) * cosW),
                       (a + 1.0) - (a - 1.0) * cosW - twoRootAAlpha);
    else
        setNormalised (section,
                       a * ((a + 1.0) - (a - 1.0) * cosW + twoRootAAlpha),
                       2.0 * a * ((a - 1.0) - (a + 1.0) * cosW),
                       a * ((a + 1.0) - (a - 1.0) * cosW - twoRootAAlpha),
                       (a + 1.0) + (a - 1.0) * cosW + twoRootAAlpha,
                       -2.0 * ((a - 1.0) + (a + 1.0) * cosW),
                       (a + 1.0) + (a - 1.0) * cosW - twoRootAAlpha);
}

void peakCoefficients (Biquad& section, double frequency, double gainDb, double q, double sampleRate)
{
    // Multiplying alpha by a above and dividing below gives a squared at the centre frequency.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = angleOf (frequency, sampleRate);
    const double alpha = std::sin (w) / (2.0 * q);
    setNormalised (section, 1.0 + alpha * a, -2.0 * std::cos (w), 1.0 - alpha * a,
                   1.0 + alpha / a, -2.0 * std::cos (w), 1.0 - alpha / a);
}

} // namespace tb
