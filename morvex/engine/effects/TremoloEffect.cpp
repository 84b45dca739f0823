/*
 * Steps the unit's second phase once per call and derives both side gains from it.
 */
#include "TremoloEffect.h"
#include "EffectsUnit.h"

void TremoloEffect::process (EffectsUnit& unit, float& left, float& right, float x)
{
    unit.advance (unit.secondPhase, 0.3f + 11.0f * x);
    const float s = 0.5f * EffectsUnit::sinTurns (unit.secondPhase);

    left *= 0.5f + s;
    right *= x < 0.5f ? 0.5f + s : 0.5f - s;
}
