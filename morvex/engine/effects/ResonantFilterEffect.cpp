/*
 * Filters each side with its own low-pass, its history held in the unit's slots 12 and 13.
 */
#include "ResonantFilterEffect.h"
#include "EffectsUnit.h"

#include <cmath>

void ResonantFilterEffect::process (EffectsUnit& unit, float& left, float& right, float x)
{
    // x = 0.5 gives about 949 Hz with Q 7.
    const float frequency = 150.0f * std::pow (40.0f, x);
    const float q = 3.0f + 8.0f * x;

    auto& lpL = unit.filters[12];
    auto& lpR = unit.filters[13];
    lpL.setLowPass (frequency, q, unit.sampleRate);
    lpR.setLowPass (frequency, q, unit.sampleRate);

    left = lpL.process (left);
    right = lpR.process (right);
}
