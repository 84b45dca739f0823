#pragma once

// Values the voice renderer needs that do not change within a block: derived once per
// block from a Sound's record, the block values and the slots, so the sample loop does
// no pow/exp/trig for them. They reproduce exactly what per-sample evaluation would give.

#include "BlockCoefficients.h"
#include "Modulation.h"
#include "VoiceFilterLanes.h"

struct SoundRenderConstants
{
    // Envelopes (oscillator A, oscillator B, filter, transwave)
    EnvelopeBlockValues ampA, ampB, filterEnv, twEnv;

    // Scan
    double scanStepA = 0.0, scanStepB = 0.0;
    int scanStyleA = 0, scanStyleB = 0;
    float slewCoefficientA = 1.0f, slewCoefficientB = 1.0f;
    bool steppedA = false, steppedB = false;
    float frameSnapSteps = 0.0f; // 0 = no snap

    // Modulation generators
    int lfoShape = 2;
    double evoLfoRate = 0.0, noiseRate = 0.0, modLfoRate = 0.0;
    VoiceGeneratorSteps generatorSteps;

    // Frame position
    float rTerm = 0.0f;                                   // 0.5 x morvR
    float waveStartA = 0.0f, waveStartB = 0.0f;
    float evoLfoDepth = 0.0f;                             // evoLFODepth x 0.5
    float positionLfoDepth = 0.0f;                        // posLFODepth x 0.5
    float keytrack = 0.0f;                                // keytrack x 0.5
    int waveModSrcA = 0, waveModSrcB = 0;
    float waveModAmtA = 0.0f, waveModAmtB = 0.0f;         // waveMod x 0.5

    // Pitch
    double glideStep = 0.0; // dt / glide, 0 when glide <= 0.001
    double spreadDown = 1.0, spreadUp = 1.0, octaveA = 1.0, octaveB = 1.0;
    double tuneA = 1.0, tuneB = 1.0, macroEUp = 1.0, macroEDown = 1.0;
    int pitchModSrcA = 0, pitchModSrcB = 0;
    float pitchModAmtA = 0.0f, pitchModAmtB = 0.0f;

    // Oscillators
    float gritSteps[2] = { 0.0f, 0.0f }; // N per oscillator, 0 = no grit
    int slotA = 0, slotB = 1;
    bool slotALoaded = false, slotBLoaded = false;
    float lastFrameA = 0.0f, lastFrameB = 0.0f;
    bool interpolate = false;
    float smoothA = 0.0f, smoothB = 0.0f;
    float bitLevels = 0.0f;
    float stereoPhase = 0.0f, stereoWidth = 0.0f;

    // Gains
    float ring = 0.0f, oneMinusRing = 1.0f, boost = 1.0f;
    float onA = 0.0f, onB = 0.0f, mixA = 1.0f, mixB = 1.0f;
    float panLeftA = 0.0f, panRightA = 0.0f, panLeftB = 0.0f, panRightB = 0.0f;

    // Filters
    float filterExponentBase = 0.0f; // filter LFO value x filterLFODep x 3
    float macroVTerm = 0.0f;         // 4 x morvV
    int filtModSrcA = 0, filtModSrcB = 0;
    float filtModAmtA = 0.0f, filtModAmtB = 0.0f; // x 4
    float filterQ = 0.707f;
    int filterType = 0;
};

// Per-voice values fixed for a block (the note and velocity only change before the render).
struct VoiceRenderConstants
{
    double unisonRatio = 1.0;
    float filterBase = 0.0f;
    float twVelocityFactor = 0.0f;
    float ampVelocityFactor = 1.0f;
    float keyTerm = 0.0f;
    float keyFilterTerm = 0.0f; // (note - 60) / 12 x filterKeytrack

    // Sources of the six routings (modSourcePointer), and the block values they may use.
    enum Routing { waveA, waveB, pitchA, pitchB, filterA, filterB, numRoutings };
    const float* source[numRoutings] = {};
    float sourceBlockValue[numRoutings] = {};
    float modLfo = 0.0f; // the voice's modulation LFO value of the current sample

    // Phase steps of both oscillators when nothing moves the pitch within the block.
    bool steadyPitch = false;
    double incrementA = 0.0, incrementB = 0.0;
};

// What one voice's sample hands from its first part (envelopes, generators, positions,
// phases) to its oscillators, and from the oscillators to its filters. The block runs each
// part for all voices before the next, which keeps every voice's steps and the shared
// random generator's draws in the order of a voice-by-voice render.
struct VoiceSample
{
    float frameA = 0.0f, frameB = 0.0f; // frame fractions
    double readPhaseA = 0.0, stereoPhaseB = 0.0; // after grit, for the ring's sines
    FloatLanes oscillators {};          // A left, A right, B left, B right
    FloatLanes filterInput {};          // the same after ring, gains and pans
};

// The pitch steps both renderers share.
namespace morvex
{
inline float pitchModulationRatio (unsigned source, float amount, const float* value)
{
    // 2^0 is exactly 1: skip the pow when the routing cannot move the pitch.
    if (amount == 0.0f || source == modSourceOff)
        return 1.0f;
    return std::pow (2.0f, *value * amount * 12.0f / 12.0f);
}

struct PhaseIncrements
{
    double a, b;
};

// Steps 14-17 of the pitch: each oscillator's frequency and its phase step per sample.
inline PhaseIncrements phaseIncrements (double f, double P, double pitchFactor, const BlockCoefficients& bc,
                                        const VoiceRenderConstants& vc, const SoundRenderConstants& c,
                                        float pitchModA, float pitchModB, double sr)
{
    const double base = f * bc.detuneRatio * vc.unisonRatio * pitchFactor * P;
    const double freqA = base * c.spreadDown * c.octaveA * c.tuneA * c.macroEUp * pitchModA;
    const double freqB = base * c.spreadUp * c.octaveB * c.tuneB * c.macroEDown * pitchModB;
    return { freqA / sr, freqB / sr };
}

inline double pitchEnvelopeFactor (float amount, float level)
{
    return amount == 0.0f ? 1.0 : (double) pitchEnvelopeRatio (amount, level);
}

// Step 13: the glide's frequency this sample (it moves the voice's glide progress).
inline double glideFrequency (LayerVoice& voice, double glideStep)
{
    double f = voice.glideTarget;
    if (voice.glideProgress < 1.0f && glideStep > 0.0)
    {
        voice.glideProgress = std::min (voice.glideProgress + (float) glideStep, 1.0f);
        const double gs = std::max (voice.glideStart, 1.0), gt = std::max (voice.glideTarget, 1.0);
        f = std::exp (std::log (gs) + (std::log (gt) - std::log (gs)) * voice.glideProgress);
    }
    return f;
}
} // namespace morvex
