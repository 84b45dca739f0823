/*
 * Renders layered wavetable voices in two stages: per-block constants first, then one stereo pair
 * per oscillator for each voice and sample. prepareRenderConstants turns the Sounds' values into
 * soundRender and the active voices' values into voiceRender, which the sample code reads instead
 * of the parameters. startRender lists the block's voices, and startVoicePasses and finishRender
 * bracket the sample loop by moving filter state into and out of voiceFilterLanes. In between,
 * renderVoice passes a VoiceSample from beginVoiceSample (envelopes, scans, pitch, cutoffs)
 * through voiceOscillators (slot reads) and voiceOutputs (ring and gains) to the filter lanes. The
 * slot locks must be held meanwhile, because the readers keep plain pointers into the frames.
 */
#include "MorvexAudioProcessor.h"
#include "EngineFormulas.h"

#include <cmath>

using namespace morvex;

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// Scan phase through the evo curve, by scan style; returns true when the scan wrapped.
inline bool stepScan (double& phase, int& direction, bool& stopped, double step, int style)
{
    // The return value reports a jump between the curve's ends, which the caller records so that
    // slewCurve can smooth it. The styles that stay or turn round meet no such jump and return
    // false.
    switch (style)
    {
        case 0: // Forward
            phase += step;
            if (phase >= 1.0)
            {
                // Keeps the overshoot, so the scan rate stays exact: 0.98 plus a step of 0.03 goes
                // on at 0.01.
                phase = wrapPhase (phase);
                return true;
            }
            return false;
        case 1: // Fwd Stay
            phase += step;
            if (phase >= 1.0)
            {
                phase = 1.0;
                // The caller skips a stopped scan, so the phase rests here until something else
                // clears the flag.
                stopped = true;
            }
            return false;
        case 2: // Back & Forth
            phase += direction * step;
            if (phase >= 1.0)
            {
                // The overshoot is dropped at the turn; at the end the phase is exactly 1 and the
                // next step leads back down.
                phase = 1.0;
                direction = -1;
            }
            else if (phase <= 0.0)
            {
                phase = 0.0;
                direction = 1;
            }
            return false;
        case 3: // Bwd Stay
            phase -= step;
            if (phase <= 0.0)
            {
                phase = 0.0;
                stopped = true;
            }
            return false;
        default: // Backward
            phase -= step;
            if (phase <= 0.0)
            {
                // 0.01 less a step of 0.03 goes on at 0.98. Landing exactly on 0 also counts as a
                // wrap and gives 1.0. The second test catches a step so long that adding one cycle
                // leaves the phase negative.
                phase += 1.0;
                if (phase < 0.0)
                    phase = wrapPhase (phase);
                return true;
            }
            return false;
    }
}

// One-pole smoothing of the curve value where it can jump: on every sample of a stepped curve, and
// after a scan wrap until the output has caught up. With slew 0.8, value 0.2 and k 0.1 the next
// output is 0.74.
inline float slewCurve (float value, float& slew, bool& wrapped, float k, bool stepped)
{
    if (stepped || wrapped)
    {
        slew += (value - slew) * k;
        // Ends the smoothing that a wrap started once the remaining gap is inaudibly small; a
        // smooth curve is followed directly from then on.
        if (wrapped && std::abs (value - slew) < 0.0001f)
            wrapped = false;
        return slew;
    }
    // Keeping slew equal to the output lets the next smoothing start from the value last heard and
    // not from an old one.
    slew = value;
    return value;
}

// The two reads of one oscillator share their frame position, so the frames and the
// crossfade weight are found once. Same arithmetic as readFrameSample, for phases the
// renderer has already brought into 0 .. 1 and positions within the frames.
struct FramePairReader
{
    // Needs a slot that passed framesAreWhole and a position from 0 to the last frame, because
    // nothing is bounds-checked later. Position 2.25 reads frames 2 and 3 with t = 0.25; on the
    // last frame both pointers are the same.
    FramePairReader (const WavetableSlot& slot, float position)
    {
        const int last = slot.frameCount - 1;
        const int i0 = std::min ((int) position, last);
        const int i1 = std::min (i0 + 1, last);
        t = position - (float) i0;
        f0 = slot.frames[(size_t) i0].data();
        f1 = slot.frames[(size_t) i1].data();
        n = slot.cycleSize;
    }

    // The crossfaded read at a phase within 0 .. 1, before wtSmooth and bitCrush.
    template <bool interpolate>
    float read (double phase) const
    {
        // The phase may be exactly 1, which puts x at n; the index code below folds that back to
        // sample 0.
        const double x = (double) n * phase;
        float result;
        if constexpr (interpolate)
        {
            // The cast to float can round up to the next sample: with n = 2048 and x = 2047.99998,
            // k becomes 2048. It then wraps to sample 0 and u comes out as about -0.00002, so the
            // interpolation still lands on the right spot.
            const int k = (int) (float) x; // 0 .. n
            const int j0 = k >= n ? k - n : k;
            const int j1 = j0 + 1 >= n ? 0 : j0 + 1;
            // A hint only: it asks for the data 32 floats (128 bytes) ahead in both frames and has
            // no effect on the result.
            __builtin_prefetch (f0 + j0 + 32, 0, 2);
            __builtin_prefetch (f1 + j0 + 32, 0, 2);
            const float u = (float) (x - (double) k);
            const float s0 = f0[j0] + (f0[j1] - f0[j0]) * u;
            const float s1 = f1[j0] + (f1[j1] - f1[j0]) * u;
            result = s0 + (s1 - s0) * t;
        }
        else
        {
            // Takes the sample at or before the phase without interpolating along the cycle, yet
            // still crossfades between the two frames.
            const int k = (int) x;
            const int j = k >= n ? k - n : k;
            __builtin_prefetch (f0 + j + 32, 0, 2);
            __builtin_prefetch (f1 + j + 32, 0, 2);
            result = f0[j] + (f1[j] - f0[j]) * t;
        }
        return result;
    }

