// The run mix eight samples to a vector, compiled for AVX2 and chosen only where the
// processor has it (TranswaveAudioProcessor::eightLanes). Everything included before the
// region stays baseline code. AVX2 brings no fused multiply-add, so every operation rounds
// as voiceMix's does.

#include "TranswaveAudioProcessor.h"

#include <immintrin.h>
#include <type_traits>

#include "Avx2RegionBegin.h"

#define MORVEX_LANE_WIDTH 8
#include "VoiceLanes.h"

#include "QuandrelRunMix.ipp"

#include "Avx2RegionEnd.h"
