#pragma once

#include "engine/EngineMath.h"
#include "engine/KickParams.h"

#include <array>
#include <memory>
#include <vector>

namespace juce::dsp
{
template <typename SampleType>
class Oversampling;
}

namespace tb
{

// The kick's distortion: a 2x oversampled shaper, the drive-tone low-pass, a DC blocker and the
// blend with the dry kick, which is delayed by the oversampler's latency so that both line up.
class DriveStage
{
public:
    DriveStage();
    ~DriveStage();

    void prepareDrive (double sampleRate, int maximumBlock);
    void resetDrive();
    int driveLatency() const;

    // Drives n samples of the kick bus in place.
    void processDrive (const KickParams& params, float* kick, int n);

private:
    void shapeOversampled (const KickParams& params, float* samples, int count);

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    double sampleRate = 48000.0;
    int latency = 0;
    std::vector<float> dry;
    static constexpr int maxDryDelay = 8;
    std::array<float, maxDryDelay> dryDelay {};
    int dryDelayIndex = 0;
    float dcX1 = 0.0f;
    float dcY1 = 0.0f;
    float crushHeld = 0.0f;
    int crushCount = 0;
    SvfState toneFilter;
};

} // namespace tb
