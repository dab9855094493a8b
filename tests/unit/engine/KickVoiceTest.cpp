/*
 * Measures rendered kicks against double precision formulas for tuning, pitch drop, amplitude,
 * glide and the length of the sample layer, and checks how overlapping hits share voices. All but
 * the voice fade test start from plainBody(), change a few parameters, render a timeline of hits
 * and read frequency or level back from the left channel. Where a time is matched against an
 * envelope or glide formula, the engine latency is taken off the sample position first, because
 * the output lags the hit by that much.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using namespace enginetest;

constexpr double rate = 48000.0;

double formulaHz (int key, int octave, double fine)
{
    // Key and octave make the note number key + 12 * octave + 12, with A at 440 Hz as note 69. F
    // in octave 1 is 5 + 12 + 12 = 29, which gives about 43.65 Hz.
    return 440.0 * std::pow (2.0, (key + 12 * octave + 12 + fine / 100.0 - 69.0) / 12.0);
}

struct TuningCase
{
    const char* what;
    int key, octave;
    float fine;
    bool track;
    int note;
    double expectedHz;
};

void PrintTo (const TuningCase& c, std::ostream* os) { *os << c.what; }

class TunedFrequency : public ::testing::TestWithParam<TuningCase> {};

TEST_P (TunedFrequency, BodyPlaysTheTunedPitch)
{
    const auto& c = GetParam();
    auto p = plainBody();
    p.key = c.key;
    p.octave = c.octave;
    p.fine = c.fine;
    p.track = c.track;

    const auto out = renderFresh (p, { { 0, 1.0f, c.note } }, (int) rate);
    EXPECT_NEAR (measuredFrequency (out.left, (int) (0.2 * rate), (int) rate, rate), c.expectedHz, 0.002 * c.expectedHz);
}

// Note 36 is the reference for tracking, so note 24 halves the pitch and note 43 raises it by
// seven semitones. The last two cases reach the limits: C in octave 0 is about 16.35 Hz, and an
// octave lower would be 8.2 Hz, which is held at 15.
INSTANTIATE_TEST_SUITE_P (KickVoice, TunedFrequency, ::testing::Values (
    TuningCase { "F octave 1", 5, 1, 0.0f, false, -1, formulaHz (5, 1, 0) },
    TuningCase { "C octave 0", 0, 0, 0.0f, false, -1, formulaHz (0, 0, 0) },
    TuningCase { "B octave 2 plus 100 cents", 11, 2, 100.0f, false, -1, formulaHz (11, 2, 100) },
    TuningCase { "A octave 1 minus 50 cents", 9, 1, -50.0f, false, -1, formulaHz (9, 1, -50) },
    TuningCase { "note 36 plays the tuned pitch", 5, 1, 0.0f, true, 36, formulaHz (5, 1, 0) },
    TuningCase { "note 24 an octave down", 5, 1, 0.0f, true, 24, formulaHz (5, 1, 0) / 2.0 },
    TuningCase { "note 43 a fifth up", 5, 1, 0.0f, true, 43, formulaHz (5, 1, 0) * std::pow (2.0, 7.0 / 12.0) },
    TuningCase { "tracking off ignores the note", 5, 1, 0.0f, false, 48, formulaHz (5, 1, 0) },
    TuningCase { "note 127 held at 400 Hz", 5, 1, 0.0f, true, 127, 400.0 },
    TuningCase { "below 15 Hz held at 15 Hz", 0, 0, 0.0f, true, 24, 15.0 }));

// The envelope formula of the pitch drop, in double.
double pitchAt (const tb::KickParams& p, double t, double base)
{
    // The time floor of 1 ms keeps the division defined. Bend mixes an exponential (0) with a
    // squared line (1); both start at 1, so the pitch starts pitch_amt semitones above the base,
    // for 30 semitones about 5.66 times.
    const double x = t / std::max (p.pitch_time * 0.001, 0.001);
    const double e = std::exp (-4.6 * x);
    const double a = std::max (1.0 - x, 0.0);
    return base * std::pow (2.0, ((a * a - e) * p.pitch_bend + e) * p.pitch_amt / 12.0);
}

// The cycle of the output that holds time t, as its start and end in seconds after the hit.
std::pair<double, double> cycleAround (const std::vector<float>& x, double t, int latency)
{
    const auto crossings = risingZeroCrossings (x, 0, (int) x.size());
    for (size_t i = 1; i < crossings.size(); ++i)
    {
        // Crossings come in rising order, so the first cycle to end after t is the one wanted.
        const double end = (crossings[i] - latency) / rate;
        if (end > t)
            return { (crossings[i - 1] - latency) / rate, end };
    }
    // No cycle ends after t. The equal ends let a caller tell this from a real cycle.
    return { 0.0, 0.0 };
}

struct DropCase
{
    float amount, time, bend;
};

void PrintTo (const DropCase& c, std::ostream* os)
{
    *os << c.amount << " st over " << c.time << " ms, bend " << c.bend;
}

class PitchDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P (PitchDrop, FollowsTheEnvelopeAfterTheHit)
{
    auto p = plainBody();
    p.pitch_amt = GetParam().amount;
    p.pitch_time = GetParam().time;
    p.pitch_bend = GetParam().bend;
    p.track = false;
    const double base = formulaHz (p.key, p.octave, 0.0);

    auto engine = preparedEngine (rate);
    const auto out = renderTimeline (*engine, p, { { 0, 1.0f, -1 } }, (int) (0.5 * rate));

    for (const double t : { 0.006, 0.02, 0.045, 0.1, 0.3 })
    {
        const auto [start, end] = cycleAround (out.left, t, engine->engineLatency());
        ASSERT_GT (end, start) << t;
        // One cycle's mean frequency lies between the envelope's values at its ends.
        const double measured = 1.0 / (end - start);
        // The pitch falls all the time, so the envelope at the cycle's end is the lower bound and
        // at its start the upper one, each with 1 percent to spare.
        EXPECT_GE (measured, pitchAt (p, end, base) * 0.99) << "at " << t << " s";
        EXPECT_LE (measured, pitchAt (p, start, base) * 1.01) << "at " << t << " s";
    }
}

INSTANTIATE_TEST_SUITE_P (KickVoice, PitchDrop, ::testing::Values (
    DropCase { 30.0f, 60.0f, 0.35f }, DropCase { 30.0f, 60.0f, 0.0f }, DropCase { 30.0f, 60.0f, 1.0f },
    DropCase { 48.0f, 150.0f, 0.5f }, DropCase { 12.0f, 20.0f, 0.35f }));

struct EnvelopeCase
{
    float attack, hold, decay, curve, velSens, velocity;
};

double decayCurveAt (double x, double c)
{
    if (x >= 1.0)
        return 0.0;
    if (x <= 0.0)
        return 1.0;
    const double lin = 1.0 - x;
    // Shifted and scaled so that the exponential runs from exactly 1 at x = 0 to 0 at x = 1, like
    // the line it is mixed with. At x = 0.5 the line is 0.5 and this is about 0.047, so a curve of
    // 0.5 gives about 0.274.
    const double expo = (std::exp (-6.0 * x) - std::exp (-6.0)) / (1.0 - std::exp (-6.0));
    return lin + (expo - lin) * c;
}

double amplitudeAt (const EnvelopeCase& c, double t)
{
    const double attack = c.attack * 0.001, hold = c.hold * 0.001, decay = c.decay * 0.001;
    if (t < attack)
        return t / attack;
    if (t < attack + hold)
        return 1.0;
    return decayCurveAt ((t - attack - hold) / decay, c.curve);
}

void PrintTo (const EnvelopeCase& c, std::ostream* os)
{
    *os << "attack " << c.attack << ", hold " << c.hold << ", decay " << c.decay << " ms, curve " << c.curve
        << ", sensitivity " << c.velSens << ", velocity " << c.velocity;
}

class BodyEnvelope : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P (BodyEnvelope, AttackHoldDecayAndVelocity)
{
    const auto& c = GetParam();
    auto p = plainBody();
    p.attack = c.attack;
    p.hold = c.hold;
    p.decay = c.decay;
    p.decay_curve = c.curve;
    p.vel_sens = c.velSens;

    // At 400 Hz a cycle is 120 samples: each window below holds one positive and one negative peak,
    // whose half difference is the amplitude whatever the offset the onset leaves in the filters.
    auto engine = preparedEngine (rate);
    const int total = (int) ((c.attack + c.hold + c.decay) * 0.001 * rate) + 4800;
    const auto out = renderTimeline (*engine, p, { { 0, c.velocity, 127 } }, total);
    const int latency = engine->engineLatency();

    const double velocity = std::clamp ((double) c.velocity, 0.0, 1.0);
    // Sensitivity 0 ignores the velocity and 1 follows it fully: velocity 0.5 at sensitivity 1
    // halves the level, while 0.1 at sensitivity 0 leaves it whole. Velocity 2 counts as 1.
    const double gain = 0.8 * p.body_level * (c.velSens * velocity + 1.0 - c.velSens) * 0.6;
    const double a = c.attack * 0.001, h = c.hold * 0.001, d = c.decay * 0.001;

    // One point in the attack, one in the hold and four along the decay.
    for (const double t : { a * 0.6, a + h * 0.5, a + h + d * 0.25, a + h + d * 0.5, a + h + d * 0.75, a + h + d * 0.95 })
    {
        const int from = std::max (0, (int) (t * rate) + latency - 60);
        const int to = from + 120;
        const auto [low, high] = std::minmax_element (out.left.begin() + from, out.left.begin() + to);
        const double amplitude = (*high - *low) / 2.0;

        // The envelope moves within the window, so the amplitude is held between its values at the
        // two window ends. The fixed 1e-4 keeps the check usable where the decay is nearly silent.
        const double e1 = amplitudeAt (c, (from - latency) / rate), e2 = amplitudeAt (c, (to - latency) / rate);
        EXPECT_GE (amplitude, std::min (e1, e2) * gain * 0.99 - 1e-4) << "at " << t << " s";
        EXPECT_LE (amplitude, std::max (e1, e2) * gain * 1.01 + 1e-4) << "at " << t << " s";
    }
}

INSTANTIATE_TEST_SUITE_P (KickVoice, BodyEnvelope, ::testing::Values (
    EnvelopeCase { 0.0f, 20.0f, 450.0f, 0.5f, 0.5f, 1.0f },
    EnvelopeCase { 10.0f, 50.0f, 200.0f, 0.0f, 0.5f, 1.0f },
    EnvelopeCase { 20.0f, 0.0f, 1000.0f, 1.0f, 0.5f, 1.0f },
    EnvelopeCase { 0.0f, 20.0f, 300.0f, 0.5f, 1.0f, 0.5f },
    EnvelopeCase { 0.0f, 20.0f, 300.0f, 0.5f, 0.0f, 0.1f },
    EnvelopeCase { 0.0f, 20.0f, 300.0f, 0.5f, 1.0f, 2.0f }));

TEST (KickVoice, GlideSlidesFromTheSoundingPitchOnlyWhileAVoiceSounds)
{
    auto p = plainBody();
    p.glide = 100.0f;
    const double high = formulaHz (5, 1, 0) * 2.0, low = formulaHz (5, 1, 0);
    const int second = (int) (0.3 * rate);

    auto engine = preparedEngine (rate);
    const auto out = renderTimeline (*engine, p, { { 0, 1.0f, 48 }, { second, 1.0f, 36 } }, second + (int) (0.5 * rate));
    const auto glideHz = [&] (double t)
    {
        // A smoothstep on the logarithm of the frequency: halfway through the 100 ms glide the
        // pitch is the geometric mean of 87.3 and 43.65 Hz, about 61.7 Hz.
        const double x = std::clamp (t / 0.1, 0.0, 1.0);
        return high * std::pow (low / high, (3.0 - 2.0 * x) * x * x);
    };

    // Cut at the second hit so that times count from it. By the first check at 30 ms the older
    // voice has finished its 4 ms fade.
    const std::vector<float> afterSecond (out.left.begin() + second, out.left.end());
    for (const double t : { 0.03, 0.05, 0.07 })
    {
        const auto [start, end] = cycleAround (afterSecond, t, engine->engineLatency());
        EXPECT_GE (1.0 / (end - start), glideHz (end) * 0.99) << "at " << t << " s";
        EXPECT_LE (1.0 / (end - start), glideHz (start) * 1.01) << "at " << t << " s";
    }
    EXPECT_NEAR (measuredFrequency (afterSecond, (int) (0.12 * rate), (int) (0.5 * rate), rate), low, 0.002 * low);

    // A first hit that ended before the second leaves nothing to glide from.
    auto shortHit = p;
    shortHit.hold = 0.0f;
    shortHit.decay = 40.0f;
    shortHit.sub_fade = 0.0f;
    shortHit.sub_decay = 40.0f;
    auto fresh = preparedEngine (rate);
    // The output is dropped; the run just carries this engine past the end of the short hit. The
    // next timeline then goes on with the same engine, and from 10 ms on a glide would still read
    // sharp.
    renderTimeline (*fresh, shortHit, { { 0, 1.0f, 48 } }, second);
    const auto plain = renderTimeline (*fresh, p, { { 0, 1.0f, 36 } }, (int) (0.2 * rate));
    EXPECT_NEAR (measuredFrequency (plain.left, (int) (0.01 * rate), (int) (0.2 * rate), rate), low, 0.002 * low);
}

TEST (KickVoice, ANewHitFadesTheSoundingVoicesOverFourMilliseconds)
{
    tb::KickParams p;
    tb::KickVoices voices;
    const tb::VoiceSetup setup (p, nullptr, rate);
    std::vector<float> kick (4096), sub (4096);

    voices.triggerVoice (p, { 0, 1.0f, -1 }, 0, nullptr, rate);
    voices.renderVoices (setup, kick.data(), sub.data(), 1000);
    voices.triggerVoice (p, { 0, 1.0f, -1 }, 0, nullptr, rate);
    // Four milliseconds are 192 samples at 48 kHz: after 190 the old voice still sounds, and four
    // more take it past the end.
    voices.renderVoices (setup, kick.data(), sub.data(), 190);
    EXPECT_TRUE (voices.voices[0].active);
    voices.renderVoices (setup, kick.data(), sub.data(), 4);
    EXPECT_FALSE (voices.voices[0].active);
    EXPECT_TRUE (voices.voices[1].active);

    // The fourth overlapping hit takes the first voice again, at once and at full level.
    voices.triggerVoice (p, { 0, 1.0f, -1 }, 0, nullptr, rate);
    // Hits take the voices in turn: the first four use 0, 1, 2 and 0 again. Reusing voice 0 has to
    // clear what its old fade left behind, or the new hit would start silent.
    voices.triggerVoice (p, { 0, 1.0f, -1 }, 0, nullptr, rate);
    EXPECT_TRUE (voices.voices[0].active);
    EXPECT_EQ (voices.voices[0].fade, 1.0f);
    EXPECT_EQ (voices.voices[0].fadeStep, 0.0f);
    EXPECT_GT (voices.voices[1].fadeStep, 0.0f);
    EXPECT_GT (voices.voices[2].fadeStep, 0.0f);
}

struct LayerCase
{
    const char* what;
    float pitch, decayMs;
    double endSeconds;   // when the layer has played out or faded
    double fullUntil;    // until when it plays at full level
};

void PrintTo (const LayerCase& c, std::ostream* os) { *os << c.what; }

class SampleLayerLength : public ::testing::TestWithParam<LayerCase> {};

// The voice lasts as long as its layer sounds, also when the layer is pitched down.
TEST_P (SampleLayerLength, LayerPlaysOutOrFadesBeforeTheVoiceEnds)
{
    const auto& c = GetParam();
    auto layer = std::make_shared<tb::SampleData>();
    layer->sampleRate = rate;
    layer->buffer.setSize (1, (int) rate);
    // A 200 Hz tone of one second that fades out over its own last 50 ms.
    for (int i = 0; i < (int) rate; ++i)
        layer->buffer.setSample (0, i, 0.9f * (float) (std::sin (2.0 * juce::MathConstants<double>::pi * 200.0 * i / rate)
                                                      * std::min (1.0, (rate - i) / (0.05 * rate))));

    // Body and sub end after 40 ms; only the layer can keep the voice going.
    auto p = plainBody();
    p.body_level = 0.0f;
    p.hold = 0.0f;
    p.decay = 40.0f;
    p.sub_fade = 0.0f;
    p.sub_decay = 40.0f;
    p.smp_level = 1.0f;
    p.smp_pitch = c.pitch;
    p.smp_decay = c.decayMs;

    auto engine = preparedEngine (rate);
    engine->setEngineSample (std::move (layer));
    const auto out = renderTimeline (*engine, p, { { 0, 1.0f, -1 } }, (int) ((c.endSeconds + 0.2) * rate));

    const auto at = [] (double seconds) { return (int) (seconds * rate); };
    // Taken while every case is still at full level; the shortest one begins to fade at 85 ms.
    const double reference = rms (out.left, at (0.02), at (0.05));
    EXPECT_NEAR (rms (out.left, at (c.fullUntil - 0.03), at (c.fullUntil - 0.005)) / reference, 1.0, 0.05);
    EXPECT_LT (rms (out.left, at (c.endSeconds + 0.02), at (c.endSeconds + 0.1)), 0.01 * reference);
}

// An octave down plays the one second tone in 2 s and stretches its 50 ms fade to 100 ms, hence
// 1.9. Where smp_decay ends the layer first, the fade takes the last 15 percent: 1500 ms is full
// until 1275 ms, 100 ms until 85 ms.
INSTANTIATE_TEST_SUITE_P (KickVoice, SampleLayerLength, ::testing::Values (
    LayerCase { "pitched down an octave", -12.0f, 4000.0f, 2.0, 1.9 },
    LayerCase { "at its own pitch", 0.0f, 4000.0f, 1.0, 0.95 },
    LayerCase { "pitched up an octave", 12.0f, 4000.0f, 0.5, 0.475 },
    LayerCase { "pitched down and faded", -12.0f, 1500.0f, 1.5, 0.85 * 1.5 },
    LayerCase { "faded short", 0.0f, 100.0f, 0.1, 0.085 }));

} // namespace
