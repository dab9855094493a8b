/*
 * Turns the step pattern into timed hits. PatternReader copies the parameters into a Pattern;
 * scheduleSteps then maps the beats of one audio block to sample offsets, while patternHitsOfSteps
 * lists hits by step index. Both go through forEachHitOfStep, so they agree on swing, rolls,
 * humanise and velocity. Nothing is remembered between calls: the random draws are recomputed from
 * seed and step index. Hit lists must have their room reserved beforehand, and a block's hits need
 * sorting once all sources have been appended, because they arrive in step order.
 */
#include "processor/StepSequencer.h"

#include <cmath>

namespace tb
{
namespace
{

// Positions beyond this many beats (millions of years of music) are not scheduled: the step
// indexes of such positions would not fit the integer arithmetic.
constexpr double maxPositionBeats = 1.0e12;

// Slack when a hit's time becomes a sample index, so that rounding in the block positions a
// caller passes can neither move a hit on the sample grid one sample early nor put it into two
// neighbouring blocks or into neither.
constexpr double sampleSlack = 1.0e-4;

double samplesPerBeat (double bpm, double sampleRate)
{
    // At 120 bpm and 48,000 Hz a beat is 24,000 samples. The floor of 20 bpm keeps a zero or
    // negative tempo out of the division.
    return sampleRate * 60.0 / std::max (bpm, 20.0);
}

float baseVelocity (StepState state)
{
    switch (state)
    {
        case StepState::Accent: return 1.0f;
        case StepState::Ghost: return 0.45f;
        case StepState::RollX2:
        case StepState::RollX3: return 0.72f;
        case StepState::Off:
        case StepState::On:
        default: return 0.82f;
    }
}

int hitsPerStep (StepState state)
{
    return state == StepState::RollX2 ? 2 : (state == StepState::RollX3 ? 3 : 1);
}

struct HumanizeDraws
{
    juce::uint32 time, velocity;
};

// The two draws of one candidate: a 64-bit mix (splitmix64's finaliser) of the seed, the
// absolute step index and the repeat within the step.
HumanizeDraws drawsFor (juce::uint32 seed, juce::int64 stepIndex, int repeat)
{
    // Three slots per step give each pair its own number, as repeat is 0 to 2: step 5 repeat 2 is
    // 17, step 6 repeat 0 is 18. A roll of four hits would need a larger factor. The unsigned
    // arithmetic may wrap.
    auto z = (juce::uint64) stepIndex * 3u + (juce::uint64) repeat + (juce::uint64) seed * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return { (juce::uint32) (z >> 32), (juce::uint32) z };
}

// A draw as a number from -1 to 1.
double bipolar (juce::uint32 draw)
{
    return 2.0 * (double) draw / 4294967296.0 - 1.0;
}

// Calls hit (time in beats, velocity) for every hit of step i, in order.
template <typename HitFunction>
void forEachHitOfStep (const Pattern& pattern, juce::int64 i, double bpm, juce::uint32 humanizeSeed, HitFunction&& hit)
{
    // The clamp also covers a Pattern that PatternReader did not build; a length of 0 would divide
    // by zero in the next line.
    const int length = juce::jlimit (1, 16, pattern.length);
    // i must not be negative, or the index would be too; both callers start at step 0 or later.
    const auto state = (StepState) pattern.steps[i % length];
    if (state == StepState::Off)
        return;

    const double stepBeats = stepLengthBeats (pattern.rate);
    // Swing 1 delays a step by half its length, 0.125 beat at the 1/16 rate.
    const double swingBeats = pattern.swing * stepBeats * 0.5;
    // The shift is fixed in time, not in beats: human 1 means up to 4 ms either way, which is
    // 0.008 beat at 120 bpm.
    const double humanBeats = pattern.human * 0.004 * bpm / 60.0;
    const int repeats = hitsPerStep (state);
    // Swing follows the absolute index, not the place in the pattern. With a length of 15 the
    // first step is straight at i = 0 and swung at i = 15.
    const double t = (double) i * stepBeats + ((i & 1) != 0 ? swingBeats : 0.0);

    for (int j = 0; j < repeats; ++j)
    {
        double u = t + j * stepBeats / repeats;
        // Later hits of a roll are softer: RollX3 gives 0.72, 0.612 and 0.612 before humanise.
        float v = baseVelocity (state) * (j > 0 ? 0.85f : 1.0f);

        if (pattern.human > 0.0f)
        {
            const auto draws = drawsFor (humanizeSeed, i, j);
            u += bipolar (draws.time) * humanBeats;
            v *= 1.0f + (float) bipolar (draws.velocity) * pattern.human * 0.15f;
        }

        hit (u, juce::jlimit (0.05f, 1.0f, v));
    }
}

bool usablePosition (double beats)
{
    return std::isfinite (beats) && std::abs (beats) < maxPositionBeats;
}

float rawValue (const std::atomic<float>* value)
{
    return value->load();
}

int rounded (const std::atomic<float>* value)
{
    // Rounding rather than truncating keeps a choice stored as 1.9999 at 2.
    return (int) std::lround (rawValue (value));
}

} // namespace

PatternReader::PatternReader (juce::AudioProcessorValueTreeState& state)
    : length (state.getRawParameterValue ("seq_len")),
      rate (state.getRawParameterValue ("seq_rate")),
      swing (state.getRawParameterValue ("seq_swing")),
      human (state.getRawParameterValue ("seq_human"))
{
    for (size_t n = 0; n < steps.size(); ++n)
        steps[n] = state.getRawParameterValue ("step" + juce::String ((int) n + 1));

    // An unknown id yields a null pointer and read() dereferences each one, so the ids above must
    // match the parameter layout.
    jassert (length != nullptr && rate != nullptr && swing != nullptr && human != nullptr);
    jassert (std::find (steps.begin(), steps.end(), nullptr) == steps.end());
}

Pattern PatternReader::read() const
{
    Pattern pattern;
    for (size_t n = 0; n < steps.size(); ++n)
        pattern.steps[n] = rounded (steps[n]);

    pattern.length = juce::jlimit (1, 16, rounded (length));
    pattern.rate = rounded (rate);
    pattern.swing = rawValue (swing);
    pattern.human = rawValue (human);
    return pattern;
}

double stepLengthBeats (int rate)
{
    switch (rate)
    {
        case 1: return 0.5;
        case 2: return 1.0 / 3.0;
        case 3: return 1.0 / 6.0;
        default: return 0.25;
    }
}

Pattern readPattern (juce::AudioProcessorValueTreeState& state)
{
    return PatternReader (state).read();
}

double blockEndBeats (double ppqStart, double bpm, double sampleRate, int numSamples)
{
    return ppqStart + numSamples / samplesPerBeat (bpm, sampleRate);
}

int scheduleSteps (const Pattern& pattern, double ppqStart, double bpm, double sampleRate, int numSamples,
                   std::vector<StepHit>& hits, juce::uint32 humanizeSeed)
{
    if (! usablePosition (ppqStart))
        return -1;

    const int length = juce::jlimit (1, 16, pattern.length);
    const double stepBeats = stepLengthBeats (pattern.rate);
    const auto first = (juce::int64) std::floor (ppqStart / stepBeats);
    // Beat 4.5 at the 1/16 rate is absolute step 18, step index 2 of a 16-step pattern.
    const int stepUnderStart = ppqStart < 0.0 ? -1 : (int) (first % length);

    // The negated comparison also catches a rate that is not a number. The step under the start is
    // already known, so it is still returned.
    if (numSamples <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate) || ! std::isfinite (bpm))
        return stepUnderStart;

