#pragma once

// (float) std::sin (2 pi x phase), bit for bit, for the engine's sine LFOs, many phases at a
// time. A polynomial gives the sine to within a relative 2^-50; where that bound and the
// library sine's own error (an ulp or two) together cannot reach a float rounding boundary,
// both round to the same float, so the polynomial's rounding is the library's. Elsewhere
// (about one phase in 2^15) and for phases outside 0 .. 1, the library's sine is called.

#include <cmath>

namespace quandrel
{
constexpr double sineTwoPi = 6.283185307179586476925286766559;

inline float sineOfPhase (double phase) { return (float) std::sin (sineTwoPi * phase); }

// out[i] = sineOfPhase (phases[i]) for i < n.
void sinesOfPhases (const double* phases, float* out, int n);
} // namespace quandrel
