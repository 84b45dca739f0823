#pragma once

// Small formulas shared by the block and the voice renderer.

#include <cmath>

namespace morvex
{
// Soft saturation that keeps any finite sum inside -1 .. 1.
inline float softClip (float x) { return x / std::sqrt (1.0f + x * x); }

// Per-sample factor of a one-pole smoother with time constant ms.
inline float onePoleCoefficient (float ms, double sampleRate)
{
    const float t = ms * 0.001f;
    if (! (t >= 0.00001f))
        return 1.0f;
    return 1.0f - std::exp (-1.0f / (t * (float) sampleRate));
}

struct PanGains
{
    float left, right;
};

inline PanGains equalPowerPan (float p)
{
    const float clamped = p < -1.0f ? -1.0f : (p > 1.0f ? 1.0f : p);
    const float angle = (clamped + 1.0f) * 0.25f * 3.14159265358979f;
    return { std::cos (angle), std::sin (angle) };
}

// Quantises x to 2^bits - 1 steps; 15.9 bits and more pass x unchanged. bits is held to
// the bit-depth range 4 .. 16 first, so a zero or NaN from a file cannot divide by zero.
inline float bitDepthLevels (float bits)
{
    const float b = bits >= 4.0f ? (bits <= 16.0f ? bits : 16.0f) : 4.0f;
    return b >= 15.9f ? 0.0f : std::pow (2.0f, b) - 1.0f;
}

inline float reduceWithLevels (float x, float levels)
{
    return levels > 0.0f ? std::round (x * levels) / levels : x;
}

inline float reduceBitDepth (float x, float bits) { return reduceWithLevels (x, bitDepthLevels (bits)); }

// floor without a library call on targets without a rounding instruction; exact for
// every value, with the library's floor for magnitudes beyond 2^52 and for NaN.
inline double floorFast (double x)
{
    if (! (std::abs (x) < 4.0e15))
        return std::floor (x);
    const double t = (double) (long long) x;
    return t > x ? t - 1.0 : t;
}

inline float floorFast (float x)
{
    if (! (std::abs (x) < 8.0e6f))
        return std::floor (x);
    const float t = (float) (int) x;
    return t > x ? t - 1.0f : t;
}

// Fractional part in 0 .. 1 for any finite value.
inline double wrapPhase (double x) { return x - floorFast (x); }
inline float wrapUnit (float x) { return x - floorFast (x); }
} // namespace morvex
