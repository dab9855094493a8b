/*
 * Mixes the mono kick with the stereo rumble, soft-clips the sum, applies the output gain and
 * meters the result. If the rumble goes to its own output, it bypasses both the clipper and the
 * meters.
 */
#include "engine/OutputStage.h"

#include "engine/EngineMath.h"
#include "engine/FastMath.h"

#include <algorithm>
#include <cmath>

namespace tb
{

// The threshold must lie below the ceiling, or the division breaks down. With a ceiling of 1 and a
// threshold of 0.6, an input of 1 comes out at about 0.905.
float softClipSample (float ceiling, float threshold, float x)
{
    const float magnitude = std::abs (x);
    if (magnitude <= threshold)
        return x;

    const float clipped = threshold + (ceiling - threshold) * fastTanh ((magnitude - threshold) / (ceiling - threshold));
    return x < 0.0f ? -clipped : clipped;
}

OutputMeters renderOutput (const KickParams& p, const float* kick, const float* rumbleLeft, const float* rumbleRight,
                           float* const main[2], float* const* rumble, int n)
{
    const float ceiling = decibelsToGain (p.ceiling);
    // Applied after the clipper, so a positive out_gain can lift the output above the ceiling.
    const float gain = decibelsToGain (p.out_gain);
    const float threshold = 0.6f * ceiling;
    const bool separate = p.rmb_output == 1 && rumble != nullptr;

    OutputMeters meters;
    for (int i = 0; i < n; ++i)
    {
        float l = kick[i];
        float r = kick[i];
        if (! separate)
        {
            l += rumbleLeft[i];
            r += rumbleRight[i];
        }

        if (p.clip)
        {
            const float lBefore = std::abs (l), rBefore = std::abs (r);
            l = softClipSample (ceiling, threshold, l);
            r = softClipSample (ceiling, threshold, r);
            const float lAfter = std::abs (l), rAfter = std::abs (r);
            if (std::max (lBefore - lAfter, rBefore - rAfter) > 0.0f)
            {
                // Compares the louder channel before and after: 1.0 clipped to 0.905 reads as 0.87
                // dB. The tiny floors keep the ratio and its logarithm finite.
                const float ratio = std::max ({ lAfter, rAfter, 0.000001f }) / std::max ({ lBefore, rBefore, 0.000001f });
                meters.clipReductionDb = std::max (meters.clipReductionDb, -std::max (20.0f * std::log10 (ratio), -100.0f));
            }
        }

        main[0][i] = l * gain;
        main[1][i] = r * gain;
        meters.outputPeak = std::max ({ meters.outputPeak, std::abs (main[0][i]), std::abs (main[1][i]) });

        if (separate)
        {
            rumble[0][i] = rumbleLeft[i] * gain;
            rumble[1][i] = rumbleRight[i] * gain;
        }
    }

    // Rumble channels that were handed over but not used are silenced, so they don't keep old
    // contents.
    if (rumble != nullptr && ! separate)
    {
        std::fill (rumble[0], rumble[0] + n, 0.0f);
        std::fill (rumble[1], rumble[1] + n, 0.0f);
    }
    return meters;
}

} // namespace tb
