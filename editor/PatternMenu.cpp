/*
 * Fills a menu from the pattern table and turns a chosen id back into a preset; the two agree only
 * as long as both read patternPresets() in the same order.
 */
#include "editor/PatternMenu.h"

#include "processor/TambrelProcessor.h"

namespace tb
{

juce::PopupMenu buildPatternMenu()
{
    juce::PopupMenu menu;
    int id = 0;
    for (const auto& preset : patternPresets())
        menu.addItem (++id, preset.name);

    return menu;
}

juce::String applyPatternMenuResult (TambrelProcessor& processor, int result)
{
    const auto& presets = patternPresets();
    if (result < 1 || result > (int) presets.size())
        return {};

    const auto& preset = presets[(size_t) (result - 1)];
    processor.applyPattern (preset);
    return "Pattern: " + juce::String (preset.name);
}

} // namespace tb
