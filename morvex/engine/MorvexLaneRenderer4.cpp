// The lane renderer four voices to a vector, on SSE2: runs on every x86-64 processor.

#include "MorvexAudioProcessor.h"

#define MORVEX_LANE_WIDTH 4
#include "VoiceLanes.h"

#include "MorvexLaneRenderer.ipp"
