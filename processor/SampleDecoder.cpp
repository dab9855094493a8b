/*
 * Turns the bytes of an audio file into a mono, peak-normalised sample layer. The checks run
 * before the large buffer is allocated: first the readable length of the container, then the
 * format the reader reports, then the frame count. Only a file that passes all three is mixed down
 * and scaled. Each refusal sets error and returns null; success leaves error as the caller passed
 * it.
 */
#include "processor/SampleDecoder.h"

#include "processor/AudioFileChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tb
{
namespace
{

// Together with maxSampleRate this caps a layer at 8 x 768,000 = 6,144,000 frames, which is why
// the frame count may be cast to int.
constexpr double maxSeconds = 8.0;
constexpr juce::int64 minFrames = 16;
constexpr int framesPerChunk = 4096;

// Headers outside these bounds size buffers no real sample needs; such files are refused.
constexpr double minSampleRate = 1000.0;
constexpr double maxSampleRate = 768000.0;
constexpr unsigned int maxChannels = 64;
// JUCE's AIFF reader never advances through frames wider than its 5760-byte scratch buffer.
constexpr unsigned int minBitsPerSample = 8;
constexpr unsigned int maxBitsPerSample = 32;

const char* const notAudioMessage = "That file isn't an audio file Quibel Grollan can read (try WAV, AIFF, FLAC or MP3).";

bool hasSaneFormat (const juce::AudioFormatReader& reader)
{
    // A sample rate that is not a number fails both comparisons and is refused too.
    return reader.sampleRate >= minSampleRate && reader.sampleRate <= maxSampleRate
        && reader.numChannels >= 1 && reader.numChannels <= maxChannels
        && reader.bitsPerSample >= minBitsPerSample && reader.bitsPerSample <= maxBitsPerSample;
}

// Reads frames 0 .. numFrames - 1 of every channel, chunk by chunk, into their mean in channel 0 of mono.
void readMonoMix (juce::AudioFormatReader& reader, int numFrames, juce::AudioBuffer<float>& mono)
{
    const auto numChannels = (int) reader.numChannels;
    const float gain = 1.0f / (float) numChannels;
    juce::AudioBuffer<float> chunk (numChannels, std::min (framesPerChunk, numFrames));

    mono.setSize (1, numFrames);
    mono.clear();

    for (int start = 0; start < numFrames; start += chunk.getNumSamples())
    {
        const int count = std::min (chunk.getNumSamples(), numFrames - start);
        // The chunk still holds the previous frames; clearing it keeps them out of the mix if the
        // reader leaves part of it unwritten.
        chunk.clear();
        reader.read (&chunk, 0, count, start, true, true);

        for (int c = 0; c < numChannels; ++c)
            mono.addFrom (0, start, chunk, c, 0, count, gain);
    }

    auto* samples = mono.getWritePointer (0);
    // One infinite sample would make the peak infinite and the normalising gain 0, silencing the
    // whole layer.
    for (int i = 0; i < numFrames; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

} // namespace

std::shared_ptr<SampleData> decodeSampleLayer (const void* data, size_t numBytes, const juce::String& name, juce::String& error)
{
    const auto readable = readableAudioLength (data, numBytes);
    if (! readable)
    {
        error = notAudioMessage;
        return nullptr;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // The stream refers to data without copying it (the false), so data must outlive the reader;
    // both uses end within this function.
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, *readable, false)));

    if (reader == nullptr || ! hasSaneFormat (*reader))
    {
        error = notAudioMessage;
        return nullptr;
    }

    // At 44,100 Hz the cut falls at 352,800 frames. A zero or negative length ends in the refusal
    // below.
    const auto frames = std::min (reader->lengthInSamples, (juce::int64) (reader->sampleRate * maxSeconds));
    if (frames < minFrames)
    {
        error = "That sample is empty.";
        return nullptr;
    }

    auto layer = std::make_shared<SampleData>();
    readMonoMix (*reader, (int) frames, layer->buffer);

    // A peak of 0.5 gives a gain of 1.9. A silent or nearly silent layer stays unscaled, which
    // also avoids dividing by zero.
    const float peak = layer->buffer.getMagnitude (0, (int) frames);
    if (peak > 1.0e-5f)
        layer->buffer.applyGain (0.95f / peak);

    layer->sampleRate = reader->sampleRate;
    layer->name = name;
    return layer;
}

} // namespace tb
