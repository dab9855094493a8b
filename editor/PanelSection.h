#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tb
{

// One framed area of the panel; a LOCK button stands for lockId when it is not empty.
struct PanelSection
{
    juce::String title;
    juce::Rectangle<int> bounds;
    juce::String lockId;
};

} // namespace tb
