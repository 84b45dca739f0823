// The lane renderer eight voices to a vector, compiled for AVX2 and chosen only where the
// processor has it (MorvexAudioProcessor::laneWidthRuns). Everything included before the
// region stays baseline code, so no function outside it can come out as AVX2 code. AVX2
// brings no fused multiply-add (that is FMA, a separate extension), so every operation
// rounds as the scalar renderer's does.

#include "MorvexAudioProcessor.h"

#include <immintrin.h>
#include <new>
#include <type_traits>

#include "Avx2RegionBegin.h"

#define MORVEX_LANE_WIDTH 8
#include "VoiceLanes.h"

#include "MorvexLaneRenderer.ipp"

#include "Avx2RegionEnd.h"
