#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tb
{

class TambrelProcessor;

// The PATTERN button's menu: one item per pattern preset in table order, id = position + 1.
juce::PopupMenu buildPatternMenu();

// Applies the chosen preset and returns the status message; a dismissed menu (0) or an unknown id
// changes nothing and returns an empty text.
juce::String applyPatternMenuResult (TambrelProcessor& processor, int result);

} // namespace tb
