#pragma once

// Loads the built VST3 bundle through JUCE's VST3 hosting, the way a DAW does.
#include "HostTestPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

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

} // namespace hosttest
