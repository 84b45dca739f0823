/*
 * Each side writes its input plus its previous delayed output, then reads 1.2 to 6.7 ms back. The
 * right LFO runs 0.15 turns ahead, so the sides sweep apart.
 */
#include "FlangerEffect.h"
#include "EffectsUnit.h"

void FlangerEffect::process (EffectsUnit& unit, float& left, float& right, float x)
{
    unit.advance (unit.lfoPhase, 0.05f + 0.9f * x);
    const float lfoL = EffectsUnit::sinTurns (unit.lfoPhase);
    const float lfoR = EffectsUnit::sinTurns (unit.lfoPhase + 0.15);

    // The feedback stays between 0.55 and 0.9, below 1, so the resonance dies away.
    const float g = 0.55f + 0.35f * x;
    unit.modDelay[0].write (left + g * unit.feedback[0]);
    unit.modDelay[1].write (right + g * unit.feedback[1]);

    const double delayL = unit.sampleRate * (0.0012f + 0.0055f * (0.5f + 0.5f * lfoL));
    const double delayR = unit.sampleRate * (0.0012f + 0.0055f * (0.5f + 0.5f * lfoR));
    const float yL = unit.modDelay[0].read (delayL);
    const float yR = unit.modDelay[1].read (delayR);
    unit.feedback[0] = yL;
    unit.feedback[1] = yR;

    left = 0.7f * yL + 0.6f * left;
    right = 0.6f * right + 0.7f * yR;
}
