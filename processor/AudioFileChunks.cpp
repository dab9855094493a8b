#include "processor/AudioFileChunks.h"

#include <juce_core/juce_core.h>

namespace tb
{
namespace
{

using juce::uint64;

// The walks below step from chunk to chunk exactly as JUCE 7's readers do (their 32-bit size
// arithmetic included), so that every chunk those readers visit is checked.

juce::uint32 littleEndian32 (const juce::uint8* p) { return juce::ByteOrder::littleEndianInt (p); }
juce::uint32 bigEndian32 (const juce::uint8* p) { return juce::ByteOrder::bigEndianInt (p); }

bool isTag (const juce::uint8* p, const char* tag) { return std::memcmp (p, tag, 4) == 0; }

uint64 padded (uint64 length) { return length + (length & 1); }

// Where the walk over a file stopped at a broken chunk: a cut behind the sound, or a refusal.
std::optional<size_t> cutAt (uint64 chunkStart, bool soundBefore)
{
    return soundBefore ? std::optional<size_t> ((size_t) chunkStart) : std::nullopt;
}

// The entries of a "LIST" chunk of type "adtl", from pos up to end (the list's padded end). JUCE
// reads the text of a label, note or region as (length - its fields): a shorter entry makes it
// read the rest of the file instead.
bool markerListFits (const juce::uint8* data, uint64 pos, uint64 end)
{
    for (; pos + 8 <= end; pos += 8 + padded (littleEndian32 (data + pos + 4)))
    {
        const auto length = (uint64) littleEndian32 (data + pos + 4);
        const uint64 fields = isTag (data + pos, "ltxt") ? 20 : (isTag (data + pos, "labl") || isTag (data + pos, "note")) ? 4 : 0;
        if (padded (length) > end - pos - 8 || length < fields)
            return false;
    }
    return true;
}

// JUCE reads a wave chunk of these ids whatever its size; after any other id whose step does not
// move forward, it stops.
bool isKnownWaveChunk (const juce::uint8* tag)
{
    for (const auto* known : { "fmt ", "data", "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn" })
        if (isTag (tag, known))
            return true;
    return false;
}

std::optional<size_t> waveReadableLength (const juce::uint8* data, size_t size)
{
    if (size < 12 || ! isTag (data + 8, "WAVE"))
        return size;

    const bool rf64 = isTag (data, "RF64");
    if (! rf64 && ! isTag (data, "RIFF"))
        return size;

    uint64 pos = 12, end = 8 + (uint64) littleEndian32 (data + 4), rf64DataLength = 0;

    if (rf64)
    {
        // The real sizes are in the "ds64" chunk that must come first; without it JUCE reads no chunk.
        if (size < 20 || ! isTag (data + 12, "ds64"))
            return size;
        const auto length = littleEndian32 (data + 16);
        if (length < 28)
            return size;
        if (padded (length) > size - 20)
            return {};
        end = juce::ByteOrder::littleEndianInt64 (data + 20) + 8;
        rf64DataLength = juce::ByteOrder::littleEndianInt64 (data + 28);
        pos = 20 + (juce::uint32) (length + (length & 1));
    }

    bool soundBefore = false;

    while (pos < end && pos + 8 <= size)
    {
        const auto* chunk = data + pos;
        const auto length = littleEndian32 (chunk + 4);
        const auto body = pos + 8;
        auto next = body + (juce::uint32) (length + (length & 1));

        if (isTag (chunk, "data"))
        {
            soundBefore = true;
            if (rf64 && rf64DataLength > 0)
                next = body + padded (rf64DataLength);
        }
        else if (padded (length) > size - body
                 || (isTag (chunk, "LIST") && length >= 4 && isTag (data + body, "adtl")
                     && ! markerListFits (data, body + 4, body + padded (length))))
        {
            return cutAt (pos, soundBefore);
        }

        if (next <= body && ! isKnownWaveChunk (chunk))
            break;

        pos = next;
    }

    return size;
}

// JUCE reads a marker ("MARK") or comment ("COMT") chunk as a 16-bit count of entries of at least
// 8 bytes each, however short the chunk, and a category ("cate") chunk's text as (length - 4).
bool entriesFit (const juce::uint8* chunk, uint64 length)
{
    if (isTag (chunk, "MARK") || isTag (chunk, "COMT"))
        return length >= 2 && (uint64) juce::ByteOrder::bigEndianShort (chunk + 8) * 8 <= length - 2;
    return ! isTag (chunk, "cate") || length >= 4;
}

std::optional<size_t> aiffReadableLength (const juce::uint8* data, size_t size)
{
    if (size < 12 || ! isTag (data, "FORM") || ! (isTag (data + 8, "AIFF") || isTag (data + 8, "AIFC")))
        return size;

    const auto end = 8 + (juce::int64) (juce::int32) bigEndian32 (data + 4);
    uint64 pos = 12;
    bool soundBefore = false;

    while ((juce::int64) pos < end && pos + 8 <= size)
    {
        const auto* chunk = data + pos;
        const auto length = (uint64) bigEndian32 (chunk + 4);
        const auto body = pos + 8;

        if (isTag (chunk, "SSND"))
            soundBefore = true;
        else if (length > size - body || ! entriesFit (chunk, length))
            return cutAt (pos, soundBefore);

        pos = padded (body + length);
    }

    return size;
}

} // namespace

std::optional<size_t> readableAudioLength (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return numBytes;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (const auto wave = waveReadableLength (bytes, numBytes); wave != numBytes)
        return wave;
    return aiffReadableLength (bytes, numBytes);
}

} // namespace tb
