#pragma once

namespace tb
{

// One second-order section in transposed direct form II; coefficients already divided by a0.
struct Biquad
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float s1 = 0.0f;
    float s2 = 0.0f;

    float process (float x)
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void clearState()
    {
        s1 = 0.0f;
        s2 = 0.0f;
    }
};

// The RBJ cookbook designs the equaliser uses, at the frequency held by filterCutoff; the states
// are left as they are.
void highPassCoefficients (Biquad& section, double frequency, double q, double sampleRate);
void shelfCoefficients (Biquad& section, double frequency, double gainDb, bool high, double sampleRate);
void peakCoefficients (Biquad& section, double frequency, double gainDb, double q, double sampleRate);

} // namespace tb
