#pragma once

// Envelopes, LFOs, noise generators and modulation sources of a voice, as free functions
// over plain state so that both instruments' renderers can share them. Everything here
// runs on the audio thread without allocating; only the velocity curve (per note) and
// the envelope coefficients (per block) run less often than once per sample.

#include "EngineFormulas.h"
#include "LayerVoice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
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

// The two values of an envelope's attack and sustain that hold for a whole block: the
// attack step dt / max(attackTime, 0.001) and the sustain held to 0 .. 1.
struct EnvelopeBlockValues
{
    float attackStep = 0.0f;
    float sustain = 0.0f;

    static EnvelopeBlockValues make (float attackTime, float sustain, float dt)
    {
        return { dt / (attackTime >= 0.001f ? attackTime : 0.001f),
                 sustain >= 0.0f ? std::min (sustain, 1.0f) : 0.0f };
    }
};

// One sample of one ADSR envelope from its block values: updates `stage` and returns the
// new level. Any mode other than Finish or Repeat behaves as Normal. A NaN level or
// coefficient ends the stage it is in instead of sticking, and so does a decay whose level
// stops changing. Under Finish a sustain releases (a note held there when the mode changed).
inline float stepEnvelopeBy (float level, int& stage, EnvelopeBlockValues block,
                             float decayCoefficient, float releaseCoefficient, int mode)
{
    const float sustain = block.sustain;
    if (stage == envelopeSustain) // the stage a held note spends its time in
    {
        // Under Finish a held sustain means the decay is over: release from it now.
        if (mode == envelopeModeFinish)
            stage = envelopeRelease;
        return sustain;
    }

    // The comparisons are written so that a NaN level leaves its stage.
    switch (stage)
    {
        case envelopeAttack:
            level += block.attackStep;
            if (! (level < 1.0f))
            {
                level = 1.0f;
                stage = envelopeDecay;
            }
            break;

        case envelopeDecay:
        {
            // In single precision the step towards the sustain can round away before the
            // level reaches the threshold; a decay that no longer moves has ended too.
            const float decayed = sustain + (level - sustain) * decayCoefficient;
            const bool stalled = decayed == level;
            level = decayed;
            if (! (level > sustain + 0.0001f) || stalled)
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
        }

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

inline float stepEnvelopeBy (EnvelopeState& envelope, EnvelopeBlockValues block, float decayCoefficient,
                             float releaseCoefficient, int mode = envelopeModeNormal)
{
    envelope.level = stepEnvelopeBy (envelope.level, envelope.stage, block, decayCoefficient, releaseCoefficient, mode);
    return envelope.level;
}

// One sample of one ADSR envelope: updates `stage` and returns the new level. dt is
// 1 / sampleRate. Sustain is held to 0 .. 1.
inline float stepEnvelope (float level, int& stage, float attackTime, float sustain,
                    float decayCoefficient, float releaseCoefficient, float dt, int mode)
{
    return stepEnvelopeBy (level, stage, EnvelopeBlockValues::make (attackTime, sustain, dt),
                           decayCoefficient, releaseCoefficient, mode);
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
inline float stepPitchEnvelope (float& level, bool& done, float decayCoefficient)
{
    if (! done)
    {
        level *= decayCoefficient;
        if (! (level >= 0.0001f))
        {
            level = 0.0f;
            done = true;
        }
    }
    return level;
}

inline void startPitchEnvelope (float& level, bool& done)
{
    level = 1.0f;
    done = false;
}

// 2^(amountSemitones x level / 12).
inline float pitchEnvelopeRatio (float amountSemitones, float level)
{
    return std::pow (2.0f, amountSemitones * level / 12.0f);
}

//==============================================================================
// Shared random generator

// 32-bit linear congruential generator: state = state x 214013 + 2531011 (mod 2^32), draw
// ((state >> 16) & 0x7FFF) / 32768. The state is a lock-free atomic, so processors on
// several threads may share an instance without a data race.
class RandomGenerator
{
public:
    static constexpr std::uint32_t initialState = 123456789u;

    constexpr RandomGenerator() noexcept = default;
    explicit constexpr RandomGenerator (std::uint32_t seed) noexcept : state (seed) {}

    // 0 .. 1, never 1. A relaxed load and store: no data race, and no read-modify-write in
    // the sample loop. Instances on several threads may then share a step now and then;
    // each thread's draws still follow the generator's sequence.
    float draw() noexcept
    {
        const std::uint32_t next = state.load (std::memory_order_relaxed) * 214013u + 2531011u;
        state.store (next, std::memory_order_relaxed);
        return static_cast<float> ((next >> 16) & 0x7FFFu) / 32768.0f;
    }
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
// Constant-initialised, so it is ready before any static constructor runs.
inline RandomGenerator processRandom;
inline RandomGenerator& sharedRandom() noexcept { return processRandom; }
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
inline float lfoTriangleValue (float p) { return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p; }

// The shape at a phase already within 0 .. 1 (exclusive of 1).
inline float lfoShapeAt (float p, int shape)
{
    switch (shape)
    {
        case lfoTriangle:       return lfoTriangleValue (p);
        case lfoSineTriangle:   return std::tanh (1.6f * lfoTriangleValue (p)) / std::tanh (1.6f);
        case lfoSine:           return std::sin (6.2831855f * p);
        case lfoRisingTriangle: return p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p;
        case lfoRisingSine:     return std::sin (3.14159265f * p);
        case lfoSawtooth:       return 1.0f - 2.0f * p;
        case lfoSquare:         return p < 0.5f ? 1.0f : 0.0f;
        case lfoPositiveRamp:   return 1.0f - p;
        default:                return sharedRandomBipolar();
    }
}

inline float lfoShapeValue (float phase, int shape)
{
    float p = phase - morvex::floorFast (phase);
    if (! (p >= 0.0f && p <= 1.0f))
        p = 0.0f;
    return lfoShapeAt (p, shape);
}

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

// Advances an LFO phase and returns its fractional part as the shapes take it.
inline float stepVoiceLfoPhase (double& phase, double increment)
{
    phase += increment;
    if (phase > 1.0)
        phase -= 1.0;
    if (! (phase >= 0.0 && phase <= 1.0))
        wrapGeneratorPhase (phase);
    // The phase is now within 0 .. 1, so its fractional part is itself, or 0 at 1.
    const float p = static_cast<float> (phase);
    return p < 1.0f ? p : 0.0f;
}

inline float stepVoiceLfoBy (double& phase, double increment, int shape)
{
    return lfoShapeAt (stepVoiceLfoPhase (phase, increment), shape);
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

// The generator order with the LFO shape given as a function of the phase.
template <typename Shape>
inline VoiceLfoValues stepVoiceGeneratorsWith (LayerVoice& voice, double& evoLfoPhase, double& modLfoPhase,
                                               const VoiceGeneratorSteps& steps, Shape shape)
{
    VoiceLfoValues values;
    values.evo = shape (stepVoiceLfoPhase (evoLfoPhase, steps.evoIncrement));
    stepVoiceNoiseBy (voice.steppedNoise, voice.smoothNoise, voice.noisePhase, steps.noiseIncrement, steps.smoothing);
    values.modulation = shape (stepVoiceLfoPhase (modLfoPhase, steps.modIncrement));
    return values;
}

inline VoiceLfoValues stepVoiceGenerators (LayerVoice& voice, double& evoLfoPhase, double& modLfoPhase, int shape,
                                           const VoiceGeneratorSteps& steps)
{
    return stepVoiceGeneratorsWith (voice, evoLfoPhase, modLfoPhase, steps, [shape] (float p) { return lfoShapeAt (p, shape); });
}

// The same for the sine shape, the default, with the shape choice taken out of the loop.
inline VoiceLfoValues stepVoiceGeneratorsSine (LayerVoice& voice, double& evoLfoPhase, double& modLfoPhase,
                                               const VoiceGeneratorSteps& steps)
{
    return stepVoiceGeneratorsWith (voice, evoLfoPhase, modLfoPhase, steps, [] (float p) { return lfoShapeAt (p, lfoSine); });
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

// Where a routing finds its source for a whole block, so the sample loop reads one float
// instead of choosing a source: the voice's own field for values that move with the
// sample, `lfoValue` for the modulation LFO, a field of `in` for the MIDI and macro
// values, and `blockValue` (filled here) for the values that are fixed for the block.
// Reading the pointer after the voice has stepped gives the source's current value.
inline const float* modSourcePointer (unsigned source, const LayerVoice& voice, const float* lfoValue,
                                      const ModulationInputs& in, float& blockValue)
{
    switch (source)
    {
        case modSourceLfo:              return lfoValue;
        case modSourceSteppedNoise:     return &voice.steppedNoise;
        case modSourceSmoothNoise:      return &voice.smoothNoise;
        case modSourceEnvelope1:        return &voice.pitchLevel;
        case modSourceEnvelope2:        return &voice.filterEnv.level;
        case modSourceEnvelope3:        return &voice.ampA.level;
        case modSourceVelocity:         return &voice.velocity;
        case modSourcePressure:         return &in.channelPressure;
        case modSourcePitchWheel:       return &in.pitchBend;
        case modSourceModWheel:         return &in.modWheel;
        case modSourceFoot:             return &in.footController;
        case modSourceSustain:          return &in.sustainPedal;
        case modSourceSostenuto:        return &in.sostenutoPedal;
        case modSourceSys1:             return &in.sys1Controller;
        case modSourceSys2:             return &in.sys2Controller;
        case modSourceSys3M:            return &in.macroM;
        case modSourceSys4X:            return &in.macroX;
        case modSourcePatchSelect:      return &in.patchSelect;
        case modSourceGlobalLfo:        return &in.globalLfo;
        case modSourceFull:             blockValue = 1.0f; break;
        case modSourceVelPressure:      blockValue = std::min (voice.velocity + in.channelPressure, 1.0f); break;
        case modSourceMidiNote:         blockValue = static_cast<float> (voice.note) / 127.0f; break;
        case modSourceKeyboard:         blockValue = static_cast<float> (voice.note - 60) / 60.0f; break;
        case modSourceModWheelPressure: blockValue = std::clamp (in.modWheel + in.channelPressure, 0.0f, 1.0f); break;
        default:                        blockValue = 0.0f; break; // "OFF" and every index beyond the list
    }
    return &blockValue;
}

// Value of one of the 25 modulation sources for a voice; lfoValue is the voice's current
// modulation LFO value.
inline float modSourceValue (unsigned source, const LayerVoice& voice, float lfoValue, const ModulationInputs& in)
{
    float blockValue;
    return *modSourcePointer (source, voice, &lfoValue, in, blockValue);
}
