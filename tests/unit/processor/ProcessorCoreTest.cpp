/*
 * Checks what the processor tells a host and how its parameters are written. The host side covers
 * names, counts, bus layouts, latency and the bypass. The writing side goes through programs,
 * value lists and step patterns, three ways into the same parameters that differ in what they may
 * touch: programs and resets move only the sound parameters, and patterns only the steps and their
 * length. Results are read back through plainValue in the parameters' own units. One test has a
 * second thread read the preset name while it is being changed.
 */
#include "processor/TambrelProcessor.h"
#include "support/BareProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using Set = juce::AudioChannelSet;

float plainValue (tb::TambrelProcessor& processor, const juce::String& id)
{
    // Reads the parameter in its own units, so a decay of 900 comes back as 900 and not as a share
    // of its range. The id must exist, or there is no pointer to read from.
    return processor.parameters.getRawParameterValue (id)->load();
}

TEST (ProcessorCore, FreshInstanceReportsItself)
{
    tb::TambrelProcessor processor;
    EXPECT_EQ (processor.getName(), "Quibel Grollan");
    EXPECT_EQ (processor.getNumPrograms(), 40);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getTailLengthSeconds(), 4.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getPresetName(), "Init Kick");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    // This 75 is the same count that the history's snapshot and the saved state are tested
    // against, so a new parameter changes all three.
    EXPECT_EQ (processor.getParameters().size(), 75);
}

// The host's bypass: the processor's own, outside its 75 parameters (and so outside the history),
// and left alone by programs and value lists.
TEST (ProcessorCore, BypassIsOutsideTheParameters)
{
    tb::TambrelProcessor processor;
    auto* bypass = processor.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass->getValue(), 0.0f);
    // The host gets the bypass through getBypassParameter alone. In the list it would raise the
    // count to 76 and be caught by whatever walks all the parameters.
    EXPECT_FALSE (processor.getParameters().contains (bypass));
    EXPECT_EQ (processor.history.snapshot().size(), 75u);

    bypass->setValueNotifyingHost (1.0f);
    processor.setCurrentProgram (3);
    // The list names "bypass" outright and asks for a reset too. Neither may switch it off, so the
    // id has to be treated as unknown here.
    processor.applyValues ({ { "bypass", 0.0f } }, true);
    EXPECT_EQ (bypass->getValue(), 1.0f);
}

struct LayoutCase
{
    const char* what;
    std::vector<Set> outputs;
    bool accepted;
};

TEST (ProcessorCore, BusLayoutRule)
{
    // The rule behind the cases: the first bus must be stereo, the second may be absent, off or
    // stereo, and further buses are not looked at. Hence a mono third bus passes, while a mono
    // second fails whatever follows it.
    const std::vector<LayoutCase> cases {
        { "stereo main alone", { Set::stereo() }, true },
        { "stereo main, second off", { Set::stereo(), Set::disabled() }, true },
        { "stereo main, stereo second", { Set::stereo(), Set::stereo() }, true },
        { "stereo main, mono second", { Set::stereo(), Set::mono() }, false },
        { "mono main", { Set::mono() }, false },
        { "5.1 main", { Set::create5point1() }, false },
        { "no output bus", {}, false },
        { "third bus of any kind", { Set::stereo(), Set::stereo(), Set::mono() }, true },
        { "third bus does not rescue a mono second", { Set::stereo(), Set::mono(), Set::stereo() }, false },
    };

    tb::TambrelProcessor processor;
    for (const auto& c : cases)
    {
        // Built anew for each case, as the buses are appended. A case without outputs leaves the
        // list empty, which the check must handle without reading a first bus.
        juce::AudioProcessor::BusesLayout layout;
        for (const auto& set : c.outputs)
            layout.outputBuses.add (set);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST (ProcessorCore, RumbleBusActivity)
{
    tb::TambrelProcessor processor;
    EXPECT_FALSE (processor.isRumbleBusActive());

    auto layout = processor.getBusesLayout();
    // Index 1 is the second output bus, the rumble's own. It is in the layout even while it is
    // off, so it can be changed in place.
    layout.outputBuses.getReference (1) = Set::stereo();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    EXPECT_TRUE (processor.isRumbleBusActive());

    layout.outputBuses.getReference (1) = Set::disabled();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    EXPECT_FALSE (processor.isRumbleBusActive());
}

TEST (ProcessorCore, ProgramsMoveOnlySoundParameters)
{
    tb::TambrelProcessor processor;
    // Three settings a program must leave alone (key, seq_rate, step2) and two it must replace
    // (decay, rmb_on), each moved to a value that tells the outcomes apart.
    processor.applyValues ({ { "key", 2 }, { "seq_rate", 3 }, { "step2", 4 }, { "decay", 900 }, { "rmb_on", 0 } }, false);

    processor.setCurrentProgram (1); // Berghain Rumble
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_EQ (processor.getPresetName(), "Berghain Rumble");
    EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 380.0f);
    EXPECT_EQ (plainValue (processor, "rmb_on"), 1.0f);
    EXPECT_EQ (plainValue (processor, "key"), 2.0f);
    EXPECT_EQ (plainValue (processor, "seq_rate"), 3.0f);
    EXPECT_EQ (plainValue (processor, "step2"), 4.0f);

    processor.setCurrentProgram (13); // Spiral Rumble leaves no trace of the last one
    // These four have to be program 13's values whatever program 1 set before it, so the result of
    // a program does not depend on the one it follows.
    EXPECT_FLOAT_EQ (plainValue (processor, "pitch_amt"), 30.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "click_tone"), 3000.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "rmb_duck"), 0.85f);
    EXPECT_FLOAT_EQ (plainValue (processor, "rmb_feedback"), 0.7f);

    // The indices just outside 0 to 39. They must neither move the selection nor be clamped to the
    // nearest program, so program 13 and its name stay.
    for (int outside : { -1, 40 })
    {
        processor.setCurrentProgram (outside);
        EXPECT_EQ (processor.getCurrentProgram(), 13);
        EXPECT_EQ (processor.getPresetName(), "Spiral Rumble");
        EXPECT_EQ (processor.getProgramName (outside), "");
    }

    // Program 0 puts each sound parameter on its default, which makes it a full reset of the
    // sound, while the key keeps the 2 set at the start.
    processor.setCurrentProgram (0);
    for (const auto& entry : tb::parameterSpecs())
    {
        if (tb::isSoundParameter (entry))
        {
            EXPECT_FLOAT_EQ (plainValue (processor, entry.id), entry.defaultValue) << entry.id;
        }
    }
    EXPECT_EQ (plainValue (processor, "key"), 2.0f);
}

