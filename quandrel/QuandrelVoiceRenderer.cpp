#include "TranswaveAudioProcessor.h"
#include "EngineFormulas.h"
#include "QuandrelSine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// One sample of one voice: envelopes, the shared scan through both evo curves, frame
// positions, pitch, the two stereo wavetable reads, ring modulation, the A/B crossfade and
// the optional per-voice low-pass. Block-rate values come from prepareBlockValues.
// renderVoice does it for one sample; addVoiceRun for a run of samples of one voice: first
// every step, then the LFO sines together, then the mix in vectors (QuandrelRunMix.ipp),
// each sample with the same arithmetic as renderVoice's.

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

// Per-voice LFO phase: one step, minus 1 once it exceeds 1.
inline void stepLfoPhase (double& phase, double step)
{
    phase += step;
    if (phase > 1.0)
        phase -= 1.0;
    if (! (phase >= 0.0 && phase <= 1.0))
        keepPhaseInCycle (phase);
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


// The two frames a position crossfades and the fraction between them.
struct FramePair
{
    const float* first = nullptr;
    const float* second = nullptr;
    float fraction = 0.0f;
};

// readFrameSample's arithmetic, with the frames of a position found once for both stereo
// reads and the cycle wrap done by comparison: a phase in 0 .. 1 puts the index in 0 .. n.
inline bool findFrames (const std::vector<float>* frames, int available, int n, float framePosition, FramePair& pair)
{
    if (available <= 0 || n <= 0)
        return false;
    const int last = available - 1;
    if (! (framePosition > 0.0f)) // also NaN
        framePosition = 0.0f;
    else if (framePosition > (float) last)
        framePosition = (float) last;

    const int i0 = std::min ((int) framePosition, last);
    const int i1 = std::min (i0 + 1, last);
    const auto& frame0 = frames[(size_t) i0];
    const auto& frame1 = frames[(size_t) i1];
    if ((int) frame0.size() < n || (int) frame1.size() < n)
        return false;
    pair = { frame0.data(), frame1.data(), framePosition - (float) i0 };
    return true;
}

inline float readFrames (const FramePair& pair, int n, double phase, bool interpolate, float smooth)
{
    if (! (phase >= 0.0 && phase <= 1.0))
        phase = std::isfinite (phase) ? phase - std::floor (phase) : 0.0;

    const double x = (double) n * phase;
    const float t = pair.fraction;
    float result;
    if (interpolate)
    {
        const int k = (int) (float) x;
        const int j0 = k >= n ? k - n : k;
        const int j1 = j0 + 1 >= n ? j0 + 1 - n : j0 + 1;
        const float u = (float) (x - (double) k);
        const float s0 = pair.first[j0] + (pair.first[j1] - pair.first[j0]) * u;
        const float s1 = pair.second[j0] + (pair.second[j1] - pair.second[j0]) * u;
        result = s0 + (s1 - s0) * t;
    }
    else
    {
        int j = (int) x;
        j = j >= n ? j - n : j;
        result = pair.first[j] + (pair.second[j] - pair.first[j]) * t;
    }

    return fadeCycleEdges (result, phase, smooth);
}

// Mid and side of an oscillator's two reads at one frame position: left and right.
inline void readStereo (const std::vector<float>* frames, int available, int n, float framePosition, double phase1,
                        double phase2, bool interpolate, float smooth, float bitLevels, float width, float& left,
                        float& right)
{
    FramePair pair;
    float r1 = 0.0f, r2 = 0.0f;
    if (findFrames (frames, available, n, framePosition, pair))
    {
        r1 = readFrames (pair, n, phase1, interpolate, smooth);
        r2 = readFrames (pair, n, phase2, interpolate, smooth);
    }
    r1 = reduceWithLevels (r1, bitLevels);
    r2 = reduceWithLevels (r2, bitLevels);
    const float mid = (r1 + r2) * 0.5f, side = (r1 - r2) * 0.5f * width;
    left = mid + side;
    right = mid - side;
}
// The fields of a voice that its steps change or read, copied out for a run so that they
// stay in registers.
struct VoiceMotion
{
    bool active;
    EnvelopeState ampA, ampB, filterEnv, twEnv;
    float pitchLevel;
    bool pitchDone;
    double evoPhase;
    int scanDirection;
    bool scanStopped;
    double glideStart, glideTarget;
    float glideProgress;
    double phaseA, phaseB;

    explicit VoiceMotion (const TranswaveVoice& v)
        : active (v.active), ampA (v.ampA), ampB (v.ampB), filterEnv (v.filterEnv), twEnv (v.twEnv),
          pitchLevel (v.pitchLevel), pitchDone (v.pitchDone), evoPhase (v.evoPhase), scanDirection (v.scanDirection),
          scanStopped (v.scanStopped), glideStart (v.glideStart), glideTarget (v.glideTarget),
          glideProgress (v.glideProgress), phaseA (v.phaseA), phaseB (v.phaseB)
    {
    }

    void storeInto (TranswaveVoice& v) const
    {
        v.active = active;
        v.ampA = ampA;
        v.ampB = ampB;
        v.filterEnv = filterEnv;
        v.twEnv = twEnv;
        v.pitchLevel = pitchLevel;
        v.pitchDone = pitchDone;
        v.evoPhase = evoPhase;
        v.scanDirection = scanDirection;
        v.scanStopped = scanStopped;
        v.glideProgress = glideProgress;
        v.phaseA = phaseA;
        v.phaseB = phaseB;
    }
};
} // namespace

