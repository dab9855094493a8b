/*
 * Tests the way from an audio file's bytes to a playable kick layer. The first part builds WAV,
 * AIFF, MP3 and other files in memory, many with sizes that don't fit their content, and runs them
 * through tb::decodeSampleLayer, checking the exact error or the length, peak and rate of the mono
 * result. The second part loads files through a TambrelProcessor and checks that the engine's
 * layer, the shown name and the saved bytes change together, or not at all when a load fails. The
 * byte-building helpers serve both parts.
 */
#include "TestAudioFiles.h"
#include "processor/PluginState.h"
#include "processor/SampleDecoder.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <sys/stat.h>

namespace
{

// The exact texts a user sees, so a change of wording in the decoder has to be made here too. The
// table of cases points at these strings, which therefore have to outlive it.
const juce::String notAudio = "That file isn't an audio file Quibel Grollan can read (try WAV, AIFF, FLAC or MP3).";
const juce::String empty = "That sample is empty.";
const juce::String tooBig = "That file is too big for a kick layer (over 40 MB).";

// Looks at channel 0 alone, which is enough because decoded layers are mono, and gives the largest
// absolute value, so a negative peak counts too.
float layerPeak (const tb::SampleData& layer)
{
    return layer.buffer.getMagnitude (0, 0, layer.buffer.getNumSamples());
}

// A canonical 44-byte WAV header followed by dataBytes bytes of zeros.
juce::MemoryBlock wavWithHeader (int channels, juce::uint32 rate, int bits, juce::uint32 claimedDataBytes, int dataBytes)
{
    // The claimed size goes into the header and dataBytes decides what follows, so the two can
    // disagree.
    juce::MemoryOutputStream out;
    const auto blockAlign = (juce::uint16) (channels * bits / 8);
    out.write ("RIFF", 4);
    // The sum is an unsigned 32-bit number and wraps: a claim of 0xfffffff0 gives 20 here, while
    // the data chunk further down still carries the full claim.
    out.writeInt ((int) (36 + claimedDataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) claimedDataBytes);
    out.writeRepeatedByte (0, (size_t) dataBytes);
    return out.getMemoryBlock();
}

// A 16-bit mono WAV with a metadata chunk before its data that claims far more than the file holds.
juce::MemoryBlock wavWithGreedyChunk (const char* tag)
{
    // The first 36 bytes are the 12 of the RIFF header and the 24 of the "fmt " chunk. The greedy
    // chunk goes in there, and the untouched data chunk follows it.
    const auto plain = wavWithHeader (1, 48000, 16, 64, 64);
    juce::MemoryOutputStream out;
    out.write (plain.getData(), 36); // up to the end of "fmt "
    out.write (tag, 4);
    // The claim is close to 4 GB but only 16 bytes of body follow, so a reader that allocates by
    // the claim asks for far more than the file could fill.
    out.writeInt ((int) 0xf0000000u);
    out.writeRepeatedByte (0, 16);
    out.write (juce::addBytesToPointer (plain.getData(), 36), plain.getSize() - 36);
    return out.getMemoryBlock();
}

// An AIFF chunk: id, big-endian size (claimedLength, or the body's size), body.
juce::MemoryBlock aiffChunk (const char* tag, const juce::MemoryBlock& body, std::optional<juce::uint32> claimedLength = {})
{
    // Adds no pad byte, although IFF chunks of odd length need one, so bodies passed in should
    // have an even size.
    juce::MemoryOutputStream out;
    out.write (tag, 4);
    out.writeIntBigEndian ((int) claimedLength.value_or ((juce::uint32) body.getSize()));
    out << body;
    return out.getMemoryBlock();
}

// An AIFF header (44100 Hz) followed by dataBytes bytes of zeros, with the extra chunk, if any,
// between COMM and SSND.
juce::MemoryBlock aiffWithHeader (int channels, int bits, juce::uint32 frames, int dataBytes, const juce::MemoryBlock& extra = {})
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // The size counts 4 bytes for "AIFF", 26 for COMM with its header, and 16 for the SSND header
    // with its offset and block size. For 200 bytes of sound and no extra chunk that is 246, in a
    // file of 254.
    out.writeIntBigEndian (4 + 26 + 16 + dataBytes + (int) extra.getSize());
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian ((int) frames);
    out.writeShortBigEndian ((short) bits);
    // AIFF stores the rate as an 80-bit float: the exponent 0x400e less 16383 is 15, and the
    // mantissa starts with 0xac44, which is 44100.
    const juce::uint8 rate44100[] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate44100, sizeof (rate44100));
    out << extra;
    out.write ("SSND", 4);
    // The chunk's size includes the two zero fields, offset and block size, that stand before the
    // sound.
    out.writeIntBigEndian (8 + dataBytes);
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    out.writeRepeatedByte (0, (size_t) dataBytes);
    return out.getMemoryBlock();
}

