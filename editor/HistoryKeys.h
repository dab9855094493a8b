#pragma once

#include "shared/BriselHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tb
{

// Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo. True when the key was one of them, also when
// there was nothing to undo or redo.
bool handleHistoryKey (dv::BriselHistory& history, const juce::KeyPress& key);

} // namespace tb
