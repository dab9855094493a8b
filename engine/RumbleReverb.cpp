/*
 * Turns a stereo signal into reverb in place: the summed input feeds eight parallel combs per
 * channel, whose sum passes through four all-passes in series before the wet and dry mix.
 * Parameter changes only set targets that glide during processing, except the input gain, which
 * jumps. Setting the sample rate resizes and silences the lines and ends the glides at once, so
 * the constructor sets parameters first.
 */
#include "engine/RumbleReverb.h"

namespace tb
{
namespace
{

// Comb and all-pass lengths at 44.1 kHz; the right channel's are longer by the stereo spread.
constexpr int combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int allPassTunings[] = { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;

} // namespace

// The size must be at least 1, because processing reads a sample before it wraps the index.
void RumbleReverb::Line::setSize (int size)
{
    if (size != (int) buffer.size())
    {
        buffer.assign ((size_t) size, 0.0f);
        index = 0;
    }
    clear();
}

// The index may stay where it is, since a silent line sounds the same from any position.
void RumbleReverb::Line::clear()
{
    last = 0.0f;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

RumbleReverb::RumbleReverb()
{
    setParameters ({});
    setSampleRate (44100.0);
}

void RumbleReverb::setParameters (const juce::Reverb::Parameters& p)
{
    const float wet = p.wetLevel * 3.0f;
    dryGain.setTargetValue (p.dryLevel * 2.0f);
    // Width spreads the wet signal: with wetLevel 1 and width 0.6 a side gets 2.4 of its own
    // output and 0.6 of the other's.
    wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));

    const bool frozen = p.freezeMode >= 0.5f;
    // Freezing shuts off the input and, with feedback 1 and no damping, lets the tail circulate
    // without loss. Otherwise a roomSize of 1 gives 0.98, so the tail still dies away.
    gain = frozen ? 0.0f : 0.015f;
    damping.setTargetValue (frozen ? 0.0f : p.damping * 0.4f);
    feedback.setTargetValue (frozen ? 1.0f : p.roomSize * 0.28f + 0.7f);
}

void RumbleReverb::setSampleRate (double sampleRate)
{
    const int rate = (int) sampleRate;
    for (size_t i = 0; i < numCombs; ++i)
    {
        // Lengths round down: at 48 kHz the shortest line, 225, becomes 244 samples. Rates below
        // 196 Hz would leave it empty.
        combs[0][i].setSize ((rate * combTunings[i]) / 44100);
        combs[1][i].setSize ((rate * (combTunings[i] + stereoSpread)) / 44100);
    }
    for (size_t i = 0; i < numAllPasses; ++i)
    {
        allPasses[0][i].setSize ((rate * allPassTunings[i]) / 44100);
        allPasses[1][i].setSize ((rate * (allPassTunings[i] + stereoSpread)) / 44100);
    }

    for (auto* smoothed : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        smoothed->reset (sampleRate, 0.01);
}

void RumbleReverb::reset()
{
    for (auto& channel : combs)
        for (auto& line : channel)
            line.clear();
    for (auto& channel : allPasses)
        for (auto& line : channel)
            line.clear();
}

void RumbleReverb::processStereo (float* left, float* right, int numSamples)
{
    // Reads the oldest sample before overwriting it, so the delay is the whole line. The low-pass
    // sits only in the feedback path, so highs fade faster with each pass while the returned
    // sample is undamped.
    const auto combStep = [] (Line& comb, float input, float damp, float feedbackLevel)
    {
        const float output = comb.buffer[(size_t) comb.index];
        comb.last = (output * (1.0f - damp)) + (comb.last * damp);
        JUCE_UNDENORMALISE (comb.last);

        float temp = input + (comb.last * feedbackLevel);
        JUCE_UNDENORMALISE (temp);
        comb.buffer[(size_t) comb.index] = temp;
        if (++comb.index == (int) comb.buffer.size())
            comb.index = 0;
        return output;
    };

    const auto allPassStep = [] (Line& allPass, float input)
    {
        const float buffered = allPass.buffer[(size_t) allPass.index];
        float temp = input + (buffered * 0.5f);
        JUCE_UNDENORMALISE (temp);
        allPass.buffer[(size_t) allPass.index] = temp;
        if (++allPass.index == (int) allPass.buffer.size())
            allPass.index = 0;
        return buffered - input;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const float input = (left[i] + right[i]) * gain;
        float outL = 0.0f, outR = 0.0f;

        // Each smoother advances once per sample and serves both channels; a second call would
        // make its glide run twice as fast.
        const float damp = damping.getNextValue();
        const float feedbackLevel = feedback.getNextValue();

        for (size_t j = 0; j < numCombs; ++j)
        {
            outL += combStep (combs[0][j], input, damp, feedbackLevel);
            outR += combStep (combs[1][j], input, damp, feedbackLevel);
        }

        for (size_t j = 0; j < numAllPasses; ++j)
        {
            outL = allPassStep (allPasses[0][j], outL);
            outR = allPassStep (allPasses[1][j], outR);
        }

        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();
        const float wet2 = wetGain2.getNextValue();

        left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
        right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
    }
}

} // namespace tb
