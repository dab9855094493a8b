/*
 * Encodes a rendered stereo buffer inside the callback of writeNewExportFile, which supplies the
 * stream and receives the callback's bool. A small forwarding stream sits between the two, because
 * the callback only borrows the real stream while the JUCE writer takes ownership of whatever it
 * writes to.
 */
#include "editor/WavExport.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tb
{
namespace
{

// Lends the file's stream to JUCE's writer, which deletes the stream it is given.
class LentStream final : public juce::OutputStream
{
public:
    explicit LentStream (juce::OutputStream& s) : target (s) {}

    bool write (const void* data, size_t numBytes) override { return target.write (data, numBytes); }
    bool setPosition (juce::int64 newPosition) override { return target.setPosition (newPosition); }
    juce::int64 getPosition() override { return target.getPosition(); }
    void flush() override { target.flush(); }

private:
    juce::OutputStream& target;
};

} // namespace

juce::File writeWavFile (const juce::AudioBuffer<float>& buffer, double sampleRate, const juce::String& baseName,
                         const ExportTarget& target)
{
    return writeNewExportFile (target, baseName, ".wav", [&] (NewFileStream& stream)
    {
        juce::WavAudioFormat format;
        auto lent = std::make_unique<LentStream> (stream);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (lent.get(), sampleRate, juce::AudioChannelSet::stereo(), 24, {}, 0));
        if (writer == nullptr)
            return false;

        // A created writer now owns the lent stream, so the unique_ptr must let go or it would be
        // deleted twice. When creation fails, the early return leaves it here to be freed.
        lent.release();
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    });
}

} // namespace tb
