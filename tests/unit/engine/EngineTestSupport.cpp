/*
 * Renders lists of timed hits through a KickEngine and measures the resulting samples. A timeline
 * is cut into blocks, and the engine writes each block straight into its place in the full-length
 * output. The engine carries its state from block to block and from call to call, so renderFresh
 * builds a new one where a test needs a clean start.
 */
#include "EngineTestSupport.h"

#include <algorithm>
#include <cmath>

namespace enginetest
{

std::unique_ptr<tb::KickEngine> preparedEngine (double sampleRate, int maximumBlock)
{
    auto engine = std::make_unique<tb::KickEngine>();
    engine->prepareEngine (sampleRate, maximumBlock);
    return engine;
}

// Hit positions count from the start of the timeline and become offsets within a block. With 1200
// samples in blocks of 512, the blocks are 512, 512 and 176 long, and a hit at 700 reaches the
// second at offset 188. blockSize must be positive.
Rendered renderTimeline (tb::KickEngine& engine, const tb::KickParams& params, const std::vector<TimedHit>& hits,
                         int total, int blockSize, bool rumbleOutput, double bpm)
{
    Rendered out;
    out.left.assign ((size_t) total, 0.0f);
    out.right.assign ((size_t) total, 0.0f);
    if (rumbleOutput)
    {
        out.rumbleLeft.assign ((size_t) total, 0.0f);
        out.rumbleRight.assign ((size_t) total, 0.0f);
    }

    std::vector<tb::StepHit> blockHits;
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        blockHits.clear();
        // The end is exclusive, so a hit on a block boundary goes to the later block only. Hits at
        // or after total are never sent.
        for (const auto& hit : hits)
            if (hit.position >= start && hit.position < start + n)
                blockHits.push_back ({ hit.position - start, hit.velocity, hit.note });

        float* const main[2] = { out.left.data() + start, out.right.data() + start };
        // Without rumble output the vectors are empty, so no pointer is formed from them, and the
        // engine receives nullptr in place of the array.
        float* const rumble[2] = { rumbleOutput ? out.rumbleLeft.data() + start : nullptr,
                                   rumbleOutput ? out.rumbleRight.data() + start : nullptr };
        engine.renderBlock (params, bpm, blockHits.data(), (int) blockHits.size(), main,
                            rumbleOutput ? rumble : nullptr, n);
    }
    return out;
}

Rendered renderFresh (const tb::KickParams& params, const std::vector<TimedHit>& hits, int total,
                      double sampleRate, bool rumbleOutput, double bpm)
{
    auto engine = preparedEngine (sampleRate);
    return renderTimeline (*engine, params, hits, total, 512, rumbleOutput, bpm);
}

// Silences or flattens the other stages so that the body can be measured alone, and holds it long
// enough to cover many cycles.
tb::KickParams plainBody()
{
    tb::KickParams p;
    p.pitch_amt = 0.0f;
    p.sub_level = 0.0f;
    p.click_level = 0.0f;
    p.drive_amt = 0.0f;
    p.drive_tone = 18000.0f;
    p.punch = 0.0f;
    p.low_cut = 10.0f;
    p.eq_mid = 0.0f;
    p.rmb_on = false;
    p.clip = false;
    p.hold = 300.0f;
    p.decay = 4000.0f;
    return p;
}

// Starts at 1 or later because each step reads the sample before it. Crossings are interpolated
// between samples: -0.25 at 9 and 0.75 at 10 give 9.25. The divisor cannot be zero, as the first
// sample is below zero and the second is not.
std::vector<double> risingZeroCrossings (const std::vector<float>& x, int from, int to)
{
    std::vector<double> crossings;
    for (int i = std::max (from, 1); i < to; ++i)
        if (x[(size_t) i - 1] < 0.0f && x[(size_t) i] >= 0.0f)
            crossings.push_back (i - 1 + x[(size_t) i - 1] / (x[(size_t) i - 1] - x[(size_t) i]));
    return crossings;
}

// n crossings span n - 1 periods: three from sample 100 to 2020 at 48000 Hz give 2 * 48000 / 1920
// = 50 Hz. Fewer than two give 0.
double measuredFrequency (const std::vector<float>& x, int from, int to, double sampleRate)
{
    const auto crossings = risingZeroCrossings (x, from, to);
    if (crossings.size() < 2)
        return 0.0;
    return (double) (crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
}

// An empty range gives 0, as the divisor is at least 1.
double rms (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (sum / std::max (1, to - from));
}

} // namespace enginetest
