/*
 * Turns times, rates, tempo and velocity into the coefficients, increments and gains that the
 * inline per-sample steppers consume. The rate-based step functions divide by the sample rate and
 * hand over to those steppers, so both routes share one wrap and one order of random draws. Phases
 * and noise values stay with the caller and are updated through references.
 */
#include "Modulation.h"
#include "EngineFormulas.h"

#include <algorithm>
#include <cmath>

namespace
{
// Even indices are straight notes, and the odd one after each is its triplet at two thirds of the
// length.
constexpr double noteValueTable[numNoteValues] = {
    4.0,       8.0 / 3.0, // whole, whole triplet
    2.0,       4.0 / 3.0, // half
    1.0,       2.0 / 3.0, // quarter
    1.0 / 2.0, 1.0 / 3.0, // eighth
    1.0 / 4.0, 1.0 / 6.0, // sixteenth
    1.0 / 8.0, 1.0 / 12.0 // thirty-second
};

// Brings a phase that left 0 .. 1 back into it; NaN and infinities restart at 0.
void wrapPhase (double& phase)
{
    if (phase >= 0.0 && phase <= 1.0)
        return;
    // For example, 2.25 becomes 0.25 and -0.25 becomes 0.75.
    phase = std::isfinite (phase) ? phase - morvex::floorFast (phase) : 0.0;
}
} // namespace

//==============================================================================
float envelopeCoefficient (float time, double sampleRate)
{
    // Negated so that a NaN rate returns here too; a factor of 0 ends a decay in one sample.
    if (! (sampleRate > 0.0))
        return 0.0f;

    const auto dt = static_cast<float> (1.0 / sampleRate);
    const float t = time >= 0.001f ? time : 0.001f; // NaN counts as the floor
    // With 0.5 s at 48 kHz the factor is about 0.99979, and 24000 samples multiply to e^-5, about
    // 0.0067.
    return std::exp (-dt * 5.0f / t);
}



//==============================================================================
float stepVoiceLfo (double& phase, double rate, double sampleRate, int shape)
{
    return stepVoiceLfoBy (phase, rate / sampleRate, shape);
}

void stepVoiceNoise (float& steppedNoise, float& smoothNoise, double& noisePhase, double rate, double sampleRate)
{
    // The two LFO rates are unused here, so 0 stands in for them.
    const auto steps = VoiceGeneratorSteps::make (0.0, rate, 0.0, sampleRate);
    stepVoiceNoiseBy (steppedNoise, smoothNoise, noisePhase, steps.noiseIncrement, steps.smoothing);
}

VoiceGeneratorSteps VoiceGeneratorSteps::make (double evoLfoRate, double noiseRate, double modLfoRate, double sampleRate)
{
    VoiceGeneratorSteps steps;
    steps.evoIncrement = evoLfoRate / sampleRate;
    steps.noiseIncrement = noiseRate / sampleRate;
    steps.modIncrement = modLfoRate / sampleRate;
    double k = noiseRate * 6.0 / sampleRate;
    // At 48 kHz, 5 Hz gives 0.000625 while 1 Hz gives 0.000125 and is raised to 0.0002. The floor
    // also takes NaN and keeps the smooth noise moving at rate 0.
    k = k >= 0.0002 ? std::min (k, 0.2) : 0.0002;
    steps.smoothing = static_cast<float> (k);
    return steps;
}

void wrapGeneratorPhase (double& phase) { wrapPhase (phase); }

VoiceLfoValues stepVoiceGenerators (LayerVoice& voice, double& evoLfoPhase, double& modLfoPhase, int shape,
                                    double evoLfoRate, double noiseRate, double modLfoRate, double sampleRate)
{
    return stepVoiceGenerators (voice, evoLfoPhase, modLfoPhase, shape,
                                VoiceGeneratorSteps::make (evoLfoRate, noiseRate, modLfoRate, sampleRate));
}

//==============================================================================
double noteValueBeats (int index)
{
    return noteValueTable[std::clamp (index, 0, numNoteValues - 1)];
}

double tempoSyncedRate (int syncIndex, double freeRate, float tempo)
{
    if (syncIndex < 1)
        return freeRate;

    const double bpm = tempo >= 1.0f ? static_cast<double> (tempo) : 1.0;
    // Sync index 5 at 120 BPM picks the quarter note: 0.5 s, so 2 Hz.
    const double period = 60.0 / bpm * noteValueBeats (syncIndex - 1);
    return 1.0 / std::max (period, 0.0001);
}

//==============================================================================
float applyVelocityCurve (float x, int velCurveIndex)
{
    x = x >= 0.0f ? std::min (x, 1.0f) : 0.0f;

    switch (std::clamp (velCurveIndex, 0, 5))
    {
        // Exponents below 1 lift soft notes and those above 1 lower them: 0.5 becomes about 0.68
        // here and 0.37 on curve 4. The fixed curves ignore the input, even 0.
        case velocityCurve1:  return std::pow (x, 0.55f);
        case velocityCurve2:  return std::pow (x, 0.8f);
        case velocityCurve3:  return x;
        case velocityCurve4:  return std::pow (x, 1.45f);
        case velocityFixed64: return 64.0f / 127.0f;
        default:              return 1.0f;
    }
}

