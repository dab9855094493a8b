#include "processor/AudioFileKind.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace tb
{
namespace
{

bool startsWith (const unsigned char* data, size_t size, const char* tag)
{
    return size >= 4 && std::memcmp (data, tag, 4) == 0;
}

// Version, layer and sample rate: the same in every frame of a stream.
bool sameStream (std::uint32_t header, std::uint32_t first)
{
    constexpr std::uint32_t streamBits = 0xfffe0c00;
    return (header & streamBits) == (first & streamBits);
}

// An ID3v2 tag: "ID3", a version other than 0xff, flags and a 28-bit size in four 7-bit bytes;
// the size counts neither the 10-byte header nor the 10-byte footer that flag 0x10 announces.
size_t id3v2TagLength (const unsigned char* data, size_t size)
{
    if (size < 10 || std::memcmp (data, "ID3", 3) != 0 || data[3] == 0xff || data[4] == 0xff
        || ((data[6] | data[7] | data[8] | data[9]) & 0x80) != 0)
        return 0;

    const size_t body = ((size_t) data[6] << 21) | ((size_t) data[7] << 14) | ((size_t) data[8] << 7) | data[9];
    return 10 + body + ((data[5] & 0x10) != 0 ? 10 : 0);
}

// A run of frames from the start of data, as audioFileKind asks for.
bool startsMpegFrames (const unsigned char* data, size_t size)
{
    std::uint32_t first = 0;
    size_t pos = 0;

    for (int n = 0; n < mpegFramesInARun; ++n)
    {
        if (n > 0 && pos == size)
            return true;
        if (pos > size || size - pos < 4)
            return false;

        const auto header = juce::ByteOrder::bigEndianInt (data + pos);
        const auto length = mpegFrameLength (header);
        if (length == 0 || (n > 0 && ! sameStream (header, first)))
            return false;

        if (n == 0)
            first = header;
        pos += (size_t) length;
    }
    return true;
}

bool isMpegAudio (const unsigned char* data, size_t size)
{
    size_t pos = std::min (size, id3v2TagLength (data, size));
    while (pos < size && data[pos] == 0)
        ++pos;
    return startsMpegFrames (data + pos, size - pos);
}

} // namespace

int mpegFrameLength (std::uint32_t header)
{
    // Kilobits per second by bitrate index 1 to 14.
    static constexpr int mpeg1Rates[3][14] = {
        { 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 }, // layer I
        { 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },    // layer II
        { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },     // layer III
    };
    static constexpr int mpeg2Rates[2][14] = {
        { 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 }, // layer I
        { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },      // layers II and III
    };
    static constexpr int mpeg1SampleRates[3] = { 44100, 48000, 32000 };

    const auto version = (header >> 19) & 3; // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const auto layerBits = (header >> 17) & 3; // 3: layer I, 2: layer II, 1: layer III, 0: reserved
    const auto bitrateIndex = (header >> 12) & 15;
    const auto sampleRateIndex = (header >> 10) & 3;
    const auto padding = (int) ((header >> 9) & 1);

    if ((header & 0xffe00000) != 0xffe00000 || version == 1 || layerBits == 0 || bitrateIndex == 0
        || bitrateIndex == 15 || sampleRateIndex == 3 || (header & 3) == 2)
        return 0;

    const int layer = 4 - (int) layerBits;
    const bool mpeg1 = version == 3;
    const int kbps = mpeg1 ? mpeg1Rates[layer - 1][bitrateIndex - 1] : mpeg2Rates[layer == 1 ? 0 : 1][bitrateIndex - 1];
    const int sampleRate = mpeg1SampleRates[sampleRateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = kbps * 1000;

    // A frame holds 384 samples in 4-byte slots in layer I; 1152 samples in bytes in layers II and
    // III, but 576 in layer III outside MPEG-1.
    if (layer == 1)
        return (384 / 32 * bitrate / sampleRate + padding) * 4;

    const int samplesPerFrame = (layer == 3 && ! mpeg1) ? 576 : 1152;
    return samplesPerFrame / 8 * bitrate / sampleRate + padding;
}

AudioFileKind audioFileKind (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return AudioFileKind::other;

    const auto* bytes = static_cast<const unsigned char*> (data);
    if (startsWith (bytes, numBytes, "RIFF") || startsWith (bytes, numBytes, "RF64"))
        return AudioFileKind::wave;
    if (startsWith (bytes, numBytes, "FORM"))
        return AudioFileKind::aiff;
    return isMpegAudio (bytes, numBytes) ? AudioFileKind::mpeg : AudioFileKind::other;
}

} // namespace tb
