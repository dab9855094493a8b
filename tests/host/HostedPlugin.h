#pragma once

// Loads the built VST3 bundle through JUCE's VST3 hosting, the way a DAW does.
#include "HostTestPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace hosttest
{

inline juce::File builtBundle()
{
    // The binary sits at <bundle>/Contents/x86_64-linux/<name>.so
    return juce::File (QUIBEL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, builtBundle().getFullPathName());
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    return format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
}

inline juce::PluginDescription describePlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, builtBundle().getFullPathName());
    return types.isEmpty() ? juce::PluginDescription() : *types[0];
}

// Runs one block with no MIDI, so queued parameter changes reach the plug-in.
inline void processSilence (juce::AudioPluginInstance& plugin, int numSamples = 512)
{
    plugin.prepareToPlay (48000.0, numSamples);
    juce::AudioBuffer<float> buffer (plugin.getTotalNumOutputChannels(), numSamples);
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

// The bytes the plug-in's component saved, out of the host's own framing around them.
inline juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState, component;
    plugin.getStateInformation (hostState);
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());
    return component;
}

// Restores the plug-in's own state bytes, framed as the host frames them.
inline void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& component)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

// Plays one note-on and returns the first numSamples of the main output.
inline juce::AudioBuffer<float> renderNote (juce::AudioPluginInstance& plugin, int numSamples = 8192, int blockSize = 512)
{
    plugin.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> output (2, numSamples);
    juce::AudioBuffer<float> block (plugin.getTotalNumOutputChannels(), blockSize);
    for (int start = 0; start < numSamples; start += blockSize)
    {
        juce::MidiBuffer midi;
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0);
        block.clear();
        plugin.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, start, block, c, 0, std::min (blockSize, numSamples - start));
    }
    return output;
}

// The plain parameter values as the plug-in saves them, by id.
inline std::map<juce::String, juce::String> savedParameterValues (juce::AudioPluginInstance& plugin)
{
    const auto state = componentState (plugin);
    std::map<juce::String, juce::String> values;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getStringAttribute ("value");
    return values;
}

// Lets the message thread deliver what the plug-in and its wrapper posted.
inline void pumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

struct ReferenceParameter
{
    int index;
    juce::String id, name;
    float normalisedDefault;
    juce::String defaultText;
    bool sound;
};

struct Reference
{
    std::vector<ReferenceParameter> parameters;
    juce::StringArray programs;
};

// The product's own view of its parameters and programs, written by the build.
inline Reference readReference()
{
    Reference reference;
    juce::StringArray lines;
    lines.addLines (juce::File (QUIBEL_PARAMETER_REFERENCE).loadFileAsString());
    for (const auto& line : lines)
    {
        const auto cells = juce::StringArray::fromTokens (line, "\t", "");
        if (cells[0] == "param" && cells.size() == 7)
            reference.parameters.push_back ({ cells[1].getIntValue(), cells[2], cells[3], cells[4].getFloatValue(), cells[5], cells[6] == "sound" });
        else if (cells[0] == "program")
            reference.programs.add (cells[1]);
    }
    return reference;
}

// The host's parameter of the product's parameter with this id (the product's come first).
inline juce::AudioProcessorParameter* productParameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    static const auto reference = readReference();
    for (const auto& p : reference.parameters)
        if (p.id == id)
            return plugin.getParameters()[p.index];
    return nullptr;
}

// Sets a parameter as a host's automation does; the plug-in takes it at its next block.
inline void setParameter (juce::AudioPluginInstance& plugin, const juce::String& id, float normalisedValue)
{
    if (auto* parameter = productParameter (plugin, id))
        parameter->setValueNotifyingHost (normalisedValue);
}

// A host transport: a tempo, a playing flag and a position that advances with every block.
struct HostTransport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds ((double) samplePosition / sampleRate);
        info.setBpm (bpm);
        info.setPpqPosition ((double) samplePosition * bpm / (60.0 * sampleRate));
        info.setIsPlaying (playing);
        return info;
    }

    double sampleRate = 48000.0;
    double bpm = 120.0;
    bool playing = true;
    juce::int64 samplePosition = 0;
};

struct Rendered
{
    juce::AudioBuffer<float> audio; // every output channel of the plug-in, the whole span
    int midiEventsOut = 0;          // events the plug-in handed back to the host
};

// Renders numSamples through the prepared plug-in in blocks whose sizes nextBlockSize gives (1 to
// maxBlockSize each), passing each MIDI event (positions counted from the span's start) in its
// block, and advancing the transport, if any.
inline Rendered renderInBlocks (juce::AudioPluginInstance& plugin, int numSamples, const std::function<int()>& nextBlockSize,
                                int maxBlockSize, const juce::MidiBuffer& events = {}, HostTransport* transport = nullptr)
{
    Rendered rendered;
    const int channels = plugin.getTotalNumOutputChannels();
    rendered.audio.setSize (channels, numSamples);
    plugin.setPlayHead (transport);

    juce::AudioBuffer<float> block (channels, maxBlockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < numSamples;)
    {
        const int size = nextBlockSize();
        jassert (size > 0 && size <= maxBlockSize);
        const int n = std::min (size, numSamples - start);
        block.setSize (channels, n, false, false, true);
        block.clear();
        midi.clear();
        midi.addEvents (events, start, n, -start);

        plugin.processBlock (block, midi);
        rendered.midiEventsOut += midi.getNumEvents();
        for (int c = 0; c < channels; ++c)
            rendered.audio.copyFrom (c, start, block, c, 0, n);

        if (transport != nullptr)
            transport->samplePosition += n;
        start += n;
    }

    plugin.setPlayHead (nullptr);
    return rendered;
}

// The same in blocks of one size.
inline Rendered render (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                        const juce::MidiBuffer& events = {}, HostTransport* transport = nullptr)
{
    return renderInBlocks (plugin, numSamples, [blockSize] { return blockSize; }, blockSize, events, transport);
}

// True when every sample is finite and none is subnormal.
inline bool allSamplesNormal (const juce::AudioBuffer<float>& audio)
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto kind = std::fpclassify (audio.getSample (c, i));
            if (kind != FP_NORMAL && kind != FP_ZERO)
                return false;
        }
    return true;
}

// Where sound starts after quiet: samples of channel 0 above the threshold with at least
// quietGap samples at or below it before them (the span's start counts as quiet). The kick's
// first sample is well above the default threshold, so an onset is the hit's own sample.
inline std::vector<int> onsets (const juce::AudioBuffer<float>& audio, float threshold = 1.0e-7f, int quietGap = 2000)
{
    std::vector<int> found;
    int quiet = quietGap;
    const auto* x = audio.getReadPointer (0);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        if (std::abs (x[i]) > threshold)
        {
            if (quiet >= quietGap)
                found.push_back (i);
            quiet = 0;
        }
        else
        {
            ++quiet;
        }
    }
    return found;
}

// A short kick without a rumble, so that each hit stands alone and starts from quiet.
inline void useShortKick (juce::AudioPluginInstance& plugin)
{
    setParameter (plugin, "rmb_on", 0.0f);
    setParameter (plugin, "decay", 0.0f);
    setParameter (plugin, "sub_decay", 0.0f);
}

} // namespace hosttest