float TranswaveAudioProcessor::stepEnvelope (float level, int& stage, float attackTime, float sustain,
                                             float decayCoefficient, float releaseCoefficient, float dt)
{
    return ::stepEnvelope (level, stage, attackTime, sustain, decayCoefficient, releaseCoefficient, dt, envelopeModeNormal);
}

TranswaveAudioProcessor::VoiceIncrements TranswaveAudioProcessor::phaseIncrements (const BlockValues& b,
                                                                                 const VoiceConstants& vc,
                                                                                 const BlockCoefficients& bc,
                                                                                 double pitchFactor, double f, double P)
{
    const double base = vc.unisonRatio * f * bc.detuneRatio * pitchFactor * P;
    return { f, P, base * bc.spreadDownRatio * bc.octaveARatio / b.sampleRate,
             base * bc.spreadUpRatio * bc.octaveBRatio / b.sampleRate };
}

template <bool held, bool steady, typename Voice>
[[gnu::always_inline]] inline bool TranswaveAudioProcessor::stepVoice (Voice& voice, double& evoLfoPhase,
                                                                       double& positionLfoPhase, const BlockValues& b,
                                                                       const VoiceConstants& vc, double pitchFactor,
                                                                       const BlockCoefficients& bc,
                                                                       VoiceIncrements& increments, VoiceStep& step)
{
    // Amplitude envelopes; the voice ends when both are idle.
    if constexpr (! held)
    {
        step.ampA = stepEnvelopeBy (voice.ampA, b.ampAEnvelope, bc.ampADecay, bc.ampARelease);
        step.ampB = stepEnvelopeBy (voice.ampB, b.ampBEnvelope, bc.ampBDecay, bc.ampBRelease);
        if (voice.ampA.stage == envelopeIdle && voice.ampB.stage == envelopeIdle)
        {
            voice.active = false;
            return false;
        }

        // The filter envelope.
        step.filterLevel = stepEnvelopeBy (voice.filterEnv, b.filterEnvelope, bc.filterDecay, bc.filterRelease);
    }

    // The pitch envelope (it has no attack).
    double P = 1.0;
    if constexpr (! steady)
    {
        stepPitchEnvelope (voice.pitchLevel, voice.pitchDone, bc.pitchDecay);
        P = b.pitchEnvAmount == 0.0f ? 1.0 : (double) std::pow (2.0f, b.pitchEnvAmount * voice.pitchLevel / 12.0f);
    }

    // Per-voice sine LFO phases.
    stepLfoPhase (evoLfoPhase, b.evoLfoStep);
    stepLfoPhase (positionLfoPhase, b.positionLfoStep);

    // One scan for both oscillators.
    if constexpr (steady)
        stepScan (voice.evoPhase, voice.scanDirection, voice.scanStopped, b.scanStep, 0);
    else if (! voice.scanStopped)
        stepScan (voice.evoPhase, voice.scanDirection, voice.scanStopped, b.scanStep, b.scanStyle);
    step.evoPhase = voice.evoPhase;

    // Transwave envelope.
    if constexpr (! held)
        step.twLevel = stepEnvelopeBy (voice.twEnv, b.twEnvelope, bc.twDecay, bc.twRelease);

    // Phases; a step of a cycle or more per sample still lands inside 0 .. 1. The increments
    // are a function of f and P alone within a block, so they are kept while both stay.
    if constexpr (! steady)
    {
        // Glide (mono only), exponential in frequency.
        double f = voice.glideTarget;
        if (voice.glideProgress < 1.0f && b.glide > 0.001f)
        {
            voice.glideProgress = std::min (voice.glideProgress + b.dt / b.glide, 1.0f);
            const double gs = std::max (voice.glideStart, 1.0), gt = std::max (voice.glideTarget, 1.0);
            f = std::exp (std::log (gs) + (std::log (gt) - std::log (gs)) * voice.glideProgress);
        }
        if (! (f == increments.frequency && P == increments.pitchRatio))
            increments = phaseIncrements (b, vc, bc, pitchFactor, f, P);
    }
    voice.phaseA += increments.a;
    voice.phaseB += increments.b;
    step.wrappedA = voice.phaseA >= 1.0;
    if (step.wrappedA)
        voice.phaseA = wrapPhase (voice.phaseA);
    if (voice.phaseB >= 1.0)
        voice.phaseB = wrapPhase (voice.phaseB);
    keepPhaseInCycle (voice.phaseA);
    keepPhaseInCycle (voice.phaseB);
    step.phaseA = voice.phaseA;
    step.phaseB = voice.phaseB;
    return true;
}

