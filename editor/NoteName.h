#pragma once

#include <juce_core/juce_core.h>

namespace tb
{

// A MIDI note's name with its octave: 60 is "C4", 36 "C2", 29 "F1".
juce::String noteName (int note);

} // namespace tb
