/*
 * Checks two functions: mpegFrameLength(), which turns a 32-bit frame header into a length in
 * bytes or 0, and audioFileKind(), which tells a file's kind from its leading bytes. The input is
 * built in memory: frames() writes headers with zeroed bodies, id3Tag() writes tags, and join()
 * and cut() combine and shorten them. Many rows change one detail of a good input, so the text of
 * a failing row points to the rule that broke.
 */
#include "TestAudioFiles.h"
#include "processor/AudioFileKind.h"

#include <gtest/gtest.h>

namespace
{

using tb::AudioFileKind;

// An MPEG audio frame header without CRC: version 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5; layer bits 3 for
// layer I, 2 for II, 1 for III.
juce::uint32 frameHeader (int version, int layerBits, int bitrateIndex, int sampleRateIndex, int padding = 0, int emphasis = 0)
{
    // The top 11 bits are the sync, and bit 16 set means no CRC. Fields are shifted in without a
    // mask, so a value too wide for its field would spill into the next. frameHeader (3, 1, 9, 0)
    // gives 0xfffb9000, which differs from the literal 0xfffb90c0 only in the channel mode bits.
    return 0xffe00000u | (juce::uint32) version << 19 | (juce::uint32) layerBits << 17 | 1u << 16
         | (juce::uint32) bitrateIndex << 12 | (juce::uint32) sampleRateIndex << 10 | (juce::uint32) padding << 9
         | (juce::uint32) emphasis;
}

TEST (MpegFrameLength, StandardFormulas)
{
    struct Case
    {
        const char* what;
        juce::uint32 header;
        // The whole frame in bytes, header included, or 0 for a header that gives no length.
        int length;
    };
    const std::vector<Case> cases {
        { "MPEG-1 layer III 128 kbit/s 44100 Hz", 0xfffb90c0, 417 },
        { "the same padded", 0xfffb92c0, 418 },
        { "MPEG-1 layer III 320 kbit/s 32000 Hz padded", frameHeader (3, 1, 14, 2, 1), 1441 },
        { "MPEG-1 layer II 384 kbit/s 48000 Hz", frameHeader (3, 2, 14, 1), 1152 },
        { "MPEG-1 layer II 32 kbit/s 44100 Hz", frameHeader (3, 2, 1, 0), 104 },
        { "MPEG-1 layer I 32 kbit/s 32000 Hz", frameHeader (3, 3, 1, 2), 48 },
        { "MPEG-1 layer I padded by a 4-byte slot", frameHeader (3, 3, 1, 2, 1), 52 },
        { "MPEG-1 layer I 448 kbit/s 44100 Hz", frameHeader (3, 3, 14, 0), 484 },
        { "MPEG-2 layer I 256 kbit/s 24000 Hz", frameHeader (2, 3, 14, 1), 512 },
        { "MPEG-2 layer II 160 kbit/s 16000 Hz", frameHeader (2, 2, 14, 2), 1440 },
        { "MPEG-2 layer III 8 kbit/s 22050 Hz", frameHeader (2, 1, 1, 0), 26 },
        { "MPEG-2 layer III 64 kbit/s 22050 Hz padded", frameHeader (2, 1, 8, 0, 1), 209 },
        { "MPEG-2.5 layer III 8 kbit/s 8000 Hz", frameHeader (0, 1, 1, 2), 72 },
        { "MPEG-2.5 layer III 160 kbit/s 12000 Hz", frameHeader (0, 1, 14, 1), 960 },
        { "emphasis 50/15 ms", frameHeader (3, 1, 9, 0, 0, 1), 417 },
        { "emphasis CCITT", frameHeader (3, 1, 9, 0, 0, 3), 417 },
        { "no sync", 0xff7b90c0, 0 },
        { "reserved version", frameHeader (1, 1, 9, 0), 0 },
        { "reserved layer", frameHeader (3, 0, 9, 0), 0 },
        { "free bitrate", frameHeader (3, 1, 0, 0), 0 },
        { "bad bitrate", frameHeader (3, 1, 15, 0), 0 },
        { "reserved sample rate", frameHeader (3, 1, 9, 3), 0 },
        { "reserved emphasis", frameHeader (3, 1, 9, 0, 0, 2), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tb::mpegFrameLength (c.header), c.length) << c.what;
}

// Frames with these headers, each as long as its length says, their bodies zero.
juce::MemoryBlock frames (std::initializer_list<std::pair<juce::uint32, int>> headersAndLengths)
{
    juce::MemoryOutputStream out;
    for (const auto& [header, length] : headersAndLengths)
    {
        out.writeIntBigEndian ((int) header);
        // The length includes the 4 header bytes, so it must be at least 4. It is not worked out
        // from the header, which lets a row build a frame that contradicts its own header.
        out.writeRepeatedByte (0, (size_t) length - 4);
    }
    return out.getMemoryBlock();
}

juce::MemoryBlock fourFrames()
{
    // The padding alternates, so the run can only be followed by each frame's own length, and a
    // changed padding bit must not count as a change of format.
    const std::pair<juce::uint32, int> plain { 0xfffb90c0, 417 }, padded { 0xfffb92c0, 418 };
    return frames ({ plain, padded, plain, padded });
}

// An ID3v2.3 tag with bodySize bytes of zeros after its header; flags 0x10 announces a footer.
juce::MemoryBlock id3Tag (int bodySize, juce::uint8 flags = 0)
{
    juce::MemoryOutputStream out;
    out.write ("ID3\x03\x00", 5);
    out.writeByte ((char) flags);
    // The size is syncsafe, four bytes of 7 bits with the highest first: 300 = 2 * 128 + 44
    // becomes 0, 0, 2, 44. It counts neither the 10-byte header nor the footer, so this tag takes
    // 310 bytes, or 320 with a footer.
    for (const int shift : { 21, 14, 7, 0 })
        out.writeByte ((char) ((bodySize >> shift) & 0x7f));
    out.writeRepeatedByte (0, (size_t) bodySize);
    if ((flags & 0x10) != 0)
        out.write ("3DI\x03\x00\x10\x00\x00\x00\x00", 10);
    return out.getMemoryBlock();
}

juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryOutputStream out;
    for (const auto& part : parts)
        out << part;
    return out.getMemoryBlock();
}

juce::MemoryBlock cut (juce::MemoryBlock bytes, size_t size)
{
    // Shortens a copy, so the caller's block stays whole. A size above the block's own would add
    // bytes of unset content.
    bytes.setSize (size);
    return bytes;
}

TEST (AudioFileKind, FromTheLeadingBytes)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        AudioFileKind kind;
    };

    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    // Differs from a WAV only in its first four bytes.
    auto rf64 = testaudio::wav (1, 44100, 100);
    std::memcpy (rf64.getData(), "RF64", 4);
    // One whole frame is enough when the bytes end with it. Cut to 416 bytes, or to its 4-byte
    // header, it no longer counts.
    const auto frame = frames ({ { 0xfffb90c0, 417 } });
    // These 1252 bytes end exactly on a frame border. One more byte, or a header with a bad
    // bitrate, makes the answer other.
    const auto threeFrames = cut (fourFrames(), 417 + 418 + 417);

    // RIFF, RF64 and FORM decide by themselves, whatever type follows. MPEG takes four matching
    // headers in a row, the last of which may lack its body, or fewer frames that end exactly with
    // the bytes. Zeros may come before the first frame, but a single 0x01 may not. Where rate or
    // layer changes, the lengths 384 and 522 fit their headers, so only the change can be the
    // reason for other. The literal before 8SVX is split because the 8 would otherwise be read as
    // part of the \x10 escape.
    const std::vector<Case> cases {
        { "WAV", testaudio::wav (1, 44100, 100), AudioFileKind::wave },
        { "RF64", rf64, AudioFileKind::wave },
        { "64-bit float WAV", testaudio::float64NoiseWav (500), AudioFileKind::wave },
        { "another RIFF file", join ({ juce::MemoryBlock ("RIFF\x10\0\0\0WEBP", 12), testaudio::noise (16) }), AudioFileKind::wave },
        { "AIFF", testaudio::writeAudio (aiff, 1, 44100, 16, 100), AudioFileKind::aiff },
        { "another IFF file", join ({ juce::MemoryBlock ("FORM\0\0\0\x10" "8SVX", 12), testaudio::noise (16) }), AudioFileKind::aiff },
        { "FLAC", testaudio::writeAudio (flac, 1, 44100, 16, 100), AudioFileKind::other },
        { "no bytes", {}, AudioFileKind::other },
        { "noise", testaudio::noise (65536), AudioFileKind::other },

        { "four frames", fourFrames(), AudioFileKind::mpeg },
        { "four frames, the last one cut short", cut (fourFrames(), 417 + 418 + 417 + 4), AudioFileKind::mpeg },
        { "four frames behind zeros", join ({ juce::MemoryBlock (100, true), fourFrames() }), AudioFileKind::mpeg },
        { "three frames that end the bytes", threeFrames, AudioFileKind::mpeg },
        { "one frame that ends the bytes", frame, AudioFileKind::mpeg },
        { "three frames and a byte", join ({ threeFrames, juce::MemoryBlock (1, true) }), AudioFileKind::other },
        { "three frames and a bad header", join ({ threeFrames, juce::MemoryBlock ("\xff\xfb\xf0\xc0", 4) }), AudioFileKind::other },
        { "one frame cut short", cut (frame, 416), AudioFileKind::other },
        { "a header alone", cut (frame, 4), AudioFileKind::other },
        { "a frame too short for its header", frames ({ { 0xfffb90c0, 416 }, { 0xfffb90c0, 417 }, { 0xfffb90c0, 417 }, { 0xfffb90c0, 417 } }), AudioFileKind::other },
        { "the sample rate changes", frames ({ { 0xfffb90c0, 417 }, { 0xfffb94c0, 384 }, { 0xfffb90c0, 417 }, { 0xfffb90c0, 417 } }), AudioFileKind::other },
        { "the layer changes", frames ({ { 0xfffb90c0, 417 }, { 0xfffd90c0, 522 }, { 0xfffb90c0, 417 }, { 0xfffb90c0, 417 } }), AudioFileKind::other },
        { "free-bitrate frames", frames ({ { 0xfffb00c0, 417 }, { 0xfffb00c0, 417 }, { 0xfffb00c0, 417 }, { 0xfffb00c0, 417 } }), AudioFileKind::other },

        { "ID3v2 tag and frames", join ({ id3Tag (300), fourFrames() }), AudioFileKind::mpeg },
        { "ID3v2 tag with a footer and frames", join ({ id3Tag (300, 0x10), fourFrames() }), AudioFileKind::mpeg },
        { "ID3v2 tag, zeros and frames", join ({ id3Tag (300), juce::MemoryBlock (50, true), fourFrames() }), AudioFileKind::mpeg },
        { "ID3v2 tag alone", id3Tag (300), AudioFileKind::other },
        { "ID3v2 tag and noise", join ({ id3Tag (300), testaudio::noise (65536) }), AudioFileKind::other },
        { "ID3v2 tag longer than the bytes", cut (id3Tag (300), 200), AudioFileKind::other },
        { "ID3v2 tag whose size is no syncsafe number", join ({ juce::MemoryBlock ("ID3\x03\0\0\0\0\x81\0", 10), fourFrames() }), AudioFileKind::other },
        { "ID3v2 tag of version 0xff", join ({ juce::MemoryBlock ("ID3\xff\0\0\0\0\0\0", 10), fourFrames() }), AudioFileKind::other },
        { "ID3v2 tag that a frame run follows 1 byte late", join ({ id3Tag (300), juce::MemoryBlock ("\x01", 1), fourFrames() }), AudioFileKind::other },
    };

    // The row without bytes passes a null pointer and size 0, which has to be answered without
    // reading anything.
    for (const auto& c : cases)
        EXPECT_EQ (tb::audioFileKind (c.bytes.getData(), c.bytes.getSize()), c.kind) << c.what;
}

} // namespace
