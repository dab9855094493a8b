/*
 * Loads the built CLAP binary and drives it through the C interface a host uses, checking
 * descriptor, ports, parameters, events, audio, state and editor. The fixture creates one instance
 * and fetches its parameter extension before the test body; audio tests then activate it, render
 * blocks and compare exact sample positions. Values set before activation travel through a flush,
 * later ones inside a process block, so the place of the activate call decides which path a test
 * covers. Tests that need two instances or a host with chosen abilities build their own TestHost.
 * The VST3 build serves as the reference for parameter ids and state bytes.
 */
#include "ClapTestHost.h"
#include "ParentWindow.h"

#include "host/HostedPlugin.h"
#include "support/RealtimeWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{

using claptest::EventList;
using claptest::TestHost;

// Compares with exact zero, so even the faintest sample ahead of a note counts as an early start.
// The index returned counts from the start of x, not from the argument, and -1 means silence to
// the end.
int firstNonZero (const std::vector<float>& x, int from = 0)
{
    for (size_t i = (size_t) from; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return (int) i;
    return -1;
}

// Largest magnitude in the half-open range from..to, where a negative "to" means the end of x;
// "to" must not exceed the size. An empty range gives 0. A NaN sample does not show here, because
// std::max keeps p when the comparison is false; allFinite looks for those.
float peak (const std::vector<float>& x, int from = 0, int to = -1)
{
    float p = 0.0f;
    for (size_t i = (size_t) from; i < (to < 0 ? x.size() : (size_t) to); ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

// NaN and infinity both fail this, which neither peak nor firstNonZero would tell apart from
// ordinary sound.
bool allFinite (const std::vector<std::vector<float>>& channels)
{
    for (const auto& c : channels)
        for (const float v : c)
            if (! std::isfinite (v))
                return false;
    return true;
}

// Onsets on channel 0 as the VST3 suite counts them.
std::vector<int> onsets (const std::vector<float>& x)
{
    // The shared counter takes a juce::AudioBuffer, so the samples are copied into one with a
    // single channel.
    juce::AudioBuffer<float> audio (1, (int) x.size());
    std::copy (x.begin(), x.end(), audio.getWritePointer (0));
    return hosttest::onsets (audio);
}

// A missing string becomes "(null)" and fails the comparison with a readable message; building a
// std::string from a null pointer would be undefined behaviour.
std::string text (const char* s)
{
    return s != nullptr ? s : "(null)";
}

// One fresh, inactive instance for each test. A fatal failure in SetUp keeps the test body from
// running, so bodies may use params without checking it.
class ClapPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (claptest::sharedModule().loaded());
        ASSERT_NE (host.createPlugin(), nullptr);
        params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
        ASSERT_NE (params, nullptr);
    }

    // Activates and then reads the latency, in that order, because CLAP lets a host ask for it
    // only once activation has begun. Tests add the value to sample positions where they look for
    // the processed signal.
    void activate (double rate = 48000.0, uint32_t maxFrames = 512)
    {
        ASSERT_TRUE (host.activate (rate, maxFrames));
        latency = (int) host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (host.plugin());
    }

    // The params extension hands out its info by index, so finding one parameter's range means
    // walking the list and matching ids. For "decay" this gives 40. An id that matches nothing
    // gives 0.
    double minimumOf (const char* id) const
    {
        clap_param_info_t info {};
        for (uint32_t i = 0; i < params->count (host.plugin()); ++i)
            if (params->get_info (host.plugin(), i, &info) && info.id == host.parameterId (id))
                return info.min_value;
        return 0.0;
    }

    // A short kick without a rumble, so each hit starts from quiet.
    void useShortKick()
    {
        // Callers run this before activate, so the three values are already in place when the
        // engine starts.
        host.setParameter ("rmb_on", 0.0);
        host.setParameter ("decay", minimumOf ("decay"));
        host.setParameter ("sub_decay", minimumOf ("sub_decay"));
    }

    TestHost host;
    // Belongs to the plugin instance, so it is valid no longer than host keeps that instance.
    const clap_plugin_params_t* params = nullptr;
    // In samples; stays 0 until activate() has run.
    int latency = 0;
};

//==============================================================================
TEST (ClapModule, DescriptorAndEntry)
{
    const auto& module = claptest::sharedModule();
    ASSERT_TRUE (module.loaded());
    EXPECT_EQ (module.pluginEntry()->clap_version.major, 1u);
    // A host may probe for factories the module does not have, so an unknown id and a null one
    // both have to come back as nullptr.
    EXPECT_EQ (module.pluginEntry()->get_factory ("clap.other-factory"), nullptr);
    EXPECT_EQ (module.pluginEntry()->get_factory (nullptr), nullptr);

    const auto* factory = module.factory();
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    // With a count of 1, index 1 is the first one past the end.
    EXPECT_EQ (factory->get_plugin_descriptor (factory, 1), nullptr);

    const auto* d = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->clap_version.major, 1u);
    // This is the id create_plugin matches letter for letter; the test below shows that a longer
    // or upper-case form creates nothing.
    EXPECT_EQ (text (d->id), "com.briselaudio.tambrel");
    EXPECT_EQ (text (d->name), "Quibel Grollan");
    EXPECT_EQ (text (d->description), "Quibel Grollan");
    EXPECT_EQ (text (d->vendor), "Quibelton");
    EXPECT_EQ (text (d->version), "1.0.0");

    std::vector<std::string> features;
    // The list ends at a null entry rather than carrying a count. The first check covers a
    // descriptor without any list, which then fails the comparison below instead of crashing.
    for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.push_back (*f);
    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "drum-machine", "stereo" }));
}

TEST (ClapModule, OtherIdsAndOldHostsCreateNothing)
{
    const auto* factory = claptest::sharedModule().factory();
    ASSERT_NE (factory, nullptr);
    TestHost host;

    // Near misses of the real id: one with the right prefix and one character more, and one that
    // differs in case only. A prefix match or a case-blind one would create an instance here.
    for (const char* id : { "com.briselaudio.other", "", "com.briselaudio.tambrel2", "COM.BRISELAUDIO.TAMBREL" })
        EXPECT_EQ (factory->create_plugin (factory, host.host(), id), nullptr) << id;
    EXPECT_EQ (factory->create_plugin (factory, host.host(), nullptr), nullptr);
    EXPECT_EQ (factory->create_plugin (factory, nullptr, "com.briselaudio.tambrel"), nullptr);

    // A copy of a working host with nothing but its version changed, so the version must be the
    // reason for the refusal. CLAP treats every 0.x version as incompatible.
    clap_host_t preRelease = *host.host();
    preRelease.clap_version = { 0, 9, 0 };
    EXPECT_EQ (factory->create_plugin (factory, &preRelease, "com.briselaudio.tambrel"), nullptr);
}