// A marker list whose label entry is shorter than its 4-byte cue identifier.
juce::MemoryBlock shortLabelList()
{
    juce::MemoryOutputStream list;
    list.write ("adtl", 4);
    // The list and the label both give their true size, so only a reader that takes the 4-byte
    // identifier for granted goes wrong, 2 bytes too far.
    testaudio::writeChunk (list, "labl", juce::MemoryBlock (2, true));
    juce::MemoryOutputStream out;
    testaudio::writeChunk (out, "LIST", list.getMemoryBlock());
    return out.getMemoryBlock();
}

// A marker list of odd length (its label unpadded) that ends the file: JUCE's WAV reader counts
// the list's pad byte as part of it.
juce::MemoryBlock oddMarkerList()
{
    juce::MemoryOutputStream out;
    out.write ("LIST", 4);
    // 17 is 4 for "adtl", 8 for the label's header and 5 for its body, which is the identifier and
    // the letter A. With the pad byte, 18 bytes follow this field, and one of the cases cuts that
    // last byte off.
    out.writeInt (17);
    out.write ("adtllabl", 8);
    out.writeInt (5);
    out.writeInt (1);
    out.write ("A", 2); // the text and the list's pad byte
    return out.getMemoryBlock();
}

// An AIFF file with a chunk after its sound that claims claimedLength bytes, of which none follow.
juce::MemoryBlock aiffWithCutChunkBehindSound (const char* tag, juce::uint32 claimedLength)
{
    juce::MemoryOutputStream out;
    out << aiffWithHeader (1, 16, 100, 200) << aiffChunk (tag, {}, claimedLength);
    auto bytes = out.getMemoryBlock();
    // The FORM size covers the claimed chunk.
    const auto formSize = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) (bytes.getSize() - 8 + claimedLength));
    std::memcpy (bytes.begin() + 4, &formSize, 4);
    return bytes;
}

// Takes the block by value, so the caller's bytes stay whole. The cut must not exceed the size, as
// the subtraction is unsigned.
juce::MemoryBlock cutShort (juce::MemoryBlock bytes, size_t by)
{
    bytes.setSize (bytes.getSize() - by);
    return bytes;
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44100 Hz, mono): all-zero side information.
juce::MemoryBlock silentMp3 (int numFrames)
{
    juce::MemoryOutputStream out;
    for (int f = 0; f < numFrames; ++f)
    {
        const juce::uint8 header[] = { 0xff, 0xfb, 0x90, 0xc0 };
        out.write (header, 4);
        // A frame of this kind is 144 * 128000 / 44100 bytes long, rounded down to 417, with its
        // 4-byte header included. At any other length the next header wouldn't stand where a
        // decoder looks for it.
        out.writeRepeatedByte (0, 417 - 4);
    }
    return out.getMemoryBlock();
}

