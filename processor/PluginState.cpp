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
const juce::Identifier bypassProperty { "bypass" };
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

    return dv::textFromUntrustedUtf8 (static_cast<const char*> (data) + headerBytes, (size_t) std::min (sizeInBytes - headerBytes, textLength));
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

void writeStateBlock (const juce::ValueTree& tree, juce::MemoryBlock& destData)
{
    if (const auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

// Offset of the closing quote of the empty "sampleData" that ends the root's start tag, or -1.
// Attribute values never hold a raw ">", so the first one after the declaration ends that tag.
juce::int64 emptySampleDataEnd (const juce::MemoryBlock& block)
{
    const auto* text = static_cast<const char*> (block.getData());
    const auto size = (juce::int64) block.getSize();
    const auto* declarationEnd = std::strstr (text + headerBytes, "?>");
    if (declarationEnd == nullptr)
        return -1;

    const auto* tagEnd = std::strchr (declarationEnd + 2, '>');
    if (tagEnd == nullptr || tagEnd - text >= size)
        return -1;

    if (tagEnd[-1] == '/')
        --tagEnd;

    const char marker[] = " sampleData=\"\"";
    const auto markerLength = (juce::int64) sizeof (marker) - 1;
    const auto markerStart = (juce::int64) (tagEnd - text) - markerLength;
    if (markerStart < headerBytes || std::memcmp (text + markerStart, marker, (size_t) markerLength) != 0)
        return -1;

    return markerStart + markerLength - 1;
}

} // namespace

juce::String defaultSampleName()
{
    return "Sample";
}

void writePluginState (juce::ValueTree parameterTree, const juce::String& presetName, bool bypassed,
                       const juce::String& sampleName, const juce::String& sampleText, juce::MemoryBlock& destData)
{
    parameterTree.setProperty (presetNameProperty, presetName, nullptr);
    if (bypassed)
        parameterTree.setProperty (bypassProperty, true, nullptr);
    else
        parameterTree.removeProperty (bypassProperty, nullptr);
    parameterTree.removeProperty (sampleDataProperty, nullptr);

    if (sampleText.isEmpty())
    {
        parameterTree.removeProperty (sampleNameProperty, nullptr);
        writeStateBlock (parameterTree, destData);
        return;
    }

    // JUCE's writer escapes a 56 MB text one character at a time; the text form needs no escaping,
    // so the block is written with an empty "sampleData", set last, and the text is put in its place.
    parameterTree.setProperty (sampleNameProperty, sampleName, nullptr);
    parameterTree.setProperty (sampleDataProperty, juce::String(), nullptr);
    writeStateBlock (parameterTree, destData);

    const auto insertAt = emptySampleDataEnd (destData);
    if (insertAt < 0)
    {
        jassertfalse;
        parameterTree.setProperty (sampleDataProperty, sampleText, nullptr);
        writeStateBlock (parameterTree, destData);
        return;
    }

    const auto textBytes = sampleText.getNumBytesAsUTF8();
    juce::MemoryBlock block (destData.getSize() + textBytes);
    auto* out = static_cast<char*> (block.getData());
    const auto* in = static_cast<const char*> (destData.getData());
    std::memcpy (out, in, (size_t) insertAt);
    std::memcpy (out + insertAt, sampleText.toRawUTF8(), textBytes);
    std::memcpy (out + insertAt + textBytes, in + insertAt, destData.getSize() - (size_t) insertAt);

    const auto textLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (block.getSize() - headerBytes - 1));
    std::memcpy (out + 4, &textLength, 4);
    destData.swapWith (block);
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
    restored.bypassed = tree[bypassProperty];
    tree.removeProperty (bypassProperty, nullptr);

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