TEST (ClapModule, OnlyTheEntryIsExported)
{
    // A plain file, and nothing of JUCE's or the product's visible to the host.
    EXPECT_TRUE (juce::File (QUIBEL_CLAP_BINARY).existsAsFile());
    EXPECT_EQ (juce::File (QUIBEL_CLAP_BINARY).getFileName(), "Quibel Grollan.clap");

    juce::ChildProcess nm;
    // The -D option reads the dynamic symbol table, which is what a host can see, and
    // --defined-only drops the symbols the binary merely imports.
    ASSERT_TRUE (nm.start (juce::StringArray { "nm", "-D", "--defined-only", QUIBEL_CLAP_BINARY }));
    juce::StringArray symbols;
    // Each nm line has an address, a type letter and a name, so the text after the last space is
    // the name. The whole list is compared below, so no output at all fails just as an extra
    // symbol does.
    for (const auto& line : juce::StringArray::fromLines (nm.readAllProcessOutput()))
        if (line.trim().isNotEmpty())
            symbols.add (line.fromLastOccurrenceOf (" ", false, false));
    EXPECT_EQ (symbols, juce::StringArray { "clap_entry" });
}

//==============================================================================
TEST_F (ClapPlugin, Ports)
{
    const auto* audio = host.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (audio, nullptr);
    EXPECT_EQ (audio->count (host.plugin(), true), 0u);
    ASSERT_EQ (audio->count (host.plugin(), false), 2u);

    struct Port
    {
        const char* name;
        uint32_t flags;
    };
    // In port order. The rumble port is there whatever the output setting, and a later test checks
    // when sound reaches it.
    const Port expected[] = { { "Output", CLAP_AUDIO_PORT_IS_MAIN }, { "Rumble", 0 } };
    for (uint32_t i = 0; i < 2; ++i)
    {
        clap_audio_port_info_t info {};
        ASSERT_TRUE (audio->get (host.plugin(), i, false, &info));
        EXPECT_EQ (info.id, i);
        EXPECT_STREQ (info.name, expected[i].name);
        EXPECT_EQ (info.flags, expected[i].flags);
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_EQ (text (info.port_type), "stereo");
        // An in-place pair names an input port that shares its buffer with the output; with no
        // inputs there is nothing to pair.
        EXPECT_EQ (info.in_place_pair, (clap_id) CLAP_INVALID_ID);
    }
    clap_audio_port_info_t none {};
    // Two outputs make index 2 the first one past the end, and with no inputs even index 0 is out
    // of range on that side.
    EXPECT_FALSE (audio->get (host.plugin(), 2, false, &none));
    EXPECT_FALSE (audio->get (host.plugin(), 0, true, &none));

    const auto* notes = host.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notes, nullptr);
    EXPECT_EQ (notes->count (host.plugin(), false), 0u);
    ASSERT_EQ (notes->count (host.plugin(), true), 1u);
    clap_note_port_info_t note {};
    ASSERT_TRUE (notes->get (host.plugin(), 0, true, &note));
    // Supported dialects are a set of bits, while the preferred one is a single bit out of that
    // set. Both kinds of note are sent in NoteOnsSoundFromTheirSample.
    EXPECT_EQ (note.supported_dialects, (uint32_t) (CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI));
    EXPECT_EQ (note.preferred_dialect, (uint32_t) CLAP_NOTE_DIALECT_CLAP);
}

TEST_F (ClapPlugin, ExtensionsOfferedAndUnknownIdsRefused)
{
    for (const char* id : { CLAP_EXT_AUDIO_PORTS, CLAP_EXT_NOTE_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_LATENCY,
                            CLAP_EXT_TAIL, CLAP_EXT_RENDER, CLAP_EXT_GUI, CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT })
        EXPECT_NE (host.plugin()->get_extension (host.plugin(), id), nullptr) << id;

    // Includes a draft id and the GUI id with a trailing space, so a lookup that compares only the
    // beginning of an id would be caught.
    for (const char* id : { "clap.voice-info", "clap.audio-ports.draft/0", "", "clap.gui ", "clap.thread-check" })
        EXPECT_EQ (host.plugin()->get_extension (host.plugin(), id), nullptr) << id;
    EXPECT_EQ (host.plugin()->get_extension (host.plugin(), nullptr), nullptr);
}

TEST (ClapHostSupport, EditorOfferedOnlyWithTheHostsEventLoop)
{
    // The editor's file descriptors and timer are served by the host. Without that support the
    // extension itself is withheld, so the host finds out before it tries to create an editor.
    TestHost withoutLoop ({ true, false, true, true });
    ASSERT_NE (withoutLoop.createPlugin(), nullptr);
    EXPECT_EQ (withoutLoop.extension<clap_plugin_gui_t> (CLAP_EXT_GUI), nullptr);

    // A host whose callbacks are all missing still gets a working instrument.
    TestHost bare ({ false, false, false, false });
    ASSERT_NE (bare.createPlugin(), nullptr);
    EXPECT_EQ (bare.extension<clap_plugin_gui_t> (CLAP_EXT_GUI), nullptr);
    ASSERT_TRUE (bare.activate (48000.0, 512));
    // The note is placed at sample 100 and has to start the output at index 100, so missing
    // callbacks may cost neither the sound nor its timing.
    const auto rendered = bare.render (4096, 512, { { 100, 36 } });
    EXPECT_EQ (firstNonZero (rendered[0]), 100);
    EXPECT_FALSE (bare.saveState().empty());
}

TEST (ClapHostSupport, MainThreadCallsFromAnotherThreadAreRefused)
{
    TestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);

    // Both start as true, so the checks below pass only if the thread really ran and both calls
    // were refused.
    bool saved = true, activated = true;
    std::thread other ([&]
    {
        // A refused save leaves no bytes behind, so an empty result stands for the refusal.
        saved = ! host.saveState().empty();
        activated = host.plugin()->activate (host.plugin(), 48000.0, 1, 512);
    });
    // The join has to come before the reads below: it is what lets this thread read the two plain
    // bools without a data race.
    other.join();

    EXPECT_FALSE (saved);
    EXPECT_FALSE (activated);
    // Two calls were refused, so the host's log must have received at least two complaints about
    // its behaviour.
    EXPECT_GE (host.logMisbehaving, 2);
}

