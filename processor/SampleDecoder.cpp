#include "processor/SampleDecoder.h"

#include "processor/AudioFileChunks.h"
#include "processor/AudioFileKind.h"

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

// Whether the reader of this format may be given a file of this kind. A WAV or AIFF file goes to
// its own reader alone, so that one it refuses is refused rather than read as something else; the
// MP3 reader, which finds frames in almost any bytes, gets MPEG audio only.
bool mayRead (const juce::AudioFormat& format, AudioFileKind kind)
{
    switch (kind)
    {
        case AudioFileKind::wave: return dynamic_cast<const juce::WavAudioFormat*> (&format) != nullptr;
        case AudioFileKind::aiff: return dynamic_cast<const juce::AiffAudioFormat*> (&format) != nullptr;
        case AudioFileKind::mpeg: return true;
        case AudioFileKind::other: return dynamic_cast<const juce::MP3AudioFormat*> (&format) == nullptr;
    }
    return false;
}

// The reader of the first of JUCE's basic formats, in their registration order, that may read
// the bytes and accepts them; it owns a stream over the bytes, which it does not copy.
std::unique_ptr<juce::AudioFormatReader> createReader (const void* data, size_t numBytes, AudioFileKind kind)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (auto* format : formats)
    {
        if (! mayRead (*format, kind))
            continue;

        auto stream = std::make_unique<juce::MemoryInputStream> (data, numBytes, false);
        if (auto* reader = format->createReaderFor (stream.get(), false))
        {
            stream.release();
            return std::unique_ptr<juce::AudioFormatReader> (reader);
        }
    }
    return nullptr;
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

    const auto reader = createReader (data, *readable, audioFileKind (data, *readable));
    if (reader == nullptr || ! hasSaneFormat (*reader))
    {
        error = notAudioMessage;
        return nullptr;
    }

    const auto frames = std::min (reader->lengthInSamples, (juce::int64) (reader->sampleRate * maxSeconds));
    if (frames < minFrames)
    {
        error = "That sample is empty.";
        return nullptr;
    }

    auto layer = std::make_shared<SampleData>();
    readMonoMix (*reader, (int) frames, layer->buffer);

    const float peak = layer->buffer.getMagnitude (0, (int) frames);
    if (peak > 1.0e-5f)
        layer->buffer.applyGain (0.95f / peak);

    layer->sampleRate = reader->sampleRate;
    layer->name = name;
    return layer;
}

} // namespace tb
