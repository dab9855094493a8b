/*
 * Places a pattern's hits at sample offsets for a loop of fixed length, optionally after a
 * pre-roll. Steps are generated as one continuous run, split by step number into the two sections
 * and then sorted by offset.
 */
#include "editor/LoopTimeline.h"

#include <cmath>

namespace tb
{
namespace
{

// As the sequencer's: rounding in a hit's time never moves it one sample early.
constexpr double sampleSlack = 1.0e-4;

constexpr int loopBeats = 16;
constexpr int maxHitsPerStep = 3;

int placed (double beatsFromStart, double samplesPerBeat, int first, int count)
{
    const auto offset = std::floor (beatsFromStart * samplesPerBeat + sampleSlack);
    // Clamping keeps a hit that falls past either end inside its own section.
    return first + (int) juce::jlimit (0.0, (double) (count - 1), offset);
}

} // namespace

LoopTimeline loopTimeline (const Pattern& pattern, double bpm, double sampleRate, bool withPreRoll)
{
    const double spb = sampleRate * 60.0 / bpm;
    const double stepBeats = stepLengthBeats (pattern.rate);
    const int length = juce::jlimit (1, 16, pattern.length);
    const int stepsPerBar = juce::roundToInt (4.0 / stepBeats);
    // One bar rounded up to whole pattern repeats, so the loop itself begins on the pattern's
    // first step: 16 steps per bar and length 12 give (16 + 11) / 12 * 12 = 24.
    const int preRollSteps = withPreRoll ? (stepsPerBar + length - 1) / length * length : 0;
    const int loopSteps = stepsPerBar * loopBeats / 4;
    const double preRollBeats = preRollSteps * stepBeats;

    LoopTimeline timeline;
    timeline.preRollSamples = (int) std::round (spb * preRollBeats);
    timeline.loopSamples = (int) std::round (spb * loopBeats);

    std::vector<PatternHit> stepHits;
    stepHits.reserve ((size_t) (preRollSteps + loopSteps) * maxHitsPerStep);
    patternHitsOfSteps (pattern, bpm, 0, preRollSteps + loopSteps, stepHits, offlineHumanizeSeed);

    timeline.hits.reserve (stepHits.size());
    for (const auto& hit : stepHits)
    {
        // Choosing by step, not by time, keeps an early hit of the loop's first step in the loop.
        const auto offset = hit.step < preRollSteps
                              ? placed (hit.beats, spb, 0, timeline.preRollSamples)
                              : placed (hit.beats - preRollBeats, spb, timeline.preRollSamples, timeline.loopSamples);
        timeline.hits.push_back ({ offset, hit.velocity, -1 });
    }

    sortHitsByOffset (timeline.hits);
    return timeline;
}

} // namespace tb
