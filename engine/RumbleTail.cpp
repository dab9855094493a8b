#include "engine/RumbleTail.h"

#include "engine/KickVoice.h"

#include <algorithm>
#include <cmath>

namespace tb
{
namespace
{

constexpr double beatsPerDelayChoice[] = { 0.0, 0.125, 0.25, 0.5, 0.75, 1.0 };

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
    left.assign ((size_t) maximumBlock, 0.0f);
    right.assign ((size_t) maximumBlock, 0.0f);

    const auto delayLength = (size_t) (newSampleRate * 2.5) + 8;
    delayL.assign (delayLength, 0.0f);
    delayR.assign (delayLength, 0.0f);

    // The reverb's gains glide to new settings over 10 ms, but setSampleRate puts them there at
    // once: give it the wet-only settings first, so that no dry kick leaks into the first hit.
    reverb.setParameters (wetOnlyReverb (roomSize (KickParams {})));
    reverb.setSampleRate (newSampleRate);
    lastRoomSize = -1.0f;
}

void RumbleTail::resetRumble()
{
    reverb.reset();
    std::fill (delayL.begin(), delayL.end(), 0.0f);
    std::fill (delayR.begin(), delayR.end(), 0.0f);
    delayWrite = 0;
    smoothR = 0.0f;
    smoothL = 0.0f;
    lp1 = lp2 = bp = hp1 = hp2 = {};
    sideHp = {};
    secondsSinceHit = 10.0;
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

float RumbleTail::processRumble (const KickParams& p, double bpm, const float* kick, const DuckMarks& marks, int n)
{
    const double secondsPerSample = 1.0 / sampleRate;

    if (! p.rmb_on || p.rmb_level <= 0.0f)
    {
        std::fill (left.begin(), left.begin() + n, 0.0f);
        std::fill (right.begin(), right.begin() + n, 0.0f);
        if (marks.size() > 0)
            secondsSinceHit = (double) (n - marks[marks.size() - 1]) * secondsPerSample;
        else
            secondsSinceHit += (double) n * secondsPerSample;
        return 0.0f;
    }

    for (int i = 0; i < n; ++i)
        left[(size_t) i] = right[(size_t) i] = 0.5f * kick[i];

    const float room = roomSize (p);
    if (std::abs (room - lastRoomSize) > 0.0001f)
        setReverbRoom (room);
    reverb.processStereo (left.data(), right.data(), n);

    const int delay = delaySamples (p.rmb_delay, bpm);
    const int lineLength = (int) delayL.size();
    const auto smoothing = (float) (1.0 - std::exp (-1000.0 * juce::MathConstants<double>::pi / sampleRate));
    const float feedback = p.rmb_feedback;

    const float f0 = tunedFrequency (p);
    const auto lowPass = svfCoefficients (p.rmb_lp, 0.2f, sampleRate);
    const auto bandPass = svfCoefficients (f0, 0.9f, sampleRate);
    const auto highPass = svfCoefficients (std::max (0.55f * f0, 24.0f), 0.1f, sampleRate);
    const auto sideHighPass = svfCoefficients (std::min (150.0f, 0.45f * (float) sampleRate), 0.1f, sampleRate);
    const float pre = 1.0f + 14.0f * p.rmb_drive;
    const float post = 1.0f / (1.0f + 2.0f * p.rmb_drive);
    const float release = std::max (p.rmb_release / 1000.0f, 0.01f);
    const float level = p.rmb_level * 0.17f;
    const bool tuned = p.rmb_tune;
    constexpr float pi = 3.14159265358979323846f;

    const auto shapeSide = [&] (float v, size_t side)
    {
        v = std::tanh (v * pre) * post;
        v = svfStep (lowPass, lp1[side], v).low;
        v = svfStep (lowPass, lp2[side], v).low;
        if (tuned)
            v = v + 1.5f * svfStep (bandPass, bp[side], v).band;
        v = svfStep (highPass, hp1[side], v).high;
        return svfStep (highPass, hp2[side], v).high;
    };

    int nextMark = 0;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        for (; nextMark < marks.size() && marks[nextMark] <= i; ++nextMark)
            secondsSinceHit = 0.0;

        const float inL = left[(size_t) i];
        const float inR = right[(size_t) i];
        float l = inL;
        float r = inR;

        if (delay > 0)
        {
            int read = delayWrite - delay;
            if (read < 0)
                read += lineLength;
            const float echoL = delayL[(size_t) read];
            const float echoR = delayR[(size_t) read];
            smoothR += (echoR - smoothR) * smoothing;
            smoothL += (echoL - smoothL) * smoothing;
            delayL[(size_t) delayWrite] = std::tanh (smoothR * feedback) + inL;
            delayR[(size_t) delayWrite] = std::tanh (smoothL * feedback) + inR;
            if (++delayWrite == lineLength)
                delayWrite = 0;
            l = inL + 0.8f * echoL;
            r = inR + 0.8f * echoR;
        }

        l = shapeSide (l, 0);
        r = shapeSide (r, 1);

        const float mid = (l + r) * 0.5f;
        const float side = svfStep (sideHighPass, sideHp, (l - r) * 0.5f).high;

        const float x = (float) secondsSinceHit - 0.015f;
        const float duck = x <= 0.0f ? 1.0f : (x < release ? (std::cos (pi * x / release) + 1.0f) / 2.0f : 0.0f);
        const float gain = (1.0f - duck * p.rmb_duck) * level;

        left[(size_t) i] = (mid + side) * gain;
        right[(size_t) i] = (mid - side) * gain;
        peak = std::max ({ peak, std::abs (left[(size_t) i]), std::abs (right[(size_t) i]) });

        secondsSinceHit += secondsPerSample;
    }

    // A hit placed at the block's end restarts the duck from the next block's first sample.
    if (nextMark < marks.size())
        secondsSinceHit = 0.0;

    return peak;
}

} // namespace tb
