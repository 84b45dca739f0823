#pragma once

// Envelopes, LFOs, noise generators and modulation sources of a voice, as free functions
// over plain state so that both instruments' renderers can share them. Everything here
// runs on the audio thread without allocating; only the velocity curve (per note) and
// the envelope coefficients (per block) run less often than once per sample.

#include "LayerVoice.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

//==============================================================================
// Envelopes

enum EnvelopeStage : int
{
    envelopeIdle = 0,
    envelopeAttack = 1,
    envelopeDecay = 2,
    envelopeSustain = 3,
    envelopeRelease = 4
};

// What a finished decay does: hold the sustain, release at once, or attack again from 0.
enum EnvelopeMode : int
{
    envelopeModeNormal = 0,
    envelopeModeFinish = 1,
    envelopeModeRepeat = 2
};

// Per-sample factor of a decay or release that covers e^-5 of the way in `time` seconds.
// Always within 0 .. 1; times below 1 ms (and NaN) count as 1 ms, and a sample rate that
// is not positive gives 0.
float envelopeCoefficient (float time, double sampleRate);

// One sample of one ADSR envelope: updates `stage` and returns the new level. dt is
// 1 / sampleRate. Any mode other than Finish or Repeat behaves as Normal. Sustain is held
// to 0 .. 1, and a NaN level or coefficient ends the stage it is in instead of sticking.
inline float stepEnvelope (float level, int& stage, float attackTime, float sustain,
                    float decayCoefficient, float releaseCoefficient, float dt, int mode)
{
    sustain = sustain >= 0.0f ? std::min (sustain, 1.0f) : 0.0f;

    // The comparisons are written so that a NaN level leaves its stage.
    switch (stage)
    {
        case envelopeAttack:
            level += dt / (attackTime >= 0.001f ? attackTime : 0.001f);
            if (! (level < 1.0f))
            {
                level = 1.0f;
                stage = envelopeDecay;
            }
            break;

        case envelopeDecay:
            level = sustain + (level - sustain) * decayCoefficient;
            if (! (level > sustain + 0.0001f))
            {
                if (mode == envelopeModeRepeat)
                {
                    stage = envelopeAttack;
                    level = 0.0f;
                }
                else
                {
                    stage = mode == envelopeModeFinish ? envelopeRelease : envelopeSustain;
                    level = sustain;
                }
            }
            break;

        case envelopeSustain:
            level = sustain;
            break;

        case envelopeRelease:
            level *= releaseCoefficient;
            if (! (level > 0.0001f))
            {
                level = 0.0f;
                stage = envelopeIdle;
            }
            break;

        default:
            stage = envelopeIdle;
            level = 0.0f;
            break;
    }

    return level;
}

// The same on an EnvelopeState; returns and stores the new level.
inline float stepEnvelope (EnvelopeState& envelope, float attackTime, float sustain,
                    float decayCoefficient, float releaseCoefficient, float dt, int mode = envelopeModeNormal)
{
    envelope.level = stepEnvelope (envelope.level, envelope.stage, attackTime, sustain,
                                   decayCoefficient, releaseCoefficient, dt, mode);
    return envelope.level;
}

// Note-on starts an envelope from silence; note-off releases it from where it stands.
inline void startEnvelope (EnvelopeState& envelope)
{
    envelope.stage = envelopeAttack;
    envelope.level = 0.0f;
}

inline void releaseEnvelope (EnvelopeState& envelope) { envelope.stage = envelopeRelease; }

// Pitch envelope: starts at level 1 (not done) and decays by `decayCoefficient` per sample
// until it falls below 0.0001, where it becomes 0 and done. Returns the level.
float stepPitchEnvelope (float& level, bool& done, float decayCoefficient);

inline void startPitchEnvelope (float& level, bool& done)
{
    level = 1.0f;
    done = false;
}

// 2^(amountSemitones x level / 12).
float pitchEnvelopeRatio (float amountSemitones, float level);

//==============================================================================
// Shared random generator

// 32-bit linear congruential generator: state = state x 214013 + 2531011 (mod 2^32), draw
// ((state >> 16) & 0x7FFF) / 32768. Each step is one atomic read-modify-write, so
// processors on several threads may share an instance: every draw consumes its own step.
class RandomGenerator
{
public:
    static constexpr std::uint32_t initialState = 123456789u;

