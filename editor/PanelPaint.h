#pragma once

#include "editor/PanelSection.h"

#include <vector>

namespace tb
{

// Everything of the main panel that is not a child component: the brushed background with its
// bevel and screws, the top bar and title, the section frames with their captions, the beat labels
// under the first pad of each group of four, and the strip behind the status line.
void paintPanel (juce::Graphics& g, int width, int height, const std::vector<PanelSection>& sections,
                 const std::vector<juce::Rectangle<int>>& padBounds);

// The panel paint kept as an image at the device's pixel scale: a repaint copies the image's
// pixels instead of tiling the texture through the scale again. Rebuilt when the scale changes or
// after invalidate.
class PanelBackground
{
public:
    void invalidate();
    void draw (juce::Graphics& g, int width, int height, const std::vector<PanelSection>& sections,
               const std::vector<juce::Rectangle<int>>& padBounds);

private:
    juce::Image image;
    float imageScale = 0.0f;
};

} // namespace tb
