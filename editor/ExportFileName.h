#pragma once

#include "processor/TambrelProcessor.h"

namespace tb
{

// "Quibel Kick <preset> <kind> <note>": the base name of an export, with the kick's tuned note.
juce::String exportFileName (TambrelProcessor& processor, const char* kind);

} // namespace tb
