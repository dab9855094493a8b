/*
 * Works in two passes: the first adds up the fixed widths and counts the flexible items, the
 * second cuts each item and the gap after it off the area's left edge.
 */
#include "editor/RowLayout.h"

namespace tb
{

void layoutRow (juce::Rectangle<int>& area, const std::vector<RowItem>& items, int gap)
{
    int flexible = 0, fixedSum = 0;
    for (const auto& item : items)
    {
        if (item.width > 0)
            fixedSum += item.width;
        else
            ++flexible;
    }

    int share = 0;
    if (flexible > 0)
    {
        // A width of 100, a gap of 5 and items 30, 0, 0 give (100 - 10 - 30) / 2 = 30 each.
        share = (area.getWidth() - gap * ((int) items.size() - 1) - fixedSum) / flexible;
        if (share < 1)
            share = 0;
    }

    for (const auto& item : items)
    {
        // Capped at what is left, so items beyond the end of a narrow row get width 0.
        const auto width = juce::jmin (item.width > 0 ? item.width : share, area.getWidth());
        const auto placed = area.removeFromLeft (width);
        if (item.component != nullptr)
            item.component->setBounds (placed);
        area.removeFromLeft (juce::jmin (gap, area.getWidth()));
    }
}

} // namespace tb
