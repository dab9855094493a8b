#include "EngineTestSupport.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

using namespace enginetest;

// Every control that sets a filter's frequency (key, octave and fine tune the rumble's band-pass
// and high-passes), and the equaliser's gains.
const std::vector<const char*> frequencyControls { "low_cut", "eq_mid_freq", "click_tone", "drive_tone", "rmb_lp",
                                                   "key", "octave", "fine" };
const std::vector<const char*> gainControls { "eq_low", "eq_mid", "eq_high" };

// The given controls at the top or the bottom of their ranges in the parameter table.
tb::KickParams withControlsAtEnd (const tb::KickParams& p, const std::vector<const char*>& ids, bool top)
{
    auto values = tb::kickParamValues (p);
    const auto& allIds = tb::kickParamIds();
    for (const auto* id : ids)
    {
        const auto* row = tb::findParamSpec (id);
        const auto field = std::find_if (allIds.begin(), allIds.end(), [id] (const char* f) { return juce::String (f) == id; });
        values[(size_t) std::distance (allIds.begin(), field)] = top ? row->max : row->min;
    }
    return tb::kickParamsFromValues (values);
}

// Every filter of the chain working hard: full click, drive, punch and a loud, long, echoing,
// unducked rumble, with the clipper off so that nothing hides a runaway.
tb::KickParams busyChain (int clickType)
{
    tb::KickParams p;
    p.click_type = clickType;
    p.click_level = 1.0f;
    p.body_level = 1.0f;
    p.sub_level = 1.0f;
    p.vel_sens = 0.0f;
    p.drive_type = 0;
    p.drive_amt = 1.0f;
    p.punch = 1.0f;
    p.rmb_level = 1.0f;
    p.rmb_decay = 1.0f;
    p.rmb_delay = 1;
    p.rmb_feedback = 0.9f;
    p.rmb_drive = 1.0f;
    p.rmb_duck = 0.0f;
    p.clip = false;
    return p;
}

// Quarter-second kicks with a steal 5 ms after one, the highest and the lowest tracked notes.
std::vector<TimedHit> hitsAt (double rate)
{
    const auto at = [rate] (double seconds) { return (int) (seconds * rate); };
    return { { at (0.0), 1.0f, -1 }, { at (0.25), 1.0f, -1 }, { at (0.5), 1.0f, -1 }, { at (0.505), 1.0f, -1 },
             { at (1.0), 1.0f, 127 }, { at (1.5), 1.0f, 0 } };
}

// The drive's shaper holds the kick to 1 and the sub adds at most 1.4 (two voices); the
// oversampler, tone filter and DC blocker at most triple that and punch doubles it. The
// equaliser's sections give no frequency more than +12, +9 and +12 dB plus the low cut's
// resonance; with the 0.6 output scale and the rumble's small level the kick cannot reach 1000,
// while a section past its stable range overflows to Inf within a few hundred samples.
constexpr float stableBound = 1000.0f;

::testing::AssertionResult finiteAndBounded (const Rendered& out)
{
    for (const auto* channel : { &out.left, &out.right })
    {
        const auto bad = std::find_if (channel->begin(), channel->end(),
                                       [] (float x) { return ! std::isfinite (x) || std::abs (x) > stableBound; });
        if (bad != channel->end())
            return ::testing::AssertionFailure() << *bad << " at sample " << (bad - channel->begin());
    }
    return ::testing::AssertionSuccess();
}

float peakOf (const Rendered& out)
{
    float peak = 0.0f;
    for (const auto* channel : { &out.left, &out.right })
        for (const float x : *channel)
            peak = std::max (peak, std::abs (x));
    return peak;
}

class LowSampleRate : public ::testing::TestWithParam<double> {};

TEST_P (LowSampleRate, EveryFilterControlAtEitherEndStaysFiniteAndBounded)
{
    const double rate = GetParam();
    const auto hits = hitsAt (rate);
    const int total = (int) (2.0 * rate);

    for (const bool frequenciesTop : { false, true })
        for (const bool gainsTop : { false, true })
            for (const int clickType : { 1, 2, 3, 4, 5 }) // the click types with filters
            {
                const auto p = withControlsAtEnd (withControlsAtEnd (busyChain (clickType), frequencyControls, frequenciesTop),
                                                  gainControls, gainsTop);
                const auto what = juce::String (frequenciesTop ? "frequencies top" : "frequencies bottom")
                                + (gainsTop ? ", gains top" : ", gains bottom") + ", click " + juce::String (clickType);

                auto engine = preparedEngine (rate);
                const auto stressed = renderTimeline (*engine, p, hits, total);
                ASSERT_TRUE (finiteAndBounded (stressed)) << what;

                // No filter state is left broken: the default kick sounds after it.
                const auto after = renderTimeline (*engine, tb::KickParams {}, { { 0, 1.0f, -1 } }, (int) (0.5 * rate));
                ASSERT_TRUE (finiteAndBounded (after)) << what;
                EXPECT_GT (peakOf (after), 0.1f) << what;
            }
}

INSTANTIATE_TEST_SUITE_P (Engine, LowSampleRate, ::testing::Values (8000.0, 11025.0, 22050.0));

} // namespace
