/*
 * Renders hits through a chain of stages over two mono buses. Voices fill the kick and sub buses,
 * the drive works on the kick alone, and the shape stage takes both; from there only the kick bus
 * goes on to the rumble and output stages. Long blocks are cut into pieces so the buses need not
 * grow while rendering. Other threads meet the audio thread only in atomics: the sample pointer,
 * two block counters and the meters.
 */
#include "engine/KickEngine.h"

#include "engine/OutputStage.h"

#include <algorithm>
#include <thread>

namespace tb
{

KickEngine::KickEngine() = default;
KickEngine::~KickEngine() = default;

void KickEngine::prepareEngine (double newSampleRate, int maximumBlock)
{
    sampleRate = newSampleRate;
    maxBlock = std::max (16, maximumBlock);
    kickBus.assign ((size_t) maxBlock, 0.0f);
    subBus.assign ((size_t) maxBlock, 0.0f);
    drive.prepareDrive (newSampleRate, maxBlock);
    shape.prepareShape (newSampleRate);
    rumbleTail.prepareRumble (newSampleRate, maxBlock);
    // Comes after the stages are prepared, because preparing the drive does not clear its history.
    resetEngine();
}

void KickEngine::resetEngine()
{
    voices.resetVoices();
    samplesSinceReset = 0;
    drive.resetDrive();
    shape.resetShape();
    rumbleTail.resetRumble();
}

int KickEngine::engineLatency() const
{
    return drive.driveLatency();
}

void KickEngine::renderBlock (const KickParams& params, double bpm, const StepHit* hits, int hitCount,
                              float* const main[2], float* const* rumble, int n)
{
    jassert (! kickBus.empty()); // prepareEngine first
    const juce::ScopedNoDenormals noDenormals;

    // Must precede the pointer load. A swap that does not see this block counted then knows the
    // block will load the new layer.
    blocksStarted.fetch_add (1);
    const SampleData* layer = sampleForAudio.load();
    n = std::max (n, 0);

    if (n <= maxBlock)
    {
        renderPiece (params, bpm, layer, hits, hitCount, 0, false, main, rumble, n);
    }
    else
    {
        // With maxBlock at 512, 1200 samples become pieces of 512, 512 and 176. They share one
        // layer pointer, so a swap cannot change the sample halfway.
        for (int start = 0; start < n; start += maxBlock)
        {
            float* const pieceMain[2] = { main[0] + start, main[1] + start };
            float* const pieceRumble[2] = { rumble != nullptr ? rumble[0] + start : nullptr,
                                            rumble != nullptr ? rumble[1] + start : nullptr };
            renderPiece (params, bpm, layer, hits, hitCount, start, true, pieceMain,
                         rumble != nullptr ? pieceRumble : nullptr, std::min (maxBlock, n - start));
        }
    }

    blocksFinished.fetch_add (1);
}

void KickEngine::renderPiece (const KickParams& params, double bpm, const SampleData* layer, const StepHit* hits,
                              int hitCount, int pieceStart, bool split, float* const main[2], float* const* rumble, int n)
{
    float* const kick = kickBus.data();
    float* const sub = subBus.data();
    std::fill (kick, kick + n, 0.0f);
    std::fill (sub, sub + n, 0.0f);
    duckMarks.clearMarks();

    const VoiceSetup setup (params, layer, sampleRate);
    int rendered = 0;
    for (int h = 0; h < hitCount; ++h)
    {
        auto hit = hits[h];
        if (split)
        {
            // A hit is taken by one piece at most: with 512-sample pieces, offset 600 is skipped
            // in the first and becomes 88 in the second.
            if (hit.sampleOffset >= pieceStart + n || (pieceStart > 0 && hit.sampleOffset < pieceStart))
                continue;
            hit.sampleOffset -= pieceStart;
        }

        // Held between what is already rendered and the end, so a hit that comes too early in the
        // list order fires late: with 100 samples rendered, offset 90 triggers at 100.
        const int position = std::clamp (hit.sampleOffset, rendered, n);
        if (position > rendered)
        {
            voices.renderVoices (setup, kick + rendered, sub + rendered, position - rendered);
            rendered = position;
        }
        // Sounding voices were rendered up to this position first, so the new one starts exactly
        // here. samplesSinceReset still marks the start of the piece, which makes the sum the
        // hit's absolute time.
        voices.triggerVoice (params, hit, samplesSinceReset + (std::uint64_t) position, layer, sampleRate);
        duckMarks.addMark (position);
    }
    voices.renderVoices (setup, kick + rendered, sub + rendered, n - rendered);
    samplesSinceReset += (std::uint64_t) n;

    drive.processDrive (params, kick, n);
    shape.processShape (params, kick, sub, n);

    // Must run before renderOutput, which reads the rumble's left and right buffers.
    rumblePeak.exchange (rumbleTail.processRumble (params, bpm, kick, duckMarks, n));
    const auto meters = renderOutput (params, kick, rumbleTail.rumbleLeft(), rumbleTail.rumbleRight(), main, rumble, n);
    outputPeak.exchange (meters.outputPeak);
    clipReductionDb.exchange (meters.clipReductionDb);
}

void KickEngine::setEngineSample (std::shared_ptr<SampleData>&& newSample)
{
    // Declared outside the locked scope, so the engine's reference to the old layer is dropped on
    // return, after the wait and with the mutex free.
    std::shared_ptr<SampleData> previous;
    {
        const std::lock_guard<std::mutex> lock (sampleOwnerLock);
        previous = std::exchange (sampleOwner, std::move (newSample));
        sampleForAudio.store (sampleOwner.get());
    }

    // A block that began before the store may still read the previous layer.
    const auto started = blocksStarted.load();
    // Blocks starting after the snapshot do not prolong the wait: with 8 started and 7 finished,
    // it ends when the count reaches 8.
    while (blocksFinished.load() < started)
        std::this_thread::yield();
}

std::shared_ptr<SampleData> KickEngine::engineSample() const
{
    // The copy is made under the lock, and its own reference keeps the layer alive through a later
    // swap.
    const std::lock_guard<std::mutex> lock (sampleOwnerLock);
    return sampleOwner;
}

} // namespace tb