// Files that are no audio at all, each big enough for JUCE's MP3 reader to find "frames" in it.
juce::MemoryBlock noisePng()
{
    // Random pixels hardly compress, so the PNG stays big, and the fixed seed makes it the same on
    // every run.
    juce::Image image (juce::Image::RGB, 96, 96, false);
    juce::Random random (3);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha (1.0f));

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock gzipped (const juce::MemoryBlock& bytes)
{
    juce::MemoryOutputStream out;
    {
        // The inner scope matters: the compressor writes its last data when it is destroyed, so
        // reading the stream earlier would give an incomplete file.
        juce::GZIPCompressorOutputStream zip (out, 9, 15 + 16); // with the gzip header
        zip << bytes;
    }
    return out.getMemoryBlock();
}

// A real encoder's MP3 kept with the fuzz seeds: lame 3.100 (CBR 64 kbit/s, mono, with an ID3v2
// tag) of a 0.3 s sine of 110 Hz at 44100 Hz that decays.
juce::MemoryBlock encodedMp3()
{
    juce::MemoryBlock bytes;
    // The folder comes from the build as a macro. If the file can't be read the block stays empty,
    // and the cases that use it then fail as not being audio.
    juce::File (QUIBEL_SAMPLE_SEEDS).getChildFile ("tone.mp3").loadFileAsData (bytes);
    return bytes;
}

// The length of the ID3v2 tag that an MP3 starts with: its 10-byte header and its syncsafe size.
size_t id3TagLength (const juce::MemoryBlock& mp3)
{
    // Each size byte carries 7 bits, so size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, and the tag
    // is 267 bytes long with its header. The "ID3" mark isn't checked, so the input has to start
    // with a tag; the result is capped at the file's size.
    const auto* b = static_cast<const juce::uint8*> (mp3.getData());
    return mp3.getSize() < 10 ? 0 : std::min (mp3.getSize(), 10 + (size_t) ((b[6] << 21) | (b[7] << 14) | (b[8] << 7) | b[9]));
}

juce::MemoryBlock encodedMp3WithoutTag()
{
    const auto mp3 = encodedMp3();
    const auto tag = id3TagLength (mp3);
    return juce::MemoryBlock (static_cast<const char*> (mp3.getData()) + tag, mp3.getSize() - tag);
}

juce::MemoryBlock encodedMp3TagThenNoise()
{
    // Keeps a genuine tag and puts noise where the frames should be, so a decoder that takes the
    // tag as proof of an MP3 is caught.
    auto bytes = encodedMp3();
    bytes.setSize (id3TagLength (bytes));
    bytes.append (testaudio::noise (65536).getData(), 65536);
    return bytes;
}

struct DecodeCase
{
    const char* what;
    juce::MemoryBlock bytes;
    const juce::String* error; // nullptr: decodes
    // Above 0 this is the exact length expected. Any other value asks just for the minimum of 16,
    // which suits MP3, where encoder and decoder may add samples at the ends.
    int frames = 0;
    float peak = 0.0f;
};

