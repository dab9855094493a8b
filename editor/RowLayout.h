#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tb
{

// One item of a row: a component (null keeps the space empty) and its width; a width of 0 or
// less takes an equal share of what the fixed widths and gaps leave.
struct RowItem
{
    juce::Component* component;
    int width;
};

// Places the items from left to right across the area's full height, moving the area's left edge
// past each one. Shares are whole units, so a row that does not divide evenly ends short.
void layoutRow (juce::Rectangle<int>& area, const std::vector<RowItem>& items, int gap);

} // namespace tb
