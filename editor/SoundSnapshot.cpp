/*
 * Reads the sound from two places: the parameters from the processor's state, the layer's name
 * from its engine.
 */
#include "editor/SoundSnapshot.h"

namespace tb
{

KickParams currentKickParams (TambrelProcessor& processor)
{
    return readKickParams (processor.parameters);
}

juce::String sampleLayerName (const TambrelProcessor& processor)
{
    const auto layer = processor.engine.engineSample();
    return layer != nullptr ? layer->name : juce::String();
}

} // namespace tb