    // Borrowed from the slot, so a reader must not outlive the slot lock. readOscillators builds a
    // new one for each oscillator and sample.
    const float* f0;
    const float* f1;
    float t;
    int n;
};

// A slot the fast reader may use: frames of the slot's cycle size, as the loader builds them.
bool framesAreWhole (const WavetableSlot& slot)
{
    // Checked once per Sound when the block is prepared, so that the reads need no test of their
    // own. A slot that fails is treated as not loaded, and its oscillator stays silent.
    if (! slot.loaded || slot.frameCount <= 0 || slot.cycleSize <= 0 || (int) slot.frames.size() < slot.frameCount)
        return false;
    for (int i = 0; i < slot.frameCount; ++i)
        if ((int) slot.frames[(size_t) i].size() < slot.cycleSize)
            return false;
    return true;
}

// The comparisons are ordered so that NaN gives 0, which keeps a bad modulation value from
// becoming a frame index.
inline float clampUnit (float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

} // namespace

// Must run after audioSounds, soundCoefficients and the voices are set for the block, and before
// the first sample. The Sound loop comes first because the voice loop reads soundRender.
void MorvexAudioProcessor::prepareRenderConstants (float macroX, int xDestination, double pitchFactor)
{
    const double sr = currentSampleRate;
    const float dt = (float) (1.0 / sr);
    // Some parameters may be absent: without a tempo the value is 120, without a shape parameter
    // the LFO shape is 2, and without the interpolation parameter interpolation stays off.
    const float tempo = mainValues[pTempo] != nullptr ? mainValue (pTempo) : 120.0f;
    const float morvR = mainValue (pMorvR), morvV = mainValue (pMorvV), morvE = mainValue (pMorvE);
    const bool shapeExists = mainValues[pLfoShape] != nullptr;
    const bool interpExists = mainValues[pFrameInterp] != nullptr;
    // Half of morvE goes up and half goes down, in semitones: 12 gives ratios of about 1.414 and
    // 0.707, an octave apart.
    const double eUp = std::pow (2.0, 0.5 * morvE / 12.0), eDown = std::pow (2.0, -0.5 * morvE / 12.0);

    for (int k = 0; k < numSounds; ++k)
    {
        const auto& v = audioSounds[(size_t) k].values;
        const auto& bc = soundCoefficients[(size_t) k];
        auto& c = soundRender[(size_t) k];

        // Only attack and sustain are prepared here; decay and release reach the envelopes through
        // the BlockCoefficients that beginVoiceSample receives.
        c.ampA = EnvelopeBlockValues::make (v[sv::attack], v[sv::sustain], dt);
        c.ampB = EnvelopeBlockValues::make (v[sv::attack2], v[sv::sustain2], dt);
        c.filterEnv = EnvelopeBlockValues::make (v[sv::filterAtt], v[sv::filterSus], dt);
        c.twEnv = EnvelopeBlockValues::make (v[sv::twAtt], v[sv::twSus], dt);

        double tA = std::max ((double) v[sv::evoTime], 0.1);
        // Destination 1 shortens scan A only: at macroX = 1 a time of 4 becomes 1. The floor of
        // 0.1 is applied again because the macro can push the time below it.
        if (xDestination == 1)
            tA = std::max (tA * std::pow (2.0, -2.0 * macroX), 0.1);
        const double tB = std::max ((double) v[sv::evoTimeB], 0.1);
        // The part of the curve covered per sample: a time of 4 at 48000 Hz gives 1/192000.
        c.scanStepA = 1.0 / (tA * sr);
        c.scanStepB = 1.0 / (tB * sr);
        c.scanStyleA = (int) juce::jlimit (0.0f, 4.0f, v[sv::scanStyle]);
        c.scanStyleB = (int) juce::jlimit (0.0f, 4.0f, v[sv::scanStyleB]);
        c.slewCoefficientA = onePoleCoefficient (v[sv::evoSlew], sr);
        c.slewCoefficientB = onePoleCoefficient (v[sv::evoSlewB], sr);
        c.steppedA = v[sv::evoStepped] > 0.5f;
        c.steppedB = v[sv::evoSteppedB] > 0.5f;
        // A higher frameSnap means fewer steps: 0.5 gives 16 and 1 gives 2. Zero marks snapping as
        // off, and beginVoiceSample tests for it before dividing.
        c.frameSnapSteps = v[sv::frameSnap] > 0.001f ? std::pow (2.0f, (1.0f - v[sv::frameSnap]) * 6.0f + 1.0f) : 0.0f;

        c.lfoShape = shapeExists ? (int) v[sv::lfoShape] : 2;
        c.evoLfoRate = v[sv::evoLFORate];
        c.noiseRate = tempoSyncedRate ((int) v[sv::noiseSync], v[sv::noiseRate], tempo);
        c.modLfoRate = tempoSyncedRate ((int) v[sv::lfoSync], v[sv::lfoSpeed], tempo);
        c.generatorSteps = VoiceGeneratorSteps::make (c.evoLfoRate, c.noiseRate, c.modLfoRate, sr);

        c.rTerm = 0.5f * morvR;
        c.waveStartA = v[sv::waveStartA];
        c.waveStartB = v[sv::waveStartB];
        c.evoLfoDepth = v[sv::evoLFODepth] * 0.5f;
        c.positionLfoDepth = v[sv::posLFODepth] * 0.5f;
        c.keytrack = v[sv::keytrack] * 0.5f;
        c.waveModSrcA = (int) v[sv::waveModSrcA];
        c.waveModSrcB = (int) v[sv::waveModSrcB];
        c.waveModAmtA = v[sv::waveModA] * 0.5f;
        c.waveModAmtB = v[sv::waveModB] * 0.5f;

        // Progress per sample: a glide of 0.5 at 48000 Hz gives 1/24000. Zero means no glide and
        // also counts towards steadyPitch below.
        c.glideStep = v[sv::glide] > 0.001f ? (double) (dt / v[sv::glide]) : 0.0;
        // Fine tuning is in cents and coarse tuning in semitones: 7 and 50 make 7.5 semitones, a
        // ratio of about 1.542.
        const double tuneA = std::pow (2.0, (v[sv::fineA] * 0.01 + v[sv::tuneA]) / 12.0);
        const double tuneB = std::pow (2.0, (v[sv::fineB] * 0.01 + v[sv::tuneB]) / 12.0);
        c.spreadDown = bc.spreadDownRatio;
        c.spreadUp = bc.spreadUpRatio;
        c.octaveA = bc.octaveARatio;
        c.octaveB = bc.octaveBRatio;
        c.tuneA = tuneA;
        c.tuneB = tuneB;
        c.macroEUp = eUp;
        c.macroEDown = eDown;
        c.pitchModSrcA = (int) v[sv::pitchModSrcA];
        c.pitchModSrcB = (int) v[sv::pitchModSrcB];
        c.pitchModAmtA = v[sv::pitchModAmtA];
        c.pitchModAmtB = v[sv::pitchModAmtB];

        // Sound k owns slots 2k and 2k + 1, so Sound 2 uses 4 and 5. An empty slot falls back to
        // Sound 0's slot for the same oscillator, which may be empty too; that is why wholeness is
        // checked on the chosen slot.
        c.slotA = slots[(size_t) (2 * k)].loaded ? 2 * k : 0;
        c.slotB = slots[(size_t) (2 * k + 1)].loaded ? 2 * k + 1 : 1;
        const auto& slotA = slots[(size_t) c.slotA];
        const auto& slotB = slots[(size_t) c.slotB];
        c.slotALoaded = framesAreWhole (slotA);
        c.slotBLoaded = framesAreWhole (slotB);
        c.lastFrameA = (float) std::max (slotA.frameCount - 1, 0);
        c.lastFrameB = (float) std::max (slotB.frameCount - 1, 0);

        const float grit = v[sv::grit];
        if (grit > 0.0f)
        {
            // The cube makes the step count fall quickly: a cycle of 2048 at grit 0.5 keeps 256
            // steps, and grit 1 ends at the minimum of 6.
            const float w = (1.0f - grit) * (1.0f - grit) * (1.0f - grit);
            c.gritSteps[0] = (float) std::max (6, (int) ((float) std::max (slotA.cycleSize, 6) * w));
            c.gritSteps[1] = (float) std::max (6, (int) ((float) std::max (slotB.cycleSize, 6) * w));
        }
        else
        {
            // Both entries are zero or both are positive; voiceOscillators relies on this and
            // tests only the first before dividing by either.
            c.gritSteps[0] = c.gritSteps[1] = 0.0f;
        }

        c.interpolate = interpExists && v[sv::frameInterp] > 0.5f;
        c.smoothA = v[sv::wtSmooth];
        c.smoothB = v[sv::wtSmoothB];
        c.bitLevels = bitDepthLevels (v[sv::bitCrush]);
        c.stereoPhase = v[sv::stereoPhase];
        c.stereoWidth = v[sv::stereoWidth];

        float r = v[sv::ringMod];
        if (xDestination == 3)
            r = juce::jlimit (0.0f, 1.0f, v[sv::ringMod] + macroX);
        c.ring = r;
        c.oneMinusRing = 1.0f - r;
        // Raises the level as the dry signal fades: full ring gives a gain of about 1.414, or 3
        // dB.
        c.boost = 1.0f + 0.41419995f * r;
        c.onA = v[sv::oscAOn] > 0.5f ? v[sv::levelA] : 0.0f;
        c.onB = v[sv::oscBOn] > 0.5f ? v[sv::levelB] : 0.0f;
        // At the centre both gains are 1, and moving away lowers only one side: an oscMix of 0.75
        // gives A 0.5 and B 1, and 1 mutes A.
        c.mixA = 1.0f - 2.0f * std::max (v[sv::oscMix] - 0.5f, 0.0f);
        c.mixB = 1.0f - 2.0f * std::max (0.5f - v[sv::oscMix], 0.0f);
        const float pi = juce::MathConstants<float>::pi;
        // Equal-power panning: -1..1 maps to an angle of 0 to a quarter turn, so the centre gives
        // about 0.707 on each side and hard left gives 1 and 0.
        const float angleA = (juce::jlimit (-1.0f, 1.0f, v[sv::panA]) + 1.0f) * pi / 4.0f;
        const float angleB = (juce::jlimit (-1.0f, 1.0f, v[sv::panB]) + 1.0f) * pi / 4.0f;
        c.panLeftA = std::cos (angleA);
        c.panRightA = std::sin (angleA);
        c.panLeftB = std::cos (angleB);
        c.panRightB = std::sin (angleB);

        // The filter terms are exponents of two, so 1 is an octave. filterLfoValue is read only
        // here, which makes the filter LFO move in block steps.
        c.filterExponentBase = filterLfoValue * v[sv::filterLFODep] * 3.0f;
        c.filtModSrcA = (int) v[sv::filtModSrcA];
        c.filtModSrcB = (int) v[sv::filtModSrcB];
        c.filtModAmtA = v[sv::filtModAmtA] * 4.0f;
        c.filtModAmtB = v[sv::filtModAmtB] * 4.0f;
        float q = std::max (v[sv::filterQ], 0.1f);
        if (xDestination == 2)
            q = juce::jlimit (0.1f, 12.0f, q + 6.0f * macroX);
        c.filterQ = q;
        c.filterType = (int) v[sv::filterType];
        c.macroVTerm = 4.0f * morvV;
    }

    // Inactive voices keep their old constants, so a voice has to be active before this runs to be
    // rendered with valid ones.
    for (int i = 0; i < numVoices; ++i)
    {
        const auto& voice = voices[(size_t) i];
        if (! voice.active)
            continue;
        const int s = juce::jlimit (0, 3, voice.sound);
        const auto& v = audioSounds[(size_t) s].values;
        auto& c = voiceRender[(size_t) i];
        // A 31-bit hash of the note number gives a fixed detune per note: the same key is always
        // off by the same share of uniDetune. The result maps to -1..1 and is scaled in cents, so
        // a uniDetune of 10 stays within ratios of about 0.994 to 1.006.
        const std::uint32_t h = ((std::uint32_t) voice.note * 1664525u + 1013904223u) & 0x7FFFFFFFu;
        c.unisonRatio = std::pow (2.0, (2.0 * (double) h / 2147483648.0 - 1.0) * v[sv::uniDetune] / 1200.0);
        // Velocity scales the cutoff between 30 and 100 percent: 1000 Hz at velocity 0.5 gives 650
        // Hz.
        c.filterBase = v[sv::filterFreq] * (voice.velocity * 0.7f + 0.3f);
        // The amount blends from no velocity response to full response: amount 0.5 at velocity 0.4
        // gives 0.7, and amount 0 gives 1 at any velocity. ampVelocityFactor follows the same
        // rule.
        c.twVelocityFactor = (v[sv::twVelAmt] * voice.velocity + 1.0f - v[sv::twVelAmt]) * v[sv::twAmt];
        c.ampVelocityFactor = v[sv::ampVelAmt] * voice.velocity + 1.0f - v[sv::ampVelAmt];
        // Note 60 is the neutral key. With full keytrack, note 90 moves the frame position by
        // 0.25; with a filterKeytrack of 1, note 72 raises the cutoff by an octave.
        c.keyTerm = (float) (voice.note - 60) / 60.0f * v[sv::keytrack] * 0.5f;
        c.keyFilterTerm = (float) (voice.note - 60) / 12.0f * v[sv::filterKeytrack];

        const auto& sc = soundRender[(size_t) s];
        // The order must match the routing indices (waveA, waveB, pitchA, pitchB, filterA,
        // filterB) by which beginVoiceSample looks up a source.
        const int sources[VoiceRenderConstants::numRoutings] = { sc.waveModSrcA, sc.waveModSrcB, sc.pitchModSrcA,
                                                                  sc.pitchModSrcB, sc.filtModSrcA, sc.filtModSrcB };
        for (int r = 0; r < VoiceRenderConstants::numRoutings; ++r)
            c.source[r] = modSourcePointer ((unsigned) sources[r], voice, &c.modLfo, modulationInputs, c.sourceBlockValue[r]);

        // Without glide, pitch envelope or pitch routing, the phase steps hold for the block.
        const auto noPitchRouting = [] (int source, float amount) { return amount == 0.0f || (unsigned) source == modSourceOff; };
        // Decided once per block: a glide or pitch envelope that ends midway is still computed per
        // sample until the next block.
        c.steadyPitch = ! (voice.glideProgress < 1.0f && sc.glideStep > 0.0)
                        && (v[sv::pitchEnvAmt] == 0.0f || voice.pitchDone)
                        && noPitchRouting (sc.pitchModSrcA, sc.pitchModAmtA) && noPitchRouting (sc.pitchModSrcB, sc.pitchModAmtB);
        if (c.steadyPitch)
        {
            // The glide is over or unused here, so its target is the frequency, and the modulation
            // ratios are 1 because no pitch routing is active.
            const auto steps = phaseIncrements (voice.glideTarget, pitchEnvelopeFactor (v[sv::pitchEnvAmt], voice.pitchLevel),
                                                pitchFactor, soundCoefficients[(size_t) s], c, sc,
                                                1.0f, 1.0f, sr);
            c.incrementA = steps.a;
            c.incrementB = steps.b;
        }
    }
}

