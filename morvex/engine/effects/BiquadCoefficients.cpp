/*
 * Turns a frequency, Q and sample rate into biquad coefficients for four filter shapes. Each
 * setter takes its cosine and alpha from the same clamping step, then divides by its own a0. All
 * five coefficients are overwritten on each call, and no filter history is touched.
 */
#include "BiquadCoefficients.h"

#include <cmath>

namespace
{
struct Prewarp
{
    float cosW;
    float alpha;
};

// Frequency clamped to 20 Hz .. 0.45 x rate (a NaN counts as 20 Hz), Q to at least 0.05.
Prewarp prewarp (float frequency, float q, double sampleRate)
{
    double f = frequency;
    if (! (f >= 20.0))
        f = 20.0;
    // Applied last, so the ceiling wins over the 20 Hz floor. At 48000 Hz it is 21600 Hz, which
    // keeps w below pi and alpha positive.
    if (f > 0.45 * sampleRate)
        f = 0.45 * sampleRate;

    // A NaN Q fails this comparison and becomes 0.05 too.
    const float qq = q >= 0.05f ? q : 0.05f;
    const float w = 2.0f * 3.14159265358979323846f * static_cast<float> (f) / static_cast<float> (sampleRate);
    return { std::cos (w), std::sin (w) / (2.0f * qq) };
}
} // namespace

void BiquadCoefficients::setBandPass (float frequency, float q, double sampleRate)
{
    const auto p = prewarp (frequency, q, sampleRate);
    const float norm = 1.0f + p.alpha;
    b0 = p.alpha / norm;
    b1 = 0.0f;
    b2 = -b0;
    a1 = -2.0f * p.cosW / norm;
    a2 = (1.0f - p.alpha) / norm;
}

void BiquadCoefficients::setPeaking (float frequency, float q, float gainDb, double sampleRate)
{
    const auto p = prewarp (frequency, q, sampleRate);
    // Square root of the linear peak gain: 12 dB gives about 2, and the response at the centre is
    // a squared, about 4.
    const float a = std::pow (10.0f, gainDb / 40.0f);
    const float d = 1.0f + p.alpha / a;
    b0 = (1.0f + p.alpha * a) / d;
    b1 = -2.0f * p.cosW / d;
    a1 = b1;
    b2 = (1.0f - p.alpha * a) / d;
    a2 = (1.0f - p.alpha / a) / d;
}

void BiquadCoefficients::setLowPass (float frequency, float q, double sampleRate)
{
    const auto p = prewarp (frequency, q, sampleRate);
    const float norm = 1.0f + p.alpha;
    b0 = (1.0f - p.cosW) / 2.0f / norm;
    b1 = (1.0f - p.cosW) / norm;
    b2 = b0;
    a1 = -2.0f * p.cosW / norm;
    a2 = (1.0f - p.alpha) / norm;
}

void BiquadCoefficients::setHighPass (float frequency, float q, double sampleRate)
{
    const auto p = prewarp (frequency, q, sampleRate);
    const float norm = 1.0f + p.alpha;
    b0 = (1.0f + p.cosW) / 2.0f / norm;
    b1 = -(1.0f + p.cosW) / norm;
    b2 = b0;
    a1 = -2.0f * p.cosW / norm;
    a2 = (1.0f - p.alpha) / norm;
}
