#pragma once

// The stereo building blocks of the insert-effect algorithms, plus two helpers: the
// two-head pitch shifter read and the vowel formant table.

#include "ChorusEffect.h"
#include "CompressorEffect.h"
#include "DoublerEffect.h"
#include "FlangerEffect.h"
#include "FormantFilterEffect.h"
#include "OverdriveEffect.h"
#include "ParametricEqEffect.h"
#include "PhaserEffect.h"
#include "ResonantFilterEffect.h"
#include "TremoloEffect.h"

#include <array>

class DelayLine;

// Two read heads half a window apart, each faded by a triangular window over `window`
// samples; the caller moves the tap.
float pitchShift (double window, DelayLine& line, double tap);

// F1..F3 in Hz, interpolated along the five vowels; x is clamped to 0..0.9999.
std::array<float, 3> vowelFormants (float x);
