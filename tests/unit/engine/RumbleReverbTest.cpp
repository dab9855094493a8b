/*
 * Runs tb::RumbleReverb beside juce::Reverb with the same noise and the same calls, and requires
 * identical output after each round. Both keep their state from one round to the next, so an early
 * difference would carry on into later ones.
 */
#include "engine/RumbleReverb.h"

#include <gtest/gtest.h>

namespace
{

juce::Reverb::Parameters parameters (float room, float damping, float wet, float dry, float width, float freeze)
{
    juce::Reverb::Parameters p;
    p.roomSize = room;
    p.damping = damping;
    p.wetLevel = wet;
    p.dryLevel = dry;
    p.width = width;
    p.freezeMode = freeze;
    return p;
}

// Same input, same calls: the same output as juce::Reverb to the last bit, through parameter
// glides, freezing, resets and new sample rates.
TEST (RumbleReverb, MatchesJuceReverbBitForBit)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        juce::Reverb reference;
        tb::RumbleReverb reverb;
        reference.setSampleRate (rate);
        reverb.setSampleRate (rate);

        // The fixed seed makes a failing round repeatable.
        juce::Random random (42);
        std::vector<float> l1 (3000), r1 (3000), l2 (3000), r2 (3000);
        const juce::Reverb::Parameters steps[] = { parameters (0.728f, 0.92f, 1.0f, 0.0f, 0.6f, 0.0f),
                                                   parameters (0.35f, 0.1f, 0.5f, 0.4f, 1.0f, 0.0f),
                                                   parameters (0.98f, 0.5f, 0.33f, 0.0f, 0.0f, 1.0f),
                                                   parameters (0.5f, 0.92f, 1.0f, 0.2f, 0.6f, 0.0f) };
        for (int round = 0; round < 12; ++round)
        {
            // Rounds 0, 3, 6 and 9 bring new parameters; the rounds between let their glides run
            // on.
            if (round % 3 == 0)
            {
                reference.setParameters (steps[round / 3]);
                reverb.setParameters (steps[round / 3]);
            }
            // Falls within the frozen setting of rounds 6 to 8.
            if (round == 7)
            {
                reference.reset();
                reverb.reset();
            }
            if (round == 9)
            {
                reference.setSampleRate (rate);
                reverb.setSampleRate (rate);
            }

            const int n = 1 + random.nextInt (3000);
            for (int i = 0; i < n; ++i)
            {
                l1[(size_t) i] = l2[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
                // Bursts of 20 samples in every 700, so the right channel differs from the left
                // and has stretches of silence.
                r1[(size_t) i] = r2[(size_t) i] = i % 700 < 20 ? random.nextFloat() : 0.0f;
            }
            reference.processStereo (l1.data(), r1.data(), n);
            reverb.processStereo (l2.data(), r2.data(), n);
            // Compares the whole buffers; past n they hold what earlier rounds left, which has
            // already matched.
            ASSERT_EQ (l1, l2) << rate << " round " << round;
            ASSERT_EQ (r1, r2) << rate << " round " << round;
        }
    }
}

} // namespace
