/*
 * Computes biquad coefficients in steps: the frequency becomes a clamped angle, angle and Q become
 * alpha and a0, and a maker function writes the stage's coefficients already divided by a0. A
 * four-pole setting computes the angle once and shares it between its stages. The filter histories
 * are not touched here, so a setting can change while a signal is running.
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

// cos and sin of a stage's clamped angular frequency: the two stages of one filter share it.
struct Angle
{
    float c, s;
};

Angle stageAngle (float frequency, double sampleRate)
{
    const float w = BiquadStage::clampedOmega (frequency, sampleRate);
    return { std::cos (w), std::sin (w) };
}

Trig stageTrig (const Angle& angle, float q)
{
    // The clamped angle stays between 0 and pi, so its sine is positive, and the clamped Q is
    // never zero; alpha is therefore positive and a0 stays above 1, fit to divide by.
    const float alpha = angle.s / (2.0f * BiquadStage::clampedQ (q));
    return { angle.c, alpha, 1.0f + alpha };
}

void setFeedback (BiquadStage& stage, const Trig& t)
{
    // tick subtracts the a1 and a2 terms, which fixes the signs used here.
    stage.a1 = -2.0f * t.c / t.a0;
    stage.a2 = (1.0f - t.alpha) / t.a0;
}

void makeLowPass (BiquadStage& stage, const Trig& t)
{
    stage.b0 = stage.b2 = (1.0f - t.c) * 0.5f / t.a0;
    stage.b1 = (1.0f - t.c) / t.a0;
    setFeedback (stage, t);
}

void makeBandPass (BiquadStage& stage, const Trig& t)
{
    // Scaling by alpha holds the gain at the centre frequency to 1 whatever the Q.
    stage.b0 = t.alpha / t.a0;
    stage.b1 = 0.0f;
    stage.b2 = -t.alpha / t.a0;
    setFeedback (stage, t);
}

void makeHighPass (BiquadStage& stage, const Trig& t)
{
    stage.b0 = stage.b2 = (1.0f + t.c) * 0.5f / t.a0;
    stage.b1 = -(1.0f + t.c) / t.a0;
    setFeedback (stage, t);
}
} // namespace

float BiquadStage::clampedOmega (float frequency, double sampleRate)
{
    // At 48000 Hz, 1000 Hz gives about 0.131, while 23900 Hz gives about 3.128 and is held to
    // maxOmega, just short of pi.
    const float w = frequency * twoPi / static_cast<float> (sampleRate);

    // Written so that NaN lands on the lower bound.
    if (! (w >= minOmega))
        return minOmega;
    return w > maxOmega ? maxOmega : w;
}

float BiquadStage::clampedQ (float q)
{
    if (! (q >= minQ))
        return minQ;
    return q > maxQ ? maxQ : q;
}

void BiquadStage::setLowPass (float frequency, float q, double sampleRate)
{
    makeLowPass (*this, stageTrig (stageAngle (frequency, sampleRate), q));
}

void BiquadStage::setBandPass (float frequency, float q, double sampleRate)
{
    makeBandPass (*this, stageTrig (stageAngle (frequency, sampleRate), q));
}

void BiquadStage::setHighPass (float frequency, float q, double sampleRate)
{
    makeHighPass (*this, stageTrig (stageAngle (frequency, sampleRate), q));
}

void FourPoleFilter::computeCoefficients (int type, float frequency, float q, double sampleRate)
{
    // Stores the values as requested, before clamping, because setCoefficients compares them with
    // the next request.
    lastType = type;
    lastFrequency = frequency;
    lastQ = q;

    const Angle angle = stageAngle (frequency, sampleRate);
    switch (type)
    {
        case bandPass:
            makeBandPass (stage1, stageTrig (angle, q));
            makeBandPass (stage2, stageTrig (angle, q));
            break;
        case highPass:
            makeHighPass (stage1, stageTrig (angle, q * firstStageQ));
            makeHighPass (stage2, stageTrig (angle, q * secondStageQ));
            break;
        default:
            // The pair splits the Q: q = 2 gives about 1.41 and 2.61, whereas both band-pass
            // stages take q unchanged.
            makeLowPass (stage1, stageTrig (angle, q * firstStageQ));
            makeLowPass (stage2, stageTrig (angle, q * secondStageQ));
            break;
    }
}

void setFourPoleLowPass (BiquadStage& first, BiquadStage& second, float frequency, float q, double sampleRate)
{
    const Angle angle = stageAngle (frequency, sampleRate);
    makeLowPass (first, stageTrig (angle, q * firstStageQ));
    makeLowPass (second, stageTrig (angle, q * secondStageQ));
}

void setFourPoleLowPass (std::array<BiquadStage, 2>& stages, float frequency, float q, double sampleRate)
{
    setFourPoleLowPass (stages[0], stages[1], frequency, q, sampleRate);
}
