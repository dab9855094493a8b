/*
 * Runs each filter design at frequencies from 0 to three times the sample rate and checks that the
 * section it produces is stable. The cases wrap the high-pass, shelf and peak functions in one
 * signature, so a single test body covers them. From 0.45 x the rate on, the compared coefficients
 * must exactly equal those designed there.
 */
#include "engine/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

struct DesignCase
{
    const char* what;
    std::function<void (tb::Biquad&, double frequency, double sampleRate)> design;
};

// GoogleTest finds this by the argument's type, so it must stay in DesignCase's namespace;
// failures then show the name.
void PrintTo (const DesignCase& c, std::ostream* os) { *os << c.what; }

class BiquadDesign : public ::testing::TestWithParam<DesignCase> {};

// Both poles lie inside the unit circle (the stability triangle of a2 and a1).
bool stable (const tb::Biquad& b)
{
    // For a1 = -1.8 and a2 = 0.81, a double pole at 0.9, 1.8 < 1.81 holds. A NaN coefficient makes
    // a comparison false, so it counts as unstable.
    return std::abs (b.a2) < 1.0f && std::abs (b.a1) < 1.0f + b.a2;
}

// Up to, at and far beyond the Nyquist frequency a section stays stable; from 0.45 x the rate on
// it is the section at 0.45 x the rate.
TEST_P (BiquadDesign, StaysStableAtAnyFrequency)
{
    const auto& c = GetParam();
    for (const double rate : { 4000.0, 8000.0, 11025.0, 48000.0 })
    {
        tb::Biquad held;
        // At 48 kHz this is the design at 21600 Hz, which the ratios 0.5 (24000 Hz) and 3.0
        // (144000 Hz) must repeat.
        c.design (held, 0.45 * rate, rate);
        for (const double ratio : { 0.0, 0.001, 0.1, 0.3, 0.45, 0.5, 0.62, 0.75, 1.0, 1.6, 3.0 })
        {
            tb::Biquad section;
            c.design (section, ratio * rate, rate);
            EXPECT_TRUE (stable (section)) << rate << " Hz at " << ratio << " x the rate";
            if (ratio >= 0.45)
            {
                EXPECT_EQ (section.b0, held.b0) << rate << " Hz at " << ratio;
                EXPECT_EQ (section.a1, held.a1) << rate << " Hz at " << ratio;
                EXPECT_EQ (section.a2, held.a2) << rate << " Hz at " << ratio;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Engine, BiquadDesign, ::testing::Values (
    DesignCase { "high-pass, Q 0.54", [] (tb::Biquad& b, double f, double r) { tb::highPassCoefficients (b, f, 0.54, r); } },
    DesignCase { "high-pass, Q 1.31", [] (tb::Biquad& b, double f, double r) { tb::highPassCoefficients (b, f, 1.31, r); } },
    DesignCase { "low shelf +12 dB", [] (tb::Biquad& b, double f, double r) { tb::shelfCoefficients (b, f, 12.0, false, r); } },
    DesignCase { "low shelf -12 dB", [] (tb::Biquad& b, double f, double r) { tb::shelfCoefficients (b, f, -12.0, false, r); } },
    DesignCase { "high shelf +12 dB", [] (tb::Biquad& b, double f, double r) { tb::shelfCoefficients (b, f, 12.0, true, r); } },
    DesignCase { "high shelf -12 dB", [] (tb::Biquad& b, double f, double r) { tb::shelfCoefficients (b, f, -12.0, true, r); } },
    DesignCase { "peak +9 dB", [] (tb::Biquad& b, double f, double r) { tb::peakCoefficients (b, f, 9.0, 1.2, r); } },
    DesignCase { "peak -18 dB", [] (tb::Biquad& b, double f, double r) { tb::peakCoefficients (b, f, -18.0, 1.2, r); } }));

} // namespace
