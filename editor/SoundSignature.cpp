/*
 * Reduces the current sound to one number and waits until that number has stopped changing.
 * previewDue keeps its state in the caller's two variables.
 */
#include "editor/SoundSignature.h"

#include "processor/ParameterTable.h"

#include <cstring>

namespace tb
{

SoundSignature::SoundSignature (juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& row : parameterSpecs())
        if (row.group != "steps" && row.group != "seq")
            values.push_back (parameters.getRawParameterValue (row.id));
}

std::uint64_t SoundSignature::compute (const juce::String& sampleLayerName) const noexcept
{
    std::uint64_t h = 0x14650fb0739d0383ull;

    for (const auto* value : values)
    {
        const float v = value->load();
        std::uint32_t bits;
        // Copies the float's bits, which a pointer cast could not do legally.
        std::memcpy (&bits, &v, sizeof (bits));
        // Multiplying after each XOR makes the order of the values count.
        h = (h ^ bits) * 0x100000001b3ull;
    }

    return h ^ (std::uint64_t) sampleLayerName.hashCode64();
}

bool previewDue (std::uint64_t signature, std::uint64_t& lastSignature, int& previewCountdown) noexcept
{
    if (signature != lastSignature)
    {
        lastSignature = signature;
        previewCountdown = 3;
    }

    if (previewCountdown <= 0)
        return false;

    // A change on tick 1 leaves 2, then 1, then 0: true on tick 3, unless another change restarts
    // the count.
    return --previewCountdown == 0;
}

} // namespace tb
