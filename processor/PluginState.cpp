#include "processor/PluginState.h"

#include "processor/JuceBase64.h"
#include "processor/SampleDecoder.h"
#include "shared/SafeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <string_view>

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

// The bytes of the XML text inside copyXmlToBinary's framing, as juce::AudioProcessor::getXmlFromBinary
// takes them, up to the first zero byte (where the text ends).
std::optional<std::string_view> stateTextBytes (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + headerBytes;
    const auto size = (size_t) std::min (sizeInBytes - headerBytes, textLength);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, size));
    return std::string_view (text, zero != nullptr ? (size_t) (zero - text) : size);
}

bool isXmlSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isNameCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

// Where the root element's "sampleData" value lies in the XML text, found without parsing: after a
// declaration, processing instructions and comments, the root's start tag is read attribute by
// attribute. Nothing when the text is not in that plain form, or names "sampleData" twice; the
// parser then reads the whole text.
std::optional<std::string_view> rootSampleDataValue (std::string_view text)
{
    size_t pos = 0;
    const auto startsWith = [&] (std::string_view prefix) { return text.substr (pos, prefix.size()) == prefix; };
    const auto skipSpaces = [&] { while (pos < text.size() && isXmlSpace (text[pos])) ++pos; };
    const auto skipPast = [&] (std::string_view end)
    {
        pos = text.find (end, pos);
        if (pos != std::string_view::npos)
            pos += end.size();
        return pos != std::string_view::npos;
    };
    const auto skipName = [&]
    {
        const auto start = pos;
        while (pos < text.size() && isNameCharacter (text[pos]))
            ++pos;
        return text.substr (start, pos - start);
    };

    for (skipSpaces(); startsWith ("<?") || startsWith ("<!--"); skipSpaces())
        if (! skipPast (startsWith ("<?") ? "?>" : "-->"))
            return {};

    if (! startsWith ("<"))
        return {};
    ++pos;
    if (skipName().empty())
        return {};

    std::optional<std::string_view> value;
    for (;;)
    {
        skipSpaces();
        if (pos >= text.size() || text[pos] == '>' || text[pos] == '/')
            return pos < text.size() ? value : std::nullopt;

        const auto name = skipName();
        if (name.empty())
            return {};
        skipSpaces();
        if (! startsWith ("="))
            return {};
        ++pos;
        skipSpaces();
        if (! startsWith ("\"") && ! startsWith ("'"))
            return {};
        const auto close = text.find (text[pos], pos + 1);
        if (close == std::string_view::npos)
            return {};

        if (name == sampleDataProperty.toString().toRawUTF8())
        {
            if (value)
                return {};
            value = text.substr (pos + 1, close - pos - 1);
        }
        pos = close + 1;
    }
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
    const auto bytes = stateTextBytes (data, sizeInBytes);
    if (! bytes)
        return {};

    // A sample's text is most of a state. Where it stands in the root's start tag without an entity
    // ("&...;", the only thing that makes the parser give other characters than the text holds),
    // the parser reads the text without it (sampleData="") and the sample is decoded where it lies.
    std::unique_ptr<juce::XmlElement> xml;
    auto sampleText = rootSampleDataValue (*bytes);
    if (sampleText && (sampleText->empty() || sampleText->find ('&') != std::string_view::npos))
        sampleText.reset();

    if (sampleText)
    {
        const auto before = (size_t) (sampleText->data() - bytes->data());
        std::string withoutSample (bytes->substr (0, before));
        withoutSample += bytes->substr (before + sampleText->size());
        xml = dv::parseXmlSafely (dv::textFromUntrustedUtf8 (withoutSample.data(), withoutSample.size()), {});

        const auto property = sampleDataProperty.toString();
        if (xml == nullptr || ! xml->hasAttribute (property) || xml->getStringAttribute (property).isNotEmpty())
            sampleText.reset();
    }

    if (! sampleText)
        xml = dv::parseXmlSafely (dv::textFromUntrustedUtf8 (bytes->data(), bytes->size()), {});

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

    const auto treeText = tree[sampleDataProperty].toString();
    const auto text = sampleText ? *sampleText : std::string_view (treeText.toRawUTF8(), treeText.getNumBytesAsUTF8());
    if (text.empty())
        restored.sample = StateSample::none;
    else if (decodeJuceBase64 (text.data(), text.size(), maxSampleFileBytes, restored.sampleBytes))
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