void MorvexAudioProcessor::startRender (const std::array<bool, numSounds>& busAInsert,
                                        const std::array<bool, numSounds>& busBInsert)
{
    // The voices that sound at the start of the block, in voice order, with what the buses
    // need of them (voices only start before the sample loop).
    numBlockVoices = 0;
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[(size_t) v];
        if (! voice.active)
            continue;
        const int s = juce::jlimit (0, 3, voice.sound);
        // The list stays fixed for the block. A voice that ends midway remains in it, and
        // renderVoice returns silence for it.
        blockVoices[(size_t) numBlockVoices++] = { v, s, audioSounds[(size_t) s].layerGain, busAInsert[(size_t) s], busBInsert[(size_t) s] };
    }
}

// Must run before the sample loop with the same firstVoice that finishRender gets afterwards; a
// voice loaded but not stored would lose the filter state of this block.
void MorvexAudioProcessor::startVoicePasses (int firstVoice)
{
    for (int k = firstVoice; k < numBlockVoices; ++k)
    {
        const int v = blockVoices[(size_t) k].index;
        voiceFilterLanes[(size_t) v].load (voices[(size_t) v].filterA, voices[(size_t) v].filterB);
    }
}

void MorvexAudioProcessor::finishRender (int firstVoice)
{
    for (int k = firstVoice; k < numBlockVoices; ++k)
    {
        const int v = blockVoices[(size_t) k].index;
        voiceFilterLanes[(size_t) v].store (voices[(size_t) v].filterA, voices[(size_t) v].filterB);
    }
}

