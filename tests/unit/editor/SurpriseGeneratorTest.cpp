/*
 * Checks the random kick generator against a table of ranges, then the action that applies its
 * values to a processor. Reproducible seeds carry most of the proof: a second juce::Random with
 * the same seed replays the draws, so expected values are computed rather than stored. Locked
 * sections are drawn and then dropped, which keeps the remaining values the same whatever is
 * locked.
 */
#include "editor/SurpriseGenerator.h"
#include "processor/TambrelProcessor.h"
#include "support/SoundValues.h"

#include <gtest/gtest.h>

namespace
{

// Alphabetical, which is also the order in which the status text for a fully locked kick names
// them.
const juce::StringArray allSections { "body", "click", "drive", "rumble", "shape", "sub" };

// The draw order, with the range each value must come from.
struct Row
{
    const char* id;
    // Both ends are allowed, and equal ends pin the value, as for attack, which is always 0.
    float lo, hi;
};

// Results are compared with this table by index and by count, so a parameter added to, removed
// from or moved within the generator needs the same change here.
const std::vector<Row> rows {
    { "body_wave", 0, 4 }, { "pitch_amt", 14, 48 }, { "pitch_time", 25, 110 }, { "pitch_bend", 0, 0.7f },
    { "attack", 0, 0 }, { "hold", 0, 60 }, { "decay", 180, 900 }, { "decay_curve", 0.2f, 0.8f }, { "phase", 0, 90 },
    { "sub_level", 0.25f, 0.7f }, { "sub_decay", 250, 1500 }, { "sub_fade", 0, 40 },
    { "click_type", 0, 5 }, { "click_level", 0.1f, 0.55f }, { "click_tone", 1200, 7000 }, { "click_decay", 4, 40 },
    { "drive_type", 0, 6 }, { "drive_amt", 0.05f, 0.75f }, { "drive_tone", 3000, 14000 }, { "drive_mix", 0.6f, 1 },
    { "punch", -0.1f, 0.7f }, { "eq_mid_freq", 250, 700 }, { "eq_mid", -9, 0 }, { "eq_high", -3, 3 },
    { "rmb_on", 0, 1 }, { "rmb_level", 0.3f, 0.75f }, { "rmb_decay", 0.4f, 0.95f }, { "rmb_delay", 0, 5 },
    { "rmb_feedback", 0.2f, 0.7f }, { "rmb_drive", 0.2f, 0.9f }, { "rmb_lp", 120, 350 }, { "rmb_duck", 0.7f, 1 },
    { "rmb_release", 120, 380 },
};

// Each lock id is the group of the parameters it keeps.
std::vector<tb::ParamValue> withoutSections (const std::vector<tb::ParamValue>& values, const juce::StringArray& locked)
{
    // Keeps the order of the input, because expectSame compares by position. Each id must have a
    // spec, as the lookup is dereferenced directly. Locking "body", for example, drops decay.
    std::vector<tb::ParamValue> kept;
    for (const auto& v : values)
        if (! locked.contains (tb::findParamSpec (v.id)->group))
            kept.push_back (v);
    return kept;
}

void expectSame (const std::vector<tb::ParamValue>& a, const std::vector<tb::ParamValue>& b, const juce::String& what)
{
    // A size mismatch leaves this helper before b is indexed past its end, but the calling test
    // carries on.
    ASSERT_EQ (a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].id, b[i].id) << what;
        // Exact float equality is intended: both lists come from the same seed and the same
        // arithmetic.
        EXPECT_EQ (a[i].value, b[i].value) << what << " " << a[i].id;
    }
}

TEST (SurpriseGenerator, UnlockedResultFollowsTheDrawOrder)
{
    for (const juce::int64 seed : { 1, 42, 20260101, 987654321 })
    {
        juce::Random random (seed);
        const auto values = tb::randomChanges (random, {});
        ASSERT_EQ (values.size(), rows.size()) << seed;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (values[i].id, rows[i].id) << seed;
            EXPECT_GE (values[i].value, rows[i].lo) << rows[i].id;
            EXPECT_LE (values[i].value, rows[i].hi) << rows[i].id;
        }

        // The first continuous value comes from the first or second draw, as body_wave needed one or two.
        juce::Random twin (seed);
        // Replays the body_wave choice: below 0.6 one draw settles it, otherwise a second picks
        // one of five waves. Skipping that second draw here would put the twin one step behind.
        const float first = twin.nextFloat();
        if (first >= 0.6f)
            twin.nextInt (5);
        // Maps a draw from 0 up to 1 onto pitch_amt's 14 to 48; 0.5 would give 31.
        EXPECT_EQ (values[1].value, 14.0f + 34.0f * twin.nextFloat()) << seed;
    }
}

