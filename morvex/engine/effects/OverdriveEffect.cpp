/*
 * Runs each side through a high-pass, tanh and low-pass in turn, keeping the filter history
 * between calls in slots 8 to 11 of the unit.
 */
#include "OverdriveEffect.h"
#include "EffectsUnit.h"

#include <cmath>

void OverdriveEffect::process (EffectsUnit& unit, float& left, float& right, float x)
{
    const float drive = 1.5f + 30.0f * x;
    // At x = 0, drive 1.5 gives about 0.82; at x = 1, drive 31.5 gives about 0.18.
    const float makeup = 1.0f / std::sqrt (drive);
    const float lowPass = 2400.0f + 6000.0f * (1.0f - x);
    const double rate = unit.sampleRate;

    auto& hpL = unit.filters[10];
    auto& hpR = unit.filters[11];
    auto& lpL = unit.filters[8];
    auto& lpR = unit.filters[9];
    hpL.setHighPass (120.0f, 0.7f, rate);
    hpR.setHighPass (120.0f, 0.7f, rate);
    lpL.setLowPass (lowPass, 0.7f, rate);
    lpR.setLowPass (lowPass, 0.7f, rate);

    left = lpL.process (std::tanh (drive * hpL.process (left)) * makeup);
    right = lpR.process (std::tanh (drive * hpR.process (right)) * makeup);
}
