/*
 * Advances one LFO per call, turns it into a single allpass coefficient and runs both sides
 * through it, each side keeping its own stage states and feedback in the unit.
 */
#include "PhaserEffect.h"
#include "EffectsUnit.h"

#include <cmath>

namespace
{
float allpassChain (float* state, float& feedback, float input, float a, float feedbackGain)
{
    float v = input + feedbackGain * feedback;
    for (int k = 0; k < 6; ++k)
    {
        const float y = a * v + state[k];
        // One stored value per stage is enough: it carries both the previous input and the
        // previous output.
        state[k] = v - a * y;
        v = y;
    }

    // A non-finite value would otherwise keep circulating through the states and the feedback, so
    // all of them restart from zero.
    if (! std::isfinite (v))
    {
        for (int k = 0; k < 6; ++k)
            state[k] = 0.0f;
        v = 0.0f;
    }

    feedback = v;
    return 0.7f * v + 0.6f * input;
}
} // namespace

void PhaserEffect::process (EffectsUnit& unit, float& left, float& right, float x)
{
    unit.advance (unit.lfoPhase, 0.08f + 1.2f * x);
    const float s = EffectsUnit::sinTurns (unit.lfoPhase);

    const float fc = 220.0f + (0.5f + 0.5f * s) * (1800.0f + 3000.0f * x);
    const float t = std::tan (3.14159265358979323846f * fc / static_cast<float> (unit.sampleRate));
    const float a = (1.0f - t) / (1.0f + t);
    const float feedbackGain = 0.3f + 0.5f * x;

    left = allpassChain (unit.phaserState[0], unit.feedback[0], left, a, feedbackGain);
    right = allpassChain (unit.phaserState[1], unit.feedback[1], right, a, feedbackGain);
}