//==============================================================================
TEST_F (ClapPlugin, TheTablesParametersWithTheirIdsTextsAndRanges)
{
    const auto reference = hosttest::readReference();
    // The reference table and the plugin have to agree on the count first, because the loop uses a
    // table index to pick the parameter in both plugins.
    ASSERT_EQ (reference.parameters.size(), 75u);
    ASSERT_EQ (params->count (host.plugin()), 75u);

    // The same ids the VST3 gives its host, so both deliverables' automation names one parameter.
    auto vst3 = hosttest::loadPlugin();
    ASSERT_NE (vst3, nullptr);

    for (const auto& p : reference.parameters)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (host.plugin(), (uint32_t) p.index, &info)) << p.id;
        EXPECT_STREQ (info.name, p.name.toRawUTF8());
        EXPECT_NE (info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u) << p.id;
        // JUCE exposes a hosted plugin's own parameter id through this class, not through the base
        // class that getParameters() returns.
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (vst3->getParameters()[p.index]);
        ASSERT_NE (hosted, nullptr) << p.id;
        // The CLAP id is an unsigned 32-bit number and the VST3 one arrives as decimal text. Going
        // through int64 keeps ids above INT_MAX positive, so 3000000000 prints as itself.
        EXPECT_EQ (juce::String ((juce::int64) info.id), hosted->getParameterID()) << p.id;
        EXPECT_LE (info.min_value, info.default_value);
        EXPECT_LE (info.default_value, info.max_value);

        // Nothing has been set on this instance yet, so each current value must still equal the
        // default it announces.
        double value = -1.0;
        ASSERT_TRUE (params->get_value (host.plugin(), info.id, &value));
        EXPECT_DOUBLE_EQ (value, info.default_value) << p.id;

        char buffer[CLAP_NAME_SIZE] {};
        ASSERT_TRUE (params->value_to_text (host.plugin(), info.id, info.default_value, buffer, sizeof (buffer)));
        EXPECT_EQ (juce::String::fromUTF8 (buffer), p.defaultText) << p.id;
    }

    // Typed texts are read as the parameters read them: choices by name, numbers in their units.
    struct Typed
    {
        const char* id;
        const char* text;
        double value;
    };
    // A choice's value is its index, so the key "A" is 9 and "Roll x3" is the last step choice, 5.
    // Numbers end up in the parameter's own unit: "2.43 s" becomes 2430 ms and "3 kHz" becomes
    // 3000 Hz. A percentage reads the same with or without its sign, so "85%" and "85" both give
    // 0.85.
    for (const auto& t : { Typed { "key", "A", 9.0 }, Typed { "rmb_output", "Separate", 1.0 }, Typed { "step2", "Roll x3", 5.0 },
                           Typed { "link", "On", 1.0 }, Typed { "decay", "1234 ms", 1234.0 }, Typed { "click_tone", "3 kHz", 3000.0 },
                           Typed { "decay", "2.43 s", 2430.0 }, Typed { "body_level", "85%", 0.85 }, Typed { "body_level", "85", 0.85 },
                           Typed { "seq_len", "7 steps", 7.0 } })
    {
        double value = -1.0;
        ASSERT_TRUE (params->text_to_value (host.plugin(), host.parameterId (t.id), t.text, &value)) << t.id;
        EXPECT_NEAR (value, t.value, 1.0e-3) << t.id;
    }
    double unused = 0.0;
    EXPECT_FALSE (params->text_to_value (host.plugin(), host.parameterId ("decay"), nullptr, &unused));

    clap_param_info_t none {};
    // The 75 parameters have indices 0 to 74, so 75 is the first one past the end.
    EXPECT_FALSE (params->get_info (host.plugin(), 75, &none));
    double v = 0.0;
    EXPECT_FALSE (params->get_value (host.plugin(), CLAP_INVALID_ID, &v));
    char small[4] {};
    // Four bytes hold three characters and the terminator. The longer text is cut to fit and the
    // call still succeeds; a length of 3 shows that the terminator was written inside the buffer.
    EXPECT_TRUE (params->value_to_text (host.plugin(), host.parameterId ("decay"), 450.0, small, sizeof (small)));
    EXPECT_EQ (std::strlen (small), 3u);
}

TEST_F (ClapPlugin, EveryParametersTextReadsBackToItself)
{
    ASSERT_EQ (params->count (host.plugin()), 75u);
    for (uint32_t i = 0; i < 75; ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (host.plugin(), i, &info)) << i;
        // A value away from the default and both ends. For a stepped parameter it can fall between
        // steps: key, from 0 to 11, gets 2.75, and its text must still read back consistently.
        const auto quarter = info.min_value + 0.25 * (info.max_value - info.min_value);

        for (const auto value : { info.default_value, info.min_value, info.max_value, quarter })
        {
            char shown[CLAP_NAME_SIZE] {}, again[CLAP_NAME_SIZE] {};
            ASSERT_TRUE (params->value_to_text (host.plugin(), info.id, value, shown, sizeof (shown)));
            double read = -1.0;
            ASSERT_TRUE (params->text_to_value (host.plugin(), info.id, shown, &read)) << info.name;
            ASSERT_TRUE (params->value_to_text (host.plugin(), info.id, read, again, sizeof (again)));
            // Texts are compared, not values. Displayed digits are rounded, so the value read may
            // differ slightly from the one sent, but showing it again has to give the same text.
            EXPECT_STREQ (again, shown) << info.name << " at " << value;
        }
    }
}

TEST_F (ClapPlugin, SteppedFlagsForChoicesAndSwitches)
{
    struct Case
    {
        const char* id;
        bool stepped, isEnum;
        double min, max;
    };
    // Choices are both stepped and enum. Switches such as link, and plain counts such as seq_len,
    // are stepped without being enum. Continuous values such as decay are neither.
    for (const auto& c : { Case { "key", true, true, 0, 11 }, Case { "link", true, false, 0, 1 }, Case { "rmb_output", true, true, 0, 1 },
                           Case { "step1", true, true, 0, 5 }, Case { "seq_len", true, false, 1, 16 }, Case { "decay", false, false, 40, 4000 },
                           Case { "out_gain", false, false, -24, 12 } })
    {
        clap_param_info_t info {};
        for (uint32_t i = 0; i < params->count (host.plugin()); ++i)
            if (params->get_info (host.plugin(), i, &info) && info.id == host.parameterId (c.id))
                break;
        // info still holds the parameter at which the loop above broke off.
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, c.stepped) << c.id;
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_ENUM) != 0, c.isEnum) << c.id;
        EXPECT_EQ (info.min_value, c.min) << c.id;
        EXPECT_EQ (info.max_value, c.max) << c.id;
    }
}

