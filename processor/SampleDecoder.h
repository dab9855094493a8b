#pragma once

#include "engine/SampleData.h"

#include <memory>

namespace tb
{

// The largest sample file accepted: 40 x 1,048,576 bytes.
constexpr size_t maxSampleFileBytes = 41943040;

// Decodes the bytes of an audio file into a sample layer: of JUCE's basic formats that the bytes'
// kind lets read them (audioFileKind: chosen by content, never by a file extension), the first that
// accepts them wins; the layer is the mean of the file's channels over at most its first 8 seconds,
// peak-normalised to 0.95. A WAV or AIFF file is first checked chunk by chunk and read only up to a
// broken chunk behind its sound (readableAudioLength). On failure returns nothing and sets error to
// the message for the user.
std::shared_ptr<SampleData> decodeSampleLayer (const void* data, size_t numBytes, const juce::String& name, juce::String& error);

} // namespace tb
