/*
 * Computes the control signals of a voice: envelope factors, LFO and noise steps, tempo-synced
 * rates, velocity shaping and the value of each modulation source. State stays with the caller and
 * is passed in by reference, except for one random generator shared by the whole process. Because
 * noise draws advance that generator, the order of calls decides which voice or shape receives
 * which value. The overloads taking rates derive VoiceGeneratorSteps and pass them to the inline
 * steppers, so both routes run the same arithmetic.
 */
#include "Modulation.h"
#include "EngineFormulas.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float pi = 3.14159265f;

// Constant-initialised, so it is ready before any static constructor runs.
RandomGenerator processRandom;

// Lengths in beats, a quarter note being 1. Each odd entry is the triplet of the one before it, at
// two thirds of its length. Position is the sync index minus 1, so the order must not change.
constexpr double noteValueTable[numNoteValues] = {
    4.0,       8.0 / 3.0, // whole, whole triplet
    2.0,       4.0 / 3.0, // half
    1.0,       2.0 / 3.0, // quarter
    1.0 / 2.0, 1.0 / 3.0, // eighth
    1.0 / 4.0, 1.0 / 6.0, // sixteenth
    1.0 / 8.0, 1.0 / 12.0 // thirty-second
};

// Runs from -1 at phase 0 up to 1 at 0.5 and back to -1 at 1, crossing 0 at 0.25 and 0.75.
float triangle (float p) { return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p; }

// Brings a phase that left 0 .. 1 back into it; NaN and infinities restart at 0.
void wrapPhase (double& phase)
{
    if (phase >= 0.0 && phase <= 1.0)
        return;
    // Subtracting the floor handles both directions and several turns at once: -0.25 becomes 0.75
    // and 2.5 becomes 0.5.
    phase = std::isfinite (phase) ? phase - morvex::floorFast (phase) : 0.0;
}
} // namespace

//==============================================================================
float envelopeCoefficient (float time, double sampleRate)
{
    if (! (sampleRate > 0.0))
        return 0.0f;

    const auto dt = static_cast<float> (1.0 / sampleRate);
    const float t = time >= 0.001f ? time : 0.001f; // NaN counts as the floor
    // For 0.1 s at 48000 Hz the factor is exp (-5 / 4800), about 0.99896; after 4800 samples about
    // 0.0067 of the distance is left.
    return std::exp (-dt * 5.0f / t);
}



float stepPitchEnvelope (float& level, bool& done, float decayCoefficient)
{
    if (! done)
    {
        level *= decayCoefficient;
        // Written negated so that a NaN level also ends the envelope. With a factor from
        // envelopeCoefficient the threshold comes after about 1.84 times the set time, since ln
        // (10000) / 5 is 1.84.
        if (! (level >= 0.0001f))
        {
            level = 0.0f;
            done = true;
        }
    }
    return level;
}

float pitchEnvelopeRatio (float amountSemitones, float level)
{
    // An amount of 12 at level 0.5 gives 2^0.5, about 1.414. A finished envelope has level 0 and
    // so a ratio of exactly 1.
    return std::pow (2.0f, amountSemitones * level / 12.0f);
}

//==============================================================================
float RandomGenerator::draw() noexcept
{
    // A relaxed load and store: no data race, and no read-modify-write in the sample loop.
    // Instances on several threads may then share a step now and then; each thread's
    // draws still follow the generator's sequence.
    const std::uint32_t next = state.load (std::memory_order_relaxed) * 214013u + 2531011u;
    state.store (next, std::memory_order_relaxed);
    // Uses bits 16 to 30, because the low bits of such a generator repeat after short periods. The
    // largest result is 32767 / 32768.
    return static_cast<float> ((next >> 16) & 0x7FFFu) / 32768.0f;
}

RandomGenerator& sharedRandom() noexcept { return processRandom; }

//==============================================================================
float lfoShapeValue (float phase, int shape)
{
    float p = phase - morvex::floorFast (phase);
    if (! (p >= 0.0f && p <= 1.0f))
        p = 0.0f;

    // The rising shapes, the square and the positive ramp stay within 0 .. 1, so they push a
    // target one way only; the others swing between -1 and 1.
    switch (shape)
    {
        case lfoTriangle:       return triangle (p);
        // Dividing by tanh (1.6) brings the rounded peaks back to exactly -1 and 1.
        case lfoSineTriangle:   return std::tanh (1.6f * triangle (p)) / std::tanh (1.6f);
        case lfoSine:           return std::sin (twoPi * p);
        case lfoRisingTriangle: return p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p;
        case lfoRisingSine:     return std::sin (pi * p);
        case lfoSawtooth:       return 1.0f - 2.0f * p;
        case lfoSquare:         return p < 0.5f ? 1.0f : 0.0f;
        case lfoPositiveRamp:   return 1.0f - p;
        default:                return sharedRandomBipolar();
    }
}