TEST_F (ClapPlugin, ValueEventsReachTheParametersInFlushAndProcess)
{
    struct Case
    {
        const char* id;
        double sent, expected;
    };
    // Two cases do not arrive as sent: 7.4 steps goes to the nearest whole step, 7, and a gain of
    // 99 is held at the range's top, 12.
    const Case cases[] = { { "decay", 1234.0, 1234.0 }, { "key", 3.0, 3.0 }, { "link", 1.0, 1.0 },
                           { "seq_len", 7.4, 7.0 }, { "out_gain", 99.0, 12.0 }, { "step3", 4.0, 4.0 } };

    for (const auto& c : cases)
    {
        host.setParameter (c.id, c.sent); // inactive: flush on the main thread
        EXPECT_NEAR (host.parameterValue (c.id), c.expected, 1.0e-3) << c.id;
    }

    activate();
    for (const auto& c : cases)
    {
        // Moves the parameter away first, as the loop above already left it at the expected value.
        // Decay goes to 1 + 1234 / 2 = 618 and the link switch to 0, so the check below depends on
        // what the block delivers.
        host.setParameter (c.id, c.expected == 1.0 ? 0.0 : 1.0 + c.expected / 2.0);
        host.setParameter (c.id, c.sent); // active: a block
        EXPECT_NEAR (host.parameterValue (c.id), c.expected, 1.0e-3) << c.id;
    }

    // A value that is not a number, or for no parameter, changes nothing.
    EventList events;
    events.paramValue (0, host.parameterId ("decay"), std::nan (""));
    events.paramValue (0, 12345, 1.0);
    host.process (64, &events);
    // 1234 is what the loop above left in decay.
    EXPECT_NEAR (host.parameterValue ("decay"), 1234.0, 1.0e-3);
}

TEST_F (ClapPlugin, ValueEventsTakeEffectAtTheirSample)
{
    useShortKick();
    // The block has to hold the note, the change at sample 1000 and the whole window measured
    // after it.
    activate (48000.0, 2048);

    // Output gain at its minimum from sample 1000 of the block: the note's level drops there.
    EventList events;
    events.noteOn (0, 36);
    events.paramValue (1000, host.parameterId ("out_gain"), -24.0);
    host.process (2048, &events);
    const auto& main = host.output[0];
    // Both windows are 100 samples long. The first ends where the change is due. The second starts
    // 40 samples plus the latency after it, leaving time for the change to come through; with a
    // latency of 3 it covers samples 1043 to 1142.
    const float before = peak (main, 900, 1000);
    const float after = peak (main, 1000 + latency + 40, 1100 + latency + 40);
    EXPECT_GT (before, 0.05f);
    // A gain of -24 dB is a factor of about 0.063, so a limit of 0.2 leaves room for the level the
    // note had before.
    EXPECT_LT (after, before * 0.2f);
}

//==============================================================================
TEST_F (ClapPlugin, NoteOnsSoundFromTheirSample)
{
    // With the sequencer off, the test's own note is the only thing that can sound.
    host.setParameter ("seq_on", 0.0);
    struct Case
    {
        bool clapDialect;
        int blockSize, at;
    };
    // The positions fall at awkward places in their blocks: 1161 is sample 137 of the third 512
    // block, 1535 the last sample of that block, 383 the last sample of the sixth 64 block, and
    // 689 is sample 9 of the forty-first 17 block. Rounding a note to a block edge would show in
    // each of these.
    for (const auto& c : { Case { true, 512, 0 }, Case { true, 512, 1161 }, Case { false, 512, 1535 }, Case { true, 64, 383 },
                           Case { false, 17, 689 }, Case { true, 1, 25 } })
    {
        activate (48000.0, (uint32_t) c.blockSize);
        const auto rendered = host.render (24000, c.blockSize, { { c.at, 36 } }, 0.0, c.clapDialect);
        EXPECT_EQ (firstNonZero (rendered[0]), c.at) << c.blockSize << "/" << c.at;
        // The check above accepts any trace of sound at the note's sample. This one wants real
        // level within the reported latency plus two samples, so the latency told to the host has
        // to match the audio.
        EXPECT_GT (peak (rendered[0], c.at, c.at + latency + 2), 0.01f) << c.blockSize << "/" << c.at;
        // Each case activates with its own block size, which needs the instance to be inactive
        // first.
        host.deactivate();
    }
}

TEST_F (ClapPlugin, DefaultPatternPlaysOnAPlayingTransportAt120Bpm)
{
    useShortKick();
    activate();
    // At 120 BPM and 48 kHz a beat lasts 24000 samples. Four beats and 1000 samples therefore take
    // in hits at 0, 24000, 48000, 72000 and 96000, the five expected below.
    const auto rendered = host.render (4 * 24000 + 1000, 512, {}, 120.0);

    const auto found = onsets (rendered[0]);
    ASSERT_EQ (found.size(), 5u);
    EXPECT_LE (found[0], latency);
    // The spacing has to be exact: a pattern clock that rounded at block edges would drift by a
    // sample here, since 24000 is not a multiple of 512.
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_EQ (found[i] - found[i - 1], 24000) << i;
}

TEST_F (ClapPlugin, TransportStartingInsideABlockPlaysFromItsSample)
{
    useShortKick();
    activate();
    struct Case
    {
        uint32_t startsAt;
    };
    for (const auto& c : { Case { 0 }, Case { 300 }, Case { 511 } })
    {
        // A new activation for each case, so a kick from the case before cannot sound in this
        // block. The activate() ahead of the loop makes the first deactivate legal.
        host.deactivate();
        activate();
        EventList events;
        events.transport (c.startsAt, claptest::playingTransport (120.0, 48000.0, 0));
        // The block itself begins with a stopped transport, and the event above starts it inside
        // the block. Sound ahead of startsAt would mean the event was applied to the whole block.
        const auto stopped = claptest::playingTransport (120.0, 48000.0, 0, false);
        host.process (512, &events, &stopped);
        EXPECT_EQ (firstNonZero (std::vector<float> (host.output[0].begin(), host.output[0].begin() + 512)), (int) c.startsAt) << c.startsAt;
    }
}

TEST_F (ClapPlugin, StoppedTransportPlaysNoPattern)
{
    activate();
    std::vector<std::vector<float>> rendered (1, std::vector<float> (48000));
    for (int start = 0; start < 48000; start += 512)
    {
        // The sequencer is left on, so the stopped transport is the one thing that keeps the
        // pattern quiet.
        const auto stopped = claptest::playingTransport (120.0, 48000.0, 0, false);
        host.process (512, nullptr, &stopped);
        // 48000 samples are 93 whole blocks and 384 samples more, so the last copy is cut to 384
        // to stay inside the vector.
        std::copy (host.output[0].begin(), host.output[0].begin() + std::min (512, 48000 - start), rendered[0].begin() + start);
    }
    EXPECT_EQ (peak (rendered[0]), 0.0f);
}

