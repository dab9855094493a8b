/*
 * Converts the parameter record to and from a flat array of floats, and compares records through
 * that array. One visitor walks the fields and drives both directions, so a position in the visit,
 * in the array and in the id table means the same parameter. A new field therefore needs the same
 * place in the visitor and the table, and a larger numFields.
 */
#include "engine/KickParams.h"

#include <cmath>

namespace tb
{
namespace
{

// Calls visit on every field of the record, in field order.
template <typename Record, typename Visitor>
void visitFields (Record& p, Visitor&& visit)
{
    // The order must match kickParamIds. A swapped pair would still compile, but would put one
    // parameter's value into another's field.
    visit (p.key); visit (p.octave); visit (p.fine); visit (p.track); visit (p.glide);
    visit (p.body_wave); visit (p.body_level); visit (p.pitch_amt); visit (p.pitch_time); visit (p.pitch_bend);
    visit (p.attack); visit (p.hold); visit (p.decay); visit (p.decay_curve); visit (p.phase);
    visit (p.sub_level); visit (p.sub_decay); visit (p.sub_fade);
    visit (p.click_type); visit (p.click_level); visit (p.click_tone); visit (p.click_decay);
    visit (p.smp_level); visit (p.smp_pitch); visit (p.smp_start); visit (p.smp_decay);
    visit (p.drive_type); visit (p.drive_amt); visit (p.drive_tone); visit (p.drive_mix); visit (p.drive_sub);
    visit (p.punch); visit (p.low_cut); visit (p.eq_low); visit (p.eq_mid_freq); visit (p.eq_mid); visit (p.eq_high);
    visit (p.rmb_on); visit (p.rmb_level); visit (p.rmb_decay); visit (p.rmb_delay); visit (p.rmb_feedback);
    visit (p.rmb_drive); visit (p.rmb_lp); visit (p.rmb_tune); visit (p.rmb_duck); visit (p.rmb_release);
    visit (p.rmb_output);
    visit (p.vel_sens); visit (p.clip); visit (p.ceiling); visit (p.out_gain);
}

// A plain cast would turn 1.9999 into 1; rounding gives 2. Exact halves go to the even neighbour,
// so 2.5 also gives 2.
void setField (int& field, float value) { field = (int) std::nearbyint (value); }
void setField (bool& field, float value) { field = value > 0.5f; }
void setField (float& field, float value) { field = value; }

} // namespace

const std::array<const char*, KickParams::numFields>& kickParamIds()
{
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid. Too few names would compile and leave null pointers at the end.
    static const std::array<const char*, KickParams::numFields> ids {
        "key", "octave", "fine", "track", "glide",
        "body_wave", "body_level", "pitch_amt", "pitch_time", "pitch_bend", "attack", "hold", "decay", "decay_curve", "phase",
        "sub_level", "sub_decay", "sub_fade",
        "click_type", "click_level", "click_tone", "click_decay",
        "smp_level", "smp_pitch", "smp_start", "smp_decay",
        "drive_type", "drive_amt", "drive_tone", "drive_mix", "drive_sub",
        "punch", "low_cut", "eq_low", "eq_mid_freq", "eq_mid", "eq_high",
        "rmb_on", "rmb_level", "rmb_decay", "rmb_delay", "rmb_feedback", "rmb_drive", "rmb_lp", "rmb_tune", "rmb_duck",
        "rmb_release", "rmb_output",
        "vel_sens", "clip", "ceiling", "out_gain"
    };
    return ids;
}

KickParams kickParamsFromValues (const std::array<float, KickParams::numFields>& values)
{
    KickParams p;
    size_t i = 0;
    // The field's type picks the setField overload, and the index advances once per visit: key
    // takes values[0], octave values[1].
    visitFields (p, [&] (auto& field) { setField (field, values[i++]); });
    return p;
}

std::array<float, KickParams::numFields> kickParamValues (const KickParams& p)
{
    std::array<float, KickParams::numFields> values {};
    size_t i = 0;
    // Choice indexes and switches are small whole numbers, which a float holds exactly, so they
    // survive the round trip.
    visitFields (p, [&] (const auto& field) { values[i++] = (float) field; });
    return values;
}

bool operator== (const KickParams& a, const KickParams& b)
{
    // The comparison is exact, without tolerance: 0 equals -0, and a record holding a NaN is
    // unequal even to itself.
    return kickParamValues (a) == kickParamValues (b);
}

bool operator!= (const KickParams& a, const KickParams& b)
{
    return ! (a == b);
}

} // namespace tb