TEST (ProcessorCore, EveryProgramAppliesInsideItsRanges)
{
    tb::TambrelProcessor processor;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        processor.setCurrentProgram (i);
        EXPECT_EQ (processor.getProgramName (i), tb::factoryPresets()[(size_t) i].name);
        for (const auto& v : tb::factoryPresets()[(size_t) i].values)
        {
            const auto* entry = tb::findParamSpec (v.id);
            ASSERT_NE (entry, nullptr) << v.id;
            EXPECT_TRUE (tb::isSoundParameter (*entry)) << v.id;
            // A preset value outside its parameter's range would be limited when written and miss
            // the table's number by more than the tolerance. The tolerance itself allows for the
            // rounding on the way through the 0 to 1 form.
            EXPECT_NEAR (plainValue (processor, v.id), v.value, 1.0e-3f) << tb::factoryPresets()[(size_t) i].name << " " << v.id;
        }
    }
}

TEST (ParameterWrites, ApplyValuesWithAndWithoutReset)
{
    tb::TambrelProcessor processor;
    processor.applyValues ({ { "decay", 900 }, { "step3", 2 }, { "glide", 100 } }, false);

    // An empty list without a reset must change nothing. With a reset, the same list would put the
    // sound parameters on their defaults.
    processor.applyValues ({}, false);
    EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 900.0f);

    // Reset returns sound parameters only; a listed id is written once, with the listed value.
    processor.applyValues ({ { "drive_amt", 0.9f }, { "no_such_id", 1 }, { "body_level", 1.5f }, { "click_type", 2.4f } }, true);
    EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 450.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "drive_amt"), 0.9f);
    // 1.5 is limited to the top of the range, 1.0, and click_type's 2.4 goes to the nearest step,
    // 2. The unknown id between them is passed over without ending the list.
    EXPECT_FLOAT_EQ (plainValue (processor, "body_level"), 1.0f);
    EXPECT_EQ (plainValue (processor, "click_type"), 2.0f);
    // step3 and glide are not sound parameters, so the reset leaves them.
    EXPECT_EQ (plainValue (processor, "step3"), 2.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "glide"), 100.0f);

    // The same list again makes no gesture at all.
    testsupport::HostView counter (processor);
    // The list asks for 1.5 and 2.4 while the parameters hold 1.0 and 2. No change is seen only if
    // a value is made legal before it is compared, and if the reset skips the listed ids instead
    // of writing their defaults first.
    processor.applyValues ({ { "drive_amt", 0.9f }, { "body_level", 1.5f }, { "click_type", 2.4f } }, true);
    EXPECT_EQ (counter.begins, 0);
    EXPECT_EQ (counter.changes, 0);

    processor.applyValues ({ { "drive_amt", 0.5f }, { "drive_amt", 0.6f } }, false);
    // An id listed twice is written twice, in list order: 0.9 goes to 0.5 and then to 0.6, each
    // with its own gesture. The later entry wins.
    EXPECT_EQ (counter.begins, 2);
    EXPECT_FLOAT_EQ (plainValue (processor, "drive_amt"), 0.6f);
}

