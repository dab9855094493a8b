#include "HostedPlugin.h"
#include "support/Deadline.h"
#include "unit/processor/TestAudioFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{

// A short stereo WAV made here: a decaying 60 Hz thump.
juce::MemoryBlock thumpFile()
{
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 48000.0, 2, 24, {}, 0));
        juce::AudioBuffer<float> buffer (2, 12000);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto v = 0.8f * std::exp (-(float) i / 3000.0f) * std::sin (juce::MathConstants<float>::twoPi * 60.0f * (float) i / 48000.0f);
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    return bytes;
}

// The plug-in's state with a sample layer added, as a session saved elsewhere would hold it.
juce::MemoryBlock withSample (const juce::MemoryBlock& component, const juce::String& name, const juce::MemoryBlock& file)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    if (xml == nullptr)
        return {};
    xml->setAttribute ("sampleName", name);
    xml->setAttribute ("sampleData", file.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    return state;
}

std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& component)
{
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f;
}

bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;
    return true;
}

// The plug-in's own state inside a component state, without the VST3 wrapper's trailer.
juce::MemoryBlock productState (const juce::MemoryBlock& component)
{
    juce::MemoryBlock state;
    if (const auto xml = stateXml (component))
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
    return state;
}

// JUCE's VST3 wrapper ends the component state with a trailer of its own: eight zero bytes, its
// private data, that data's size in eight bytes and "JUCEPrivateData".
juce::MemoryBlock withTrailer (const juce::MemoryBlock& state, const juce::MemoryBlock& privateData, juce::uint64 sizeField)
{
    juce::MemoryOutputStream out;
    out << state;
    out.writeInt64 (0);
    out << privateData;
    out.writeInt64 ((juce::int64) sizeField);
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

// The private data the wrapper wrote before the plug-in had a bypass parameter of its own.
juce::MemoryBlock earlierPrivateData (bool bypassed)
{
    juce::MemoryOutputStream out;
    juce::ValueTree ("JUCEPrivateData").setProperty ("Bypass", bypassed, nullptr).writeToStream (out);
    return out.getMemoryBlock();
}

class HostedState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        first = hosttest::loadPlugin();
        second = hosttest::loadPlugin();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> first, second;
};

TEST_F (HostedState, RoundTripWithASampleLayer)
{
    // Move a few parameters of every kind away from their defaults.
    auto& parameters = first->getParameters();
    for (int index : { 0, 3, 9, 20, 33, 47, 52, 60, 74 })
        parameters[index]->setValueNotifyingHost (parameters[index]->getDefaultValue() > 0.5f ? 0.2f : 0.8f);
    hosttest::processSilence (*first);

    hosttest::setComponentState (*first, withSample (hosttest::componentState (*first), "Hosted Thump", thumpFile()));
    const auto saved = hosttest::componentState (*first);
    const auto xml = stateXml (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("sampleName"), "Hosted Thump");
    EXPECT_EQ (xml->getStringAttribute ("sampleData"), thumpFile().toBase64Encoding());

    hosttest::setComponentState (*second, saved);
    const auto savedAgain = hosttest::componentState (*second);
    EXPECT_EQ (savedAgain, saved);
    EXPECT_EQ (hosttest::savedParameterValues (*second), hosttest::savedParameterValues (*first));
    for (int i = 0; i < 75; ++i)
        EXPECT_EQ (second->getParameters()[i]->getValue(), parameters[i]->getValue()) << i;

    // The layer plays: the same state without it sounds different.
    const auto withLayer = hosttest::renderNote (*second);
    auto third = hosttest::loadPlugin();
    ASSERT_NE (third, nullptr);
    auto withoutSample = stateXml (saved);
    withoutSample->removeAttribute ("sampleName");
    withoutSample->removeAttribute ("sampleData");
    juce::MemoryBlock noLayerState;
    juce::AudioProcessor::copyXmlToBinary (*withoutSample, noLayerState);
    hosttest::setComponentState (*third, noLayerState);
    const auto withoutLayer = hosttest::renderNote (*third);

    EXPECT_FALSE (isSilent (withLayer));
    EXPECT_FALSE (sameAudio (withLayer, withoutLayer));
}

TEST_F (HostedState, StateWithoutASampleRemovesTheLayer)
{
    const auto plain = hosttest::componentState (*first);
    hosttest::setComponentState (*second, withSample (plain, "Gone Soon", thumpFile()));
    ASSERT_TRUE (stateXml (hosttest::componentState (*second))->hasAttribute ("sampleData"));

    hosttest::setComponentState (*second, plain);
    const auto after = stateXml (hosttest::componentState (*second));
    EXPECT_FALSE (after->hasAttribute ("sampleName"));
    EXPECT_FALSE (after->hasAttribute ("sampleData"));
    EXPECT_TRUE (sameAudio (hosttest::renderNote (*second), hosttest::renderNote (*first)));
}

TEST_F (HostedState, CorruptStatesChangeNothing)
{
    first->getParameters()[3]->setValueNotifyingHost (0.9f);
    hosttest::processSilence (*first);
    const auto before = hosttest::componentState (*first);
    const auto xml = stateXml (before);
    ASSERT_NE (xml, nullptr);

    auto truncated = before;
    truncated.setSize (before.getSize() / 3);
    auto wrongMagic = before;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    juce::String deep ("<?xml version=\"1.0\"?><Tambrel>");
    for (int i = 0; i < 50000; ++i)
        deep << "<a>";
    juce::MemoryBlock deepState;
    {
        juce::MemoryOutputStream out (deepState, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) deep.getNumBytesAsUTF8());
        out << deep;
        out.writeByte (0);
    }

    for (const auto& state : { truncated, wrongMagic, deepState, withSample (before, "x", juce::MemoryBlock ("not audio", 9)) })
    {
        hosttest::setComponentState (*first, state);
        const auto now = stateXml (hosttest::componentState (*first));
        ASSERT_NE (now, nullptr);
        for (const auto* param : now->getChildWithTagNameIterator ("PARAM"))
            EXPECT_EQ (param->getStringAttribute ("value"),
                       xml->getChildByAttribute ("id", param->getStringAttribute ("id"))->getStringAttribute ("value"));
    }
}

