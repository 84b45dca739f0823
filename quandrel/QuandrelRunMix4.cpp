// The run mix four samples to a vector: SSE2, which every x86-64 processor has.

#include "TranswaveAudioProcessor.h"

#define MORVEX_LANE_WIDTH 4
#include "VoiceLanes.h"

#include "QuandrelRunMix.ipp"
