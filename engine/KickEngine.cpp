#include "engine/KickEngine.h"

namespace tb
{

KickEngine::KickEngine() = default;
KickEngine::~KickEngine() = default;

void KickEngine::prepareEngine (double newSampleRate, int maximumBlock)
{
    sampleRate = newSampleRate;
    maxBlock = std::max (16, maximumBlock);
}

int KickEngine::engineLatency() const
{
    return 0;
}

void KickEngine::renderBlock (const KickParams&, double, const StepHit*, int, float* const main[2], float* const* rumble, int n)
{
    for (int c = 0; c < 2; ++c)
    {
        juce::FloatVectorOperations::clear (main[c], n);
        if (rumble != nullptr)
            juce::FloatVectorOperations::clear (rumble[c], n);
    }
    rumblePeak.exchange (0.0f);
    outputPeak.exchange (0.0f);
    clipReductionDb.exchange (0.0f);
}

void KickEngine::setEngineSample (std::shared_ptr<SampleData>&& newSample)
{
    std::atomic_store (&sample, std::move (newSample));
}

std::shared_ptr<SampleData> KickEngine::engineSample() const
{
    return std::atomic_load (&sample);
}

} // namespace tb