TEST (ParameterWrites, PatternPresets)
{
    // Joins the 16 step values into one text, one digit per step. That reads clearly only because
    // each value is a single digit.
    const auto stepsOf = [] (tb::TambrelProcessor& processor)
    {
        juce::String steps;
        for (int n = 1; n <= 16; ++n)
            steps << juce::String ((int) plainValue (processor, "step" + juce::String (n)));
        return steps;
    };

    struct Case
    {
        tb::PatternPreset preset;
        const char* expected;
    };
    // The characters map as x to 1, X to 2, g to 3, r to 4 and t to 5; a dot or an unknown
    // character gives 0. So "x.rt" ends the second pattern as 1045. Steps beyond the end of a
    // short text are 0 too.
    const std::vector<Case> cases {
        { { "Clear", "................" }, "0000000000000000" },
        { { "Hard techno roll", "X...x...X...x.rt" }, "2000100020001045" },
        { { "Ghosts", "x.g.x.g.x.g.x.g." }, "1030103010301030" },
        { { "unknown characters", "o..x?...x...x..." }, "0001000010001000" },
        { { "short text", "xx" }, "1100000000000000" },
    };

    tb::TambrelProcessor processor;
    processor.applyValues ({ { "seq_len", 5 }, { "seq_swing", 0.3f }, { "seq_rate", 2 }, { "seq_human", 0.4f }, { "seq_on", 0 } }, false);

    for (const auto& c : cases)
    {
        // The steps are not cleared between cases. "xx" comes after a pattern with steps 4, 9 and
        // 13 on, so it passes only if a short text also writes the steps it does not reach.
        processor.applyPattern (c.preset);
        EXPECT_EQ (stepsOf (processor), c.expected) << c.preset.name;
        // The length was 5 at the start: a pattern always opens all 16 steps, or its end would not
        // be heard. Swing, rate, human and on/off stay the player's own.
        EXPECT_EQ (plainValue (processor, "seq_len"), 16.0f);
    }
    EXPECT_FLOAT_EQ (plainValue (processor, "seq_swing"), 0.3f);
    EXPECT_EQ (plainValue (processor, "seq_rate"), 2.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "seq_human"), 0.4f);
    EXPECT_EQ (plainValue (processor, "seq_on"), 0.0f);

    const auto& table = tb::patternPresets();
    ASSERT_EQ (table.size(), 11u);
    for (const auto& preset : table)
        EXPECT_EQ (std::strlen (preset.steps), 16u) << preset.name;
}

TEST (ProcessorCore, PrepareReportsLatencyOnce)
{
    struct LatencyWatcher : juce::AudioProcessorListener
    {
        // Empty because JUCE's listener declares it pure virtual; only latency changes are of
        // interest here.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            latencyChanges += details.latencyChanged ? 1 : 0;
        }
        int latencyChanges = 0;
    } watcher;

    tb::TambrelProcessor processor;
    processor.addListener (&watcher);
    processor.prepareToPlay (48000.0, 256);
    // The first call's own count is not fixed, since it depends on whether the latency differs
    // from the one held before. What matters is that an identical second call adds none.
    const int afterFirst = watcher.latencyChanges;
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (watcher.latencyChanges, afterFirst);
    EXPECT_EQ (processor.getLatencySamples(), processor.engine.engineLatency());
    processor.removeListener (&watcher);
}

TEST (ProcessorCore, LinkIdsAreRandomTwelveHexDigits)
{
    tb::TambrelProcessor a, b;
    EXPECT_EQ (a.keyLink.id.length(), 12);
    EXPECT_TRUE (a.keyLink.id.containsOnly ("0123456789abcdef"));
    // Twelve hex digits are 48 bits, so two random ids meet by chance about once in 2.8 x 10^14
    // pairs.
    EXPECT_NE (a.keyLink.id, b.keyLink.id);
    EXPECT_EQ (a.keyLink.lastKey, 5);
    EXPECT_EQ (a.keyLink.lastScale, 0);
}

TEST (ProcessorCore, PresetNameIsNeverTorn)
{
    tb::TambrelProcessor processor;
    // The two names differ greatly in length, so a reader that caught a name half replaced would
    // be likely to see a text that is neither.
    const juce::String first ("A short name");
    const juce::String second ("A much longer preset name that needs another allocation to hold it");

    std::atomic<bool> done { false };
    std::atomic<int> bad { 0 };
    std::thread reader ([&]
    {
        while (! done.load())
        {
            const auto name = processor.getPresetName();
            // The fresh name counts as good, because the reader may get there before the first
            // write.
            if (name != first && name != second && name != "Init Kick")
                ++bad;
        }
    });

    // Many quick changes give the reader plenty of chances to meet one in progress. done is set
    // only after the last, so the reader runs throughout.
    for (int i = 0; i < 20000; ++i)
        processor.setPresetName (i % 2 == 0 ? first : second);
    done = true;
    reader.join();
    EXPECT_EQ (bad.load(), 0);
}

} // namespace
