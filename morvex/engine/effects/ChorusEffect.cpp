/*
 * Mixes each side with its own swept delay; x raises both the LFO's rate and its sweep.
 */
#include "ChorusEffect.h"
#include "EffectsUnit.h"

void ChorusEffect::process (EffectsUnit& unit, float& left, float& right, float x)
{
    unit.advance (unit.lfoPhase, 0.15f + 1.6f * x);
    const float lfoL = EffectsUnit::sinTurns (unit.lfoPhase);
    const float lfoR = EffectsUnit::sinTurns (unit.lfoPhase + 0.25);

    unit.modDelay[0].write (left);
    unit.modDelay[1].write (right);

    const float depth = 2.0f + 8.0f * x;
    // With the LFO within -1..1, x = 0 sweeps 10 to 14 ms and x = 1 sweeps 2 to 22 ms.
    const double delayL = unit.sampleRate * (0.012f + 0.001f * depth * lfoL);
    const double delayR = unit.sampleRate * (0.012f + 0.001f * depth * lfoR);

    left = 0.7f * unit.modDelay[0].read (delayL) + 0.5f * left;
    right = 0.7f * unit.modDelay[1].read (delayR) + 0.5f * right;
}
