/*
 * Maps key presses to undo and redo calls on the history.
 */
#include "editor/HistoryKeys.h"

namespace tb
{

bool handleHistoryKey (dv::BriselHistory& history, const juce::KeyPress& key)
{
    using Mods = juce::ModifierKeys;

    // Modifiers must match exactly, so Ctrl+Shift+Z is not taken here; the 0 matches any text
    // character.
    if (key == juce::KeyPress ('z', Mods::ctrlModifier, 0))
    {
        history.undo();
        return true;
    }

    if (key == juce::KeyPress ('z', Mods::ctrlModifier | Mods::shiftModifier, 0)
        || key == juce::KeyPress ('y', Mods::ctrlModifier, 0))
    {
        history.redo();
        return true;
    }

    return false;
}

} // namespace tb
