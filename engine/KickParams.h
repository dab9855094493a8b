#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace tb
{

// The engine's view of the 52 sound-shaping parameters, in plain units; defaults as in the table.
struct KickParams
{
    int key = 5;
    int octave = 1;
    float fine = 0.0f;
    bool track = true;
    float glide = 0.0f;
    int body_wave = 0;
    float body_level = 0.85f;
    float pitch_amt = 30.0f;
    float pitch_time = 60.0f;
    float pitch_bend = 0.35f;
    float attack = 0.0f;
    float hold = 20.0f;
    float decay = 450.0f;
    float decay_curve = 0.5f;
    float phase = 30.0f;
    float sub_level = 0.5f;
    float sub_decay = 700.0f;
    float sub_fade = 15.0f;
    int click_type = 0;
    float click_level = 0.35f;
    float click_tone = 3000.0f;
    float click_decay = 12.0f;
    float smp_level = 0.7f;
    float smp_pitch = 0.0f;
    float smp_start = 0.0f;
    float smp_decay = 4000.0f;
    int drive_type = 1;
    float drive_amt = 0.25f;
    float drive_tone = 9000.0f;
    float drive_mix = 1.0f;
    bool drive_sub = false;
    float punch = 0.2f;
    float low_cut = 25.0f;
    float eq_low = 0.0f;
    float eq_mid_freq = 400.0f;
    float eq_mid = -3.0f;
    float eq_high = 0.0f;
    bool rmb_on = true;
    float rmb_level = 0.45f;
    float rmb_decay = 0.6f;
    int rmb_delay = 2;
    float rmb_feedback = 0.35f;
    float rmb_drive = 0.4f;
    float rmb_lp = 220.0f;
    bool rmb_tune = true;
    float rmb_duck = 0.85f;
    float rmb_release = 220.0f;
    int rmb_output = 0;
    float vel_sens = 0.5f;
    bool clip = true;
    float ceiling = -0.8f;
    float out_gain = 0.0f;

    static constexpr int numFields = 52;

    // Frequency of the body at t seconds after the hit, from the base frequency: pitch_amt
    // semitones above it at the hit, falling over pitch_time along a blend (pitch_bend) of an
    // exponential and a parabola.
    float pitchEnvelope (float secondsSinceHit, float baseHz) const
    {
        const float T = std::max (pitch_time * 0.001f, 0.001f);
        const float x = secondsSinceHit / T;
        const float e = std::exp (-4.6f * x);
        const float a = std::max (1.0f - x, 0.0f);
        const float shape = (a * a - e) * pitch_bend + e;
        return baseHz * std::exp2 (shape * pitch_amt * (1.0f / 12.0f));
    }
};

// The parameter ids of the fields, in field order.
const std::array<const char*, KickParams::numFields>& kickParamIds();

// Fills a record from plain parameter values in field order: choices round to the nearest
// index (halves to even), switches are on above 0.5, floats pass unchanged.
KickParams kickParamsFromValues (const std::array<float, KickParams::numFields>& values);

// The record's fields as plain values, in field order (choices as indexes, switches as 0 or 1).
std::array<float, KickParams::numFields> kickParamValues (const KickParams& params);

bool operator== (const KickParams& a, const KickParams& b);
bool operator!= (const KickParams& a, const KickParams& b);

} // namespace tb
