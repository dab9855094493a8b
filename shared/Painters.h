#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dv::ui
{

// What a rotary knob looks like; face and ring are carried for callers, drawKnob does not read them.
struct KnobStyle
{
    juce::Colour accent;
    juce::Colour face;
    juce::Colour ring;
    float sizeRatio = 0.74f;
    bool bipolar = false;
    float centre = 0.5f; // where a bipolar arc starts, 0..1 along the arc
    bool enabled = true;
};

// Angles are radians clockwise from 12 o'clock, as JUCE's rotary sliders use them.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float position,
               float startAngle, float endAngle, const KnobStyle& style);

// A new 256 x 256 image of faint horizontal streaks, the same in every run.
juce::Image brushedTexture();

// Covers the area with the brushed texture (built once per process), tiled from the context's origin.
void drawBrushedTexture (juce::Graphics& g, juce::Rectangle<float> area, float opacity);

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius);

// The recessed dark screen behind a display.
void drawReadout (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

// The sheen over a display, drawn on top of its content.
void drawGlass (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

// A raised push-button face: orange when on, dark otherwise.
void drawTile (juce::Graphics& g, juce::Rectangle<float> area, bool on, bool highlighted,
               bool down, float cornerSize);

} // namespace dv::ui
