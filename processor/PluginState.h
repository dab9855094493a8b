#pragma once

#include "processor/SampleDecoder.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tb
{

// The plug-in state: the parameter tree "Tambrel" with the preset name, "bypass" while the host's
// bypass is on and, when a sample layer is loaded, its name and the sample file's bytes in JUCE's
// base-64 text form, as XML in the framing of juce::AudioProcessor::copyXmlToBinary ("VC2!", the
// text length, the single-line text, a zero byte).

// Writes the state block for a copy of the parameter tree. sampleText is the text form of the sample
// file's bytes; when it is empty the state carries no sample.
void writePluginState (juce::ValueTree parameterTree, const juce::String& presetName, bool bypassed,
                       const juce::String& sampleName, const juce::String& sampleText, juce::MemoryBlock& destData);

// The largest state block a reader need accept: the text of a sample file at the size limit, with
// room for the parameters and names.
constexpr size_t maxPluginStateBytes = (maxSampleFileBytes + 2) / 3 * 4 + 1024 * 1024;

enum class StateSample
{
    none,        // no sample in the state: the layer is removed
    unreadable,  // a text form that gives no bytes: the playing layer stays
    bytes        // the sample file's bytes
};

struct RestoredState
{
    juce::ValueTree parameterTree; // type "Tambrel", without "sampleData", "bypass" and non-finite values
    juce::String presetName;
    bool bypassed = false;
    StateSample sample = StateSample::none;
    juce::MemoryBlock sampleBytes;
    juce::String sampleName;
};

// The name a restored layer gets when its state names none.
juce::String defaultSampleName();

// Reads a state block; nothing when it is not a state of this instrument.
std::optional<RestoredState> readPluginState (const void* data, int sizeInBytes);

} // namespace tb
