/*
 * Splits a note number into a name index from 0 to 11 and an octave.
 */
#include "editor/NoteName.h"

namespace tb
{

juce::String noteName (int note)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[((note % 12) + 12) % 12]) + juce::String (note / 12 - 1);
}

} // namespace tb
