#include "engine/RumbleTail.h"

#include "engine/FastMath.h"
#include "engine/KickVoice.h"

#include <algorithm>
#include <cmath>

namespace tb
{
namespace
{

constexpr double beatsPerDelayChoice[] = { 0.0, 0.125, 0.25, 0.5, 0.75, 1.0 };
constexpr double minimumReverbRate = 8000.0;

float roomSize (const KickParams& p)
{
    return 0.35f + 0.63f * p.rmb_decay;
}

juce::Reverb::Parameters wetOnlyReverb (float room)
{
    juce::Reverb::Parameters parameters;
    parameters.roomSize = room;
    parameters.damping = 0.92f;
    parameters.wetLevel = 1.0f;
    parameters.dryLevel = 0.0f;
    parameters.width = 0.6f;
    parameters.freezeMode = 0.0f;
    return parameters;
}

} // namespace

void DuckMarks::addMark (int position)
{
    if (count > 0 && positions[(size_t) count - 1] == position)
        return;
    if (count < capacity)
        ++count;
    positions[(size_t) count - 1] = position;
}

void RumbleTail::prepareRumble (double newSampleRate, int maximumBlock)
{
    sampleRate = newSampleRate;
    for (auto* buffer : { &left, &right, &echoLeft, &echoRight, &feedLeft, &feedRight })
        buffer->assign ((size_t) maximumBlock, 0.0f);

    const auto delayLength = (size_t) (newSampleRate * 2.5) + 8;
    delayL.assign (delayLength, 0.0f);
    delayR.assign (delayLength, 0.0f);

    // The reverb's gains glide to new settings over 10 ms, but setSampleRate puts them there at
    // once: give it the wet-only settings first, so that no dry kick leaks into the first hit.
    // Below about 200 Hz the reverb's shortest lines would round to no samples at all.
    reverb.setParameters (wetOnlyReverb (roomSize (KickParams {})));
    reverb.setSampleRate (std::max (newSampleRate, minimumReverbRate));
    lastRoomSize = -1.0f;
}

void RumbleTail::resetRumble()
{
    reverb.reset();
    std::fill (delayL.begin(), delayL.end(), 0.0f);
    std::fill (delayR.begin(), delayR.end(), 0.0f);
    state = {};
}

void RumbleTail::setReverbRoom (float room)
{
    reverb.setParameters (wetOnlyReverb (room));
    lastRoomSize = room;
}

int RumbleTail::delaySamples (int delayChoice, double bpm) const
{
    const double beats = beatsPerDelayChoice[std::clamp (delayChoice, 0, 5)];
    if (beats <= 0.0)
        return 0;

    const double tempo = bpm > 40.0 ? bpm : 40.0;
    const auto samples = (int) (beats * 60.0 / tempo * sampleRate);
    return samples > 0 ? std::min ((int) delayL.size() - 2, samples) : 1;
}

void RumbleTail::addEchoes (float feedback, float smoothing, int delay, int n)
{
    const int lineLength = (int) delayL.size();
    float* const l = left.data();
    float* const r = right.data();

    // In stretches of at most one delay, so that no echo read in a stretch was written in it: the
    // smoothers run sample by sample, the saturation of the feedback over the whole stretch.
    for (int start = 0; start < n; start += delay)
    {
        const int count = std::min (delay, n - start);
        int read = state.delayWrite - delay;
        if (read < 0)
            read += lineLength;
        float smoothR = state.smoothR, smoothL = state.smoothL;
        for (int i = start; i < start + count; ++i)
        {
            const float echoL = delayL[(size_t) read];
            const float echoR = delayR[(size_t) read];
            if (++read == lineLength)
                read = 0;
            smoothR += (echoR - smoothR) * smoothing;
            smoothL += (echoL - smoothL) * smoothing;
            echoLeft[(size_t) i] = echoL;
            echoRight[(size_t) i] = echoR;
            feedLeft[(size_t) i] = smoothR * feedback; // each line is fed by the other side
            feedRight[(size_t) i] = smoothL * feedback;
        }
        state.smoothR = smoothR;
        state.smoothL = smoothL;

        for (int i = start; i < start + count; ++i)
        {
            feedLeft[(size_t) i] = fastTanh (feedLeft[(size_t) i]) + l[i];
            feedRight[(size_t) i] = fastTanh (feedRight[(size_t) i]) + r[i];
        }
        for (int i = start; i < start + count;)
        {
            const int run = std::min (start + count - i, lineLength - state.delayWrite);
            std::copy (feedLeft.begin() + i, feedLeft.begin() + i + run, delayL.begin() + state.delayWrite);
            std::copy (feedRight.begin() + i, feedRight.begin() + i + run, delayR.begin() + state.delayWrite);
            state.delayWrite = (state.delayWrite + run) % lineLength;
            i += run;
        }
        for (int i = start; i < start + count; ++i)
        {
            l[i] += 0.8f * echoLeft[(size_t) i];
            r[i] += 0.8f * echoRight[(size_t) i];
        }
    }
}

float RumbleTail::processRumble (const KickParams& p, double bpm, const float* kick, const DuckMarks& marks, int n)
{
    const double secondsPerSample = 1.0 / sampleRate;

    if (! p.rmb_on || p.rmb_level <= 0.0f)
    {
        std::fill (left.begin(), left.begin() + n, 0.0f);
        std::fill (right.begin(), right.begin() + n, 0.0f);
        if (marks.size() > 0)
            state.secondsSinceHit = (double) (n - marks[marks.size() - 1]) * secondsPerSample;
        else
            state.secondsSinceHit += (double) n * secondsPerSample;
        return 0.0f;
    }

    float* const l = left.data();
    float* const r = right.data();
    for (int i = 0; i < n; ++i)
        l[i] = r[i] = 0.5f * kick[i];

    const float room = roomSize (p);
    if (std::abs (room - lastRoomSize) > 0.0001f)
        setReverbRoom (room);
    reverb.processStereo (l, r, n);

    // Ping-pong delay: the echoes join the reverb's output.
    const int delay = delaySamples (p.rmb_delay, bpm);
    if (delay > 0)
        addEchoes (p.rmb_feedback, (float) (1.0 - std::exp (-1000.0 * juce::MathConstants<double>::pi / sampleRate)), delay, n);

    // Drive.
    const float pre = 1.0f + 14.0f * p.rmb_drive;
    const float post = 1.0f / (1.0f + 2.0f * p.rmb_drive);
    for (int i = 0; i < n; ++i)
    {
        l[i] = fastTanh (l[i] * pre) * post;
        r[i] = fastTanh (r[i] * pre) * post;
    }

    // Low-passes, the tuned band-pass and high-passes, each side on its own states.
    const float f0 = tunedFrequency (p);
    const auto lowPass = svfCoefficients (p.rmb_lp, 0.2f, sampleRate);
    const auto bandPass = svfCoefficients (f0, 0.9f, sampleRate);
    const auto highPass = svfCoefficients (std::max (0.55f * f0, 24.0f), 0.1f, sampleRate);
    const bool tuned = p.rmb_tune;
    auto s = state; // in locals, so that the stores to the buffers cannot alias them
    const auto filterSide = [&] (float v, size_t side)
    {
        v = svfStep (lowPass, s.lp1[side], v).low;
        v = svfStep (lowPass, s.lp2[side], v).low;
        if (tuned)
            v = v + 1.5f * svfStep (bandPass, s.bp[side], v).band;
        v = svfStep (highPass, s.hp1[side], v).high;
        return svfStep (highPass, s.hp2[side], v).high;
    };
    for (int i = 0; i < n; ++i)
    {
        l[i] = filterSide (l[i], 0);
        r[i] = filterSide (r[i], 1);
    }

    // Mid/side with the side high-passed, then the duck and the level.
    const auto sideHighPass = svfCoefficients (150.0f, 0.1f, sampleRate);
    const float release = std::max (p.rmb_release / 1000.0f, 0.01f);
    const float level = p.rmb_level * 0.17f;
    const float duckDepth = p.rmb_duck;
    int nextMark = 0;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        for (; nextMark < marks.size() && marks[nextMark] <= i; ++nextMark)
            s.secondsSinceHit = 0.0;

        const float mid = (l[i] + r[i]) * 0.5f;
        const float side = svfStep (sideHighPass, s.sideHp, (l[i] - r[i]) * 0.5f).high;

        const float x = (float) s.secondsSinceHit - 0.015f;
        const float duck = x <= 0.0f ? 1.0f : (x < release ? (sinCycles (0.25 + 0.5 * x / release) + 1.0f) / 2.0f : 0.0f);
        const float gain = (1.0f - duck * duckDepth) * level;

        l[i] = (mid + side) * gain;
        r[i] = (mid - side) * gain;
        peak = std::max ({ peak, std::abs (l[i]), std::abs (r[i]) });

        s.secondsSinceHit += secondsPerSample;
    }

    // A hit placed at the block's end restarts the duck from the next block's first sample.
    if (nextMark < marks.size())
        s.secondsSinceHit = 0.0;

    state = s;
    return peak;
}

} // namespace tb