std::vector<DecodeCase> decodeCases()
{
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    // The right channel is the left one negated, so their mean is 0 throughout and there is no
    // peak to scale up.
    const auto inverted = [] (int c, int i) { return c == 0 ? testaudio::sine (0, i) : -testaudio::sine (0, i); };
    const auto threeLevels = [] (int c, int) { return 0.1f * (float) (c + 1); }; // mean 0.2
    // The peak is negative on purpose: if it were measured without its sign being dropped, the
    // gain would come from 1.0 and the layer would reach -1.9.
    const auto loud = [] (int, int i) { return i == 7 ? -2.0f : 1.0f; };

    // Layers are scaled to a peak of 0.95 unless they are silent, hence the two peaks that occur
    // here. The lengths follow from two limits: fewer than 16 frames count as empty, and 8 seconds
    // are kept, which is 384000 frames at 48 kHz. The last case claims 4 GB but holds 16 bytes, 4
    // stereo frames of 16 bits, so it is refused as empty and not as unreadable.
    return {
        { "16 frames", testaudio::wav (1, 48000, 16), nullptr, 16, 0.95f },
        { "15 frames", testaudio::wav (1, 48000, 15), &empty },
        { "no bytes", {}, &notAudio },
        { "text", juce::MemoryBlock ("not a sound", 11), &notAudio },
        { "3 seconds load whole", testaudio::wav (1, 48000, 144000), nullptr, 144000, 0.95f },
        { "10 seconds are cut to 8", testaudio::wav (1, 48000, 480000), nullptr, 384000, 0.95f },
        { "stereo that cancels is a silent layer", testaudio::wav (2, 44100, 1000, inverted, 24), nullptr, 1000, 0.0f },
        { "three channels mix to their mean", testaudio::wav (3, 44100, 100, threeLevels, 32), nullptr, 100, 0.95f },
        { "float peak 2.0", testaudio::wav (1, 44100, 100, loud, 32), nullptr, 100, 0.95f },
        { "AIFF", testaudio::writeAudio (aiff, 2, 44100, 16, 5000), nullptr, 5000, 0.95f },
        { "FLAC", testaudio::writeAudio (flac, 1, 96000, 24, 5000), nullptr, 5000, 0.95f },
        { "Ogg Vorbis", testaudio::writeAudio (ogg, 2, 48000, 16, 48000), nullptr, 48000, 0.95f },
        { "MP3", silentMp3 (40), nullptr, -1, 0.0f },
        { "MP3 from an encoder", encodedMp3(), nullptr, -1, 0.95f },
        { "MP3 from an encoder without its tag", encodedMp3WithoutTag(), nullptr, -1, 0.95f },
        // Only MPEG audio reaches JUCE's MP3 reader, and a WAV that the WAV reader refuses goes no further.
        { "noise", testaudio::noise (65536), &notAudio },
        { "PNG", noisePng(), &notAudio },
        { "gzip", gzipped (testaudio::noise (65536)), &notAudio },
        { "ID3v2 tag and noise", encodedMp3TagThenNoise(), &notAudio },
        { "64-bit float WAV", testaudio::float64NoiseWav (20000), &notAudio },
        { "MS-ADPCM WAV", testaudio::adpcmNoiseWav (60), &notAudio },
        // Headers that would size buffers no sample needs.
        { "sample rate 2 GHz", wavWithHeader (1, 2000000000u, 16, 64, 64), &notAudio },
        { "sample rate 1 Hz", wavWithHeader (1, 1, 16, 64, 64), &notAudio },
        { "65535 channels", wavWithHeader (65535, 48000, 8, 65535 * 64, 64), &notAudio },
        { "AIFF made here", aiffWithHeader (1, 16, 100, 200), nullptr, 100, 0.0f },
        // Found by fuzzing: frames this wide make JUCE's AIFF reader loop for ever.
        { "AIFF with 65289-bit samples", aiffWithHeader (1, 65289, 40, 64), &notAudio },
        { "AIFF with 0-bit samples", aiffWithHeader (1, 0, 40, 64), &notAudio },
        // Found by fuzzing: JUCE's WAV and AIFF readers allocate these chunks at their claimed size.
        { "WAV bext claiming 4 GB", wavWithGreedyChunk ("bext"), &notAudio },
        { "WAV smpl claiming 4 GB", wavWithGreedyChunk ("smpl"), &notAudio },
        { "WAV cue claiming 4 GB", wavWithGreedyChunk ("cue "), &notAudio },
        { "WAV unknown chunk claiming 4 GB", wavWithGreedyChunk ("abcd"), &notAudio },
        { "AIFF INST claiming 4 GB", aiffWithHeader (1, 16, 100, 200, aiffChunk ("INST", juce::MemoryBlock (16, true), 0xf0000000u)), &notAudio },
        // A chunk that claims more than follows it is cut off behind the sound, refused before it.
        { "WAV with markers", testaudio::markedWav(), nullptr, 1500, 0.95f },
        { "WAV with markers cut inside them keeps its sound", testaudio::markedWavCutShort(), nullptr, 1500, 0.95f },
        { "WAV with markers before its sound, cut", cutShort (testaudio::riffWave ({ testaudio::waveMarkerChunks() }), 30), &notAudio },
        { "WAV marker label shorter than its identifier", testaudio::riffWave ({ testaudio::waveSoundChunks (900), shortLabelList() }), nullptr, 900, 0.95f },
        { "WAV marker list without its last pad byte", cutShort (testaudio::riffWave ({ testaudio::waveSoundChunks (900), oddMarkerList() }), 1), nullptr, 900, 0.95f },
        { "AIFF MARK claiming 65535 markers in 2 bytes", aiffWithHeader (1, 16, 100, 200, aiffChunk ("MARK", juce::MemoryBlock ("\xff\xff", 2))), &notAudio },
        { "AIFF cate shorter than its fields", aiffWithHeader (1, 16, 100, 200, aiffChunk ("cate", juce::MemoryBlock (2, true))), &notAudio },
        { "AIFF with a cut comment behind its sound", aiffWithCutChunkBehindSound ("COMT", 40), nullptr, 100, 0.0f },
        { "60 bytes claiming 4 GB", wavWithHeader (2, 48000, 16, 0xfffffff0u, 16), &empty },
    };
}

