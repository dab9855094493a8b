#include "processor/PluginState.h"

#include "processor/JuceBase64.h"
#include "processor/SampleDecoder.h"
#include "shared/SafeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tb
{
namespace
{

const juce::Identifier stateType { "Tambrel" };
const juce::Identifier presetNameProperty { "presetName" };
const juce::Identifier sampleNameProperty { "sampleName" };
const juce::Identifier sampleDataProperty { "sampleData" };

constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!" as little-endian bytes
constexpr int headerBytes = 8;

// The XML text inside copyXmlToBinary's framing, read as juce::AudioProcessor::getXmlFromBinary does.
std::optional<juce::String> unwrapStateText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0)
        return {};

    return juce::String::fromUTF8 (static_cast<const char*> (data) + headerBytes, std::min (sizeInBytes - headerBytes, textLength));
}

// A value that is not a finite number must not reach a parameter: such entries are dropped, so the
// parameter takes its default as for any entry the state lacks.
void removeNonFiniteValues (juce::ValueTree& tree)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasType ("PARAM") && child.hasProperty ("value") && ! std::isfinite (child["value"].toString().getDoubleValue()))
            tree.removeChild (i, nullptr);
    }
}

} // namespace

juce::String defaultSampleName()
{
    return "Sample";
}

void writePluginState (juce::ValueTree parameterTree, const juce::String& presetName,
                       const juce::String& sampleName, const juce::String& sampleText, juce::MemoryBlock& destData)
{
    parameterTree.setProperty (presetNameProperty, presetName, nullptr);

    if (sampleText.isNotEmpty())
    {
        parameterTree.setProperty (sampleNameProperty, sampleName, nullptr);
        parameterTree.setProperty (sampleDataProperty, sampleText, nullptr);
    }
    else
    {
        parameterTree.removeProperty (sampleNameProperty, nullptr);
        parameterTree.removeProperty (sampleDataProperty, nullptr);
    }

    if (const auto xml = parameterTree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

std::optional<RestoredState> readPluginState (const void* data, int sizeInBytes)
{
    const auto text = unwrapStateText (data, sizeInBytes);
    if (! text)
        return {};

    const auto xml = dv::parseXmlSafely (*text, {});
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    // Whatever spelling the state used, the live tree (and so every later save) is "Tambrel".
    xml->setTagName (stateType);

    RestoredState restored;
    restored.parameterTree = juce::ValueTree::fromXml (*xml);
    auto& tree = restored.parameterTree;

    restored.presetName = tree.getProperty (presetNameProperty, "Init Kick").toString();

    const auto sampleText = tree[sampleDataProperty].toString();
    if (sampleText.isEmpty())
        restored.sample = StateSample::none;
    else if (decodeJuceBase64 (sampleText, maxSampleFileBytes, restored.sampleBytes))
        restored.sample = StateSample::bytes;
    else
        restored.sample = StateSample::unreadable;

    restored.sampleName = tree[sampleNameProperty].toString();
    if (restored.sample == StateSample::bytes && restored.sampleName.isEmpty())
        restored.sampleName = defaultSampleName();

    tree.removeProperty (sampleDataProperty, nullptr);
    removeNonFiniteValues (tree);
    return restored;
}

} // namespace tb
