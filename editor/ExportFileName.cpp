/*
 * Names an export from the current settings at the time of the call; key 9 in octave 1 is note 33.
 */
#include "editor/ExportFileName.h"

#include "editor/NoteName.h"
#include "editor/SoundSnapshot.h"

namespace tb
{

juce::String exportFileName (TambrelProcessor& processor, const char* kind)
{
    const auto params = currentKickParams (processor);
    return "Quibel Kick " + processor.getPresetName() + " " + kind + " "
           + noteName (params.key + 12 * params.octave + 12);
}

} // namespace tb
