/*
 * Distorts the kick in place: it saves a delayed dry copy, shapes the signal at twice the rate,
 * then filters, removes DC and blends sample by sample. The delay ring, filter, DC blocker and
 * crush counter carry over between calls, so a signal may be cut into blocks of any length up to
 * the prepared maximum. Until prepareDrive has run, processDrive leaves the kick unchanged.
 */
#include "engine/DriveStage.h"

#include "engine/FastMath.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace tb
{
namespace
{

constexpr float twoOverPi = 0.636619772367581343076f;
constexpr double inverseTwoPi = 0.159154943091895335769;

// Applies one waveshaper to every sample, blended with the input by the drive amount.
template <typename Shaper>
void shapeAll (float* samples, int count, float wet, Shaper&& shaper)
{
    for (int i = 0; i < count; ++i)
    {
        const float x = samples[i];
        samples[i] = x + (shaper (x) - x) * wet;
    }
}

} // namespace

// Defaulted here because the header only forward-declares Oversampling, and the unique_ptr needs
// the complete type to delete it.
DriveStage::DriveStage() = default;
DriveStage::~DriveStage() = default;

// Leaves the signal history alone, so resetDrive must follow: the ring index wraps only when it
// equals the latency, and one kept from a longer latency could run past it.
void DriveStage::prepareDrive (double newSampleRate, int maximumBlock)
{
    sampleRate = newSampleRate;

    using Oversampling = juce::dsp::Oversampling<float>;
    auto fresh = std::make_unique<Oversampling> (1, 1, Oversampling::filterHalfBandPolyphaseIIR, true, false);
    fresh->initProcessing ((size_t) maximumBlock);
    oversampler = std::move (fresh);

    // The oversampler is not asked for a whole-sample latency, so the value is rounded to suit the
    // dry delay; 1.6 would become 2. The clamp keeps it within the ring.
    latency = std::clamp ((int) std::nearbyint (oversampler->getLatencyInSamples()), 0, maxDryDelay);
    dry.assign ((size_t) maximumBlock, 0.0f);
}

void DriveStage::resetDrive()
{
    if (oversampler != nullptr)
        oversampler->reset();
    dryDelay.fill (0.0f);
    dryDelayIndex = 0;
    dcX1 = 0.0f;
    dcY1 = 0.0f;
    crushHeld = 0.0f;
    crushCount = 0;
    toneFilter = {};
}

int DriveStage::driveLatency() const
{
    return oversampler != nullptr ? latency : 0;
}

void DriveStage::processDrive (const KickParams& p, float* kick, int n)
{
    if (n <= 0 || oversampler == nullptr)
        return;

    // The dry copy, late by the oversampler's latency like the driven path.
    float* const dryCopy = dry.data();
    if (latency == 0)
    {
        std::copy (kick, kick + n, dryCopy);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            // Reading a slot before overwriting it returns the sample from one full ring ago: with
            // a latency of 2, input sample 0 comes out at sample 2.
            dryCopy[i] = dryDelay[(size_t) dryDelayIndex];
            dryDelay[(size_t) dryDelayIndex] = kick[i];
            dryDelayIndex = dryDelayIndex + 1 == latency ? 0 : dryDelayIndex + 1;
        }
    }

    float* channels[] = { kick };
    // The block wraps kick without copying, so processSamplesDown writes the driven signal
    // straight back into it.
    juce::dsp::AudioBlock<float> block (channels, 1, (size_t) n);
    auto up = oversampler->processSamplesUp (block);
    shapeOversampled (p, up.getChannelPointer (0), (int) up.getNumSamples());
    oversampler->processSamplesDown (block);

    const auto tone = svfCoefficients (p.drive_tone, 0.1f, sampleRate);
    // Pole of the DC blocker, with its corner near 12 Hz; at 48 kHz r is about 0.9984.
    const auto r = (float) (1.0 - 24.0 * juce::MathConstants<double>::pi / sampleRate);
    const float mix = p.drive_mix;
    auto filter = toneFilter;
    float x1 = dcX1, y1 = dcY1;
    for (int i = 0; i < n; ++i)
    {
        const float l = svfStep (tone, filter, kick[i]).low;
        const float z = l - x1 + r * y1;
        x1 = l;
        y1 = z;
        const float d = dryCopy[i];
        // A mix of 0 yields the delayed dry sample, so the latency does not depend on the mix.
        kick[i] = d + (z - d) * mix;
    }
    toneFilter = filter;
    dcX1 = x1;
    dcY1 = y1;
}

void DriveStage::shapeOversampled (const KickParams& p, float* x, int count)
{
    const float a = p.drive_amt;
    const float gain = decibelsToGain (36.0f * a);
    // The shaper fades in over the first eighth of the range: an amount of 0.05 is 40 percent wet,
    // 0.125 and above fully wet, and 0 returns the input.
    const float wet = std::min (1.0f, 8.0f * a);

    switch (p.drive_type)
    {
        case 0:
            shapeAll (x, count, wet, [gain] (float v) { return fastTanh (gain * v); });
            break;
        case 1:
            shapeAll (x, count, wet, [gain] (float v) { return fastAtan (1.2f * (gain * v)) * twoOverPi; });
            break;
        case 2:
        {
            const float bias = 0.35f * a;
            // Subtracting the curve's value at rest keeps silence at zero despite the bias.
            const float offset = fastTanh (bias);
            shapeAll (x, count, wet, [gain, bias, offset] (float v) { return fastTanh (gain * v + bias) - offset; });
            break;
        }
        case 3:
            shapeAll (x, count, wet, [gain] (float v) { return std::clamp (gain * v, -1.0f, 1.0f); });
            break;
        case 4:
            // The sine takes cycles, hence the division by 2 pi. Past a quarter cycle it turns
            // back, so louder input folds over instead of flattening.
            shapeAll (x, count, wet, [gain] (float v) { return sinCycles ((double) (1.25f * (gain * v)) * inverseTwoPi); });
            break;
        case 5:
        {
            // Higher drive holds longer and rounds coarser: at 1, each value lasts 25 oversampled
            // samples in steps of 1/8; at 0, one sample in steps of 2^-14.
            const int holdLength = 1 + (int) (24.0f * a);
            const float levels = std::exp2 (14.0f - 11.0f * a);
            const float crushGain = 1.0f + 3.0f * a;
            shapeAll (x, count, wet, [this, holdLength, levels, crushGain] (float v)
            {
                if (++crushCount >= holdLength)
                {
                    crushHeld = v;
                    crushCount = 0;
                }
                return fastTanh (std::round (crushGain * crushHeld * levels) / levels);
            });
            break;
        }
        default:
            // Both half-waves come out positive but unequal: before the gain, 1 becomes 1.6 and -1
            // becomes 0.4. The DC this adds is taken out by the blocker in processDrive.
            shapeAll (x, count, wet, [gain] (float v) { return fastTanh ((std::abs (v) + 0.6f * v) * gain); });
            break;
    }
}

} // namespace tb
