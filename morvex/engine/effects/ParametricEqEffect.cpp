/*
 * Sets and runs one peaking filter per side, its history kept in the unit's slots 6 and 7.
 */
#include "ParametricEqEffect.h"
#include "EffectsUnit.h"

#include <cmath>

void ParametricEqEffect::process (EffectsUnit& unit, float& left, float& right, float x)
{
    const float frequency = 200.0f * std::pow (30.0f, x);
    const float gain = 12.0f * x - 6.0f;
    // At x = 1 the gain is +6 dB, so c is about 0.71; cuts keep c at 1.
    const float c = gain > 0.0f ? std::pow (10.0f, -gain / 40.0f) : 1.0f;

    auto& eqL = unit.filters[6];
    auto& eqR = unit.filters[7];
    eqL.setPeaking (frequency, 1.2f, gain, unit.sampleRate);
    eqR.setPeaking (frequency, 1.2f, gain, unit.sampleRate);

    left = eqL.process (left) * c;
    right = eqR.process (right) * c;
}
