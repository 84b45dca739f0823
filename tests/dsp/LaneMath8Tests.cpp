// The lane helper cases of LaneMathTests.cpp on eight lanes: compiled for AVX2 as the
// eight-lane renderer is, and skipped where the machine lacks it. The tests themselves stay
// baseline code, so the program starts anywhere.

#include "Modulation.h"
#include "MorvexAudioProcessor.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <vector>

// The checks' lambdas take vectors: GCC notes that their function-pointer forms, which
// nothing uses, would pass them by another convention.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "Avx2RegionBegin.h"

#define MORVEX_LANE_WIDTH 8
#include "VoiceLanes.h"

namespace
{
#include "LaneMathCases.ipp"
} // namespace

#include "Avx2RegionEnd.h"

namespace
{
class LaneMath8 : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! MorvexAudioProcessor::laneWidthRuns (8))
            GTEST_SKIP() << "this machine has no AVX2";
    }
};
} // namespace

TEST_F (LaneMath8, RoundMatchesStdRound) { checkRound(); }
TEST_F (LaneMath8, FloorAndWrapsMatchTheScalarForms) { checkFloorsAndWraps(); }
TEST_F (LaneMath8, Exp2AndClampMatchTheScalarForms) { checkExp2AndClamp(); }
TEST_F (LaneMath8, EnvelopeStepMatchesStepEnvelopeBy) { checkEnvelopeStep(); }