TEST (SampleDecoder, FilesMadeHere)
{
    for (const auto& c : decodeCases())
    {
        // The preset text shows whether the decoder writes to error: it must replace it on failure
        // and leave it alone on success.
        juce::String error ("untouched");
        const auto layer = tb::decodeSampleLayer (c.bytes.getData(), c.bytes.getSize(), "kick", error);

        if (c.error != nullptr)
        {
            EXPECT_EQ (layer, nullptr) << c.what;
            EXPECT_EQ (error, *c.error) << c.what;
            continue;
        }

        ASSERT_NE (layer, nullptr) << c.what << ": " << error;
        EXPECT_EQ (error, "untouched") << c.what;
        EXPECT_EQ (layer->buffer.getNumChannels(), 1) << c.what;
        if (c.frames > 0)
            EXPECT_EQ (layer->buffer.getNumSamples(), c.frames) << c.what;
        else
            EXPECT_GE (layer->buffer.getNumSamples(), 16) << c.what;
        // The tolerance allows for rounding when the samples are multiplied by the gain.
        EXPECT_NEAR (layerPeak (*layer), c.peak, 1.0e-6f) << c.what;
        EXPECT_EQ (layer->name, "kick");
    }
}

// Found from outside: a WAV with markers, cut short, made JUCE's WAV reader loop for ever. Cut
// anywhere, it now decodes or fails at once; cut anywhere behind its sound, it plays all of it.
TEST (SampleDecoder, MarkedWavCutAnywhere)
{
    const auto whole = testaudio::markedWav();
    // A file with nothing but the same 1500 frames of sound ends where the markers of the whole
    // file begin, so its size marks the first cut that leaves the sound complete.
    const auto soundEnd = testaudio::riffWave ({ testaudio::waveSoundChunks (1500) }).getSize();
    juce::String error;
    const auto reference = tb::decodeSampleLayer (whole.getData(), whole.getSize(), "whole", error);
    ASSERT_NE (reference, nullptr);

    for (size_t cut = 0; cut < whole.getSize(); ++cut)
    {
        // Cuts inside the sound may decode or fail, and for them the test is simply that the call
        // returns. From soundEnd on, the result must equal that of the whole file.
        const auto layer = tb::decodeSampleLayer (whole.getData(), cut, "cut", error);
        if (cut < soundEnd)
            continue;
        ASSERT_NE (layer, nullptr) << cut;
        ASSERT_EQ (layer->buffer.getNumSamples(), 1500) << cut;
        for (int i = 0; i < 1500; ++i)
            ASSERT_EQ (layer->buffer.getSample (0, i), reference->buffer.getSample (0, i)) << cut;
    }
}

