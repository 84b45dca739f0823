/*
 * Two helpers that keep no state of their own, so callers own the tap and the vowel position and
 * pass them in for each sample.
 */
#include "EffectProcessors.h"
#include "DelayLine.h"

#include <algorithm>
#include <cmath>

float pitchShift (double window, DelayLine& line, double tap)
{
    // The fades sum to 1, and a head is silent where its tap wraps: tap 0 gives fade1 = 0 and
    // fade2 = 1.
    const double tap2 = std::fmod (tap + window / 2.0, window);
    const double fade1 = 1.0 - std::abs (2.0 * tap / window - 1.0);
    const double fade2 = 1.0 - std::abs (2.0 * tap2 / window - 1.0);
    return static_cast<float> (line.read (tap + 4.0) * fade1 + line.read (tap2 + 4.0) * fade2);
}

std::array<float, 3> vowelFormants (float x)
{
    static constexpr float vowels[5][3] = { { 730.0f, 1090.0f, 2440.0f },
                                            { 530.0f, 1840.0f, 2480.0f },
                                            { 270.0f, 2290.0f, 3010.0f },
                                            { 570.0f, 840.0f, 2410.0f },
                                            { 300.0f, 870.0f, 2240.0f } };

    const float clamped = std::isfinite (x) ? std::clamp (x, 0.0f, 0.9999f) : 0.0f;
    const float position = 4.0f * clamped;
    // With x = 0.9999 the position is 3.9996, so i stays at 3 and row 4 is the last one read.
    const int i = static_cast<int> (position);
    const float f = position - static_cast<float> (i);
    const int next = std::min (i + 1, 4);

    std::array<float, 3> formants {};
    for (size_t k = 0; k < 3; ++k)
        formants[k] = vowels[i][k] + f * (vowels[next][k] - vowels[i][k]);
    return formants;
}
