#include "TranswaveAudioProcessor.h"
#include "EngineFormulas.h"

#include <cmath>

// One sample of one voice: envelopes, the shared scan through both evo curves, frame
// positions, pitch, the two stereo wavetable reads, ring modulation, the A/B crossfade and
// the optional per-voice low-pass. Block-rate values come from prepareBlockValues.

using namespace morvex;

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

inline float clampUnit (float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

// A phase that should lie in 0 .. 1 after its step: steps of a cycle or more still land
// inside, and NaN or infinity restarts at 0.
inline void keepPhaseInCycle (double& phase)
{
    if (phase >= 0.0 && phase < 1.0)
        return;
    phase = std::isfinite (phase) ? wrapPhase (phase) : 0.0;
    if (! (phase >= 0.0 && phase < 1.0))
        phase = 0.0;
}

// Per-voice LFO: one step, minus 1 once it exceeds 1; returns the sine of the new phase.
inline float stepSineLfo (double& phase, double step)
{
    phase += step;
    if (phase > 1.0)
        phase -= 1.0;
    if (! (phase >= 0.0 && phase <= 1.0))
        keepPhaseInCycle (phase);
    return (float) std::sin (twoPi * phase);
}

// Scan through the evo curve by style 0 .. 4.
inline void stepScan (double& phase, int& direction, bool& stopped, double step, int style)
{
    switch (style)
    {
        case 0: // Forward
            phase += step;
            if (phase >= 1.0)
                phase = wrapPhase (phase);
            break;
        case 1: // Fwd Stay
            phase += step;
            if (phase >= 1.0)
            {
                phase = 1.0;
                stopped = true;
            }
            break;
        case 2: // Back & Forth
            phase += direction * step;
            if (phase >= 1.0)
            {
                phase = 1.0;
                direction = -1;
            }
            else if (phase <= 0.0)
            {
                phase = 0.0;
                direction = 1;
            }
            break;
        case 3: // Bwd Stay
            phase -= step;
            if (phase <= 0.0)
            {
                phase = 0.0;
                stopped = true;
            }
            break;
        default: // Backward
            phase -= step;
            if (phase <= 0.0)
            {
                phase += 1.0;
                if (phase < 0.0)
                    phase = wrapPhase (phase);
            }
            break;
    }

    if (! (phase >= 0.0 && phase <= 1.0)) // NaN
        phase = 0.0;
}

} // namespace

float TranswaveAudioProcessor::stepEnvelope (float level, int& stage, float attackTime, float sustain,
                                             float decayCoefficient, float releaseCoefficient, float dt)
{
    return ::stepEnvelope (level, stage, attackTime, sustain, decayCoefficient, releaseCoefficient, dt, envelopeModeNormal);
}

