/*
 * Checks what a host can observe of the built VST3 bundle, comparing it with literals and with the
 * reference list the build wrote. The fixture gives each test a newly loaded instance and a newly
 * read reference, so values moved by one test don't reach the next. Reference indices go straight
 * into the host's parameter list, so the lookups hold only while the product's parameters come
 * first and in the reference's order. Tests that move parameters run audio blocks before they
 * judge the result, as changes reach the plug-in with a block.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{

using hosttest::Reference;
using hosttest::readReference;

class HostVisible : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the plugin
    // pointer unchecked. The reader drops malformed parameter lines and yields nothing for an
    // absent file, so the count catches both.
    void SetUp() override
    {
        plugin = hosttest::loadPlugin();
        ASSERT_NE (plugin, nullptr) << "could not load " << hosttest::builtBundle().getFullPathName();
        reference = readReference();
        ASSERT_EQ (reference.parameters.size(), 75u);
    }

    // The product's parameters are the first 75; the wrapper adds its own after them.
    juce::AudioProcessorParameter* productParameter (int index) { return plugin->getParameters()[index]; }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Reference reference;
};

TEST_F (HostVisible, IdentityAndBuses)
{
    const auto description = hosttest::describePlugin();
    EXPECT_EQ (description.name, "Quibel Grollan");
    EXPECT_EQ (description.manufacturerName, "Quibelton");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Instrument"));
    EXPECT_TRUE (description.category.contains ("Drum"));

    EXPECT_EQ (plugin->getName(), "Quibel Grollan");
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 2);

    const auto* main = plugin->getBus (false, 0);
    EXPECT_EQ (main->getName(), "Output");
    EXPECT_EQ (main->getLastEnabledLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (main->isEnabled());

    const auto* rumble = plugin->getBus (false, 1);
    EXPECT_EQ (rumble->getName(), "Rumble");
    // The rumble bus is off by default, so its current layout would be the disabled one; the last
    // enabled layout tells what it offers once switched on.
    EXPECT_EQ (rumble->getLastEnabledLayout(), juce::AudioChannelSet::stereo());
    EXPECT_FALSE (rumble->isEnabled());

    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 4.0);
}

TEST_F (HostVisible, ParametersInHostOrder)
{
    const auto& parameters = plugin->getParameters();
    // 75 of the product's own, its bypass and the wrapper's program parameter; no MIDI CC emulation.
    ASSERT_EQ (parameters.size(), 77);
    EXPECT_EQ (plugin->getBypassParameter(), parameters[75]);
    EXPECT_EQ (parameters[75]->getName (1024), "Bypass");
    EXPECT_EQ (parameters[75]->getValue(), 0.0f);
    EXPECT_EQ (parameters[76]->getName (1024), "Program");

    for (const auto& expected : reference.parameters)
    {
        auto* parameter = productParameter (expected.index);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (1024), expected.name) << expected.id;
        EXPECT_NEAR (parameter->getDefaultValue(), expected.normalisedDefault, 1.0e-6f) << expected.id;
        // The current value must equal the default too, since a fresh instance has to start at its
        // defaults; the text check below relies on that.
        EXPECT_NEAR (parameter->getValue(), expected.normalisedDefault, 1.0e-6f) << expected.id;
        EXPECT_EQ (parameter->getText (parameter->getValue(), 1024), expected.defaultText) << expected.id;
    }
}

TEST_F (HostVisible, TypedValuesAreReadInTheirUnits)
{
    struct Typed
    {
        const char* id;
        const char* text;
        const char* shown;
    };
    for (const auto& t : { Typed { "body_level", "85%", "85%" }, Typed { "body_level", "85", "85%" },
                           Typed { "click_tone", "3 kHz", "3.0 kHz" }, Typed { "decay", "2.43 s", "2.43 s" },
                           Typed { "decay", "450", "450 ms" }, Typed { "eq_mid", " -3 dB ", "-3.0 dB" },
                           Typed { "pitch_amt", "+12 st", "12.0 st" }, Typed { "seq_len", "16", "16 steps" },
                           Typed { "phase", "90 deg", "90\xc2\xb0" }, Typed { "drive_type", "Fold", "Fold" } })
    {
        auto* parameter = hosttest::productParameter (*plugin, t.id);
        ASSERT_NE (parameter, nullptr) << t.id;
        // Text goes to a normalised value and back without setting the parameter, so no block is
        // needed. For decay, a bare "450" must come back as "450 ms". The expected text is decoded
        // as UTF-8 because the degree sign takes two bytes.
        EXPECT_EQ (parameter->getText (parameter->getValueForText (t.text), 1024), juce::String::fromUTF8 (t.shown))
            << t.id << " \"" << t.text << "\"";
    }
}

TEST_F (HostVisible, BypassedIsSilent)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);
    // The note's first block also carries the bypass change, and the peak must be exactly zero
    // from the first sample, so even a short fade-out would fail.
    const auto bypassed = hosttest::renderNote (*plugin);
    for (int c = 0; c < bypassed.getNumChannels(); ++c)
        EXPECT_EQ (bypassed.getMagnitude (c, 0, bypassed.getNumSamples()), 0.0f) << c;

    bypass->setValueNotifyingHost (0.0f);
    // Sound returning on the same instance shows that the bypass caused the silence.
    EXPECT_GT (hosttest::renderNote (*plugin).getMagnitude (0, 0, 8192), 0.1f);
}

TEST_F (HostVisible, Programs)
{
    ASSERT_EQ (plugin->getNumPrograms(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (plugin->getProgramName (i), reference.programs[i]) << i;
}

// Kept parameters go to the far end first (a default of 0.7 goes to 0, one of 0.2 to 1), because a
// program that reset them to their defaults would otherwise go unnoticed.
TEST_F (HostVisible, ProgramChangeMovesOnlySoundParameters)
{
    // Move every kept parameter (tune, seq, steps) away from its default first.
    for (const auto& p : reference.parameters)
        if (! p.sound)
            productParameter (p.index)->setValueNotifyingHost (p.normalisedDefault > 0.5f ? 0.0f : 1.0f);
    hosttest::processSilence (*plugin);
    const auto before = hosttest::savedParameterValues (*plugin);

    plugin->setCurrentProgram (7); // Schranz Hammer overrides 18 sound parameters
    // Messages posted by the program change are delivered first, then a block takes the resulting
    // values; a snapshot taken earlier could still hold the old ones.
    hosttest::pumpMessages();
    hosttest::processSilence (*plugin);
    const auto after = hosttest::savedParameterValues (*plugin);
    EXPECT_EQ (plugin->getCurrentProgram(), 7);

    int soundChanged = 0;
    for (const auto& p : reference.parameters)
    {
        // Both maps must hold the id, as at() throws on a missing key.
        ASSERT_TRUE (before.count (p.id) == 1 && after.count (p.id) == 1) << p.id;
        if (p.sound)
            soundChanged += before.at (p.id) != after.at (p.id) ? 1 : 0;
        else
            EXPECT_EQ (before.at (p.id), after.at (p.id)) << p.id;
    }
    // Sound parameters were left at their defaults above, so each one counted is an override; a
    // lost override or a stray change alters the total.
    EXPECT_EQ (soundChanged, 18); // every override of that program differs from its default
}

} // namespace
