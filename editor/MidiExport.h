#pragma once

#include "editor/ExportWriting.h"
#include "processor/StepSequencer.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tb
{

// The pattern's four bars as a type-1 MIDI file's contents: 960 ticks per quarter note, one
// track of note 36 on channel 1, each note a thirty-second long or up to the next note-on (hits on one tick make one note).
juce::MidiFile patternMidiFile (const Pattern& pattern);

// Writes it as a new file in the export folder under the first free name for the base name.
// Empty on any failure, with no file left behind.
juce::File writeMidiFile (const Pattern& pattern, const juce::String& baseName, const ExportTarget& target = exportsTarget());

} // namespace tb
