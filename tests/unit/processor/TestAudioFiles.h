#pragma once

// Audio files made by the tests with JUCE's own writers.
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace testaudio
{

// Sample value of channel c at frame i.
using Signal = std::function<float (int c, int i)>;

inline float sine (int, int i)
{
    return 0.5f * std::sin ((float) i * 0.05f);
}

inline juce::MemoryBlock writeAudio (juce::AudioFormat& format, int numChannels, double sampleRate, int bits,
                                     int numFrames, const Signal& signal = sine)
{
    juce::MemoryBlock bytes;
    {
        auto* stream = new juce::MemoryOutputStream (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream, sampleRate, (unsigned int) numChannels, bits, {}, 0));
        if (writer == nullptr)
        {
            delete stream;
            return {};
        }

        juce::AudioBuffer<float> buffer (numChannels, std::max (1, numFrames));
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numFrames; ++i)
                buffer.setSample (c, i, signal (c, i));
        writer->writeFromAudioSampleBuffer (buffer, 0, numFrames);
    }
    return bytes;
}

inline juce::MemoryBlock wav (int numChannels, double sampleRate, int numFrames, const Signal& signal = sine, int bits = 16)
{
    juce::WavAudioFormat format;
    return writeAudio (format, numChannels, sampleRate, bits, numFrames, signal);
}

// A RIFF chunk: id, little-endian size, body and the pad byte that an odd size needs.
inline void writeChunk (juce::MemoryOutputStream& out, const char* id, const juce::MemoryBlock& body)
{
    out.write (id, 4);
    out.writeInt ((int) body.getSize());
    out << body;
    if ((body.getSize() & 1) != 0)
        out.writeByte (0);
}

// A RIFF chunk as a block of its own.
inline juce::MemoryBlock chunk (const char* id, const juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out;
    writeChunk (out, id, body);
    return out.getMemoryBlock();
}

// Bytes that are no file of any kind, the same for the same seed.
inline juce::MemoryBlock noise (size_t numBytes, juce::int64 seed = 7)
{
    juce::Random random (seed);
    juce::MemoryBlock bytes (numBytes);
    random.fillBitsRandomly (bytes.getData(), bytes.getSize());
    return bytes;
}

// The fields of a mono 44100 Hz "fmt " chunk that every encoding has.
inline void writeMonoFormat (juce::MemoryOutputStream& fmt, int formatTag, int bytesPerSecond, int blockAlign, int bits)
{
    fmt.writeShort ((short) formatTag);
    fmt.writeShort (1);
    fmt.writeInt (44100);
    fmt.writeInt (bytesPerSecond);
    fmt.writeShort ((short) blockAlign);
    fmt.writeShort ((short) bits);
}

// The sound chunks of a 16-bit mono WAV at 44100 Hz: "fmt " and "data" with a decaying sine.
inline juce::MemoryBlock waveSoundChunks (int numFrames)
{
    juce::MemoryOutputStream fmt, data, out;
    writeMonoFormat (fmt, 1, 88200, 2, 16);
    for (int i = 0; i < numFrames; ++i)
        data.writeShort ((short) (20000.0 * std::exp (-i / 400.0) * std::sin (i * 0.03)));
    writeChunk (out, "fmt ", fmt.getMemoryBlock());
    writeChunk (out, "data", data.getMemoryBlock());
    return out.getMemoryBlock();
}

