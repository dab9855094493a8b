#pragma once

#include "engine/KickParams.h"
#include "engine/SampleData.h"
#include "engine/StepHit.h"

#include <atomic>
#include <memory>

namespace tb
{

// The sound engine: turns a block's parameters and hits into the main and rumble outputs.
class KickEngine
{
public:
    KickEngine();
    ~KickEngine();

    void prepareEngine (double sampleRate, int maximumBlock);
    int engineLatency() const;

    // Renders n samples into main[0], main[1] and, when given, rumble[0], rumble[1].
    void renderBlock (const KickParams& params, double bpm, const StepHit* hits, int hitCount,
                      float* const main[2], float* const* rumble, int n);

    void setEngineSample (std::shared_ptr<SampleData>&& newSample);
    std::shared_ptr<SampleData> engineSample() const;

    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> clipReductionDb { 0.0f };
    std::atomic<float> rumblePeak { 0.0f };

private:
    double sampleRate = 48000.0;
    int maxBlock = 512;
    std::shared_ptr<SampleData> sample;

    JUCE_DECLARE_NON_COPYABLE (KickEngine)
};

} // namespace tb
