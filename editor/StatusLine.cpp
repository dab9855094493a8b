/*
 * Chooses between a status message and the hover help.
 */
#include "editor/StatusLine.h"

namespace tb
{

juce::String statusLineText (int& statusHold, const juce::String& statusMessage, const juce::String& help)
{
    // Lowered before the test, so a hold of 1 already lets the help through on this tick.
    if (statusHold > 0)
        --statusHold;

    return help.isNotEmpty() && statusHold == 0 ? help : statusMessage;
}

juce::String hoverHelp (const juce::Component& panel, const juce::Component* underMouse)
{
    // isParentOf is false for the panel itself, so hovering over its bare surface gives no help.
    if (underMouse == nullptr || ! panel.isParentOf (underMouse))
        return {};

    for (auto* c = underMouse; c != nullptr && c != &panel; c = c->getParentComponent())
        if (const auto* help = c->getProperties().getVarPointer ("help"))
            return help->toString();

    return {};
}

} // namespace tb
