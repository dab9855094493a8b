/*
 * Checks the conversion between the flat array of parameter values and the KickParams struct in
 * both directions, and that the struct's defaults agree with the parameter table. Array order is
 * that of kickParamIds(), so the bare indices below depend on it.
 */
#include "engine/KickParams.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

TEST (KickParams, DefaultsAreThoseOfTheParameterTable)
{
    const auto& entries = tb::parameterSpecs();
    std::array<float, tb::KickParams::numFields> defaults {};
    for (size_t i = 0; i < defaults.size(); ++i)
    {
        const auto* id = tb::kickParamIds()[i];
        const auto entry = std::find_if (entries.begin(), entries.end(), [id] (const auto& s) { return s.id == id; });
        // Stops here on an unknown id, since the next line reads through the iterator.
        ASSERT_NE (entry, entries.end()) << id;
        defaults[i] = entry->defaultValue;
    }
    EXPECT_EQ (tb::kickParamsFromValues (defaults), tb::KickParams {});
    EXPECT_EQ (tb::kickParamValues (tb::KickParams {}), defaults);
}

TEST (KickParams, ValuesRoundTripThroughEveryField)
{
    std::array<float, tb::KickParams::numFields> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (float) (i % 2 == 0 ? 1 : 0); // whole numbers survive every field kind
    values[2] = 37.0f;
    EXPECT_EQ (tb::kickParamValues (tb::kickParamsFromValues (values)), values);

    for (size_t i = 0; i < values.size(); ++i)
    {
        auto changed = values;
        // A 1 becomes 0.25 and a 0 becomes 0.75, which lie on opposite sides of one half.
        changed[i] = 0.75f - changed[i] * 0.5f; // flips a switch, moves a choice and a float
        EXPECT_NE (tb::kickParamsFromValues (changed), tb::kickParamsFromValues (values)) << tb::kickParamIds()[i];
    }
}

TEST (KickParams, ChoicesRoundHalvesToEvenAndSwitchesNeedMoreThanAHalf)
{
    std::array<float, tb::KickParams::numFields> values = tb::kickParamValues (tb::KickParams {});
    // Rounding halves up would give 3 here, and truncating would give 1 for the octave.
    values[0] = 2.5f;  // key
    values[1] = 1.5f;  // octave
    values[18] = 3.5f; // click_type
    values[3] = 0.5f;  // track
    values[37] = 0.5001f; // rmb_on
    const auto p = tb::kickParamsFromValues (values);
    EXPECT_EQ (p.key, 2);
    EXPECT_EQ (p.octave, 2);
    EXPECT_EQ (p.click_type, 4);
    EXPECT_FALSE (p.track);
    EXPECT_TRUE (p.rmb_on);
}

} // namespace