    const double spb = samplesPerBeat (bpm, sampleRate);
    const double blockEnd = blockEndBeats (ppqStart, bpm, sampleRate, numSamples);
    if (! usablePosition (blockEnd))
        return stepUnderStart;

    const auto last = (juce::int64) std::floor (blockEnd / stepBeats);

    // Hits can leave their own step, so one more step is searched on each side. At swing 1 the
    // last hit of a RollX3 step lies 1/2 + 2/3 of a step late, inside the next step, and humanise
    // can pull a hit ahead of its grid time.
    for (auto i = std::max ((juce::int64) 0, first - 1); i <= last + 1; ++i)
    {
        forEachHitOfStep (pattern, i, bpm, humanizeSeed, [&] (double u, float v)
        {
            // The range is half open: a hit at exactly numSamples belongs to the next block, where
            // it gets offset 0.
            const double position = (u - ppqStart) * spb + sampleSlack;
            if (position >= 0.0 && position < (double) numSamples)
                addHitWithinCapacity (hits, { (int) position, v, -1 });
        });
    }

    return stepUnderStart;
}

void patternHitsOfSteps (const Pattern& pattern, double bpm, juce::int64 firstStep, juce::int64 endStep,
                         std::vector<PatternHit>& hits, juce::uint32 humanizeSeed)
{
    for (auto i = std::max ((juce::int64) 0, firstStep); i < endStep; ++i)
    {
        forEachHitOfStep (pattern, i, bpm, humanizeSeed, [&] (double u, float v)
        {
            if (hits.size() < hits.capacity())
                hits.push_back ({ i, u, v });
        });
    }
}

bool addHitWithinCapacity (std::vector<StepHit>& hits, const StepHit& hit)
{
    // Below capacity push_back does not reallocate, which keeps memory allocation off the audio
    // thread.
    if (hits.size() >= hits.capacity())
        return false;

    hits.push_back (hit);
    return true;
}

void sortHitsByOffset (std::vector<StepHit>& hits)
{
    for (size_t i = 1; i < hits.size(); ++i)
    {
        const auto hit = hits[i];
        auto j = i;
        // The strict comparison stops at an equal offset, which is what keeps hits on the same
        // sample in order. Offsets 5, 9, 2 become 2, 5, 9 with the 2 moved past both.
        for (; j > 0 && hits[j - 1].sampleOffset > hit.sampleOffset; --j)
            hits[j] = hits[j - 1];
        hits[j] = hit;
    }
}

} // namespace tb
