/*
 * Draws a random kick as a list of parameter ids and values and applies it to the processor.
 * makeSurpriseKick() gets the locked section ids from its caller, which can collect them with
 * lockedSections(), passes them to randomChanges() and hands the resulting list to the processor.
 * No state is kept here: the random series belongs to the caller's generator and moves on with
 * each call.
 */
#include "editor/SurpriseGenerator.h"

#include "processor/TambrelProcessor.h"

namespace tb
{

std::vector<ParamValue> randomChanges (juce::Random& random, const juce::StringArray& locked)
{
    std::vector<ParamValue> result;

    const auto addUnlessLocked = [&] (const char* section, const char* id, float value)
    {
        // The value argument was already drawn when this test runs, so a locked section uses up
        // its random numbers and only the result is dropped.
        if (! locked.contains (section))
            result.push_back ({ id, value });
    };
    // The second argument is the width of the range, not its upper end: spread (14, 34) gives 14
    // up to 48, and spread (-9, 9) gives -9 up to 0.
    const auto spread = [&random] (float lo, float span) { return lo + span * random.nextFloat(); };

    const float waveDraw = random.nextFloat();
    // Wave 0 is favoured: 60% directly, plus a fifth of the remaining 40%, so 68% in total. The
    // second draw happens only when waveDraw is 0.6 or more.
    addUnlessLocked ("body", "body_wave", waveDraw < 0.6f ? 0.0f : (float) random.nextInt (5));
    addUnlessLocked ("body", "pitch_amt", spread (14.0f, 34.0f));
    addUnlessLocked ("body", "pitch_time", spread (25.0f, 85.0f));
    addUnlessLocked ("body", "pitch_bend", spread (0.0f, 0.7f));
    addUnlessLocked ("body", "attack", 0.0f);
    addUnlessLocked ("body", "hold", spread (0.0f, 60.0f));
    addUnlessLocked ("body", "decay", spread (180.0f, 720.0f));
    addUnlessLocked ("body", "decay_curve", spread (0.2f, 0.6f));
    addUnlessLocked ("body", "phase", spread (0.0f, 90.0f));

    addUnlessLocked ("sub", "sub_level", spread (0.25f, 0.45f));
    addUnlessLocked ("sub", "sub_decay", spread (250.0f, 1250.0f));
    addUnlessLocked ("sub", "sub_fade", spread (0.0f, 40.0f));

    addUnlessLocked ("click", "click_type", (float) random.nextInt (6));
    addUnlessLocked ("click", "click_level", spread (0.1f, 0.45f));
    addUnlessLocked ("click", "click_tone", spread (1200.0f, 5800.0f));
    addUnlessLocked ("click", "click_decay", spread (4.0f, 36.0f));

    addUnlessLocked ("drive", "drive_type", (float) random.nextInt (7));
    addUnlessLocked ("drive", "drive_amt", spread (0.05f, 0.7f));
    addUnlessLocked ("drive", "drive_tone", spread (3000.0f, 11000.0f));
    addUnlessLocked ("drive", "drive_mix", spread (0.6f, 0.4f));

    addUnlessLocked ("shape", "punch", spread (-0.1f, 0.8f));
    addUnlessLocked ("shape", "eq_mid_freq", spread (250.0f, 450.0f));
    addUnlessLocked ("shape", "eq_mid", spread (-9.0f, 9.0f));
    addUnlessLocked ("shape", "eq_high", spread (-3.0f, 6.0f));

    addUnlessLocked ("rumble", "rmb_on", random.nextFloat() < 0.8f ? 1.0f : 0.0f);
    addUnlessLocked ("rumble", "rmb_level", spread (0.3f, 0.45f));
    addUnlessLocked ("rumble", "rmb_decay", spread (0.4f, 0.55f));
    addUnlessLocked ("rumble", "rmb_delay", (float) random.nextInt (6));
    addUnlessLocked ("rumble", "rmb_feedback", spread (0.2f, 0.5f));
    addUnlessLocked ("rumble", "rmb_drive", spread (0.2f, 0.7f));
    addUnlessLocked ("rumble", "rmb_lp", spread (120.0f, 230.0f));
    addUnlessLocked ("rumble", "rmb_duck", spread (0.7f, 0.3f));
    addUnlessLocked ("rumble", "rmb_release", spread (120.0f, 260.0f));

    return result;
}

juce::StringArray lockedSections (const std::map<juce::String, std::unique_ptr<juce::TextButton>>& lockButtons)
{
    juce::StringArray locked;
    // The map is sorted by id, so the status message names the locks alphabetically (body, click,
    // drive), not in panel order.
    for (const auto& [id, button] : lockButtons)
        if (button != nullptr && button->getToggleState())
            locked.add (id);
    return locked;
}

juce::String makeSurpriseKick (TambrelProcessor& processor, juce::Random& random, const juce::StringArray& locked)
{
    processor.applyValues (randomChanges (random, locked), false);
    processor.setPresetName ("Surprise");

    if (locked.isEmpty())
        return "A brand-new kick. Not quite? Press again, or UNDO.";
    return "A new kick (kept locked: " + locked.joinIntoString (", ") + ").";
}

} // namespace tb
