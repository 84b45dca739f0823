/*
 * Tracks the louder side's peak and applies one gain to both, so the stereo balance holds.
 */
#include "CompressorEffect.h"
#include "EffectsUnit.h"

#include <algorithm>
#include <cmath>

void CompressorEffect::process (EffectsUnit& unit, float& left, float& right, float x)
{
    const float level = std::max (std::abs (left), std::abs (right));
    EffectsUnit::follow (unit.compFollower, level, 0.02f, 0.0008f);

    const float threshold = 0.3f - 0.25f * x;
    const float ratio = 2.0f + 8.0f * x;
    const float follower = unit.compFollower;
    // At x = 0 a follower of 0.6 is twice the threshold, giving 2^(1/2 - 1), about 0.71.
    const float gain = (follower > threshold && follower > 1.0e-6f)
                           ? std::pow (follower / threshold, 1.0f / ratio - 1.0f)
                           : 1.0f;

    const float scale = (1.0f + 1.5f * x) * gain;
    left *= scale;
    right *= scale;
}