void MorvexAudioProcessor::renderVoice (LayerVoice& voice, int voiceIndex, double pitchFactor, float& outAL, float& outAR,
                                        float& outBL, float& outBR, const BlockCoefficients& bc, const SoundParams& sound)
{
    // Cleared first, so that both early returns leave silence and not the caller's previous
    // values.
    outAL = outAR = outBL = outBR = 0.0f;
    if (! voice.active)
        return;

    VoiceSample sample;
    if (! beginVoiceSample (voice, voiceIndex, pitchFactor, bc, sound, sample))
        return;
    voiceOscillators (voice, sample);
    voiceOutputs (voice, voiceIndex, sample);
    // Runs last because it needs this sample's coefficients from beginVoiceSample and the input
    // from voiceOutputs.
    const FloatLanes out = voiceFilterLanes[(size_t) voiceIndex].process (sample.filterInput);
    outAL = out[0];
    outAR = out[1];
    outBL = out[2];
    outBR = out[3];
}

// Advances the voice by one sample and must be called exactly once per sample. False means that
// the voice has just ended and that sample was not filled, so the caller must not go on to the
// oscillators.
bool MorvexAudioProcessor::beginVoiceSample (LayerVoice& voice, int voiceIndex, double pitchFactor,
                                             const BlockCoefficients& bc, const SoundParams& sound, VoiceSample& sample)
{
    const auto& v = sound.values;
    const int s = juce::jlimit (0, 3, voice.sound);
    const auto& c = soundRender[(size_t) s];
    auto& vc = voiceRender[(size_t) voiceIndex];
    const double sr = currentSampleRate;

    // 2. Amplitude envelopes
    const int stageBefore = voice.ampA.stage;
    // Only oscillator A's envelope receives the block's envelope mode. The stage is saved
    // beforehand so that the step into release is noticed once, and not again on later samples.
    stepEnvelopeBy (voice.ampA, c.ampA, bc.ampADecay, bc.ampARelease, blockEnvMode);
    if (blockEnvMode == envelopeModeFinish && voice.ampA.stage == envelopeRelease && stageBefore != envelopeRelease)
    {
        // Finish mode ignores note-offs, so the other envelopes follow oscillator A's own release.
        voice.ampB.stage = envelopeRelease;
        voice.filterEnv.stage = envelopeRelease;
        voice.twEnv.stage = envelopeRelease;
    }
    stepEnvelopeBy (voice.ampB, c.ampB, bc.ampBDecay, bc.ampBRelease);
    // Both amplitude envelopes have to be idle; the filter and transwave envelopes do not keep a
    // voice alive.
    if (voice.ampA.stage == envelopeIdle && voice.ampB.stage == envelopeIdle)
    {
        voice.active = false;
        return false;
    }

    // 3. Filter and pitch envelopes
    stepEnvelopeBy (voice.filterEnv, c.filterEnv, bc.filterDecay, bc.filterRelease);
    stepPitchEnvelope (voice.pitchLevel, voice.pitchDone, bc.pitchDecay);
    const float pitchAmount = v[sv::pitchEnvAmt];
    const double P = vc.steadyPitch ? 1.0 : pitchEnvelopeFactor (pitchAmount, voice.pitchLevel); // steady: unused

    // 4. Modulation generators
    auto& evoLfoPhase = voiceLfoPhases[(size_t) voiceIndex];
    auto& modLfoPhase = voiceLfoPhases[(size_t) (numVoices + voiceIndex)];
    const auto lfo = c.lfoShape == lfoSine ? stepVoiceGeneratorsSine (voice, evoLfoPhase, modLfoPhase, c.generatorSteps)
                                           : stepVoiceGenerators (voice, evoLfoPhase, modLfoPhase, c.lfoShape, c.generatorSteps);
    const float e = lfo.evo, m = lfo.modulation;
    // Has to be set before the routings below are read, because their pointers may lead here.
    vc.modLfo = m; // the "LFO" source of this sample

    // 5-6. Scans
    if (! voice.scanStoppedA && stepScan (voice.evoPhaseA, voice.scanDirectionA, voice.scanStoppedA, c.scanStepA, c.scanStyleA))
        voice.wrappedA = true;
    if (! voice.scanStoppedB && stepScan (voice.evoPhaseB, voice.scanDirectionB, voice.scanStoppedB, c.scanStepB, c.scanStyleB))
        voice.wrappedB = true;

    // 7. Curve positions
    const float uA = (float) wrapPhase ((double) v[sv::evoPhaseOff] + voice.evoPhaseA);
    const float uB = (float) wrapPhase ((double) v[sv::evoBPhaseOff] + voice.evoPhaseB);

    // 8. Transwave envelope, key term
    stepEnvelopeBy (voice.twEnv, c.twEnv, bc.twDecay, bc.twRelease);
    const float T = vc.twVelocityFactor * voice.twEnv.level;
    const float K = vc.keyTerm;

    // 9-10. Curve values with slew
    const float curveA = slewCurve (curveValue (sound.curveA, uA, c.steppedA), voice.slewA, voice.wrappedA, c.slewCoefficientA, c.steppedA);
    const float curveB = slewCurve (curveValue (sound.curveB, uB, c.steppedB), voice.slewB, voice.wrappedB, c.slewCoefficientB, c.steppedB);

    // 11. Frame positions
    const float evoTerm = e * c.evoLfoDepth;
    // With an amount of zero the source pointer is not followed at all; the pitch and filter
    // routings have the same kind of shortcut or pass the amount along.
    const float waveA = c.waveModAmtA == 0.0f ? 0.0f : *vc.source[VoiceRenderConstants::waveA] * c.waveModAmtA;
    const float waveB = c.waveModAmtB == 0.0f ? 0.0f : *vc.source[VoiceRenderConstants::waveB] * c.waveModAmtB;
    // The terms add up and are then clamped, so a curve value of 0.6 with an envelope term of 0.5
    // stays at 1 and does not wrap.
    float posA = clampUnit (T + curveA + evoTerm + K + c.rTerm + c.waveStartA + waveA);
    float posB = clampUnit (T + curveB + evoTerm + K + c.rTerm + c.waveStartB + waveB);
    if (c.frameSnapSteps > 0.0f)
    {
        // Rounds to the nearest step: with 4 steps, 0.3 becomes 0.25.
        posA = std::round (posA * c.frameSnapSteps) / c.frameSnapSteps;
        posB = std::round (posB * c.frameSnapSteps) / c.frameSnapSteps;
    }

    // 12. Display feeds (published at the end of the block)
    blockFramePosition[(size_t) (2 * s)] = posA;
    blockFramePosition[(size_t) (2 * s + 1)] = posB;
    blockEvoPhase[(size_t) (2 * s)] = (float) voice.evoPhaseA;
    blockEvoPhase[(size_t) (2 * s + 1)] = clampUnit ((float) voice.evoPhaseB);
    blockDisplayRank[(size_t) (2 * s)] = blockDisplayRank[(size_t) (2 * s + 1)] = 2 * renderSampleIndex + 3;

    // 13-16. Glide and frequencies; steady voices use the block's phase steps.
    PhaseIncrements steps { vc.incrementA, vc.incrementB };
    if (! vc.steadyPitch)
    {
        const double f = glideFrequency (voice, c.glideStep);
        steps = phaseIncrements (f, P, pitchFactor, bc, vc, c,
                                 pitchModulationRatio ((unsigned) c.pitchModSrcA, c.pitchModAmtA, vc.source[VoiceRenderConstants::pitchA]),
                                 pitchModulationRatio ((unsigned) c.pitchModSrcB, c.pitchModAmtB, vc.source[VoiceRenderConstants::pitchB]),
                                 sr);
    }

    // 17. Phases; a step of a cycle or more per sample still lands inside 0 .. 1.
    voice.phaseA += steps.a;
    voice.phaseB += steps.b;
    // Jumps are drawn only when oscillator A starts a new cycle, so a frame change falls on a
    // cycle boundary of A. With a jumpProb of 0.8, a first draw below 0.4 triggers one.
    if (voice.phaseA >= 1.0)
    {
        voice.phaseA = wrapPhase (voice.phaseA);
        const float jumpProb = v[sv::jumpProb];
        if (jumpProb > 0.0f)
        {
            const float r1 = sharedRandomDraw();
            // Subtracting posA makes the second draw the absolute position at this moment. The
            // offset then stays until the next jump, follows later movement of posA, and applies
            // to oscillator B as well.
            if (jumpProb * 0.5f > r1)
                voice.jumpOffset = sharedRandomDraw() - posA;
        }
    }
    if (voice.phaseB >= 1.0)
        voice.phaseB = wrapPhase (voice.phaseB);
    // Written as a negated range test because every comparison with NaN is false. The readers turn
    // the phase into an array index unchecked, so it must be in range here.
    if (! (voice.phaseA >= 0.0 && voice.phaseA < 1.0)) voice.phaseA = 0.0; // NaN or negative from a bad ratio
    if (! (voice.phaseB >= 0.0 && voice.phaseB < 1.0)) voice.phaseB = 0.0;

    // 18. Frame fractions
    const float L = m * c.positionLfoDepth;
    // The offsets can carry the sum outside 0..1 even though posA is clamped, and FramePairReader
    // needs a position within the frames.
    const float frameA = wrapUnit (voice.jumpOffset + posA + voice.velocityFrameOffset + L);
    const float frameB = wrapUnit (voice.jumpOffset + posB + voice.velocityFrameOffset + L);

    sample.frameA = frameA;
    sample.frameB = frameB;

    // 28. Filters
    const float exponent = c.filterExponentBase + v[sv::filterEnvAmt] * voice.filterEnv.level * 6.0f
                           + T * v[sv::twToFilter] * 4.0f + vc.keyFilterTerm + c.macroVTerm;
    const float modA = c.filtModAmtA == 0.0f ? 0.0f : *vc.source[VoiceRenderConstants::filterA] * c.filtModAmtA;
    const float modB = c.filtModAmtB == 0.0f ? 0.0f : *vc.source[VoiceRenderConstants::filterB] * c.filtModAmtB;
    const float cutoffA = juce::jlimit (20.0f, 20000.0f, fastExp2 (exponent + modA) * vc.filterBase);
    const float cutoffB = juce::jlimit (20.0f, 20000.0f, fastExp2 (exponent + modB) * vc.filterBase);

    // Both filters' coefficients; the block runs their four channels at once
    // in the voice's lanes.
    auto& lanes = voiceFilterLanes[(size_t) voiceIndex];
    // The lanes work from their own coefficients, so they are reloaded whenever the filter reports
    // a change; the second argument selects the A or the B pair.
    if (voice.filterA.setCoefficients (c.filterType, cutoffA, c.filterQ, sr))
        lanes.loadCoefficients (voice.filterA, 0);
    if (voice.filterB.setCoefficients (c.filterType, cutoffB, c.filterQ, sr))
        lanes.loadCoefficients (voice.filterB, 1);
    return true;
}