float stepVoiceLfo (double& phase, double rate, double sampleRate, int shape)
{
    return stepVoiceLfoBy (phase, rate / sampleRate, shape);
}

void stepVoiceNoise (float& steppedNoise, float& smoothNoise, double& noisePhase, double rate, double sampleRate)
{
    // The two LFO rates are passed as 0 because only the noise increment and the smoothing are
    // used.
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
    // At 48000 Hz a rate of 5 gives 0.000625; rates below 1.6 are held at 0.0002 and rates above
    // 1600 at 0.2. NaN fails the comparison and takes the lower limit.
    k = k >= 0.0002 ? std::min (k, 0.2) : 0.0002;
    steps.smoothing = static_cast<float> (k);
    return steps;
}

void wrapGeneratorPhase (double& phase) { wrapPhase (phase); }

VoiceLfoValues stepVoiceGenerators (LayerVoice& voice, double& evoLfoPhase, double& modLfoPhase, int shape,
                                    double evoLfoRate, double noiseRate, double modLfoRate, double sampleRate)
{
    // Derives the steps again on every call; a sample loop with steady rates can make them once
    // and call the other overload.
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
    // At 120 BPM sync index 5 reads entry 4, one beat, so the period is 0.5 s and the rate 2 Hz.
    const double period = 60.0 / bpm * noteValueBeats (syncIndex - 1);
    // The floor on the period avoids a division by zero at an infinite tempo and caps the rate at
    // 10000 Hz.
    return 1.0 / std::max (period, 0.0001);
}

//==============================================================================
float applyVelocityCurve (float x, int velCurveIndex)
{
    x = x >= 0.0f ? std::min (x, 1.0f) : 0.0f;

    // Exponents below 1 lift soft notes and those above 1 lower them: 0.5 becomes about 0.68 on
    // curve 1 and 0.37 on curve 4. The two fixed settings ignore the velocity, even 0.
    switch (std::clamp (velCurveIndex, 0, 5))
    {
        case velocityCurve1:  return std::pow (x, 0.55f);
        case velocityCurve2:  return std::pow (x, 0.8f);
        case velocityCurve3:  return x;
        case velocityCurve4:  return std::pow (x, 1.45f);
        case velocityFixed64: return 64.0f / 127.0f;
        default:              return 1.0f;
    }
}

float modSourceValue (unsigned source, const LayerVoice& voice, float lfoValue, const ModulationInputs& in)
{
    // Envelope and noise sources return what their last step left in the voice, so step them first
    // to get this sample's values.
    switch (source)
    {
        case modSourceOff:              return 0.0f;
        case modSourceFull:             return 1.0f;
        case modSourceLfo:              return lfoValue;
        case modSourceSteppedNoise:     return voice.steppedNoise;
        case modSourceSmoothNoise:      return voice.smoothNoise;
        case modSourceEnvelope1:        return voice.pitchLevel;
        case modSourceEnvelope2:        return voice.filterEnv.level;
        case modSourceEnvelope3:        return voice.ampA.level;
        case modSourceVelocity:         return voice.velocity;
        case modSourceVelPressure:      return std::min (voice.velocity + in.channelPressure, 1.0f);
        case modSourceMidiNote:         return static_cast<float> (voice.note) / 127.0f;
        // Bipolar around note 60: note 30 gives -0.5, and notes above 120 go past 1, up to about
        // 1.12 at 127.
        case modSourceKeyboard:         return static_cast<float> (voice.note - 60) / 60.0f;
        case modSourcePressure:         return in.channelPressure;
        case modSourcePitchWheel:       return in.pitchBend;
        case modSourceModWheel:         return in.modWheel;
        case modSourceModWheelPressure: return std::clamp (in.modWheel + in.channelPressure, 0.0f, 1.0f);
        case modSourceFoot:             return in.footController;
        case modSourceSustain:          return in.sustainPedal;
        case modSourceSostenuto:        return in.sostenutoPedal;
        case modSourceSys1:             return in.sys1Controller;
        case modSourceSys2:             return in.sys2Controller;
        case modSourceSys3M:            return in.macroM;
        case modSourceSys4X:            return in.macroX;
        case modSourcePatchSelect:      return in.patchSelect;
        case modSourceGlobalLfo:        return in.globalLfo;
        default:                        return 0.0f;
    }
}
