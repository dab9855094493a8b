#include "engine/KickParams.h"

#include <algorithm>
#include <cmath>

namespace tb
{

const std::array<const char*, KickParams::numFields>& kickParamIds()
{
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

KickParams kickParamsFromValues (const std::array<float, KickParams::numFields>& v)
{
    const auto index = [] (float x) { return (int) std::nearbyint (x); };
    const auto on = [] (float x) { return x > 0.5f; };

    KickParams p;
    int i = 0;
    p.key = index (v[i++]);
    p.octave = index (v[i++]);
    p.fine = v[i++];
    p.track = on (v[i++]);
    p.glide = v[i++];
    p.body_wave = index (v[i++]);
    p.body_level = v[i++];
    p.pitch_amt = v[i++];
    p.pitch_time = v[i++];
    p.pitch_bend = v[i++];
    p.attack = v[i++];
    p.hold = v[i++];
    p.decay = v[i++];
    p.decay_curve = v[i++];
    p.phase = v[i++];
    p.sub_level = v[i++];
    p.sub_decay = v[i++];
    p.sub_fade = v[i++];
    p.click_type = index (v[i++]);
    p.click_level = v[i++];
    p.click_tone = v[i++];
    p.click_decay = v[i++];
    p.smp_level = v[i++];
    p.smp_pitch = v[i++];
    p.smp_start = v[i++];
    p.smp_decay = v[i++];
    p.drive_type = index (v[i++]);
    p.drive_amt = v[i++];
    p.drive_tone = v[i++];
    p.drive_mix = v[i++];
    p.drive_sub = on (v[i++]);
    p.punch = v[i++];
    p.low_cut = v[i++];
    p.eq_low = v[i++];
    p.eq_mid_freq = v[i++];
    p.eq_mid = v[i++];
    p.eq_high = v[i++];
    p.rmb_on = on (v[i++]);
    p.rmb_level = v[i++];
    p.rmb_decay = v[i++];
    p.rmb_delay = index (v[i++]);
    p.rmb_feedback = v[i++];
    p.rmb_drive = v[i++];
    p.rmb_lp = v[i++];
    p.rmb_tune = on (v[i++]);
    p.rmb_duck = v[i++];
    p.rmb_release = v[i++];
    p.rmb_output = index (v[i++]);
    p.vel_sens = v[i++];
    p.clip = on (v[i++]);
    p.ceiling = v[i++];
    p.out_gain = v[i++];
    return p;
}

float KickParams::pitchEnvelope (float secondsSinceHit, float baseHz) const
{
    const float T = std::max (pitch_time * 0.001f, 0.001f);
    const float x = secondsSinceHit / T;
    const float e = std::exp (-4.6f * x);
    const float a = std::max (1.0f - x, 0.0f);
    const float shape = (a * a - e) * pitch_bend + e;
    return baseHz * std::exp2 (shape * pitch_amt / 12.0f);
}

} // namespace tb