TEST (SampleDecoder, GainsAndRates)
{
    juce::String error;
    const auto half = testaudio::wav (1, 44100, 64, [] (int, int i) { return i == 3 ? 0.5f : 0.25f; }, 32);
    const auto layer = tb::decodeSampleLayer (half.getData(), half.getSize(), "half", error);
    ASSERT_NE (layer, nullptr);
    // The loudest sample is 0.5, so the gain is 0.95 / 0.5 = 1.9 and the others, at 0.25, become
    // 0.475.
    EXPECT_FLOAT_EQ (layer->buffer.getSample (0, 3), 0.5f * (0.95f / 0.5f)); // gain 1.9
    EXPECT_FLOAT_EQ (layer->buffer.getSample (0, 0), 0.25f * (0.95f / 0.5f));
    // The layer keeps the file's own rate, here and for the 22050 Hz file below, so decoding
    // doesn't resample.
    EXPECT_EQ (layer->sampleRate, 44100.0);

    const auto loud = testaudio::wav (1, 22050, 64, [] (int, int i) { return i == 9 ? 2.0f : 1.0f; }, 32);
    const auto loudLayer = tb::decodeSampleLayer (loud.getData(), loud.getSize(), "loud", error);
    ASSERT_NE (loudLayer, nullptr);
    // A peak above full scale is turned down, not clipped: with 2.0 the gain is 0.475, which is
    // what a sample of 1.0 becomes.
    EXPECT_FLOAT_EQ (loudLayer->buffer.getSample (0, 0), 0.475f);
    EXPECT_EQ (loudLayer->sampleRate, 22050.0);

    const auto mean = testaudio::wav (3, 44100, 32, [] (int c, int) { return 0.1f * (float) (c + 1); }, 32);
    const auto meanLayer = tb::decodeSampleLayer (mean.getData(), mean.getSize(), "mean", error);
    ASSERT_NE (meanLayer, nullptr);
    // The channels are 0.1, 0.2 and 0.3. The gain is worked out after mixing them to 0.2; had it
    // been taken from the loudest channel, the result would be about 0.63.
    EXPECT_FLOAT_EQ (meanLayer->buffer.getSample (0, 5), 0.95f); // constant 0.2, normalised
}

TEST (SampleDecoder, NonFiniteSamplesBecomeSilence)
{
    const auto bad = [] (int, int i)
    {
        return i == 2 ? std::numeric_limits<float>::quiet_NaN()
             : i == 4 ? std::numeric_limits<float>::infinity()
             : i == 6 ? 0.5f : 0.1f;
    };
    const auto bytes = testaudio::wav (1, 48000, 32, bad, 32);
    juce::String error;
    const auto layer = tb::decodeSampleLayer (bytes.getData(), bytes.getSize(), "bad", error);
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->buffer.getSample (0, 2), 0.0f);
    EXPECT_EQ (layer->buffer.getSample (0, 4), 0.0f);
    // 0.5 becomes 0.95 only if the bad samples are silenced before the peak is measured. An
    // infinite peak would give a gain of 0 and silence the whole layer.
    EXPECT_FLOAT_EQ (layer->buffer.getSample (0, 6), 0.95f);
}

TEST (SampleDecoder, BasicFormatsIncludeMp3Last)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::StringArray names;
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        names.add (formats.getKnownFormat (i)->getFormatName());
    // Pins which formats JUCE registers and in what order, so a JUCE update or a build option that
    // changes either is noticed here.
    EXPECT_EQ (names.joinIntoString (","), "WAV file,AIFF file,FLAC file,Ogg-Vorbis file,MP3 file");
}

