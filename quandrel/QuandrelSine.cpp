#include "QuandrelSine.h"

#include <cstdint>
#include <cstring>

#include <immintrin.h>

namespace quandrel
{
namespace
{
constexpr double inversePi = 0x1.45f306dc9c883p-2;
// pi in three parts, the first two of 33 bits: q times a part is exact for q up to 2.
constexpr double pi1 = 0x1.921fb544p+1;
constexpr double pi2 = 0x1.0b4611a6p-33;
constexpr double pi3 = 0x1.3198a2e037073p-68;
constexpr double roundingShift = 0x1.8p52; // adding and subtracting it rounds to an integer
constexpr double margin = 0x1.0p-44;        // relative, far above both sines' error
constexpr double maxX = 6.2832;             // a little above 2 pi: q stays within 0 .. 2

// (-1)^k / (2k + 1)! from k = 10 down to k = 1.
constexpr int numSineTerms = 10;
constexpr double sineTerms[numSineTerms] = {
    1.0 / 51090942171709440000.0, -1.0 / 121645100408832000.0, 1.0 / 355687428096000.0, -1.0 / 1307674368000.0,
    1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0, -1.0 / 6.0
};
} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace lanes2
{
#define SINE_LANES 2
#include "QuandrelSineKernel.inc"
#undef SINE_LANES
} // namespace lanes2

// Four lanes where the processor has AVX2 and FMA. Fused multiply-adds change the
// polynomial's last bits only, which the rounding check above absorbs.
#if defined(__clang__)
 #pragma clang attribute push (__attribute__ ((target ("avx2,fma"))), apply_to = function)
#else
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")
#endif
namespace lanes4
{
#define SINE_LANES 4
#include "QuandrelSineKernel.inc"
#undef SINE_LANES
} // namespace lanes4
#if defined(__clang__)
 #pragma clang attribute pop
#else
 #pragma GCC pop_options
#endif

#pragma GCC diagnostic pop

namespace
{
using SinesFunction = void (*) (const double*, float*, int);

SinesFunction chooseSines()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") ? lanes4::sines : lanes2::sines;
}

const SinesFunction chosenSines = chooseSines();
} // namespace

void sinesOfPhases (const double* phases, float* out, int n) { chosenSines (phases, out, n); }
} // namespace quandrel
