#pragma once

#include "processor/TambrelProcessor.h"

namespace tb
{

// The sound parameters as the processor's state holds them now.
KickParams currentKickParams (TambrelProcessor& processor);

// The name of the sample layer the processor's engine really plays; "" when it holds none (also
// when a restored session's sample could not be decoded).
juce::String sampleLayerName (const TambrelProcessor& processor);

} // namespace tb
