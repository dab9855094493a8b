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

inline bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    // replaceWithData deletes the file for an empty block.
    return bytes.isEmpty() ? file.deleteFile() && file.create().wasOk()
                           : file.replaceWithData (bytes.getData(), bytes.getSize());
}

} // namespace testaudio