//==============================================================================
class SampleLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks a free name, so each test makes its own folder under it.
        folder = juce::File::createTempFile ("layers");
        ASSERT_TRUE (folder.createDirectory());
    }
    // GoogleTest runs this after a failed ASSERT as well, so the folder goes in that case too.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File fileWith (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto file = folder.getChildFile (name);
        // An ASSERT can't be used in a function that returns a value, so a failed write is
        // reported here and the test goes on.
        EXPECT_TRUE (testaudio::writeFile (file, bytes));
        return file;
    }

    // The sample file's bytes as the processor saves them.
    juce::MemoryBlock savedSampleBytes()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto restored = tb::readPluginState (state.getData(), (int) state.getSize());
        // An unreadable state and one without a sample both give an empty block, so a test that
        // expects emptiness can't tell them apart.
        return restored && restored->sample == tb::StateSample::bytes ? restored->sampleBytes : juce::MemoryBlock();
    }

    juce::File folder;
    tb::TambrelProcessor processor;
};

TEST_F (SampleLayer, LoadKeepsTheFileAndItsName)
{
    const auto bytes = testaudio::wav (1, 48000, 480);
    juce::String error;
    ASSERT_TRUE (processor.loadSampleFile (fileWith ("Big Thump.v2.wav", bytes), error)) << error;
    // Only the last extension is dropped; the earlier dot belongs to the name.
    EXPECT_EQ (processor.getSampleName(), "Big Thump.v2");
    ASSERT_NE (processor.engine.engineSample(), nullptr);
    EXPECT_EQ (processor.engine.engineSample()->name, "Big Thump.v2");
    EXPECT_EQ (savedSampleBytes(), bytes);

    // Chosen by content: a WAV file named .mp3 loads through the WAV reader.
    ASSERT_TRUE (processor.loadSampleFile (fileWith ("actually.mp3", bytes), error)) << error;
    EXPECT_EQ (processor.getSampleName(), "actually");

    processor.clearSample();
    EXPECT_EQ (processor.engine.engineSample(), nullptr);
    EXPECT_EQ (processor.getSampleName(), "");
    EXPECT_TRUE (savedSampleBytes().isEmpty());
}

TEST_F (SampleLayer, FailuresChangeNothing)
{
    juce::String error;
    ASSERT_TRUE (processor.loadSampleFile (fileWith ("first.wav", testaudio::wav (1, 48000, 100)), error));
    // Holding the pointer keeps the layer alive, so the comparison in the loop really means the
    // same object and not a new one at the same address.
    const auto playing = processor.engine.engineSample();
    const auto keptBytes = savedSampleBytes();

    const auto fifo = folder.getChildFile ("pipe.wav");
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. The load therefore has to look at the kind of file first, and through the link
    // too, or this test would hang.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto fifoLink = folder.getChildFile ("link to pipe.wav");
    ASSERT_TRUE (fifo.createSymbolicLink (fifoLink, true));

    struct Case
    {
        juce::File file;
        juce::String message;
    };
    // Two groups of failures: paths that aren't ordinary files, where the message names the file,
    // and ordinary files whose content is refused with the decoder's own texts. /dev/zero belongs
    // to the first because reading it never comes to an end.
    const std::vector<Case> cases {
        { folder.getChildFile ("missing.wav"), "Couldn't read missing.wav" },
        { folder, "Couldn't read " + folder.getFileName() },
        { fifo, "Couldn't read pipe.wav" },
        { fifoLink, "Couldn't read link to pipe.wav" },
        { juce::File ("/dev/zero"), "Couldn't read zero" },
        { fileWith ("zero.wav", {}), notAudio },
        { fileWith ("notes.wav", juce::MemoryBlock ("hello", 5)), notAudio },
        { fileWith ("short.wav", testaudio::wav (1, 48000, 15)), empty },
        { fileWith ("noise.mp3", testaudio::noise (65536)), notAudio },
        { fileWith ("picture.wav", noisePng()), notAudio },
        { fileWith ("float64.wav", testaudio::float64NoiseWav (20000)), notAudio },
        { fileWith ("adpcm.wav", testaudio::adpcmNoiseWav (60)), notAudio },
    };

    for (const auto& c : cases)
    {
        // A fresh string for each case, so a message left over from the one before can't make the
        // check pass.
        juce::String message;
        EXPECT_FALSE (processor.loadSampleFile (c.file, message)) << c.file.getFileName();
        EXPECT_EQ (message, c.message);
        EXPECT_EQ (processor.engine.engineSample(), playing);
        EXPECT_EQ (processor.getSampleName(), "first");
        EXPECT_EQ (savedSampleBytes(), keptBytes);
    }
}

