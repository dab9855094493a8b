#pragma once

#include "engine/StepHit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace tb
{

// The value of one step parameter.
enum class StepState
{
    Off = 0,
    On = 1,
    Accent = 2,
    Ghost = 3,
    RollX2 = 4,
    RollX3 = 5
};

// One reading of the sequencer parameters.
struct Pattern
{
    int steps[16] {}; // StepState values of steps 1 to 16
    int length = 16;  // 1 to 16
    int rate = 0;     // 0 = 1/16, 1 = 1/8, 2 = 1/8T, 3 = 1/16T
    float swing = 0.0f;
    float human = 0.0f;
};

// Reads the pattern through parameter pointers looked up once, so that the audio thread builds
// no parameter id per block.
class PatternReader
{
public:
    explicit PatternReader (juce::AudioProcessorValueTreeState& state);

    Pattern read() const;

private:
    std::array<const std::atomic<float>*, 16> steps {};
    const std::atomic<float>* length = nullptr;
    const std::atomic<float>* rate = nullptr;
    const std::atomic<float>* swing = nullptr;
    const std::atomic<float>* human = nullptr;
};

// The pattern as the parameters hold it now (looks every parameter up by id).
Pattern readPattern (juce::AudioProcessorValueTreeState& state);

// Appends the sequencer hits of one block of numSamples samples starting at ppqStart beats and
// returns the pattern step under the block's first sample, or -1 before beat 0. The humanise
// draws of a hit depend only on humanizeSeed and the hit's place in the song, so every way of
// splitting a span into blocks gives the same hits. Hits beyond the list's capacity are dropped
// (reserve room first: the list never allocates). Unusable input (a sample rate of 0 or below,
// a non-finite or out-of-range position or tempo) schedules nothing.
int scheduleSteps (const Pattern& pattern, double ppqStart, double bpm, double sampleRate, int numSamples,
                   std::vector<StepHit>& hits, juce::uint32 humanizeSeed);

// One step's hit on the song's time line, for offline renders and exports that need each step's
// hits exactly once, wherever humanise moves them.
struct PatternHit
{
    juce::int64 step = 0; // absolute step index counted from beat 0
    double beats = 0.0;   // swung and humanised time
    float velocity = 0.0f;
};

// The length of one pattern step in beats for a rate choice index.
double stepLengthBeats (int rate);

// Appends the hits of the steps firstStep up to but excluding endStep, in step order, with the same
// times and velocities that scheduleSteps gives them at this tempo and seed. Within the list's
// capacity, like scheduleSteps.
void patternHitsOfSteps (const Pattern& pattern, double bpm, juce::int64 firstStep, juce::int64 endStep,
                         std::vector<PatternHit>& hits, juce::uint32 humanizeSeed);

// The position after a block, in the scheduler's own arithmetic: a transport that advances by it
// tiles its blocks exactly, so no hit falls between two of them.
double blockEndBeats (double ppqStart, double bpm, double sampleRate, int numSamples);

// Appends a hit unless the list is full to its capacity; returns whether it was added.
bool addHitWithinCapacity (std::vector<StepHit>& hits, const StepHit& hit);

// Sorts by sampleOffset in place, keeping the order of hits on the same sample; allocates nothing.
void sortHitsByOffset (std::vector<StepHit>& hits);

} // namespace tb