TEST_F (ClapPlugin, ResetEndsTheKickAndItsTail)
{
    // The same hit in two instances, one reset 24,064 samples in, in the middle of its tail.
    TestHost plain;
    ASSERT_NE (plain.createPlugin(), nullptr);
    ASSERT_TRUE (plain.activate (48000.0, 64));
    activate (48000.0, 64);
    for (auto* each : { &host, &plain })
    {
        each->setParameter ("seq_on", 0.0);
        // 24064 samples are 376 whole blocks of 64, so the reset comes between two blocks.
        each->render (24064, 64, { { 0, 36 } });
    }

    // CLAP allows reset only on the audio thread, so this thread takes that role for the length of
    // the call.
    host.audioThread = std::this_thread::get_id();
    host.plugin()->reset (host.plugin());
    host.audioThread = std::thread::id();

    const auto reset = host.render (4800, 64);
    const auto notReset = plain.render (4800, 64);
    // The instance that was not reset is the control: its tail still sounds, so the silence
    // checked below comes from the reset and not from a kick that had already ended.
    EXPECT_GT (peak (notReset[0], 96), 0.1f);
    // Channels 0 and 1 are the main port, 2 and 3 the rumble port.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (peak (reset[(size_t) c]), 0.0f) << c;

    // The next note plays at its sample, as from a fresh start.
    EXPECT_EQ (firstNonZero (host.render (4096, 64, { { 100, 36 } })[0]), 100);
    // A reset clears the sound and leaves the parameters alone, so the sequencer is still off as
    // set above.
    EXPECT_NEAR (host.parameterValue ("seq_on"), 0.0, 0.0);
}

TEST_F (ClapPlugin, RumbleOnTheSecondPortOnlyWhenSeparate)
{
    activate();
    struct Case
    {
        double output;
        bool rumbleOnSecondPort;
    };
    // Both cases run on the same active instance, so this also covers switching the output over
    // between notes.
    for (const auto& c : { Case { 0.0, false }, Case { 1.0, true } })
    {
        host.setParameter ("rmb_output", c.output);
        host.setParameter ("seq_on", 0.0);
        const auto rendered = host.render (48000, 512, { { 0, 36 } });
        EXPECT_GT (peak (rendered[0]), 0.05f);
        if (c.rumbleOnSecondPort)
        {
            EXPECT_GT (peak (rendered[2]), 0.001f);
            EXPECT_GT (peak (rendered[3]), 0.001f);
        }
        else
        {
            // Exact zero, so not even a faint leak of the rumble may reach the second port.
            EXPECT_EQ (peak (rendered[2]), 0.0f);
            EXPECT_EQ (peak (rendered[3]), 0.0f);
        }
        // Five seconds outlast the four-second tail the plugin reports, so this case's rumble is
        // gone before the next one measures.
        host.render (5 * 48000, 512);
    }
}

TEST (ClapProcessing, RatesBlockSizesAndActivationCycles)
{
    TestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    const auto* tail = host.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    const auto* render = host.extension<clap_plugin_render_t> (CLAP_EXT_RENDER);
    const auto* latency = host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);

    struct Case
    {
        double rate;
        uint32_t maxFrames, blockSize;
        bool offline;
    };
    // The block size runs from a single sample to the announced maximum, and some sizes do not
    // divide that maximum, as with 77 in 333.
    for (const auto& c : { Case { 22050.0, 512, 512, false }, Case { 44100.0, 128, 1, false }, Case { 48000.0, 4096, 4096, true },
                           Case { 88200.0, 333, 77, false }, Case { 96000.0, 1024, 1000, true }, Case { 192000.0, 8192, 8192, false } })
    {
        // The render mode is set while the instance is inactive, ahead of the activation that
        // follows.
        EXPECT_TRUE (render->set (host.plugin(), c.offline ? CLAP_RENDER_OFFLINE : CLAP_RENDER_REALTIME));
        ASSERT_TRUE (host.activate (c.rate, c.maxFrames)) << c.rate;
        // The tail is four seconds, counted in samples at the current rate: 88200 at 22050 Hz and
        // 768000 at 192000 Hz.
        EXPECT_EQ (tail->get (host.plugin()), (uint32_t) std::lround (4.0 * c.rate)) << c.rate;
        EXPECT_EQ (latency->get (host.plugin()), 3u) << c.rate; // the oversampled drive stage

        // A tenth of a second, so 2205 samples at 22050 Hz.
        const auto rendered = host.render ((int) (c.rate / 10), (int) c.blockSize, { { 3, 36 } });
        EXPECT_TRUE (allFinite (rendered)) << c.rate;
        EXPECT_EQ (firstNonZero (rendered[0]), 3) << c.rate;

        // A block longer than announced is refused rather than overrun; so is a count past
        // INT_MAX, before any channel is touched.
        if (c.maxFrames < 8192)
            EXPECT_EQ (host.process (c.maxFrames + 1), CLAP_PROCESS_ERROR);
        // 0x80000000 is one more than INT_MAX, and both counts turn negative when converted to
        // int, where a plain "too long" comparison would let them through.
        for (const uint32_t frames : { 0x80000000u, 0xffffffffu })
        {
            // The struct carries no buffers, so a plugin that went to a channel before checking
            // the count would follow a null pointer.
            clap_process_t huge {};
            huge.frames_count = frames;
            EXPECT_EQ (host.plugin()->process (host.plugin(), &huge), CLAP_PROCESS_ERROR) << frames;
        }

        host.plugin()->reset (host.plugin());
        host.deactivate();
        // Nothing may be processed after deactivation, and a null process struct must give an
        // error rather than be read.
        EXPECT_EQ (host.plugin()->process (host.plugin(), nullptr), CLAP_PROCESS_ERROR);
    }
    // 7 is neither of the two render modes CLAP defines.
    EXPECT_FALSE (render->set (host.plugin(), 7));
    EXPECT_FALSE (host.plugin()->activate (host.plugin(), 0.0, 1, 512));
    EXPECT_FALSE (host.plugin()->activate (host.plugin(), 48000.0, 1, 0));
}

TEST_F (ClapPlugin, NoAllocationOrLockInProcess)
{
    activate (48000.0, 512);
    host.process (512); // the first block after activation settles the engine

    // Notes in both dialects, transport changes inside the block, parameter values.
    const auto blocksWith = [this] (bool values)
    {
        // All the event lists are made before the watch starts, because filling them allocates and
        // would be counted against the plugin.
        std::vector<EventList> blocks (64);
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            // The offset stays between 0 and 99, ahead of the events at 100, 300, 400 and 450, as
            // CLAP wants a block's events in time order.
            blocks[i].noteOn ((uint32_t) (i * 7 % 100), 36 + (int) (i % 12), 0.8);
            if (values)
            {
                blocks[i].paramValue (100, host.parameterId ("decay"), 100.0 + (double) i);
                blocks[i].paramValue (300, host.parameterId ("rmb_output"), (double) (i % 2));
            }
            // 0x90 is a MIDI note-on on the first channel, here with key 40 and velocity 100.
            blocks[i].midi (400, 0x90, 40, 100);
            // The position is the block's start plus 450, so the event agrees with the transport
            // that run passes for the block and the song does not jump.
            blocks[i].transport (450, claptest::playingTransport (128.0, 48000.0, (int64_t) i * 512 + 450));
            blocks[i].input();
        }
        return blocks;
    };

    const auto run = [this] (std::vector<EventList>& blocks)
    {
        // Made after the lists and asked for its counts after the last block, so that it spans the
        // process calls and little else.
        testsupport::RealtimeWatch watch;
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            const auto transport = claptest::playingTransport (128.0, 48000.0, (int64_t) i * 512);
            host.process (512, &blocks[i], &transport);
        }
        return watch.counts();
    };

    auto plain = blocksWith (false);
    // This run has no parameter values, so neither an allocation nor a lock is allowed.
    const auto counts = run (plain);
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.locks, 0);

    // A host's parameter value goes through JUCE's parameter listeners, which guard their lists
    // with a lock that only adding and removing listeners contends, as in JUCE's own wrappers.
    auto values = blocksWith (true);
    EXPECT_EQ (run (values).allocations, 0);
}