void TranswaveAudioProcessor::renderVoice (TranswaveVoice& voice, int voiceIndex, double pitchFactor, float& outLeft,
                                           float& outRight, const BlockCoefficients& bc)
{
    outLeft = outRight = 0.0f;
    if (! voice.active)
        return;

    const auto& b = block;
    const auto& vc = voiceConstants[(size_t) voiceIndex];
    const double sr = b.sampleRate;
    const float dt = b.dt;

    // Amplitude envelopes; the voice ends when both are idle.
    ::stepEnvelope (voice.ampA, b.attack, b.sustain, bc.ampADecay, bc.ampARelease, dt);
    ::stepEnvelope (voice.ampB, b.attack2, b.sustain2, bc.ampBDecay, bc.ampBRelease, dt);
    if (voice.ampA.stage == envelopeIdle && voice.ampB.stage == envelopeIdle)
    {
        voice.active = false;
        return;
    }

    // Filter and pitch envelopes (the pitch envelope has no attack).
    ::stepEnvelope (voice.filterEnv, b.filterAttack, b.filterSustain, bc.filterDecay, bc.filterRelease, dt);
    stepPitchEnvelope (voice.pitchLevel, voice.pitchDone, bc.pitchDecay);
    const double P = b.pitchEnvAmount == 0.0f ? 1.0 : (double) std::pow (2.0f, b.pitchEnvAmount * voice.pitchLevel / 12.0f);

    // Per-voice sine LFOs.
    const float e = stepSineLfo (voiceLfoPhases[(size_t) voiceIndex], b.evoLfoStep);
    const float s = stepSineLfo (voiceLfoPhases[(size_t) (numVoices + voiceIndex)], b.positionLfoStep);

    // One scan for both oscillators; curve B reads it scaled by the ratio of the evo times.
    const double j = b.scanStep;
    if (! voice.scanStopped)
        stepScan (voice.evoPhase, voice.scanDirection, voice.scanStopped, j, b.scanStyle);
    const double uB = wrapPhase (b.curveBOffset + voice.evoPhase + voice.evoPhase / std::max (j, 1e-12) * (b.scanStepB - j));

    // Transwave envelope and key term.
    ::stepEnvelope (voice.twEnv, b.twAttack, b.twSustain, bc.twDecay, bc.twRelease, dt);
    const float T = vc.twVelocityFactor * voice.twEnv.level;
    const float K = vc.keyTerm;

    // Frame positions, 0 .. 1 across the frames.
    const float cA = curvePointValue (evoCurveA, (float) voice.evoPhase, b.steppedA);
    const float cB = curvePointValue (evoCurveB, (float) uB, b.steppedB);
    const float L = b.evoLfoDepth * e;
    float posA = clampUnit (cA + T + L + K);
    float posB = clampUnit (cB + T + L + K);
    if (b.frameSnapSteps > 0.0f)
    {
        posA = std::round (posA * b.frameSnapSteps) / b.frameSnapSteps;
        posB = std::round (posB * b.frameSnapSteps) / b.frameSnapSteps;
    }

    // Glide (mono only), exponential in frequency.
    double f = voice.glideTarget;
    if (voice.glideProgress < 1.0f && b.glide > 0.001f)
    {
        voice.glideProgress = std::min (voice.glideProgress + dt / b.glide, 1.0f);
        const double gs = std::max (voice.glideStart, 1.0), gt = std::max (voice.glideTarget, 1.0);
        f = std::exp (std::log (gs) + (std::log (gt) - std::log (gs)) * voice.glideProgress);
    }

    // Phases; a step of a cycle or more per sample still lands inside 0 .. 1.
    const double base = vc.unisonRatio * f * bc.detuneRatio * pitchFactor * P;
    voice.phaseA += base * bc.spreadDownRatio * bc.octaveARatio / sr;
    voice.phaseB += base * bc.spreadUpRatio * bc.octaveBRatio / sr;
    if (voice.phaseA >= 1.0)
    {
        voice.phaseA = wrapPhase (voice.phaseA);
        if (b.jumpProbability > 0.0f)
        {
            const float r1 = randomGenerator.draw();
            if (b.jumpProbability * 0.5f > r1)
                voice.jumpOffset = randomGenerator.draw() - posA;
        }
    }
    if (voice.phaseB >= 1.0)
        voice.phaseB = wrapPhase (voice.phaseB);
    keepPhaseInCycle (voice.phaseA);
    keepPhaseInCycle (voice.phaseB);

    // Frame fractions and positions within each slot.
    const float lfoTerm = b.positionLfoDepth * s;
    const float frameA = wrapUnit (posA + voice.jumpOffset + voice.velocityFrameOffset + lfoTerm);
    const float frameB = wrapUnit (posB + voice.jumpOffset + voice.velocityFrameOffset + lfoTerm);
    const float positionA = b.lastFrame[0] * frameA;
    const float positionB = b.lastFrame[1] * frameB;

    // Grit holds the read phases to N steps per cycle.
    double phaseA = voice.phaseA, phaseB = voice.phaseB;
    if (b.gritSteps[0] > 0.0f)
    {
        phaseA = wrapPhase (std::floor (b.gritSteps[0] * phaseA) / b.gritSteps[0]);
        phaseB = wrapPhase (std::floor (b.gritSteps[1] * phaseB) / b.gritSteps[1]);
    }
    const double stereoPhaseB = wrapPhase (b.stereoPhase + phaseB);

    // Stereo reads; the block holds both slot locks for its whole sample loop.
    float aL = 0.0f, aR = 0.0f, bL = 0.0f, bR = 0.0f;
    if (b.slotLoaded[0])
    {
        const auto& slot = slots[0];
        const float r1 = reduceWithLevels (readFrameSample (slot, positionA, phaseA, b.interpolate, b.smoothA), b.bitLevels);
        const float r2 = reduceWithLevels (readFrameSample (slot, positionA, wrapPhase (b.stereoPhase + phaseA),
                                                            b.interpolate, b.smoothA), b.bitLevels);
        const float mid = (r1 + r2) * 0.5f, side = (r1 - r2) * 0.5f * b.stereoWidth;
        aL = mid + side;
        aR = mid - side;
    }
    if (b.slotLoaded[1])
    {
        const auto& slot = slots[1];
        const float r1 = reduceWithLevels (readFrameSample (slot, positionB, stereoPhaseB, b.interpolate, b.smoothB), b.bitLevels);
        const float r2 = reduceWithLevels (readFrameSample (slot, positionB, phaseB, b.interpolate, b.smoothB), b.bitLevels);
        const float mid = (r1 + r2) * 0.5f, side = (r1 - r2) * 0.5f * b.stereoWidth;
        bL = mid + side;
        bR = mid - side;
    }

    // Ring modulation; an empty slot's oscillator rings as a sine.
    const float r = b.ring;
    float ringL = 0.0f, ringR = 0.0f;
    if (r > 0.0f)
    {
        const float sineA = b.slotLoaded[0] ? 0.0f : (float) std::sin (twoPi * phaseA);
        const float sineB = b.slotLoaded[1] ? 0.0f : (float) std::sin (twoPi * stereoPhaseB);
        ringL = (b.slotLoaded[1] ? bL : sineB) * (b.slotLoaded[0] ? aL : sineA);
        ringR = (b.slotLoaded[1] ? bR : sineB) * (b.slotLoaded[0] ? aR : sineA);
    }

    // Linear A/B crossfade.
    const float ga = voice.velocity * voice.ampA.level;
    const float gb = voice.velocity * voice.ampB.level;
    const float m = b.oscMix;
    const float G = (1.0f - m) * ga + m * gb;
    float left = ((aL * ga * (1.0f - m) + bL * gb * m) * (1.0f - r) + ringL * G * r) * b.boost;
    float right = ((aR * ga * (1.0f - m) + bR * gb * m) * (1.0f - r) + ringR * G * r) * b.boost;

    if (b.perVoiceFilter)
    {
        const float exponent = b.filterLfoTerm + b.filterEnvAmount * voice.filterEnv.level * 6.0f + b.twToFilter * T * 4.0f;
        const float cutoff = juce::jlimit (20.0f, 20000.0f,
                                           std::pow (2.0f, exponent) * vc.filterVelocityFactor * b.filterFrequency);
        setFourPoleLowPass (voice.filterStages, cutoff, b.filterQ, sr);
        left = processFourPoleLeft (voice.filterStages, left);
        right = processFourPoleRight (voice.filterStages, right);
    }

    outLeft = left;
    outRight = right;
}