void MorvexAudioProcessor::voiceOscillators (const LayerVoice& voice, VoiceSample& sample)
{
    const auto& c = soundRender[(size_t) juce::jlimit (0, 3, voice.sound)];
    const float frameA = sample.frameA, frameB = sample.frameB;

    // 20. Grit holds the read phase to N steps per cycle.
    double phaseA = voice.phaseA, phaseB = voice.phaseB;
    if (c.gritSteps[0] > 0.0f)
    {
        // With 8 steps, phase 0.3 is held at 0.25. Only the local copies change, so the voice's
        // own phases run on and the pitch is unaffected.
        phaseA = floorFast (c.gritSteps[0] * phaseA) / c.gritSteps[0];
        phaseB = floorFast (c.gritSteps[1] * phaseB) / c.gritSteps[1];
        phaseA = wrapPhase (phaseA);
        phaseB = wrapPhase (phaseB);
    }

    // 21. Stereo offset of B
    const double stereoPhaseB = wrapPhase ((double) c.stereoPhase + phaseB);
    // Kept for voiceOutputs, whose substitute sines have to follow the same phases as the reads,
    // grit included.
    sample.readPhaseA = phaseA;
    sample.stereoPhaseB = stereoPhaseB;

    // 23-24. Stereo reads (the block holds the slot locks)
    const bool plain = ! (c.smoothA > 0.001f) && ! (c.smoothB > 0.001f) && ! (c.bitLevels > 0.0f);
    if (c.interpolate)
        sample.oscillators = plain ? readOscillators<true, true> (c, frameA, frameB, phaseA, stereoPhaseB, phaseB)
                                   : readOscillators<true, false> (c, frameA, frameB, phaseA, stereoPhaseB, phaseB);
    else
        sample.oscillators = plain ? readOscillators<false, true> (c, frameA, frameB, phaseA, stereoPhaseB, phaseB)
                                   : readOscillators<false, false> (c, frameA, frameB, phaseA, stereoPhaseB, phaseB);
}

