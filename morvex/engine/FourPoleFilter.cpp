/*
 * Turns a filter type, frequency and Q into the coefficients of two biquad stages. Each setter
 * gets its clamped trigonometric terms from stageTrig and divides by a0, so a stage stores no a0.
 * The sample histories are left alone, so a setting can change while sound is running.
 */
#include "FourPoleFilter.h"

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float firstStageQ = 0.7071f;
constexpr float secondStageQ = 1.3066f;

struct Trig
{
    float c, alpha, a0;
};

Trig stageTrig (float frequency, float q, double sampleRate)
{
    const float w = BiquadStage::clampedOmega (frequency, sampleRate);
    const float c = std::cos (w);
    const float s = std::sin (w);
    const float alpha = s / (2.0f * BiquadStage::clampedQ (q));
    return { c, alpha, 1.0f + alpha };
}

void setFeedback (BiquadStage& stage, const Trig& t)
{
    // The three responses share this feedback and differ only in b0 to b2.
    stage.a1 = -2.0f * t.c / t.a0;
    stage.a2 = (1.0f - t.alpha) / t.a0;
}
} // namespace

float BiquadStage::clampedOmega (float frequency, double sampleRate)
{
    const float w = frequency * twoPi / static_cast<float> (sampleRate);

    // Written so that NaN lands on the lower bound.
    if (! (w >= minOmega))
        return minOmega;
    return w > maxOmega ? maxOmega : w;
}

float BiquadStage::clampedQ (float q)
{
    // Applied after the stage factors, so one stage can sit at a limit while the other does not.
    // NaN takes the lower bound here too.
    if (! (q >= minQ))
        return minQ;
    return q > maxQ ? maxQ : q;
}

void BiquadStage::setLowPass (float frequency, float q, double sampleRate)
{
    const auto t = stageTrig (frequency, q, sampleRate);
    // The b terms add up to 1 + a1 + a2, so a constant input passes at gain 1. With c = 0 and
    // alpha = 0.7071, a0 is 1.7071, b0 and b2 are 0.2929 and b1 is 0.5858.
    b0 = b2 = (1.0f - t.c) * 0.5f / t.a0;
    b1 = (1.0f - t.c) / t.a0;
    setFeedback (*this, t);
}

void BiquadStage::setBandPass (float frequency, float q, double sampleRate)
{
    const auto t = stageTrig (frequency, q, sampleRate);
    b0 = t.alpha / t.a0;
    b1 = 0.0f;
    b2 = -t.alpha / t.a0;
    setFeedback (*this, t);
}

void BiquadStage::setHighPass (float frequency, float q, double sampleRate)
{
    const auto t = stageTrig (frequency, q, sampleRate);
    b0 = b2 = (1.0f + t.c) * 0.5f / t.a0;
    b1 = -(1.0f + t.c) / t.a0;
    setFeedback (*this, t);
}

void FourPoleFilter::computeCoefficients (int type, float frequency, float q, double sampleRate)
{
    // Keeps the request as given, before stage factors and clamps; the sample rate is not among
    // the kept values.
    lastType = type;
    lastFrequency = frequency;
    lastQ = q;

    switch (type)
    {
        case bandPass:
            stage1.setBandPass (frequency, q, sampleRate);
            stage2.setBandPass (frequency, q, sampleRate);
            break;
        case highPass:
            stage1.setHighPass (frequency, q * firstStageQ, sampleRate);
            stage2.setHighPass (frequency, q * secondStageQ, sampleRate);
            break;
        // Any type other than band pass and high pass ends up as low pass.
        default:
            stage1.setLowPass (frequency, q * firstStageQ, sampleRate);
            stage2.setLowPass (frequency, q * secondStageQ, sampleRate);
            break;
    }
}

void setFourPoleLowPass (BiquadStage& first, BiquadStage& second, float frequency, float q, double sampleRate)
{
    first.setLowPass (frequency, q * firstStageQ, sampleRate);
    second.setLowPass (frequency, q * secondStageQ, sampleRate);
}

void setFourPoleLowPass (std::array<BiquadStage, 2>& stages, float frequency, float q, double sampleRate)
{
    setFourPoleLowPass (stages[0], stages[1], frequency, q, sampleRate);
}
