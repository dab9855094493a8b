/*
 * Gathers the sound parameters into a KickParams by index: slot i of the pointers, of the loaded
 * values and of kickParamIds() is the same parameter. The state must outlive the reader.
 */
#include "processor/KickParamsReader.h"

namespace tb
{

KickParamsReader::KickParamsReader (juce::AudioProcessorValueTreeState& state)
{
    const auto& ids = kickParamIds();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        values[i] = state.getRawParameterValue (ids[i]);
        jassert (values[i] != nullptr);
    }
}

KickParams KickParamsReader::read() const
{
    // Each load is atomic by itself, so a change made during the loop can show in some fields and
    // not in others.
    std::array<float, KickParams::numFields> plain;
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = values[i]->load();
    return kickParamsFromValues (plain);
}

KickParams readKickParams (juce::AudioProcessorValueTreeState& state)
{
    return KickParamsReader (state).read();
}

} // namespace tb
