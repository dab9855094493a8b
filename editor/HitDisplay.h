#pragma once

#include "engine/KickParams.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace tb
{

class TambrelProcessor;

// The screen with the kick being designed: the waveform of one offline-rendered hit over 0.8 s,
// the body's pitch drop and a caption; a click plays the kick and flashes the waveform.
class HitDisplay : public juce::Component
{
public:
    static constexpr int columnCount = 600;
    static constexpr int samplesPerColumn = 64;

    explicit HitDisplay (TambrelProcessor& processorToShow);

    // Renders a new preview hit for these parameters, stores its overview and repaints.
    void updateHitPreview (const KickParams& newParams);

    // One panel tick of the click flash: 0.15 less, not below 0, repainted while it shows.
    void fadeFlash();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    TambrelProcessor* processor;
    KickParams params;                          // of the last rendered preview
    std::vector<std::pair<float, float>> columns; // (min, max) of each 64-sample column
    float lengthMs = 0.0f;
    float flash = 0.0f;
};

} // namespace tb