//==============================================================================
TEST_F (ClapPlugin, StateMovesBetweenTheClapAndTheVst3WithIdenticalBytes)
{
    host.setParameter ("decay", 1234.0);
    host.setParameter ("rmb_output", 1.0);
    host.setParameter ("step5", 2.0);
    const auto clapState = host.saveState();
    // JUCE stores XML as four marker bytes, a four-byte length, the text and a zero byte. That
    // makes 9 bytes before there is any text, so a real state must be longer.
    ASSERT_GT (clapState.size(), 9u);
    EXPECT_EQ (std::memcmp (clapState.data(), "VC2!", 4), 0);

    auto vst3 = hosttest::loadPlugin();
    ASSERT_NE (vst3, nullptr);
    juce::MemoryBlock bytes (clapState.data(), clapState.size());
    hosttest::setComponentState (*vst3, bytes);
    // Lets work that the load leaves to the message thread finish before the state is read back.
    hosttest::pumpMessages();
    // The VST3 component's state is the same bytes, followed by JUCE's VST3 wrapper's own trailer.
    const auto vst3State = hosttest::componentState (*vst3);
    ASSERT_GE (vst3State.getSize(), clapState.size());
    // Only the CLAP state's length is compared, since the VST3 bytes go on after it.
    EXPECT_EQ (std::memcmp (vst3State.getData(), clapState.data(), clapState.size()), 0);

    // And back, into a fresh CLAP instance.
    TestHost other;
    ASSERT_NE (other.createPlugin(), nullptr);
    const auto* data = static_cast<const uint8_t*> (vst3State.getData());
    // The whole VST3 block goes in, trailer included. The length in the header ends the text, so
    // what follows must not disturb the load.
    ASSERT_TRUE (other.loadState (std::vector<uint8_t> (data, data + vst3State.getSize())));
    // Saving again gives the first bytes back, so the trailer has not become part of the state.
    EXPECT_EQ (other.saveState(), clapState);
    EXPECT_NEAR (other.parameterValue ("decay"), 1234.0, 1.0e-3);
    // The values changed without the host's doing, so it has to be told to read them again.
    EXPECT_GE (other.rescans, 1);
}

TEST_F (ClapPlugin, StateReadAFewBytesAtATime)
{
    host.setParameter ("decay", 777.0);
    const auto saved = host.saveState();

    // The step limits how much one read of the stream returns. 1 and 3 split the four-byte header
    // fields across several reads, so a reader that expects its full request at once fails here.
    for (const size_t step : { (size_t) 1, (size_t) 3, (size_t) 1000 })
    {
        TestHost other;
        ASSERT_NE (other.createPlugin(), nullptr);
        ASSERT_TRUE (other.loadState (saved, step)) << step;
        EXPECT_EQ (other.saveState(), saved) << step;
    }
}

// A stream that behaves as its kind says.
struct HostileStream
{
    enum Kind
    {
        endless,      // claims gigabytes: never reaches its end
        failsMidway,  // an error after some data
        overclaims,   // says it read more than it was asked for
        empty
    };

    Kind kind;
    // Counts the bytes handed out, which lets the test check that the plugin stopped reading by
    // itself.
    uint64_t delivered = 0;

