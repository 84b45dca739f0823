// The LFO sine in vectors: every phase gives exactly the library's float sine.

#include "QuandrelSine.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Phases where a sine is hardest to round: near its zeros, its peaks and the ends of the
// cycle, with random ones between.
std::vector<double> testPhases()
{
    std::vector<double> phases { 0.0, -0.0, 1.0, 0.5, 0.25, 0.75, 1e-300, 4.9e-324, std::nextafter (1.0, 0.0),
                                 std::nextafter (0.5, 0.0), std::nextafter (0.5, 1.0), -1e-9, 1.0 + 1e-9, 1.5, -0.25,
                                 std::nan (""), INFINITY, -INFINITY };
    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    for (double centre : { 0.0, 0.25, 0.5, 0.75, 1.0 })
        for (double scale : { 1e-3, 1e-7, 1e-12 })
            for (int i = 0; i < 20000; ++i)
                phases.push_back (std::abs (centre + (2.0 * unit (random) - 1.0) * scale));
    for (int i = 0; i < 1000000; ++i)
        phases.push_back (unit (random));
    return phases;
}
} // namespace

TEST (QuandrelSine, EveryPhaseGivesTheLibrarysFloatSineBitForBit)
{
    const auto phases = testPhases();
    std::vector<float> out (phases.size());
    // Every length, so that each lane position and the scalar tail meet every kind of phase.
    for (int offset = 0; offset < 5; ++offset)
    {
        const int n = (int) phases.size() - offset;
        quandrel::sinesOfPhases (phases.data() + offset, out.data(), n);
        int mismatches = 0;
        for (int i = 0; i < n; ++i)
        {
            const float expected = (float) std::sin (6.283185307179586476925286766559 * phases[(size_t) (i + offset)]);
            if (std::memcmp (&expected, &out[(size_t) i], sizeof expected) != 0 && ++mismatches <= 5)
                ADD_FAILURE() << "phase " << phases[(size_t) (i + offset)] << ": " << out[(size_t) i] << " instead of " << expected;
        }
        EXPECT_EQ (mismatches, 0) << "offset " << offset;
    }
}