// The marker chunks a sample editor writes: two cue points, and a "LIST" of type "adtl" with a
// label, a note and a region text.
inline juce::MemoryBlock waveMarkerChunks()
{
    juce::MemoryOutputStream cue, labl, note, ltxt, adtl, out;
    cue.writeInt (2);
    for (const int position : { 0, 700 })
    {
        cue.writeInt (position == 0 ? 1 : 2);
        cue.writeInt (position);
        cue.write ("data", 4);
        cue.writeInt (0);
        cue.writeInt (0);
        cue.writeInt (position);
    }
    labl.writeInt (1);
    labl.write ("Hit", 4);
    note.writeInt (1);
    note.write ("click", 6);
    ltxt.writeInt (2);
    ltxt.writeInt (300);
    ltxt.write ("rgn ", 4);
    ltxt.writeRepeatedByte (0, 8);
    ltxt.write ("Tail", 5);
    adtl.write ("adtl", 4);
    writeChunk (adtl, "labl", labl.getMemoryBlock());
    writeChunk (adtl, "note", note.getMemoryBlock());
    writeChunk (adtl, "ltxt", ltxt.getMemoryBlock());
    writeChunk (out, "cue ", cue.getMemoryBlock());
    writeChunk (out, "LIST", adtl.getMemoryBlock());
    return out.getMemoryBlock();
}

// A WAV file of these chunks, after "RIFF", its size and "WAVE".
inline juce::MemoryBlock riffWave (std::initializer_list<juce::MemoryBlock> chunks)
{
    juce::MemoryOutputStream body, out;
    body.write ("WAVE", 4);
    for (const auto& c : chunks)
        body << c;
    writeChunk (out, "RIFF", body.getMemoryBlock());
    return out.getMemoryBlock();
}

// A 1500-frame WAV with markers behind its sound.
inline juce::MemoryBlock markedWav()
{
    return riffWave ({ waveSoundChunks (1500), waveMarkerChunks() });
}

// The same cut 30 bytes short, inside its "LIST" chunk: JUCE's WAV reader alone loops for ever on it.
inline juce::MemoryBlock markedWavCutShort()
{
    auto bytes = markedWav();
    bytes.setSize (bytes.getSize() - 30);
    return bytes;
}

// A WAV of an encoding other than PCM: "fmt ", "fact" with the number of frames, and "data".
inline juce::MemoryBlock encodedWav (const juce::MemoryBlock& fmt, int numFrames, const juce::MemoryBlock& data)
{
    juce::MemoryOutputStream fact;
    fact.writeInt (numFrames);
    return riffWave ({ chunk ("fmt ", fmt), chunk ("fact", fact.getMemoryBlock()), chunk ("data", data) });
}

// Mono 44100 Hz WAVs of noise in encodings that JUCE's WAV reader refuses. 64-bit float:
inline juce::MemoryBlock float64NoiseWav (int numFrames)
{
    juce::MemoryOutputStream fmt, data;
    writeMonoFormat (fmt, 3, 44100 * 8, 8, 64);
    juce::Random random (11);
    for (int i = 0; i < numFrames; ++i)
        data.writeDouble (random.nextDouble() * 1.6 - 0.8);
    return encodedWav (fmt.getMemoryBlock(), numFrames, data.getMemoryBlock());
}

// MS-ADPCM, in 256-byte blocks of 500 samples each.
inline juce::MemoryBlock adpcmNoiseWav (int numBlocks)
{
    constexpr int blockBytes = 256, samplesPerBlock = 500;
    const short coefficients[7][2] = { { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 } };

    juce::MemoryOutputStream fmt, data;
    writeMonoFormat (fmt, 2, 44100 * blockBytes / samplesPerBlock, blockBytes, 4);
    fmt.writeShort (32); // the bytes that follow
    fmt.writeShort (samplesPerBlock);
    fmt.writeShort (7);
    for (const auto& pair : coefficients)
    {
        fmt.writeShort (pair[0]);
        fmt.writeShort (pair[1]);
    }
    for (int b = 0; b < numBlocks; ++b)
    {
        // Each block: a predictor, the step, two starting samples, then 4-bit codes.
        data.writeByte (0);
        data.writeShort (16);
        data.writeShort (0);
        data.writeShort (0);
        data << noise (blockBytes - 7, b);
    }
    return encodedWav (fmt.getMemoryBlock(), numBlocks * samplesPerBlock, data.getMemoryBlock());
}

inline bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    // replaceWithData deletes the file for an empty block.
    return bytes.isEmpty() ? file.deleteFile() && file.create().wasOk()
                           : file.replaceWithData (bytes.getData(), bytes.getSize());
}

} // namespace testaudio