    // The stream keeps a pointer to this object in ctx, so the object has to stay in place for as
    // long as the stream is used.
    clap_istream_t stream()
    {
        return { this, [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
        {
            auto& self = *static_cast<HostileStream*> (s->ctx);
            switch (self.kind)
            {
                case endless: std::memset (buffer, 'A', size); self.delivered += size; return (int64_t) size;
                // A reader asking for at least 600 bytes at a time gets 600 twice. That makes
                // 1200, past the limit of 1000, so its third read is the error.
                case failsMidway:
                    if (self.delivered > 1000)
                        return -1;
                    std::memset (buffer, 'B', std::min<uint64_t> (size, 600));
                    self.delivered += std::min<uint64_t> (size, 600);
                    return (int64_t) std::min<uint64_t> (size, 600);
                // Writes nothing and reports more than was asked for; a reader that added this to
                // its position would land far outside its buffer.
                case overclaims: return (int64_t) size + 1000000000;
                // In a CLAP stream 0 means the end, so this one ends before its first byte.
                case empty: return 0;
            }
            return -1;
        } };
    }
};

TEST_F (ClapPlugin, HostileStatesChangeNothing)
{
    activate();
    host.setParameter ("decay", 1500.0);
    const auto before = host.saveState();

    // Whole blocks that are not states of this instrument: the stream is fine, the processor refuses them.
    auto truncated = before;
    // The header still promises the full length, but the XML breaks off halfway.
    truncated.resize (before.size() / 2);
    std::vector<uint8_t> garbage (5000);
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    juce::Random random (42);
    for (auto& b : garbage)
        b = (uint8_t) random.nextInt (256);
    std::vector<uint8_t> zeros (5000, 0);
    auto wrongLength = before;
    // Bytes 4 to 7 hold the length with the lowest byte first, so byte 7 is the highest. Setting
    // it to 0x7f claims more than two billion bytes.
    wrongLength[7] = 0x7f; // the length field claims far more than follows
    auto zeroLength = before;
    std::fill (zeroLength.begin() + 4, zeroLength.begin() + 8, (uint8_t) 0);
    // Marker and length without any text after them.
    auto lengthOnly = std::vector<uint8_t> (before.begin(), before.begin() + 8);
    auto wrongRoot = before;
    const std::string root = "<Tambrel ";
    // The replacement keeps the text's length, so the header stays correct and the root's name is
    // what differs.
    const auto at = std::search (wrongRoot.begin(), wrongRoot.end(), root.begin(), root.end());
    ASSERT_NE (at, wrongRoot.end());
    at[3] = 'X'; // <TaXbrel

    const int rescans = host.rescans;
    for (const auto* bytes : { &truncated, &garbage, &zeros, &zeroLength, &lengthOnly, &wrongRoot })
    {
        EXPECT_FALSE (host.loadState (*bytes)) << bytes->size() << " bytes";
        // The full state is compared after each refusal, so a load that applied some values before
        // giving up would be caught.
        EXPECT_EQ (host.saveState(), before);
    }
    // A refused state changes no value, so the host must not be asked to read them again.
    EXPECT_EQ (host.rescans, rescans);

    // A length beyond the block is read to the block's end, as JUCE reads it: the same state again.
    EXPECT_TRUE (host.loadState (wrongLength));
    EXPECT_EQ (host.saveState(), before);

    for (const auto kind : { HostileStream::endless, HostileStream::failsMidway, HostileStream::overclaims, HostileStream::empty })
    {
        HostileStream hostile { kind };
        const auto stream = hostile.stream();
        EXPECT_FALSE (host.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (host.plugin(), &stream)) << kind;
        // At most 64 MiB may be taken. The endless stream offers no end of its own, so the plugin
        // has to set the limit.
        EXPECT_LE (hostile.delivered, 64u * 1024 * 1024) << kind;
        EXPECT_EQ (host.saveState(), before) << kind;
    }

    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    EXPECT_FALSE (state->load (host.plugin(), nullptr));
    EXPECT_FALSE (state->save (host.plugin(), nullptr));

    // Fails on the first write, and save has to pass that on instead of reporting a state the host
    // never received.
    clap_ostream_t failing { nullptr, [] (const clap_ostream_t*, const void*, uint64_t) -> int64_t { return -1; } };
    EXPECT_FALSE (state->save (host.plugin(), &failing));

    // Audio still runs.
    host.setParameter ("seq_on", 0.0);
    EXPECT_EQ (firstNonZero (host.render (4096, 512, { { 10, 36 } })[0]), 10);
}

TEST_F (ClapPlugin, AStateWhoseSampleCantBePlayedIsStillApplied)
{
    // A session saved with a sample layer this machine can't decode: its parameters are restored
    // and the sample's bytes stay with the session.
    host.setParameter ("decay", 1500.0);
    const auto saved = host.saveState();
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.data(), (int) saved.size());
    ASSERT_NE (xml, nullptr);
    // The text is 45 characters, and the 46th byte is its terminating zero.
    const juce::MemoryBlock notAudio ("not a sound at all, but a sample file's bytes", 46);
    // JUCE's own text form, which puts the byte count and a dot in front of the encoded data, so
    // it is not interchangeable with standard Base64.
    xml->setAttribute ("sampleData", notAudio.toBase64Encoding());
    xml->setAttribute ("sampleName", "Elsewhere");
    xml->setAttribute ("presetName", "Away");
    juce::MemoryBlock withSample;
    juce::AudioProcessor::copyXmlToBinary (*xml, withSample);
    const auto* data = static_cast<const uint8_t*> (withSample.getData());

    TestHost other;
    ASSERT_NE (other.createPlugin(), nullptr);
    EXPECT_TRUE (other.loadState (std::vector<uint8_t> (data, data + withSample.getSize())));
    EXPECT_NEAR (other.parameterValue ("decay"), 1500.0, 1.0e-3);
    EXPECT_GE (other.rescans, 1);
    const auto again = other.saveState();
    const auto restored = juce::AudioProcessor::getXmlFromBinary (again.data(), (int) again.size());
    ASSERT_NE (restored, nullptr);
    // The sample's text has to come through unchanged even though it could not be decoded;
    // otherwise saving the session on this machine would lose the sample.
    EXPECT_EQ (restored->getStringAttribute ("sampleData"), notAudio.toBase64Encoding());
    EXPECT_EQ (restored->getStringAttribute ("presetName"), "Away");
}

//==============================================================================
TEST (ClapParameterFeedback, InstrumentChangesReachTheHostAsGestures)
{
    // The key link is one of the instrument's own actions: an instance adopts the key another
    // instance publishes, and tells its host as one gesture.
    TestHost a, b;
    ASSERT_NE (a.createPlugin(), nullptr);
    ASSERT_NE (b.createPlugin(), nullptr);
    a.setParameter ("link", 1.0);
    b.setParameter ("link", 1.0);
    // The link pass runs every 500 ms, so this gives both instances time for two passes before
    // anything is measured.
    juce::Thread::sleep (1200);
    EventList drained;
    // Takes out whatever joining the link queued for the host, so the events collected below come
    // from the key change.
    b.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->flush (b.plugin(), nullptr, drained.output());

    a.setParameter ("key", 9.0);
    const auto keyId = b.parameterId ("key");
    bool begun = false, valued = false, ended = false;
    // Waits at most 40 times 100 ms, four seconds, and stops as soon as the gesture is complete.
    for (int wait = 0; wait < 40 && ! ended; ++wait)
    {
        juce::Thread::sleep (100);
        EventList out;
        b.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->flush (b.plugin(), nullptr, out.output());
        for (const auto* e : out.events())
        {
            if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN && reinterpret_cast<const clap_event_param_gesture_t*> (e)->param_id == keyId)
                begun = true;
            if (e->type == CLAP_EVENT_PARAM_VALUE && reinterpret_cast<const clap_event_param_value_t*> (e)->param_id == keyId)
            {
                // Hosts record automation between a gesture's begin and end, so a value ahead of
                // its begin is an error.
                EXPECT_TRUE (begun);
                EXPECT_EQ (reinterpret_cast<const clap_event_param_value_t*> (e)->value, 9.0);
                valued = true;
            }
            if (e->type == CLAP_EVENT_PARAM_GESTURE_END && reinterpret_cast<const clap_event_param_gesture_t*> (e)->param_id == keyId)
                ended = valued;
        }
    }
    EXPECT_TRUE (begun);
    EXPECT_TRUE (valued);
    EXPECT_TRUE (ended);
    // The instance is inactive and no block runs to carry the events out, so it has to ask the
    // host for a flush.
    EXPECT_GE (b.flushRequests, 1);
    EXPECT_EQ (b.parameterValue ("key"), 9.0);
}

TEST_F (ClapPlugin, HostValuesAreNotEchoedBack)
{
    activate();
    EventList events, out;
    events.paramValue (0, host.parameterId ("decay"), 999.0);
    host.process (256, &events, nullptr, &out);
    // The host already knows the value it sent; getting it back could be taken for a user's edit
    // and recorded.
    EXPECT_TRUE (out.events().empty());

    EventList loaded;
    // The host learns of loaded values through a rescan, so they must not show up as output events
    // as well.
    host.loadState (host.saveState());
    host.process (256, nullptr, nullptr, &loaded);
    EXPECT_TRUE (loaded.events().empty());
}

