#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace tb
{

// A hash of everything that shapes the preview hit: the raw value of every parameter outside the
// groups "seq" and "steps", in table order, and the sample layer's name. The values are looked up
// once, so a signature costs no search by id.
class SoundSignature
{
public:
    explicit SoundSignature (juce::AudioProcessorValueTreeState& parameters);

    std::uint64_t compute (const juce::String& sampleLayerName) const noexcept;

private:
    std::vector<const std::atomic<float>*> values;
};

// The panel's three-tick debounce: a changed signature (re)starts the count at 3, the tick that
// sees it being the first; true on the tick the count runs out, when the preview is due.
bool previewDue (std::uint64_t signature, std::uint64_t& lastSignature, int& previewCountdown) noexcept;

} // namespace tb
