/*
 * Each channel sums three band-passes that keep separate memories in the unit's filters 0 to 5,
 * then blends the sum with its input.
 */
#include "FormantFilterEffect.h"
#include "EffectsUnit.h"

void FormantFilterEffect::process (EffectsUnit& unit, float& left, float& right, const float formants[3], float q,
                                   float mix)
{
    static constexpr float weights[3] = { 1.0f, 0.65f, 0.35f };
    float wetL = 0.0f;
    float wetR = 0.0f;

    for (int k = 0; k < 3; ++k)
    {
        auto& bpL = unit.filters[static_cast<size_t> (k)];
        auto& bpR = unit.filters[static_cast<size_t> (k + 3)];
        bpL.setBandPass (formants[k], q, unit.sampleRate);
        bpR.setBandPass (formants[k], q, unit.sampleRate);
        wetL += weights[k] * bpL.process (left);
        wetR += weights[k] * bpR.process (right);
    }

    // At mix 0.9 the output is 2.7 times the band sum plus 0.1 of the input.
    left = 3.0f * mix * wetL + (1.0f - mix) * left;
    right = 3.0f * mix * wetR + (1.0f - mix) * right;
}
