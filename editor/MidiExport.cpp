/*
 * Turns a pattern's four bars into MIDI notes and saves them. The hits come from loopTimeline on a
 * fixed grid instead of the session's tempo; they are converted from samples to ticks, merged
 * where they share a tick, then written as note-on and note-off pairs. writeMidiFile builds the
 * whole contents first and only then asks for a file to write them to.
 */
#include "editor/MidiExport.h"

#include "editor/LoopTimeline.h"

namespace tb
{
namespace
{

// The grid the pattern is laid on: 120 BPM at 96 kHz, so 48000 samples per beat.
constexpr double gridBpm = 120.0;
constexpr double gridSampleRate = 96000.0;
constexpr double samplesPerBeat = 48000.0;
constexpr int ticksPerQuarter = 960;
constexpr int noteLengthTicks = 120;
constexpr int kickNote = 36;

} // namespace

juce::MidiFile patternMidiFile (const Pattern& pattern)
{
    const auto timeline = loopTimeline (pattern, gridBpm, gridSampleRate, false);

    // Hits that land on one tick are one note, at the loudest of their velocities.
    std::vector<std::pair<int, float>> notes;
    notes.reserve (timeline.hits.size());
    for (const auto& hit : timeline.hits)
    {
        // One tick is 50 samples: a hit at sample 12000 is a quarter of a beat, so tick 240.
        const int tick = juce::roundToInt (hit.sampleOffset / samplesPerBeat * ticksPerQuarter);
        // Looking at the last note alone is enough, because the hits come sorted by offset.
        if (! notes.empty() && notes.back().first == tick)
            notes.back().second = std::max (notes.back().second, hit.velocity);
        else
            notes.emplace_back (tick, hit.velocity);
    }

    juce::MidiMessageSequence sequence;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto [onTick, level] = notes[i];
        // At least 1, since a note-on with velocity 0 counts as a note-off in MIDI.
        const int velocity = juce::jlimit (1, 127, juce::roundToInt (127.0f * level));
        // All notes share one pitch, so a note-off after the next note-on would cut that next note
        // short.
        const int offTick = i + 1 < notes.size() ? std::min (onTick + noteLengthTicks, notes[i + 1].first)
                                                 : onTick + noteLengthTicks;

        sequence.addEvent (juce::MidiMessage::noteOn (1, kickNote, (juce::uint8) velocity), onTick);
        sequence.addEvent (juce::MidiMessage::noteOff (1, kickNote), offTick);
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (sequence);
    return file;
}

juce::File writeMidiFile (const Pattern& pattern, const juce::String& baseName, const ExportTarget& target)
{
    const auto midi = patternMidiFile (pattern);
    return writeNewExportFile (target, baseName, ".mid", [&midi] (NewFileStream& stream)
    {
        return midi.writeTo (stream, 1);
    });
}

} // namespace tb
