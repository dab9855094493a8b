#pragma once

#include "engine/DriveStage.h"
#include "engine/KickParams.h"
#include "engine/KickVoice.h"
#include "engine/RumbleTail.h"
#include "engine/SampleData.h"
#include "engine/ShapeStage.h"
#include "engine/StepHit.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tb
{

// The sound engine: turns a block's parameters and hits into the main and rumble outputs.
//
// The sample layer: callers hand over and copy it as a shared_ptr, which the engine owns under a
// mutex that only non-audio threads take. The audio thread reads a raw pointer published through
// an atomic, once per block, and never owns a reference, so it never frees a layer. After
// replacing the pointer, setEngineSample waits until every block that began before the swap has
// finished (at most one block render; no wait when no block is running), so the replaced layer
// can be released safely on the caller's thread.
class KickEngine
{
public:
    KickEngine();
    ~KickEngine();

    // Allocates everything rendering needs, for blocks of up to max(16, maximumBlock) samples,
    // and silences the engine. Not while a block renders.
    void prepareEngine (double sampleRate, int maximumBlock);

    // Ends every voice and clears everything that carries sound from one block to the next: the
    // drive, shape and rumble memories and the delay lines. Allocates nothing; not while a block renders.
    void resetEngine();

    // The drive stage's oversampling latency in whole samples; 0 before the first prepare.
    int engineLatency() const;

    // Renders n samples into main[0], main[1] and, when given, rumble[0], rumble[1]. The hits are
    // sorted by offset; a block longer than the prepared one is rendered in pieces.
    void renderBlock (const KickParams& params, double bpm, const StepHit* hits, int hitCount,
                      float* const main[2], float* const* rumble, int n);

    // Not on the audio thread; an empty pointer removes the layer.
    void setEngineSample (std::shared_ptr<SampleData>&& newSample);
    std::shared_ptr<SampleData> engineSample() const;

    // Blocks rendered so far: meters that no block refreshes for a while are stale.
    std::uint64_t renderedBlocks() const noexcept { return blocksFinished.load(); }

    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> clipReductionDb { 0.0f };
    std::atomic<float> rumblePeak { 0.0f };

private:
    // One piece of at most maxBlock samples. In a split block the piece takes the hits whose
    // offsets fall inside it (the first piece also those before the block), rebased to its start.
    void renderPiece (const KickParams& params, double bpm, const SampleData* layer, const StepHit* hits, int hitCount,
                      int pieceStart, bool split, float* const main[2], float* const* rumble, int n);

    double sampleRate = 48000.0;
    int maxBlock = 512;
    KickVoices voices;
    std::uint64_t samplesSinceReset = 0; // where the next block starts in the timeline
    std::vector<float> kickBus;
    std::vector<float> subBus;
    DriveStage drive;
    ShapeStage shape;
    DuckMarks duckMarks;
    RumbleTail rumbleTail;

    mutable std::mutex sampleOwnerLock;
    std::shared_ptr<SampleData> sampleOwner;
    std::atomic<const SampleData*> sampleForAudio { nullptr };
    std::atomic<std::uint64_t> blocksStarted { 0 };
    std::atomic<std::uint64_t> blocksFinished { 0 };

    static_assert (std::atomic<const SampleData*>::is_always_lock_free);
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE (KickEngine)
};

} // namespace tb
