#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{

// The DRAG KICK file of a fresh instrument holds what the instrument plays for a full-velocity
// note in a host (the hit has no rumble), from its first sample after the latency, to the
// precision of 24-bit samples, faded over its last 480.
TEST (ExportedHit, SoundsAsTheInstrumentPlaysIt)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (juce::File (QUIBEL_EXPORTED_HIT).createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->numChannels, 2u);
    ASSERT_EQ (reader->bitsPerSample, 24u);
    ASSERT_EQ (reader->sampleRate, 48000.0);
    const int n = (int) reader->lengthInSamples;
    ASSERT_GT (n, 4800);
    juce::AudioBuffer<float> exported (2, n);
    reader->read (&exported, 0, n, 0, true, true);

    auto plugin = hosttest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    hosttest::pumpMessages();
    const int latency = plugin->getLatencySamples();

    // Taken in the first block, so the note starts the engine's timeline as the render does.
    hosttest::setParameter (*plugin, "rmb_on", 0.0f);

    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    const auto played = hosttest::render (*plugin, 192000, 512, note);
    ASSERT_LE (n + latency, 192000);

    const float lsb = 1.0f / 8388608.0f;
    const int fadeStart = n - 480;
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < n; ++i)
        {
            const float gain = i < fadeStart ? 1.0f : 1.0f - (float) (i - fadeStart) / 480.0f;
            ASSERT_NEAR (exported.getSample (c, i), played.audio.getSample (c, i + latency) * gain, 2.0f * lsb)
                << "channel " << c << ", sample " << i;
        }
    }
}

} // namespace
