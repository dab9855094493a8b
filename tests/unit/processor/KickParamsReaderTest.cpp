/*
 * Checks that the record handed to the engine mirrors the processor's parameters. Both ways of
 * reading are covered: a reader built once and kept, and a one-off function. Records are flattened
 * to a list of floats, so that whole records can be compared and a mismatch can be named by its
 * parameter.
 */
#include "processor/KickParamsReader.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>


namespace
{

// The record's fields, in order, as the plain values they came from.
std::vector<float> fieldsOf (const tb::KickParams& p)
{
    // The order must match kickParamIds(), as a failure is labelled with the id at the same index.
    // A field added to the record has to be added here too, or the size check against numFields
    // fails.
    return { (float) p.key, (float) p.octave, p.fine, (float) p.track, p.glide, (float) p.body_wave, p.body_level,
             p.pitch_amt, p.pitch_time, p.pitch_bend, p.attack, p.hold, p.decay, p.decay_curve, p.phase,
             p.sub_level, p.sub_decay, p.sub_fade, (float) p.click_type, p.click_level, p.click_tone, p.click_decay,
             p.smp_level, p.smp_pitch, p.smp_start, p.smp_decay, (float) p.drive_type, p.drive_amt, p.drive_tone,
             p.drive_mix, (float) p.drive_sub, p.punch, p.low_cut, p.eq_low, p.eq_mid_freq, p.eq_mid, p.eq_high,
             (float) p.rmb_on, p.rmb_level, p.rmb_decay, (float) p.rmb_delay, p.rmb_feedback, p.rmb_drive, p.rmb_lp,
             (float) p.rmb_tune, p.rmb_duck, p.rmb_release, (float) p.rmb_output, p.vel_sens, (float) p.clip,
             p.ceiling, p.out_gain };
}

TEST (KickParamsReader, DefaultsGiveTheDefaultRecord)
{
    tb::TambrelProcessor processor;
    const auto fields = fieldsOf (tb::readKickParams (processor.parameters));
    const auto expected = fieldsOf (tb::KickParams());
    ASSERT_EQ (fields.size(), (size_t) tb::KickParams::numFields);
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_FLOAT_EQ (fields[i], expected[i]) << tb::kickParamIds()[i];
}

TEST (KickParamsReader, FollowsChangesOfSoundParametersOnly)
{
    tb::TambrelProcessor processor;
    // Built before the changes and not rebuilt, so the later reads show that it follows current
    // values instead of a copy taken at construction.
    const tb::KickParamsReader reader (processor.parameters);
    const auto before = fieldsOf (reader.read());

    // Scale, link and sequencer settings are not part of the sound record, so it has to stay
    // exactly equal.
    processor.applyValues ({ { "scale", 3 }, { "link", 1 }, { "seq_on", 0 }, { "seq_len", 5 }, { "seq_human", 0.7f }, { "step3", 2 } }, false);
    EXPECT_EQ (fieldsOf (reader.read()), before);

    processor.applyValues ({ { "key", 9 }, { "decay", 1200 }, { "track", 0 }, { "rmb_output", 1 }, { "out_gain", -6 } }, false);
    // The kept reader and the one-off function must agree on the new values.
    for (const auto& p : { reader.read(), tb::readKickParams (processor.parameters) })
    {
        EXPECT_EQ (p.key, 9);
        EXPECT_FLOAT_EQ (p.decay, 1200.0f);
        EXPECT_FALSE (p.track);
        EXPECT_EQ (p.rmb_output, 1);
        EXPECT_FLOAT_EQ (p.out_gain, -6.0f);
    }
}

} // namespace
