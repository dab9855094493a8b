#pragma once

#include "engine/EngineMath.h"
#include "engine/KickParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace tb
{

// The block positions at which hits restart the rumble's duck, in rising order.
class DuckMarks
{
public:
    static constexpr int capacity = 64;

    void clearMarks() { count = 0; }

    // A hit on the last mark's sample adds nothing; with the list full, the last mark moves to
    // the newer hit, so the latest hit of a block always restarts the duck.
    void addMark (int position);

    int size() const { return count; }
    int operator[] (int i) const { return positions[(size_t) i]; }

private:
    std::array<int, capacity> positions {};
    int count = 0;
};

// The low tail after every kick: reverb, tempo-synced ping-pong delay, drive, filters, mid/side,
// and a duck under each new hit.
class RumbleTail
{
public:
    void prepareRumble (double sampleRate, int maximumBlock);
    void resetRumble();

    // Renders n samples of rumble from the finished kick; returns the block's peak.
    float processRumble (const KickParams& params, double bpm, const float* kick, const DuckMarks& marks, int n);

    const float* rumbleLeft() const { return left.data(); }
    const float* rumbleRight() const { return right.data(); }

private:
    void setReverbRoom (float room);

    // Delay in samples for a delay choice at a tempo (at least 40 bpm); 0 when the delay is off.
    int delaySamples (int delayChoice, double bpm) const;

    // Runs the ping-pong delay over the block and adds its echoes to the reverb in left and right.
    void addEchoes (float feedback, float smoothing, int delay, int n);

    // What the rumble carries from sample to sample besides the reverb and the delay lines; the
    // per-side filters are left, right.
    struct State
    {
        int delayWrite = 0;
        float smoothR = 0.0f;
        float smoothL = 0.0f;
        std::array<SvfState, 2> lp1 {}, lp2 {}, bp {}, hp1 {}, hp2 {};
        SvfState sideHp;
        double secondsSinceHit = 10.0; // the duck clock
    };

    double sampleRate = 48000.0;
    std::vector<float> left, right;
    std::vector<float> echoLeft, echoRight, feedLeft, feedRight;
    juce::Reverb reverb;
    float lastRoomSize = -1.0f;
    std::vector<float> delayL, delayR;
    State state;
};

} // namespace tb
