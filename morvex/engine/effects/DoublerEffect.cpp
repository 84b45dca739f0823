/*
 * Both long delay lines are read before they are written, so each side stores its input plus at
 * most 0.75 of the other side's earlier echo.
 */
#include "DoublerEffect.h"
#include "EffectsUnit.h"

void DoublerEffect::process (EffectsUnit& unit, float& left, float& right, float x)
{
    const double d = (0.03f + 0.52f * x) * unit.sampleRate;
    const float yL = unit.longDelay[0].read (d);
    const float yR = unit.longDelay[1].read (1.02 * d);

    const float g = 0.15f + 0.6f * x;
    unit.longDelay[0].write (left + g * yR);
    unit.longDelay[1].write (right + g * yL);

    left = left + 0.8f * yL;
    right = right + 0.8f * yR;
}
