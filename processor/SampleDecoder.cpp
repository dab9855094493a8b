#include "processor/SampleDecoder.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tb
{
namespace
{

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

//==============================================================================
// JUCE's WAV and AIFF readers allocate a few metadata chunks ("bext", "smpl", "inst", "cue ", and
// AIFF's "INST") at the size their header claims, before reading them: a 60-byte file could ask for
// gigabytes. These walks visit the chunks where those readers do and find any such chunk that claims
// more bytes than the file holds.

juce::uint32 littleEndian32 (const juce::uint8* p) { return juce::ByteOrder::littleEndianInt (p); }
juce::uint32 bigEndian32 (const juce::uint8* p) { return juce::ByteOrder::bigEndianInt (p); }

bool isTag (const juce::uint8* p, const char* tag) { return std::memcmp (p, tag, 4) == 0; }

bool wavClaimsTooMuch (const juce::uint8* data, size_t size)
{
    if (size < 12 || ! isTag (data + 8, "WAVE"))
        return false;

    const bool rf64 = isTag (data, "RF64");
    if (! rf64 && ! isTag (data, "RIFF"))
        return false;

    juce::uint64 pos = 12, end = 8 + (juce::uint64) littleEndian32 (data + 4), rf64DataLength = 0;

    if (rf64)
    {
        // The real sizes are in the "ds64" chunk that must come first.
        if (size < 48 || ! isTag (data + 12, "ds64") || littleEndian32 (data + 16) < 28)
            return false;
        const auto length = littleEndian32 (data + 16);
        end = juce::ByteOrder::littleEndianInt64 (data + 20) + 8;
        rf64DataLength = juce::ByteOrder::littleEndianInt64 (data + 28);
        pos = 20 + (juce::uint64) length + (length & 1);
    }

    while (pos < end && pos + 8 <= size)
    {
        const auto* chunk = data + pos;
        const auto length = (juce::uint64) littleEndian32 (chunk + 4);
        const auto body = pos + 8;
        auto chunkEnd = body + length + (length & 1);

        const bool allocated = isTag (chunk, "bext") || isTag (chunk, "smpl") || isTag (chunk, "inst")
                            || isTag (chunk, "INST") || isTag (chunk, "cue ");
        if (allocated && length > size - body)
            return true;

        const bool known = allocated || isTag (chunk, "fmt ") || isTag (chunk, "data") || isTag (chunk, "axml")
                        || isTag (chunk, "iXML") || isTag (chunk, "LIST") || isTag (chunk, "acid") || isTag (chunk, "Trkn");
        if (isTag (chunk, "data") && rf64 && rf64DataLength > 0)
            chunkEnd = body + rf64DataLength + (rf64DataLength & 1);
        else if (! known && chunkEnd <= body)
            break;

        pos = chunkEnd;
    }

    return false;
}

bool aiffClaimsTooMuch (const juce::uint8* data, size_t size)
{
    if (size < 12 || ! isTag (data, "FORM") || ! (isTag (data + 8, "AIFF") || isTag (data + 8, "AIFC")))
        return false;

    const auto end = 8 + (juce::int64) (juce::int32) bigEndian32 (data + 4);
    juce::int64 pos = 12;

    while (pos < end && pos + 8 <= (juce::int64) size)
    {
        const auto* chunk = data + pos;
        const auto length = (juce::int64) bigEndian32 (chunk + 4);
        const auto body = pos + 8;

        if (isTag (chunk, "INST") && length > (juce::int64) size - body)
            return true;

        const auto chunkEnd = body + length;
        pos = chunkEnd + (chunkEnd & 1);
    }

    return false;
}

bool hasSaneFormat (const juce::AudioFormatReader& reader)
{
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
        chunk.clear();
        reader.read (&chunk, 0, count, start, true, true);

        for (int c = 0; c < numChannels; ++c)
            mono.addFrom (0, start, chunk, c, 0, count, gain);
    }

    auto* samples = mono.getWritePointer (0);
    for (int i = 0; i < numFrames; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

} // namespace

std::shared_ptr<SampleData> decodeSampleLayer (const void* data, size_t numBytes, const juce::String& name, juce::String& error)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (bytes != nullptr && (wavClaimsTooMuch (bytes, numBytes) || aiffClaimsTooMuch (bytes, numBytes)))
    {
        error = notAudioMessage;
        return nullptr;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, numBytes, false)));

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
