// The reverb lines eight to a vector, compiled for AVX2 and chosen only where the processor
// has it (HallReverb::laneWidthRuns). As in MorvexLaneRenderer8.cpp, everything included
// before the region stays baseline code, and without FMA every operation rounds as the
// line-by-line loop's does.

#include "HallReverb.h"

#include "EngineFormulas.h"
#include "FourPoleFilter.h"
#include "Modulation.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <vector>

#include "Avx2RegionBegin.h"

#define MORVEX_LANE_WIDTH 8
#include "VoiceLanes.h"

#include "HallReverbLanes.ipp"

#include "Avx2RegionEnd.h"
