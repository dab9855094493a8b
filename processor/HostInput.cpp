/*
 * Turns the host's play head and MIDI input into bounded values for one audio block: a tempo, a
 * beat position, a playing flag and a list of hits.
 */
#include "processor/HostInput.h"

#include "processor/StepSequencer.h"

#include <cmath>

namespace tb
{

double clampTempo (double bpm)
{
    // 5 becomes 20, while NaN or infinity becomes 128.
    return std::isfinite (bpm) ? juce::jlimit (20.0, 999.0, bpm) : 128.0;
}

BlockTransport readTransport (juce::AudioPlayHead* playHead)
{
    BlockTransport transport;

    if (playHead != nullptr)
    {
        if (const auto position = playHead->getPosition())
        {
            if (const auto bpm = position->getBpm())
                transport.bpm = *bpm;

            const auto ppq = position->getPpqPosition();
            const bool hasBeat = ppq && std::isfinite (*ppq);
            if (hasBeat)
                transport.ppq = *ppq;

            // Without a beat position every block would sit on beat 0 and replay its first step.
            transport.playing = position->getIsPlaying() && hasBeat;
        }
    }

    // Clamped outside the branches, so the tempo is in range with or without a play head.
    transport.bpm = clampTempo (transport.bpm);
    return transport;
}

void appendNoteOnHits (const juce::MidiBuffer& midi, int numSamples, std::vector<StepHit>& hits)
{
    if (numSamples <= 0)
        return;

    for (const auto event : midi)
    {
        // Masking the channel makes 0x93 count as 0x90. A note-on with velocity 0 means note-off
        // in MIDI.
        if (event.numBytes < 3 || (event.data[0] & 0xf0) != 0x90 || event.data[2] == 0)
            continue;

        // In a 64-sample block, position 70 lands on 63.
        addHitWithinCapacity (hits, { juce::jlimit (0, numSamples - 1, event.samplePosition),
                                      (float) event.data[2] * (1.0f / 127.0f),
                                      (int) event.data[1] });
    }
}

} // namespace tb