TEST_F (SampleLayer, FortyMegabyteLimit)
{
    // An 8-bit mono WAV of exactly the limit.
    const int dataBytes = (int) tb::maxSampleFileBytes - 44;
    // One byte is one frame in 8-bit mono, so the 44 bytes of header and this data come to the
    // limit exactly.
    auto bytes = wavWithHeader (1, 48000, 8, (juce::uint32) dataBytes, dataBytes);
    ASSERT_EQ (bytes.getSize(), tb::maxSampleFileBytes);

    juce::String error;
    ASSERT_TRUE (processor.loadSampleFile (fileWith ("limit.wav", bytes), error)) << error;
    // The whole file is accepted but only the first 8 seconds become the layer, 8 * 48000 frames.
    EXPECT_EQ (processor.engine.engineSample()->buffer.getNumSamples(), 384000);

    // The extra byte lies behind what the header describes, so it is the length of the file that
    // is refused, not the length it claims.
    bytes.append ("x", 1);
    EXPECT_FALSE (processor.loadSampleFile (fileWith ("over.wav", bytes), error));
    EXPECT_EQ (error, tooBig);
    EXPECT_EQ (processor.getSampleName(), "limit");
}

TEST_F (SampleLayer, RetiredLayersKeepTheFourMostRecent)
{
    // Weak pointers show which layers still exist without keeping them alive; shared ones would
    // make every layer look retained.
    std::vector<std::weak_ptr<tb::SampleData>> loaded;
    juce::String error;
    for (int n = 0; n < 6; ++n)
    {
        ASSERT_TRUE (processor.loadSampleFile (fileWith ("k" + juce::String (n) + ".wav", testaudio::wav (1, 48000, 100 + n)), error));
        loaded.push_back (processor.engine.engineSample());
    }

    // Gives one character for each load in order, x for a layer that still exists and - for one
    // that has been freed.
    const auto alive = [&loaded]
    {
        juce::String s;
        for (const auto& w : loaded)
            s << (w.expired() ? "-" : "x");
        return s;
    };

    EXPECT_EQ (alive(), "-xxxxx"); // layers 1 to 4 retired, layer 5 installed
    // Clearing retires layer 5. The four kept are now 2 to 5, so layer 1 is freed, which is the
    // second dash.
    processor.clearSample();
    EXPECT_EQ (alive(), "--xxxx"); // the cleared one is retired last
}

TEST_F (SampleLayer, FromMemoryInstallsWithoutKeepingBytes)
{
    const auto bytes = testaudio::wav (2, 44100, 300);
    juce::String error;
    ASSERT_TRUE (processor.loadSampleFromMemory (bytes.getData(), bytes.getSize(), "memory", error));
    EXPECT_EQ (processor.engine.engineSample()->name, "memory");
    // The engine's layer carries the name it was given, but the processor's own sample name stays
    // empty, because that goes with bytes that can be saved and none are kept here.
    EXPECT_EQ (processor.getSampleName(), "");
    EXPECT_TRUE (savedSampleBytes().isEmpty());

    EXPECT_FALSE (processor.loadSampleFromMemory ("abc", 3, "junk", error));
    EXPECT_EQ (error, notAudio);
    // The refused load leaves the earlier layer playing, just as a failed file load does.
    EXPECT_EQ (processor.engine.engineSample()->name, "memory");
}

} // namespace