// The four reads with the block's read style fixed: interpolated or not, and `plain` when
// neither wtSmooth nor bitCrush can act (then both would return the read unchanged).
template <bool interpolate, bool plain>
FloatLanes MorvexAudioProcessor::readOscillators (const SoundRenderConstants& c, float frameA, float frameB, double phaseA,
                                                  double stereoPhaseB, double phaseB) const
{
    const auto finish = [&c] (float read, double phase, float smooth)
    {
        // The edge fade comes before the level reduction, so the faded values are quantised too.
        return plain ? read : reduceWithLevels (fadeCycleEdges (read, phase, smooth), c.bitLevels);
    };

    float aL = 0.0f, aR = 0.0f, bL = 0.0f, bR = 0.0f;
    if (c.slotALoaded)
    {
        const FramePairReader reader (slots[(size_t) c.slotA], c.lastFrameA * frameA);
        // With no stereo offset the second read is at the same phase and gives the same value.
        const double stereoPhaseA = wrapPhase ((double) c.stereoPhase + phaseA);
        const float r1 = finish (reader.read<interpolate> (phaseA), phaseA, c.smoothA);
        const float r2 = c.stereoPhase == 0.0f ? r1 : finish (reader.read<interpolate> (stereoPhaseA), stereoPhaseA, c.smoothA);
        // Width scales the difference between the two reads: 0.6 and 0.2 at width 0.5 give 0.5 and
        // 0.3, width 0 gives mono and width 1 returns the reads as they are.
        const float mid = (r1 + r2) * 0.5f, side = (r1 - r2) * 0.5f * c.stereoWidth;
        aL = mid + side;
        aR = mid - side;
    }
    if (c.slotBLoaded)
    {
        const FramePairReader reader (slots[(size_t) c.slotB], c.lastFrameB * frameB);
        // The offset read comes first here, while oscillator A reads the plain phase first, so the
        // offset falls on opposite channels of the two oscillators.
        const float r1 = finish (reader.read<interpolate> (stereoPhaseB), stereoPhaseB, c.smoothB);
        const float r2 = c.stereoPhase == 0.0f ? r1 : finish (reader.read<interpolate> (phaseB), phaseB, c.smoothB);
        const float mid = (r1 + r2) * 0.5f, side = (r1 - r2) * 0.5f * c.stereoWidth;
        bL = mid + side;
        bR = mid - side;
    }
    return FloatLanes { aL, aR, bL, bR };
}

