#pragma once

// State of Morvex's insert effects: the delay lines, filters, phases, followers and reverb
// that all 41 algorithms share, and the per-sample insert chain that picks an algorithm,
// scales it by its output gain, clips it and mixes it with the dry signal. Algorithms never
// reset each other's state, so switching continues from whatever the last one left.
// Everything per sample is allocation-free; only prepare sizes memory.

#include "BiquadCoefficients.h"
#include "DelayLine.h"
#include "EngineFormulas.h"
#include "HallReverb.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>

struct EffectsUnit
{
    static constexpr int numAlgorithms = 41;

    // One biquad with its direct-form-I memory. The set* calls skip the coefficient maths
    // when asked for the setting they already hold. A non-finite output clears the memory.
    struct Filter
    {
        BiquadCoefficients coefficients;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

        float process (float x);
        void clearMemory() { x1 = x2 = y1 = y2 = 0.0f; }

        void setBandPass (float frequency, float q, double rate);
        void setPeaking (float frequency, float q, float gainDb, double rate);
        void setLowPass (float frequency, float q, double rate);
        void setHighPass (float frequency, float q, double rate);

    private:
        bool isCached (int kind, float frequency, float q, float gainDb, double rate);

        int cachedKind = -1;
        float cachedFrequency = 0.0f, cachedQ = 0.0f, cachedGain = 0.0f;
        double cachedRate = 0.0;
    };

    double sampleRate = 44100.0;
    std::array<DelayLine, 2> longDelay;
    std::array<DelayLine, 2> modDelay;
    std::array<DelayLine, 2> pitchDelay;
    float phaserState[2][6] {};
    // 0..2 formant band-passes left, 3..5 right; 6/7 peaking or band-pass; 8/9 low-pass;
    // 10/11 high-pass; 12/13 resonant low-pass (left, right).
    std::array<Filter, 14> filters;
    HallReverb reverb;
    double lfoPhase = 0.0;
    double secondPhase = 0.0;
    double spinnerPhase = 0.0;
    double pitchTap[2] {};
    float follower = 0.0f;
    float reverbFollower = 0.0f;
    float compFollower = 0.0f;
    float gateGain = 0.0f;
    float feedback[2] {};
    float chatterVowel = 0.0f;
    float chatterGain = 1.0f;
    int32_t chatterCountdown = 0;
    juce::Random rng { 5317391 };

    // Output gain of each algorithm.
    static const std::array<float, numAlgorithms> insertGains;

    // Sizes and clears every line, filter memory, phase and follower for the rate; refuses
    // a rate outside HallReverb's accepted range and then changes nothing.
    bool prepare (double rate);

    // The amount every processor receives: clamp(variation + 0.5 x macro M, 0, 1).
    static float amountFor (float variation, float macroM);
    // fxAlgo truncated and clamped to 0..40 (NaN gives 0).
    static int algorithmFor (float fxAlgo);
    // A wet value beyond +-1 is divided by its magnitude (computed as (|v| + 1) - 1).
    static float clip (float v);

    // The insert chain on one stereo sample, in place: on return (left, right) is what the
    // block adds to its output. With mix <= 1e-4 (or NaN) the sample is left as it is and no
    // state moves. The algorithm is clamped to 0..40 and the amount to 0..1; a non-finite
    // input sample counts as silence.
    void process (float& left, float& right, int algorithm, float amount, float mix);

    // Runs the chain of one algorithm on (left, right) with amount x, before gain and clip.
    void runAlgorithm (int algorithm, float& left, float& right, float x);

    // Phase helpers shared by the processors.
    void advance (double& phase, double hz) const
    {
        phase += hz / sampleRate;
        phase -= morvex::floorFast (phase);
    }
    static float sinTurns (double phase) { return static_cast<float> (std::sin (6.283185307179586476925 * phase)); }
    static float cosTurns (double phase) { return static_cast<float> (std::cos (6.283185307179586476925 * phase)); }

    // Envelope follower step: towards target by `up` of the difference when the target is
    // above, by `down` otherwise. A follower that is no longer finite restarts at 0.
    static void follow (float& state, float target, float up, float down)
    {
        state += (target - state) * (target > state ? up : down);
        if (! std::isfinite (state))
            state = 0.0f;
    }

private:
    void eightVoiceChorus (float& left, float& right, float x);
    void spinner (float& left, float& right, float x);
    void multiTapDelay (float& left, float& right, float x);
    void autowah (float& left, float& right, float x);
    void pitchDetune (float& left, float& right, float x);
    void chatterBox (float& left, float& right, float x);
    void formantMorph (float& left, float& right, float x);
    void rotarySpeaker (float& left, float& right, float x);
    void tunableSpeaker (float& left, float& right, float x);
    void guitarAmp (float& left, float& right, float x);
    void gate (float& left, float& right, float x);
    void envelopeVocoder (float& left, float& right, float x);
};

// One insert-reverb sample through the unit's reverb, with row 0..7 of insertReverbRows set
// at once (no glide) for amount x; rows 5..7 add the non-linear and gated envelopes.
void applyReverbVariation (EffectsUnit& unit, float& left, float& right, float x, int row);