    constexpr RandomGenerator() noexcept = default;
    explicit constexpr RandomGenerator (std::uint32_t seed) noexcept : state (seed) {}

    // 0 .. 1, never 1.
    float draw() noexcept;
    // -1 .. 1.
    float drawBipolar() noexcept { return 2.0f * draw() - 1.0f; }

    void reset (std::uint32_t seed = initialState) noexcept { state.store (seed, std::memory_order_relaxed); }
    std::uint32_t currentState() const noexcept { return state.load (std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> state { initialState };
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free, "the audio thread needs a lock-free state");
};

// The one process-wide generator that noise shapes, noise generators, frame jumps and the
// noise sources step, in the order in which they run.
RandomGenerator& sharedRandom() noexcept;
inline float sharedRandomDraw() noexcept { return sharedRandom().draw(); }
inline float sharedRandomBipolar() noexcept { return sharedRandom().drawBipolar(); }
// Back to the initial state 123456789 (tests, and nothing on the audio path).
inline void resetSharedRandom() noexcept { sharedRandom().reset(); }

//==============================================================================
// LFOs and noise generators

enum LfoShape : int
{
    lfoTriangle = 0,
    lfoSineTriangle = 1,
    lfoSine = 2,
    lfoRisingTriangle = 3,
    lfoRisingSine = 4,
    lfoSawtooth = 5,
    lfoSquare = 6,
    lfoPositiveRamp = 7,
    lfoNoise = 8 // and every other value
};

// Value of an LFO shape at a phase (only its fractional part counts; NaN counts as 0). The
// noise shape takes a new bipolar draw of the shared generator on every call.
float lfoShapeValue (float phase, int shape);

// One sample of a per-voice LFO: phase += rate / sampleRate, minus 1 once it exceeds 1;
// returns lfoShapeValue of the new phase. A phase still outside 0 .. 1 after that (rates
// above the sample rate, negative rates, NaN) is wrapped back into 0 .. 1.
float stepVoiceLfo (double& phase, double rate, double sampleRate, int shape);

// Start phases at note-on.
inline double evoLfoStartPhase (int note) { return (double) (note & 15) / 16.0; }
inline double modLfoStartPhase (int note) { return (double) ((7 * note) & 15) / 16.0; }

// One sample of a voice's noise generators: the stepped value takes a new bipolar draw when
// the noise phase wraps; the smooth value then glides towards a fresh bipolar draw by
// clamp(rate x 6 / sampleRate, 0.0002, 0.2).
void stepVoiceNoise (float& steppedNoise, float& smoothNoise, double& noisePhase, double rate, double sampleRate);

inline void stepVoiceNoise (LayerVoice& voice, double rate, double sampleRate)
{
    stepVoiceNoise (voice.steppedNoise, voice.smoothNoise, voice.noisePhase, rate, sampleRate);
}

struct VoiceLfoValues
{
    float evo = 0.0f;        // evo LFO, drives the frame position
    float modulation = 0.0f; // modulation LFO, source "LFO" and the position LFO
};

// Per-sample generators of one voice in their fixed order (evo LFO, noise, modulation LFO),
// which matters because the noise shape and the noise generators share the random
// generator. noiseRate and modLfoRate are already tempo-synced (tempoSyncedRate).
VoiceLfoValues stepVoiceGenerators (LayerVoice& voice, double& evoLfoPhase, double& modLfoPhase, int shape,
                                    double evoLfoRate, double noiseRate, double modLfoRate, double sampleRate);

// The per-sample steps of a voice's generators, computed once per block from the rates:
// each is exactly the division the per-sample step would make.
struct VoiceGeneratorSteps
{
    double evoIncrement = 0.0, noiseIncrement = 0.0, modIncrement = 0.0;
    float smoothing = 0.0002f; // clamp (noiseRate x 6 / sampleRate, 0.0002, 0.2)