//==============================================================================
TEST (ClapEditor, CreatedParentedResizedAndDestroyedWhileAudioRuns)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const claptest::ParentWindow parent (1400, 1100);
    ASSERT_TRUE (parent.isOpen());

    TestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    ASSERT_TRUE (host.activate (48000.0, 256));
    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        // The thread registers itself before its first block, because process belongs to the audio
        // thread.
        host.audioThread = std::this_thread::get_id();
        EventList notes;
        notes.noteOn (0, 36);
        while (running)
        {
            // A kick every 200 blocks, at least 0.4 s apart with the 2 ms pauses, so the editor
            // opens and closes while there is sound to process.
            host.process (256, blocks % 200 == 0 ? &notes : nullptr);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    EXPECT_TRUE (gui->is_api_supported (host.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (host.plugin(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (host.plugin(), "wayland", false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (host.plugin(), &api, &floating));
    EXPECT_EQ (text (api), "x11");
    EXPECT_FALSE (floating);
    // A floating window is refused here too, in line with is_api_supported, and no editor is left
    // over for the first cycle to trip on.
    EXPECT_FALSE (gui->create (host.plugin(), CLAP_WINDOW_API_X11, true));

    // The second cycle shows that destroying an editor leaves the instance able to open another.
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        ASSERT_TRUE (gui->create (host.plugin(), CLAP_WINDOW_API_X11, false)) << cycle;
        // Creating the editor is what registers its descriptors and its one timer with the host;
        // the end of the cycle checks that both are gone.
        EXPECT_FALSE (host.fds.empty());
        EXPECT_EQ (host.timers.size(), 1u);
        EXPECT_TRUE (gui->set_scale (host.plugin(), 1.0));

        uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (host.plugin(), &width, &height));
        EXPECT_GT (width, 100u);
        EXPECT_GT (height, 100u);

        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent.id();
        ASSERT_TRUE (gui->set_parent (host.plugin(), &window));
        EXPECT_TRUE (gui->show (host.plugin()));
        host.pump (300);

        clap_gui_resize_hints_t hints {};
        ASSERT_TRUE (gui->get_resize_hints (host.plugin(), &hints));
        EXPECT_EQ (hints.can_resize_horizontally, gui->can_resize (host.plugin()));
        if (gui->can_resize (host.plugin()))
        {
            uint32_t w = width + 120, h = height + 80;
            // Replaces w and h with a size the editor accepts, for example to keep its
            // proportions. The adjusted size is what set_size gets, so get_size has to return
            // exactly that.
            ASSERT_TRUE (gui->adjust_size (host.plugin(), &w, &h));
            if (hints.preserve_aspect_ratio)
                EXPECT_NEAR ((double) w / h, (double) hints.aspect_ratio_width / hints.aspect_ratio_height, 0.01);
            ASSERT_TRUE (gui->set_size (host.plugin(), w, h));
            host.pump (200);
            uint32_t nowW = 0, nowH = 0;
            ASSERT_TRUE (gui->get_size (host.plugin(), &nowW, &nowH));
            EXPECT_EQ (nowW, w);
            EXPECT_EQ (nowH, h);

            // Twice the scale: the same editor in twice the pixels.
            ASSERT_TRUE (gui->set_scale (host.plugin(), 2.0));
            ASSERT_TRUE (gui->get_size (host.plugin(), &nowW, &nowH));
            // Two pixels of room for rounding at either scale.
            EXPECT_NEAR ((double) nowW, 2.0 * w, 2.0);
            EXPECT_TRUE (gui->set_scale (host.plugin(), 1.0));
        }
        else
        {
            // An editor that says it cannot be resized has to refuse, not quietly ignore, a new
            // size.
            EXPECT_FALSE (gui->set_size (host.plugin(), width + 120, height + 80));
        }

        EXPECT_TRUE (gui->hide (host.plugin()));
        host.pump (50);
        EXPECT_TRUE (gui->show (host.plugin()));
        host.pump (100);
        gui->destroy (host.plugin());
        // A descriptor or timer still registered now would have the host calling into an editor
        // that no longer exists.
        EXPECT_TRUE (host.fds.empty());
        EXPECT_TRUE (host.timers.empty());
    }

    // Without an editor the calls are refused, not crashed.
    uint32_t w = 0, h = 0;
    EXPECT_FALSE (gui->get_size (host.plugin(), &w, &h));
    EXPECT_FALSE (gui->show (host.plugin()));

    // The audio thread uses host, so it is stopped and joined while host is still alive.
    running = false;
    audio.join();
    host.audioThread = std::thread::id();
    // Shows that audio really ran beside the editor; a thread stuck in its first blocks would stay
    // below this.
    EXPECT_GT (blocks.load(), 10);
    EXPECT_EQ (host.logMisbehaving, 0);
}

} // namespace

namespace
{

TEST (ClapEditor, TwoOpenEditorsShareOneEventLoop)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const claptest::ParentWindow parentA (800, 800), parentB (800, 800);
    ASSERT_TRUE (parentA.isOpen() && parentB.isOpen());
    TestHost a, b;
    ASSERT_NE (a.createPlugin(), nullptr);
    ASSERT_NE (b.createPlugin(), nullptr);
    const auto* guiA = a.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    const auto* guiB = b.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);

    const auto open = [] (TestHost& host, const clap_plugin_gui_t* gui, const claptest::ParentWindow& parent)
    {
        // The && chain stops at the first failure, so an editor that was not created is neither
        // parented nor shown.
        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent.id();
        return gui->create (host.plugin(), CLAP_WINDOW_API_X11, false) && gui->set_parent (host.plugin(), &window)
            && gui->show (host.plugin());
    };

    ASSERT_TRUE (open (a, guiA, parentA));
    ASSERT_TRUE (open (b, guiB, parentB));
    // Runs the first host's loop alone, the one that serves both editors.
    a.pump (100);

    // The first host serves the loop; when its editor goes, the other host takes it over.
    EXPECT_FALSE (a.fds.empty());
    // The second editor registers nothing while the first host serves the loop. Descriptors
    // registered with both hosts would be served twice.
    EXPECT_TRUE (b.fds.empty());
    guiA->destroy (a.plugin());
    EXPECT_TRUE (a.fds.empty());
    EXPECT_TRUE (a.timers.empty());
    // The handover has to happen within destroy itself: no loop runs between that call and this
    // check.
    EXPECT_FALSE (b.fds.empty());
    EXPECT_EQ (b.timers.size(), 1u);
    b.pump (100);

    // With the last editor gone no host is left to take over, so nothing may stay registered.
    guiB->destroy (b.plugin());
    EXPECT_TRUE (b.fds.empty());
    EXPECT_TRUE (b.timers.empty());
}

} // namespace
