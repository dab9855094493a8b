#pragma once

#include <algorithm>
#include <cmath>

namespace tb
{

// Single-precision tanh, sine and arctangent within about one ulp of the library functions, but
// inline and without their slower general paths; the engine calls them for every sample.

inline float fastTanh (float x)
{
    // x P (x^2) / Q (x^2) on [-9, 9], relative error below 1e-8, in double so that the result is
    // rounded once; beyond 9 tanh rounds to +-1 in single precision. Estrin's scheme keeps the
    // chain of dependent operations short.
    const auto c = (double) std::min (std::max (x, -9.0f), 9.0f);
    const double t = c * c;
    const double t2 = t * t;
    const double p = (0.99999999758258484 + 0.13086042463023234 * t)
                   + t2 * ((0.0031061796439210257 + 1.1176227906280703e-5 * t)
                   + t2 * ((-2.0306062901406405e-8 + 5.3125744115347253e-11 * t) + t2 * -8.5671843206558627e-14));
    const double q = (1.0 + 0.46419371476287405 * t) + t2 * (0.024504162180542297 + 0.00025493047660321155 * t);
    return (float) (c * p / q);
}

// sin (2 pi x): x in cycles, |x| below 2^51.
inline float sinCycles (double x)
{
    // Adding and taking away 1.5 x 2^52 rounds to the nearest whole number.
    constexpr double roundingShift = 6755399441055744.0;
    double q = x - ((x + roundingShift) - roundingShift); // -0.5 .. 0.5
    q = q > 0.25 ? 0.5 - q : (q < -0.25 ? -0.5 - q : q);

    // sin (2 pi q) / q as a polynomial in q^2, relative error below 1e-9 on [-0.25, 0.25], in
    // double so that the result is rounded once
    const double t = q * q;
    const double t2 = t * t;
    return (float) (q * ((6.2831852802614133 - 41.341680668063169 * t)
                       + t2 * ((81.602480742865603 - 76.58128455932848 * t) + t2 * 39.76072207550286)));
}

inline float fastAtan (float x)
{
    constexpr float quarterPi = 0.785398163397448310f;
    constexpr float halfPi = 1.570796326794896619f;

    // atan (a) = pi / 2 - atan (1 / a) folds the argument to 0..1, and atan (b) = pi / 4 +
    // atan ((b - 1) / (b + 1)) to 0..tan (pi / 8). Both candidates are computed and selected,
    // without branches, so that loops over samples vectorise.
    const float a = std::abs (x);
    const float inverse = 1.0f / a;
    const bool inverted = a > 1.0f;
    const float b = inverted ? inverse : a;
    const float towardsOne = (b - 1.0f) / (b + 1.0f);
    const bool shifted = b > 0.41421356237309505f;
    const float y = shifted ? towardsOne : b;

    // atan (y) / y as a polynomial in y^2, relative error below 1e-9 on [0, tan (pi / 8)]
    const float t = y * y;
    float r = y * (0.99999999939209998f + t * (-0.3333330749342955f + t * (0.19998210797561925f
            + t * (-0.14239982918693072f + t * (0.10572814475410299f + t * -0.060332417009767027f)))));
    r += shifted ? quarterPi : 0.0f;
    r = inverted ? halfPi - r : r;
    return std::copysign (r, x);
}

} // namespace tb
