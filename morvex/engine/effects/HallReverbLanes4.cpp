// The reverb lines four to a vector, on SSE2: runs on every x86-64 processor.

#include "HallReverb.h"

#include <cmath>
#include <cstring>

#define MORVEX_LANE_WIDTH 4
#include "VoiceLanes.h"

#include "HallReverbLanes.ipp"