void MorvexAudioProcessor::voiceOutputs (LayerVoice& voice, int voiceIndex, VoiceSample& sample)
{
    const auto& c = soundRender[(size_t) juce::jlimit (0, 3, voice.sound)];
    const auto& vc = voiceRender[(size_t) voiceIndex];
    const float aL = sample.oscillators[0], aR = sample.oscillators[1];
    const float bL = sample.oscillators[2], bR = sample.oscillators[3];
    const double phaseA = sample.readPhaseA, stereoPhaseB = sample.stereoPhaseB;

    // 25. Ring modulation
    const float r = c.ring;
    float ringL = 0.0f, ringR = 0.0f;
    if (r > 0.0f)
    {
        // A sine at the read phase stands in for an oscillator without a usable slot, so ring
        // modulation still has two factors. The dry path does not use it and stays silent for that
        // oscillator.
        const float sa = c.slotALoaded ? 0.0f : (float) std::sin (twoPi * phaseA);
        const float sb = c.slotBLoaded ? 0.0f : (float) std::sin (twoPi * stereoPhaseB);
        const float aSigL = c.slotALoaded ? aL : sa, aSigR = c.slotALoaded ? aR : sa;
        const float bSigL = c.slotBLoaded ? bL : sb, bSigR = c.slotBLoaded ? bR : sb;
        ringL = bSigL * aSigL;
        ringR = bSigR * aSigR;
    }

    // 26-27. Gains and outputs
    const float gA = vc.ampVelocityFactor * voice.ampA.level;
    const float gB = vc.ampVelocityFactor * voice.ampB.level;
    // The mean of both oscillators' gains, because the product belongs to neither one: with both
    // at full level it is 1.
    const float G = (c.onB * gB * c.mixB + c.onA * gA * c.mixA) * 0.5f;
    const float dry = c.oneMinusRing;
    // The ring signal joins only the A pair, after panning, and so passes only through filter A.
    // At full ring the dry part is 0 and the B pair is silent.
    const float outputAL = (gA * aL * c.onA * c.panLeftA * c.mixA * 0.75f * dry + G * ringL * r) * c.boost;
    const float outputAR = (gA * aR * c.onA * c.panRightA * c.mixA * 0.75f * dry + G * ringR * r) * c.boost;
    const float outputBL = gB * bL * c.onB * c.panLeftB * c.mixB * 0.75f * dry * c.boost;
    const float outputBR = gB * bR * c.onB * c.panRightB * c.mixB * 0.75f * dry * c.boost;

    // The lane order A left, A right, B left, B right is shared with the filter lanes and with the
    // unpacking in renderVoice.
    sample.filterInput = FloatLanes { outputAL, outputAR, outputBL, outputBR };
}
