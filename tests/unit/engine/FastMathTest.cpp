/*
 * Sweeps the fast tanh, sine and arctangent over fixed ranges and compares them with the double
 * precision library functions. A case pairs a fast function with its exact one and a range; the
 * single parameterised test walks that range and keeps the worst error it meets, so one bad point
 * fails the case.
 */
#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

struct FunctionCase
{
    const char* what;
    std::function<float (float)> fast;
    std::function<double (double)> exact;
    float from, to;
};

void PrintTo (const FunctionCase& c, std::ostream* os) { *os << c.what; }

class FastMath : public ::testing::TestWithParam<FunctionCase> {};

// Within two ulp of the exact value (or 1e-7 absolute near zero crossings), across the range.
TEST_P (FastMath, MatchesTheExactFunction)
{
    const auto& c = GetParam();
    double worstUlps = 0.0;
    for (int i = 0; i <= 2000000; ++i)
    {
        const float x = c.from + (c.to - c.from) * (float) i / 2000000.0f;
        const double exact = c.exact ((double) x);
        // The step from the exact value to the next float up, held at no less than 5e-8, so that
        // the limit of two steps means 1e-7 near zero. At 1.0 the step is about 1.19e-7.
        const double ulp = std::max ((double) std::nextafter ((float) std::abs (exact), INFINITY) - std::abs ((float) exact), 1e-7 / 2.0);
        worstUlps = std::max (worstUlps, std::abs ((double) c.fast (x) - exact) / ulp);
    }
    EXPECT_LT (worstUlps, 2.0);
}

INSTANTIATE_TEST_SUITE_P (Engine, FastMath, ::testing::Values (
    FunctionCase { "tanh", [] (float x) { return tb::fastTanh (x); }, [] (double x) { return std::tanh (x); }, -12.0f, 12.0f },
    FunctionCase { "tanh near zero", [] (float x) { return tb::fastTanh (x); }, [] (double x) { return std::tanh (x); }, -1e-3f, 1e-3f },
    FunctionCase { "sine of cycles", [] (float x) { return tb::sinCycles (x); },
                   [] (double x) { return std::sin (2.0 * M_PI * x); }, -3.0f, 3.0f },
    FunctionCase { "arctangent", [] (float x) { return tb::fastAtan (x); }, [] (double x) { return std::atan (x); }, -80.0f, 80.0f },
    FunctionCase { "arctangent near zero", [] (float x) { return tb::fastAtan (x); }, [] (double x) { return std::atan (x); }, -2.0f, 2.0f }));

} // namespace