TEST (SurpriseGenerator, LocksFilterSectionsWithoutChangingTheSeries)
{
    const std::vector<juce::StringArray> lockSets {
        { "body" }, { "sub" }, { "click" }, { "drive" }, { "shape" }, { "rumble" }, { "rumble", "body" },
        { "click", "shape", "sub" }, allSections,
    };

    for (const juce::int64 seed : { 7, 1234567 })
    {
        juce::Random reference (seed);
        const auto unlocked = tb::randomChanges (reference, {});
        // The next number shows how far the series has advanced, so it reveals whether a locked
        // run used as many draws as an unlocked one, even when every section is locked and no
        // values return.
        const int nextAfterUnlocked = reference.nextInt (1000000);

        for (const auto& locked : lockSets)
        {
            juce::Random random (seed);
            const auto values = tb::randomChanges (random, locked);
            expectSame (values, withoutSections (unlocked, locked), locked.joinIntoString ("+"));
            EXPECT_EQ (random.nextInt (1000000), nextAfterUnlocked) << locked.joinIntoString ("+");
        }
    }
}

TEST (SurpriseGenerator, ValuesAlwaysLegal)
{
    // One generator runs through all the presses, so each press continues the series, and the
    // fixed seed makes the counts repeatable.
    juce::Random random (99);
    int sineBodies = 0, rumbleOn = 0;
    constexpr int presses = 3000;

    for (int press = 0; press < presses; ++press)
    {
        for (const auto& v : tb::randomChanges (random, {}))
        {
            ASSERT_TRUE (testsupport::isLegalSoundValue (v)) << "press " << press;
            sineBodies += v.id == "body_wave" && v.value == 0.0f ? 1 : 0;
            rumbleOn += v.id == "rmb_on" && v.value == 1.0f ? 1 : 0;
        }
    }

    // Sine in 60 % of presses plus a fifth of the rest; rumble on in 80 %.
    EXPECT_NEAR (sineBodies / (double) presses, 0.68, 0.04);
    // With 3000 presses the standard deviation is below 0.01 for both shares, so 0.04 leaves more
    // than four deviations on either side.
    EXPECT_NEAR (rumbleOn / (double) presses, 0.8, 0.04);
}

TEST (SurpriseAction, AppliesNamesAndReports)
{
    tb::TambrelProcessor processor;
    // A decay of 3000 lies outside the drawn range of 180 to 900, so it can only survive through
    // the lock, and an unlocked press is bound to replace it.
    processor.applyValues ({ { "body_level", 0.4f }, { "eq_low", 5 }, { "decay", 3000 } }, false);
    const auto plain = [&processor] (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); };

    juce::Random random (5);
    EXPECT_EQ (tb::makeSurpriseKick (processor, random, { "body", "rumble" }), "A new kick (kept locked: body, rumble).");
    EXPECT_EQ (processor.getPresetName(), "Surprise");
    EXPECT_FLOAT_EQ (plain ("decay"), 3000.0f);  // locked
    EXPECT_FLOAT_EQ (plain ("body_level"), 0.4f); // never drawn
    EXPECT_FLOAT_EQ (plain ("eq_low"), 5.0f);

    // Starts again from the first press's seed to recompute what it applied; random itself has
    // already moved on.
    juce::Random twin (5);
    for (const auto& v : tb::randomChanges (twin, { "body", "rumble" }))
        EXPECT_NEAR (plain (v.id.toRawUTF8()), v.value, 1.0e-3f * std::max (1.0f, std::abs (v.value))) << v.id;

    EXPECT_EQ (tb::makeSurpriseKick (processor, random, {}), "A brand-new kick. Not quite? Press again, or UNDO.");
    EXPECT_NE (plain ("decay"), 3000.0f);
}

TEST (SurpriseAction, AllLocksChangeOnlyTheName)
{
    tb::TambrelProcessor processor;
    const auto before = testsupport::allPlainValues (processor.parameters);
    juce::Random random (11);

    EXPECT_EQ (tb::makeSurpriseKick (processor, random, allSections),
               "A new kick (kept locked: body, click, drive, rumble, shape, sub).");
    // Compares the complete set of plain values, so a change to any parameter would show, drawn or
    // not.
    EXPECT_EQ (testsupport::allPlainValues (processor.parameters), before);
    EXPECT_EQ (processor.getPresetName(), "Surprise");
}

TEST (SurpriseAction, LockedListInMapOrder)
{
    std::map<juce::String, std::unique_ptr<juce::TextButton>> buttons;
    // Inserted in reverse on purpose: std::map sorts by key, so neither this order nor the order
    // of toggling below may affect the result.
    for (const auto& id : { "sub", "shape", "rumble", "drive", "click", "body" })
        buttons[id] = std::make_unique<juce::TextButton> ("LOCK");

    EXPECT_TRUE (tb::lockedSections (buttons).isEmpty());
    buttons["sub"]->setToggleState (true, juce::dontSendNotification);
    buttons["body"]->setToggleState (true, juce::dontSendNotification);
    buttons["rumble"]->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (tb::lockedSections (buttons), juce::StringArray ("body", "rumble", "sub"));
}

} // namespace
