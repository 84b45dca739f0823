// The lane helpers give, lane by lane, the same bits as the scalar functions they stand
// for, on the inputs where those are delicate: halves, signed zeros, the edges of the int
// range, infinities and NaN. Four lanes here; LaneMath8Tests.cpp runs the same cases on
// eight.

#include "Modulation.h"
#include "VoiceLanes.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
#include "LaneMathCases.ipp"
} // namespace

TEST (LaneMath, RoundMatchesStdRound) { checkRound(); }
TEST (LaneMath, FloorAndWrapsMatchTheScalarForms) { checkFloorsAndWraps(); }
TEST (LaneMath, Exp2AndClampMatchTheScalarForms) { checkExp2AndClamp(); }
TEST (LaneMath, EnvelopeStepMatchesStepEnvelopeBy) { checkEnvelopeStep(); }