// Found from outside: a sample with markers, cut short inside them, made the restore loop for ever.
TEST_F (HostedState, SampleCutInsideItsMarkersRestoresAtOnce)
{
    const auto file = testaudio::markedWavCutShort();
    const auto state = withSample (hosttest::componentState (*first), "Marked", file);

    double elapsed = 0.0;
    {
        const testsupport::Deadline deadline (std::chrono::seconds (10), "The restore of a state with a cut sample did not return within 10 s");
        const auto start = juce::Time::getMillisecondCounterHiRes();
        hosttest::setComponentState (*second, state);
        elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    }
    EXPECT_LT (elapsed, 1000.0);

    // The sound before the broken chunk plays, and the file's bytes are kept as they came.
    EXPECT_EQ (stateXml (hosttest::componentState (*second))->getStringAttribute ("sampleData"), file.toBase64Encoding());
    EXPECT_FALSE (sameAudio (hosttest::renderNote (*second), hosttest::renderNote (*first)));
}

// States the wrapper wrote before load as they did; a corrupted trailer size no longer makes the
// wrapper read outside the state (it did, and crashed the host, while the wrapper parsed the trailer).
TEST_F (HostedState, StatesWithTheWrappersTrailer)
{
    first->getParameters()[14]->setValueNotifyingHost (0.8f); // decay
    hosttest::processSilence (*first);
    const auto moved = hosttest::savedParameterValues (*first);
    const auto state = productState (hosttest::componentState (*first));
    ASSERT_GT (state.getSize(), 9u);
    const auto untouched = hosttest::savedParameterValues (*second);
    ASSERT_NE (moved, untouched);

    for (const bool bypassed : { false, true })
    {
        const auto privateData = earlierPrivateData (bypassed);
        auto third = hosttest::loadPlugin();
        ASSERT_NE (third, nullptr);
        hosttest::setComponentState (*third, withTrailer (state, privateData, privateData.getSize()));
        EXPECT_EQ (hosttest::savedParameterValues (*third), moved) << bypassed;
        EXPECT_FALSE (hosttest::renderNote (*third).getMagnitude (0, 0, 8192) == 0.0f) << bypassed;
    }

    for (const juce::uint64 size : { 0x7fffffffull, 0xffffffffull, 0x7fffffffffffffffull, 0xffffffffffffffffull })
        for (const auto& privateData : { juce::MemoryBlock(), earlierPrivateData (true) })
        {
            auto third = hosttest::loadPlugin();
            ASSERT_NE (third, nullptr);
            hosttest::setComponentState (*third, withTrailer (state, privateData, size));

            // The plug-in took the state or left it; either way it plays on.
            const auto now = hosttest::savedParameterValues (*third);
            EXPECT_TRUE (now == moved || now == untouched) << std::hex << size;
            EXPECT_TRUE (hosttest::allSamplesNormal (hosttest::renderNote (*third))) << std::hex << size;
        }
}

// A host may leave a switch between its two values; after a restore every switch holds exactly 0
// or 1, and the host sees that value.
TEST_F (HostedState, SwitchesHoldExactValuesAfterARestore)
{
    const auto defaults = hosttest::componentState (*first);

    struct Case
    {
        const char* id;
        float inBetween;
        float restored; // what the default state says
    };
    const std::vector<Case> cases { { "drive_sub", 0.186477f, 0.0f }, { "rmb_on", 0.64f, 1.0f }, { "rmb_tune", 0.43f, 1.0f },
                                    { "clip", 0.55f, 1.0f },           { "link", 0.3f, 0.0f },    { "track", 0.97f, 1.0f },
                                    { "seq_on", 0.5f, 1.0f } };

    for (const auto& c : cases)
        hosttest::setParameter (*first, c.id, c.inBetween);
    hosttest::processSilence (*first);
    for (const auto& c : cases)
        ASSERT_FLOAT_EQ (hosttest::productParameter (*first, c.id)->getValue(), c.inBetween) << c.id;

    hosttest::setComponentState (*first, defaults);
    for (const auto& c : cases)
        EXPECT_EQ (hosttest::productParameter (*first, c.id)->getValue(), c.restored) << c.id;

    // A state that says on for a switch the host left near off, and the other way round.
    auto flipped = stateXml (defaults);
    for (auto* param : flipped->getChildWithTagNameIterator ("PARAM"))
        for (const auto& c : cases)
            if (param->getStringAttribute ("id") == c.id)
                param->setAttribute ("value", c.restored > 0.5f ? 0.0 : 1.0);
    juce::MemoryBlock flippedState;
    juce::AudioProcessor::copyXmlToBinary (*flipped, flippedState);

    for (const auto& c : cases)
        hosttest::setParameter (*first, c.id, c.restored > 0.5f ? 0.3f : 0.7f);
    hosttest::processSilence (*first);
    hosttest::setComponentState (*first, flippedState);
    for (const auto& c : cases)
        EXPECT_EQ (hosttest::productParameter (*first, c.id)->getValue(), c.restored > 0.5f ? 0.0f : 1.0f) << c.id;
}

} // namespace