void TranswaveAudioProcessor::voiceOutput (TranswaveVoice& voice, int voiceIndex, const VoiceStep& step, float e,
                                           float s, float& outLeft, float& outRight)
{
    voiceMix (voice, voiceIndex, step, e, s, outLeft, outRight);
    if (block.perVoiceFilter)
        filterVoice (voice, voiceIndex, step.filterLevel, step.twLevel, outLeft, outRight);
}

void TranswaveAudioProcessor::filterVoice (TranswaveVoice& voice, int voiceIndex, float filterLevel, float twLevel,
                                           float& left, float& right)
{
    const auto& b = block;
    const auto& vc = voiceConstants[(size_t) voiceIndex];
    const float T = vc.twVelocityFactor * twLevel;
    const float exponent = b.filterLfoTerm + b.filterEnvAmount * filterLevel * 6.0f + b.twToFilter * T * 4.0f;
    const float cutoff = juce::jlimit (20.0f, 20000.0f, std::pow (2.0f, exponent) * vc.filterVelocityFactor * b.filterFrequency);
    // The coefficients depend on these three inputs alone.
    auto& setting = voiceFilterSettings[(size_t) voiceIndex];
    if (! (cutoff == setting.cutoff && b.filterQ == setting.q && b.sampleRate == setting.sampleRate))
    {
        setFourPoleLowPass (voice.filterStages, cutoff, b.filterQ, b.sampleRate);
        setting = { cutoff, b.filterQ, b.sampleRate };
    }
    left = processFourPoleLeft (voice.filterStages, left);
    right = processFourPoleRight (voice.filterStages, right);
}