    static VoiceGeneratorSteps make (double evoLfoRate, double noiseRate, double modLfoRate, double sampleRate);
};

// Brings a phase that left 0 .. 1 back into it (NaN and infinities restart at 0).
void wrapGeneratorPhase (double& phase);

inline float stepVoiceLfoBy (double& phase, double increment, int shape)
{
    phase += increment;
    if (phase > 1.0)
        phase -= 1.0;
    if (! (phase >= 0.0 && phase <= 1.0))
        wrapGeneratorPhase (phase);
    return lfoShapeValue (static_cast<float> (phase), shape);
}

inline void stepVoiceNoiseBy (float& steppedNoise, float& smoothNoise, double& noisePhase, double increment, float smoothing)
{
    noisePhase += increment;
    if (noisePhase >= 1.0)
    {
        noisePhase -= 1.0;
        steppedNoise = sharedRandomBipolar();
    }
    if (! (noisePhase >= 0.0 && noisePhase <= 1.0))
        wrapGeneratorPhase (noisePhase);
    smoothNoise += (sharedRandomBipolar() - smoothNoise) * smoothing;
}

inline VoiceLfoValues stepVoiceGenerators (LayerVoice& voice, double& evoLfoPhase, double& modLfoPhase, int shape,
                                           const VoiceGeneratorSteps& steps)
{
    VoiceLfoValues values;
    values.evo = stepVoiceLfoBy (evoLfoPhase, steps.evoIncrement, shape);
    stepVoiceNoiseBy (voice.steppedNoise, voice.smoothNoise, voice.noisePhase, steps.noiseIncrement, steps.smoothing);
    values.modulation = stepVoiceLfoBy (modLfoPhase, steps.modIncrement, shape);
    return values;
}

//==============================================================================
// Tempo sync

constexpr int numNoteValues = 12;

// Length of note value `index` (0 "Whole" .. 11 "1/32 T") in beats; held to 0 .. 11.
double noteValueBeats (int index);

// Rate in Hz: freeRate for a sync index below 1 ("Free"), else one note value
// (syncIndex - 1) per period at `tempo` BPM (tempo below 1, or NaN, counts as 1).
double tempoSyncedRate (int syncIndex, double freeRate, float tempo);

//==============================================================================
// Velocity and modulation sources

enum VelocityCurve : int
{
    velocityCurve1 = 0,
    velocityCurve2 = 1,
    velocityCurve3 = 2,
    velocityCurve4 = 3,
    velocityFixed64 = 4,
    velocityFixed127 = 5
};

// Shapes a velocity 0 .. 1 (MIDI velocity / 127; held to 0 .. 1, NaN counts as 0) by
// curve 0 .. 5 (held there).
float applyVelocityCurve (float x, int velCurveIndex);

// Block-rate values that the global modulation sources read, taken from the processor's
// MIDI state, macros and vibrato once per block.
struct ModulationInputs
{
    float channelPressure = 0.0f; // 0 .. 1
    float pitchBend = 0.0f;       // -1 .. 1
    float modWheel = 0.0f;        // controller 1
    float footController = 0.0f;  // controller 4
    float sustainPedal = 0.0f;    // controller 64
    float sostenutoPedal = 0.0f;  // controller 66
    float sys1Controller = 0.0f;  // controller 16
    float sys2Controller = 0.0f;  // controller 17
    float macroM = 0.0f;          // morvM, 0 when missing
    float macroX = 0.0f;          // morvX, 0 when missing
    float patchSelect = 0.0f;     // nothing changes it
    float globalLfo = 0.0f;       // the block's 5.2 Hz vibrato sine
};

enum ModSource : unsigned
{
    modSourceOff = 0,
    modSourceFull,
    modSourceLfo,
    modSourceSteppedNoise,
    modSourceSmoothNoise,
    modSourceEnvelope1, // pitch envelope
    modSourceEnvelope2, // filter envelope
    modSourceEnvelope3, // oscillator A amplitude envelope
    modSourceVelocity,
    modSourceVelPressure,
    modSourceMidiNote,
    modSourceKeyboard,
    modSourcePressure,
    modSourcePitchWheel,
    modSourceModWheel,
    modSourceModWheelPressure,
    modSourceFoot,
    modSourceSustain,
    modSourceSostenuto,
    modSourceSys1,
    modSourceSys2,
    modSourceSys3M,
    modSourceSys4X,
    modSourcePatchSelect,
    modSourceGlobalLfo,
    modSourceCount // 25; this and every higher index gives 0
};

// Value of one of the 25 modulation sources for a voice; lfoValue is the voice's current
// modulation LFO value.
float modSourceValue (unsigned source, const LayerVoice& voice, float lfoValue, const ModulationInputs& inputs);
