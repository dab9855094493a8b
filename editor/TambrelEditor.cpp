#include "editor/TambrelEditor.h"

#include "processor/TambrelProcessor.h"

namespace tb
{

TambrelEditor::TambrelEditor (TambrelProcessor& owner)
    : juce::AudioProcessorEditor (owner), processorRef (owner), content (owner)
{
    addAndMakeVisible (content);
    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio ((double) TambrelContent::designWidth / TambrelContent::designHeight);
    setResizeLimits (744, 549, 2480, 1832);
    setSize (1054, 778);
}

TambrelEditor::~TambrelEditor() = default;

void TambrelEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffe8eaed));
}

bool TambrelEditor::keyPressed (const juce::KeyPress& key)
{
    return content.keyPressed (key);
}

void TambrelEditor::resized()
{
    // Below one unit the scale would be singular: the last one stays.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    // The width decides while the window keeps the panel's ratio; integer sizes miss it by up to a
    // unit (1054 x 778 is 0.6 short). A window manager that ignores the ratio gets the height's
    // scale where the width's would cut the panel off.
    auto scale = (float) getWidth() / TambrelContent::designWidth;
    if (TambrelContent::designHeight * scale > (float) getHeight() + 1.0f)
        scale = (float) getHeight() / TambrelContent::designHeight;

    content.setTransform (juce::AffineTransform::scale (scale));
    content.setBounds (0, 0, TambrelContent::designWidth, TambrelContent::designHeight);
}

} // namespace tb