void TranswaveAudioProcessor::voiceMix (TranswaveVoice& voice, int voiceIndex, const VoiceStep& step, float e, float s,
                                        float& outLeft, float& outRight)
{
    const auto& b = block;
    const auto& vc = voiceConstants[(size_t) voiceIndex];

    // Curve B reads the shared scan scaled by the ratio of the evo times.
    const double uB = wrapPhase (b.curveBOffset + step.evoPhase + step.evoPhase / b.scanDivisor * b.scanStepDifference);
    const float T = vc.twVelocityFactor * step.twLevel;
    const float K = vc.keyTerm;

    // Frame positions, 0 .. 1 across the frames.
    const float cA = curvePointValue (b.curveA, (float) step.evoPhase, b.steppedA);
    const float cB = curvePointValue (b.curveB, (float) uB, b.steppedB);
    const float L = b.evoLfoDepth * e;
    float posA = clampUnit (cA + T + L + K);
    float posB = clampUnit (cB + T + L + K);
    if (b.frameSnapSteps > 0.0f)
    {
        posA = std::round (posA * b.frameSnapSteps) / b.frameSnapSteps;
        posB = std::round (posB * b.frameSnapSteps) / b.frameSnapSteps;
    }

    // A random frame jump when phase A wrapped.
    if (step.wrappedA && b.jumpProbability > 0.0f)
    {
        const float r1 = randomGenerator.draw();
        if (b.jumpProbability * 0.5f > r1)
            voice.jumpOffset = randomGenerator.draw() - posA;
    }

    // Frame fractions and positions within each slot.
    const float lfoTerm = b.positionLfoDepth * s;
    const float frameA = wrapUnit (posA + voice.jumpOffset + voice.velocityFrameOffset + lfoTerm);
    const float frameB = wrapUnit (posB + voice.jumpOffset + voice.velocityFrameOffset + lfoTerm);
    const float positionA = b.lastFrame[0] * frameA;
    const float positionB = b.lastFrame[1] * frameB;

    // Grit holds the read phases to N steps per cycle.
    double phaseA = step.phaseA, phaseB = step.phaseB;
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
        const auto& f = b.frames[0];
        readStereo (f.frames, f.available, f.cycle, positionA, phaseA, wrapPhase (b.stereoPhase + phaseA),
                    b.interpolate, b.smoothA, b.bitLevels, b.stereoWidth, aL, aR);
    }
    if (b.slotLoaded[1])
    {
        const auto& f = b.frames[1];
        readStereo (f.frames, f.available, f.cycle, positionB, stereoPhaseB, phaseB, b.interpolate, b.smoothB,
                    b.bitLevels, b.stereoWidth, bL, bR);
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
    const float ga = voice.velocity * step.ampA;
    const float gb = voice.velocity * step.ampB;
    const float m = b.oscMix;
    const float G = (1.0f - m) * ga + m * gb;
    outLeft = ((aL * ga * (1.0f - m) + bL * gb * m) * (1.0f - r) + ringL * G * r) * b.boost;
    outRight = ((aR * ga * (1.0f - m) + bR * gb * m) * (1.0f - r) + ringR * G * r) * b.boost;
}

void TranswaveAudioProcessor::renderVoice (TranswaveVoice& voice, int voiceIndex, double pitchFactor, float& outLeft,
                                           float& outRight, const BlockCoefficients& bc)
{
    outLeft = outRight = 0.0f;
    if (! voice.active)
        return;

    VoiceIncrements increments;
    VoiceStep step;
    auto& evoLfoPhase = voiceLfoPhases[(size_t) voiceIndex];
    auto& positionLfoPhase = voiceLfoPhases[(size_t) (numVoices + voiceIndex)];
    if (! stepVoice<false, false> (voice, evoLfoPhase, positionLfoPhase, block, voiceConstants[(size_t) voiceIndex], pitchFactor,
                            bc, increments, step))
        return;
    voiceOutput (voice, voiceIndex, step, quandrel::sineOfPhase (evoLfoPhase), quandrel::sineOfPhase (positionLfoPhase),
                 outLeft, outRight);
}

void TranswaveAudioProcessor::addVoiceRun (TranswaveVoice& voice, int voiceIndex, double pitchFactor, int n)
{
    auto& r = run;

    // The stepped state and the values the steps read live in locals for the run, so that
    // they stay in registers (the run's arrays the steps write cannot alias them).
    VoiceMotion v (voice);
    const BlockValues b = block;
    const BlockCoefficients bc = blockCoefficients;
    const VoiceConstants vc = voiceConstants[(size_t) voiceIndex];
    double evoLfoPhase = voiceLfoPhases[(size_t) voiceIndex];
    double positionLfoPhase = voiceLfoPhases[(size_t) (numVoices + voiceIndex)];
    VoiceIncrements increments;
    VoiceStep step;
    int stepped = 0;
    bool ended = false;
    const auto stepAll = [&] (auto heldTag, auto steadyTag)
    {
        constexpr bool held = decltype (heldTag)::value, steady = decltype (steadyTag)::value;
        for (; stepped < n; ++stepped)
        {
            if (! stepVoice<held, steady> (v, evoLfoPhase, positionLfoPhase, b, vc, pitchFactor, bc, increments, step))
            {
                ended = true;
                break;
            }
            const auto k = (size_t) stepped;
            if constexpr (! held)
            {
                r.ampA[k] = step.ampA;
                r.ampB[k] = step.ampB;
                r.filterLevel[k] = step.filterLevel;
                r.twLevel[k] = step.twLevel;
            }
            r.evoPhase[k] = step.evoPhase;
            r.phaseA[k] = step.phaseA;
            r.phaseB[k] = step.phaseB;
            r.evoLfoPhases[k] = evoLfoPhase;
            r.positionLfoPhases[k] = positionLfoPhase;
        }
    };

    // An envelope whose step gives back its stage and level holds them for the whole run (its
    // block values do not change within a block, and neither do notes): a sustain, or a decay
    // whose steps have become too small to move the level. When all four hold, the run skips
    // their steps.
    const auto holds = [] (const EnvelopeState& envelope, EnvelopeBlockValues values, float decay, float release)
    {
        EnvelopeState next = envelope;
        stepEnvelopeBy (next, values, decay, release);
        return next.stage == envelope.stage && std::memcmp (&next.level, &envelope.level, sizeof next.level) == 0;
    };
    if (holds (v.ampA, b.ampAEnvelope, bc.ampADecay, bc.ampARelease) && holds (v.ampB, b.ampBEnvelope, bc.ampBDecay, bc.ampBRelease)
        && holds (v.filterEnv, b.filterEnvelope, bc.filterDecay, bc.filterRelease)
        && holds (v.twEnv, b.twEnvelope, bc.twDecay, bc.twRelease))
    {
        std::fill (r.ampA.begin(), r.ampA.begin() + n, v.ampA.level);
        std::fill (r.ampB.begin(), r.ampB.begin() + n, v.ampB.level);
        std::fill (r.filterLevel.begin(), r.filterLevel.begin() + n, v.filterEnv.level);
        std::fill (r.twLevel.begin(), r.twLevel.begin() + n, v.twEnv.level);

        // Steady motion as well: a finished pitch envelope without effect, no glide and a
        // forward scan leave the pitch, and so the phase increments, fixed for the run.
        if (v.pitchDone && b.pitchEnvAmount == 0.0f && ! (v.glideProgress < 1.0f && b.glide > 0.001f)
            && b.scanStyle == 0 && ! v.scanStopped)
        {
            increments = phaseIncrements (b, vc, bc, pitchFactor, v.glideTarget, 1.0);
            stepAll (std::true_type {}, std::true_type {});
        }
        else
            stepAll (std::true_type {}, std::false_type {});
    }
    else
        stepAll (std::false_type {}, std::false_type {});
    v.storeInto (voice);
    voiceLfoPhases[(size_t) voiceIndex] = evoLfoPhase;
    voiceLfoPhases[(size_t) (numVoices + voiceIndex)] = positionLfoPhase;

    // An LFO whose depth is 0 adds a zero of either sign, which leaves every sum it enters as
    // it is (the frame position is at least +0 by then), so its sine is not needed.
    if (block.evoLfoDepth != 0.0f)
        quandrel::sinesOfPhases (r.evoLfoPhases.data(), r.evoLfo.data(), stepped);
    else
        std::fill (r.evoLfo.begin(), r.evoLfo.begin() + stepped, 0.0f);
    if (block.positionLfoDepth != 0.0f)
        quandrel::sinesOfPhases (r.positionLfoPhases.data(), r.positionLfo.data(), stepped);
    else
        std::fill (r.positionLfo.begin(), r.positionLfo.begin() + stepped, 0.0f);

    float* left = r.voiceLeft.data();
    float* right = r.voiceRight.data();
    if (eightLanes)
        mixRun<8> (voice, voiceIndex, stepped, left, right);
    else
        mixRun<4> (voice, voiceIndex, stepped, left, right);
    if (block.perVoiceFilter)
        for (int i = 0; i < stepped; ++i)
            filterVoice (voice, voiceIndex, r.filterLevel[(size_t) i], r.twLevel[(size_t) i], left[i], right[i]);
    for (int i = 0; i < stepped; ++i)
    {
        r.left[(size_t) i] += left[i];
        r.right[(size_t) i] += right[i];
    }
    // The sample the voice ended on adds its zero output.
    if (ended)
    {
        r.left[(size_t) stepped] += 0.0f;
        r.right[(size_t) stepped] += 0.0f;
    }
}
