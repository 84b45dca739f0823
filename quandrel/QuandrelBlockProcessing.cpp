/*
 * Turns incoming MIDI and the current parameters into stereo sound, with processBlock driving the
 * other methods. The note handlers rewrite voice records; prepareBlockValues and prepareSlotValues
 * then gather parameters, curve points and wavetable views into shared members for the render.
 * Order matters: MIDI must be handled and filterLfoValue updated before prepareBlockValues, and
 * prepareSlotValues needs both slot locks held. The chorus reuses the voices' scratch buffers, so
 * it can run only after the voices are summed. LFO phases, the gain smoother, the chorus lines and
 * the random generator carry on from block to block.
 */
#include "TranswaveAudioProcessor.h"
#include "EngineFormulas.h"
#include "QuandrelSine.h"

#include <algorithm>
#include <cmath>

// The render callback: MIDI first (all events act before the first sample), then the
// block-rate values, the 16 voices sample by sample with noise, soft clip, the global
// low-pass and the output gain, and finally the chorus and the framework's reverb. Where no
// voice draws from the random generator, each voice renders runs of samples on its own and
// the runs are summed in voice order, which gives the same sums.

using namespace morvex;

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

inline float finiteOrZero (float x) { return std::isfinite (x) ? x : 0.0f; }

// Quandrel's own saturation: 0.3 x / (1 + |0.3 x|), always inside -1 .. 1.
inline float quandrelSoftClip (float x)
{
    // An input of 10 gives y = 3 and returns 0.75, while small inputs pass at about 0.3 of their
    // size. An infinite input would give infinity over infinity, a NaN, so callers must pass
    // finite values.
    const float y = 0.3f * x;
    return y / (1.0f + std::abs (y));
}

// Equal temperament around note 69: 69 gives 440 Hz, 81 gives 880 Hz.
inline double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

// Block-rate LFO phase: one step, minus 1 once above 1, wrapped when a long block stepped
// further than a cycle.
inline void advanceBlockPhase (double& phase, double step)
{
    phase += step;
    if (phase > 1.0)
        phase -= 1.0;
    // The test is written negated so that a NaN phase, which fails both comparisons, also enters
    // and is reset to 0.
    if (! (phase >= 0.0 && phase <= 1.0))
        phase = std::isfinite (phase) ? wrapPhase (phase) : 0.0;
}

// Reads a circular line `delay` samples behind `writeIndex`, linearly interpolated.
inline float readDelayLine (const std::array<float, TranswaveAudioProcessor::chorusLineLength>& line, int writeIndex,
                            float delay)
{
    constexpr int length = TranswaveAudioProcessor::chorusLineLength;
    // The delay must lie between 0 and the line length, since the position is wrapped once at
    // most. With writeIndex 0 and a delay of 1.5 the position becomes length - 1.5, halfway
    // between the last two entries.
    float position = (float) writeIndex - delay;
    if (position < 0.0f)
        position += (float) length;
    int i0 = (int) position;
    const float t = position - (float) i0;
    // Adding the length to a tiny negative position can round up to the length itself. The
    // fraction is then 0 and this clamp keeps the index on the last entry instead of one past the
    // end.
    i0 = juce::jlimit (0, length - 1, i0);
    const int i1 = i0 + 1 >= length ? 0 : i0 + 1;
    return line[(size_t) i0] + (line[(size_t) i1] - line[(size_t) i0]) * t;
}

// Holds both slot locks, A then B, for the sample loop; releases them B then A.
struct BothSlotLocks
{
    // Other code that takes both locks must use the same order, or two threads could each hold one
    // and wait for the other forever. The array is held by reference and must outlive this object.
    explicit BothSlotLocks (std::array<WavetableSlot, TranswaveAudioProcessor::numSlots>& s) : slots (s)
    {
        slots[0].lock.enter();
        slots[1].lock.enter();
    }
    ~BothSlotLocks()
    {
        slots[1].lock.exit();
        slots[0].lock.exit();
    }
    std::array<WavetableSlot, TranswaveAudioProcessor::numSlots>& slots;
};
} // namespace

//==============================================================================
void TranswaveAudioProcessor::resetVoiceForNote (TranswaveVoice& voice, int voiceIndex, int note, float velocity,
                                                 double carriedPhase, bool velocityFrame)
{
    // A voice may be taken over while it still sounds, so the old note's state is overwritten
    // here. Callers that want to keep the scan position must read evoPhase beforehand and pass it
    // in as carriedPhase.
    voice.note = note;
    voice.active = true;
    voice.phaseA = voice.phaseB = 0.0;
    for (auto* envelope : { &voice.ampA, &voice.ampB, &voice.filterEnv, &voice.twEnv })
        startEnvelope (*envelope);
    startPitchEnvelope (voice.pitchLevel, voice.pitchDone);
    voice.velocity = velocity;
    voice.evoPhase = carriedPhase;
    voice.scanDirection = 1;
    voice.scanStopped = false;
    voice.jumpOffset = 0.0f;
    voice.velocityFrameOffset = velocityFrame ? velocity : 0.0f;
    // Start equal to target with progress at 1 means no glide. handleNoteOn sets up a glide by
    // changing glideStart and glideProgress after this call; doing so earlier would be undone
    // here.
    voice.glideTarget = noteFrequency (note);
    voice.glideStart = voice.glideTarget;
    voice.glideProgress = 1.0f;

    // One array holds two LFO phases per voice: the first numVoices entries for one LFO, the next
    // numVoices for the other. With 16 voices, voice 3 uses entries 3 and 19.
    voiceLfoPhases[(size_t) voiceIndex] = evoLfoStartPhase (note);
    voiceLfoPhases[(size_t) (numVoices + voiceIndex)] = modLfoStartPhase (note);
}

void TranswaveAudioProcessor::handleNoteOn (int note, int velocityByte)
{
    const bool mono = value (pMono) > 0.5f;
    const float glide = value (pGlide);
    const float velocity = (float) velocityByte / 127.0f;
    const bool velocityFrame = value (pVelToFrame) > 0.5f;
    // Restart wins over carry: with both switched on, the new note scans from 0.
    const bool carry = value (pEvoPhaseCarry) > 0.5f && ! (value (pEvoRestart) > 0.5f);

    if (mono)
    {
        auto& voice = voices[0];
        // Read before the reset overwrites it, and taken from voice 0 whether or not that voice is
        // sounding. The value is rounded to float here, whereas the polyphonic branch hands on the
        // full double.
        const double carried = carry ? (double) (float) voice.evoPhase : 0.0;
        resetVoiceForNote (voice, 0, note, velocity, carried, velocityFrame);
        // lastNoteFrequency still belongs to the previous note at this point. It is that note's
        // nominal pitch, so a note played during an unfinished glide starts from the old target,
        // not from the pitch reached so far.
        if (lastNoteFrequency > 0.0 && glide > 0.001f)
        {
            voice.glideStart = lastNoteFrequency;
            voice.glideProgress = 0.0f;
        }
        // Voices left over from polyphonic playing are cut at once, without a release.
        for (int v = 1; v < numVoices; ++v)
            voices[(size_t) v].active = false;
    }
    else
    {
        int chosen = -1;
        for (int v = 0; v < numVoices && chosen < 0; ++v)
            if (! voices[(size_t) v].active)
                chosen = v;

        if (chosen < 0)
        {
            // Steal the quietest released voice, else voice 0.
            float lowest = 0.0f;
            for (int v = 0; v < numVoices; ++v)
            {
                const auto& candidate = voices[(size_t) v];
                // Testing chosen < 0 lets the first released voice in whatever its level. The
                // strict comparison then keeps the lower index on a tie: levels 0.4, 0.1, 0.1 pick
                // the second voice.
                if (candidate.ampA.stage == envelopeRelease && (chosen < 0 || candidate.ampA.level < lowest))
                {
                    chosen = v;
                    lowest = candidate.ampA.level;
                }
            }
            if (chosen < 0)
                chosen = 0;
        }

        // The phase comes from the lowest-numbered active voice, not the latest note, and stays 0
        // when none is active. It must be read before the reset, because the stolen voice may be
        // the one it comes from.
        double carried = 0.0;
        if (carry)
        {
            for (const auto& v : voices)
            {
                if (v.active)
                {
                    carried = v.evoPhase;
                    break;
                }
            }
        }
        resetVoiceForNote (voices[(size_t) chosen], chosen, note, velocity, carried, velocityFrame);
    }

    // Updated last, and in both modes, so the first mono note after polyphonic playing can glide
    // from the last note played there.
    lastNoteFrequency = noteFrequency (note);
}

// A repeated note can occupy several voices, and all that still hold it are released together.
// Voices already in release are skipped so that their release does not start again. In mono, voice
// 0 holds the newest note, so letting go of an older key changes nothing.
void TranswaveAudioProcessor::handleNoteOff (int note)
{
    for (auto& v : voices)
    {
        if (v.active && v.note == note && v.ampA.stage != envelopeRelease)
        {
            releaseEnvelope (v.ampA);
            releaseEnvelope (v.ampB);
            releaseEnvelope (v.filterEnv);
            releaseEnvelope (v.twEnv);
        }
    }
}

void TranswaveAudioProcessor::handleMidi (const juce::MidiBuffer& midi)
{
    for (const auto metadata : midi)
    {
        if (metadata.numBytes < 1)
            continue;
        const auto* data = metadata.data;
        // Masking the low four bits drops the channel, so all channels play alike: 0x93 is handled
        // as 0x90.
        const int status = data[0] & 0xF0;
        // Missing data bytes read as 0, so a note-on cut short before its velocity acts as a
        // note-off.
        const int d1 = metadata.numBytes > 1 ? data[1] : 0;
        const int d2 = metadata.numBytes > 2 ? data[2] : 0;

        // By MIDI convention a note-on with velocity 0 is a note-off, hence the second branch also
        // accepts 0x90. Controllers 120 and 123 both go to silenceAllVoices, not through the
        // release in handleNoteOff.
        if (status == 0x90 && d2 > 0)
            handleNoteOn (d1, d2);
        else if (status == 0x80 || status == 0x90)
            handleNoteOff (d1);
        else if (status == 0xB0 && (d1 == 120 || d1 == 123))
            silenceAllVoices();
    }
}

//==============================================================================
void TranswaveAudioProcessor::prepareBlockValues()
{
    const double sr = currentSampleRate;
    auto& b = block;
    b.sampleRate = sr;
    b.dt = (float) (1.0 / sr);

    b.attack = value (pAttack);
    b.sustain = value (pSustain);
    b.attack2 = value (pAttack2);
    b.sustain2 = value (pSustain2);
    b.filterAttack = value (pFilterAtt);
    b.filterSustain = value (pFilterSus);
    b.twAttack = value (pTwAtt);
    b.twSustain = value (pTwSus);
    b.pitchEnvAmount = value (pPitchEnvAmt);

    b.evoLfoStep = value (pEvoLFORate) / sr;
    b.positionLfoStep = value (pPosLFORate) / sr;
    // The phase step per sample for a scan lasting the given number of seconds. The floor of 0.1
    // avoids division by zero and caps the speed: at 48000 Hz the largest step is 1/4800.
    b.scanStep = 1.0 / (std::max ((double) value (pEvoTime), 0.1) * sr);
    b.scanStepB = 1.0 / (std::max ((double) value (pEvoTimeB), 0.1) * sr);
    b.scanStyle = (int) juce::jlimit (0.0f, 4.0f, value (pScanStyle));
    b.curveBOffset = value (pEvoBPhaseOff);
    b.steppedA = value (pEvoStepped) > 0.5f;
    b.steppedB = value (pEvoSteppedB) > 0.5f;

    b.evoLfoDepth = value (pEvoLFODepth) * 0.5f;
    b.positionLfoDepth = value (pPosLFODepth) * 0.5f;
    const float snap = value (pFrameSnap);
    // Less snap gives more steps: 1 gives 2, 0.5 gives 16, and values just above the threshold
    // give nearly 128. A result of 0 stands for no snapping.
    b.frameSnapSteps = snap > 0.001f ? std::pow (2.0f, (1.0f - snap) * 6.0f + 1.0f) : 0.0f;
    b.glide = value (pGlide);
    b.jumpProbability = value (pJumpProb);

    b.interpolate = value (pFrameInterp) > 0.5f;
    b.smoothA = value (pWtSmooth);
    b.smoothB = value (pWtSmoothB);
    b.bitLevels = bitDepthLevels (value (pBitCrush));
    b.stereoPhase = value (pStereoPhase);
    b.stereoWidth = value (pStereoWidth);

    b.ring = value (pRingMod);
    b.oscMix = value (pOscMix);
    b.boost = 1.0f + 0.41419995f * b.ring;

    b.perVoiceFilter = exists (pFilterPerVoice) && value (pFilterPerVoice) > 0.5f;
    // Uses the LFO value processBlock has just computed; calling this method earlier would apply
    // the previous block's value.
    b.filterLfoTerm = value (pFilterLFODep) * filterLfoValue * 3.0f;
    b.filterEnvAmount = value (pFilterEnvAmt);
    b.twToFilter = value (pTwToFilter);
    b.filterFrequency = value (pFilterFreq);
    b.filterQ = std::max (value (pFilterQ), 0.1f);

    b.ampAEnvelope = EnvelopeBlockValues::make (b.attack, b.sustain, b.dt);
    b.ampBEnvelope = EnvelopeBlockValues::make (b.attack2, b.sustain2, b.dt);
    b.filterEnvelope = EnvelopeBlockValues::make (b.filterAttack, b.filterSustain, b.dt);
    b.twEnvelope = EnvelopeBlockValues::make (b.twAttack, b.twSustain, b.dt);
    b.scanDivisor = std::max (b.scanStep, 1e-12);
    b.scanStepDifference = b.scanStepB - b.scanStep;
    // The points are copied once per block, so an edit made in the editor during rendering cannot
    // change this copy halfway through a block.
    for (int i = 0; i < numEvoPoints; ++i)
    {
        b.curveA[(size_t) i] = pointValue (evoCurveA[(size_t) i]);
        b.curveB[(size_t) i] = pointValue (evoCurveB[(size_t) i]);
    }

    auto& bc = blockCoefficients;
    bc.ampADecay = envelopeCoefficient (value (pDecay), sr);
    bc.ampARelease = envelopeCoefficient (value (pRelease), sr);
    bc.ampBDecay = envelopeCoefficient (value (pDecay2), sr);
    bc.ampBRelease = envelopeCoefficient (value (pRelease2), sr);
    bc.filterDecay = envelopeCoefficient (value (pFilterDec), sr);
    bc.filterRelease = envelopeCoefficient (value (pFilterRel), sr);
    bc.pitchDecay = envelopeCoefficient (value (pPitchEnvDec), sr);
    bc.twDecay = envelopeCoefficient (value (pTwDec), sr);
    bc.twRelease = envelopeCoefficient (value (pTwRel), sr);
    bc.detuneRatio = std::pow (2.0, value (pDetune) / 1200.0);
    // The spread is in cents and split between the two sides, hence 2400 rather than 1200: a
    // spread of 20 gives one ratio 10 cents down and one 10 cents up.
    bc.spreadDownRatio = std::pow (2.0, -value (pSpread) / 2400.0);
    bc.spreadUpRatio = std::pow (2.0, value (pSpread) / 2400.0);
    // Rounding keeps the shift to whole octaves: 1.4 becomes 1 and doubles the frequency.
    bc.octaveARatio = std::pow (2.0, std::round (juce::jlimit (-8.0f, 8.0f, value (pOctaveA))));
    bc.octaveBRatio = std::pow (2.0, std::round (juce::jlimit (-8.0f, 8.0f, value (pOctaveB))));

    const float uniDetune = value (pUniDetune);
    const float twVelAmt = value (pTwVelAmt), twAmt = value (pTwAmt), keytrack = value (pKeytrack);
    for (int i = 0; i < numVoices; ++i)
    {
        const auto& voice = voices[(size_t) i];
        if (! voice.active)
            continue;
        auto& c = voiceConstants[(size_t) i];
        // A detune derived from the note number, so a given note gets the same offset on whichever
        // voice it lands, without drawing from the random generator. The unsigned product wraps
        // and the mask leaves 31 bits, so the scaled value lies from -1 up to just below 1. With
        // uniDetune at 10 the offset stays within 10 cents either way.
        const std::uint32_t h = ((std::uint32_t) voice.note * 1664525u + 1013904223u) & 0x7FFFFFFFu;
        c.unisonRatio = std::pow (2.0, (2.0 * (double) h / 2147483648.0 - 1.0) * uniDetune / 1200.0);
        // Blends from a fixed amount to one that follows velocity. With twVelAmt 0.5 and velocity
        // 0.4 the factor is 0.7 times twAmt; with twVelAmt 0 velocity has no effect.
        c.twVelocityFactor = (twVelAmt * voice.velocity + 1.0f - twVelAmt) * twAmt;
        c.keyTerm = (float) (voice.note - 60) / 60.0f * keytrack * 0.5f;
        c.filterVelocityFactor = voice.velocity * 0.7f + 0.3f;
    }
}

void TranswaveAudioProcessor::prepareSlotValues()
{
    // Called with both slot locks held, so the frames cannot change during the loop.
    const float grit = value (pGrit);
    const float w = (1.0f - grit) * (1.0f - grit) * (1.0f - grit);
    for (int k = 0; k < numSlots; ++k)
    {
        const auto& slot = slots[(size_t) k];
        block.slotLoaded[k] = slot.loaded;
        block.lastFrame[k] = (float) std::max (slot.frameCount - 1, 0);
        // The cubic weight makes the step count fall quickly: grit 0.5 gives w = 0.125, so a cycle
        // of 2048 samples gets 256 steps. Full grit stops at 6 steps, and 0 marks the effect as
        // off.
        block.gritSteps[k] = grit > 0.0f ? (float) std::max (6, (int) ((float) std::max (slot.cycleSize, 6) * w)) : 0.0f;
        // A raw pointer into the slot's storage, good only while the slot locks are held. Taking
        // the smaller of the two counts keeps reads within the frames that exist.
        block.frames[k] = { slot.frames.data(), std::min (slot.frameCount, (int) slot.frames.size()), slot.cycleSize };
    }
}

void TranswaveAudioProcessor::runChorus (float* left, float* right, int n)
{
    const double sr = currentSampleRate;
    const double step = value (pChorusRate) / sr;
    // Depth in samples, up to 25 ms: at 48000 Hz full depth is 1200, so the delay sweeps between 1
    // and 1201 samples. The two channels use the LFO with opposite signs, one at its longest delay
    // when the other is at its shortest.
    const float depth = (float) (sr * 0.025 * value (pChorusDepth));
    // Both neighbours of the deepest read stay behind the write position.
    const float maxDelay = (float) (chorusLineLength - 2);

    // The LFO's phases a run at a time, then their sines together (the run's LFO scratch is
    // free once the voices are summed).
    auto& phases = run.evoLfoPhases;
    auto& sines = run.evoLfo;
    for (int k = 0; k < n; ++k)
    {
        const int i = k % runLength;
        if (i == 0)
        {
            const int length = std::min (runLength, n - k);
            for (int j = 0; j < length; ++j)
            {
                // Keeps the phase within 0 to 1, the range where sinesOfPhases can use its
                // polynomial instead of calling the library's sine.
                advanceBlockPhase (chorusPhase, step);
                phases[(size_t) j] = chorusPhase;
            }
            quandrel::sinesOfPhases (phases.data(), sines.data(), length);
        }
        const float lfo = sines[(size_t) i];

        // The input is stored before the read, so even the shortest delay of one sample
        // interpolates between samples already written. The wet signal is added to the output
        // afterwards, so it does not feed back into the line.
        chorusLineL[(size_t) chorusWriteIndex] = left[k];
        chorusLineR[(size_t) chorusWriteIndex] = right[k];

        const float delayL = juce::jmin (1.0f + depth * 0.5f + lfo * depth * 0.5f, maxDelay);
        const float delayR = juce::jmin (1.0f + depth * 0.5f - lfo * depth * 0.5f, maxDelay);
        const float readL = readDelayLine (chorusLineL, chorusWriteIndex, delayL);
        const float readR = readDelayLine (chorusLineR, chorusWriteIndex, delayR);

        chorusWriteIndex = chorusWriteIndex + 1 >= chorusLineLength ? 0 : chorusWriteIndex + 1;
        left[k] += 0.5f * readL;
        right[k] += 0.5f * readR;
    }
}

//==============================================================================
void TranswaveAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    // A successful wavetable load asks for silence; only this thread writes voices.
    if (silenceVoicesRequested.exchange (false))
        silenceAllVoices();

    // Comes after the silence request, so notes in this block survive it, and before the early
    // returns, so a block that renders nothing still starts and releases its notes.
    handleMidi (midi);

    const int n = buffer.getNumSamples();
    if (buffer.getNumChannels() < 2 || n <= 0)
        return;

    bool anyLoaded = false;
    for (auto& slot : slots)
    {
        const juce::ScopedLock sl (slot.lock);
        anyLoaded = anyLoaded || slot.loaded;
    }
    if (! anyLoaded)
        return;

    const double sr = currentSampleRate;

    // Output gain and reverb settings.
    gainSmoother.setTargetValue (juce::jlimit (0.0f, 1.0f, value (pGain))); // held to the gain's range
    reverb.setParameters (reverbParameters());

    // Block LFOs; both run at half the rate their parameters give in Hz.
    advanceBlockPhase (pitchLfoPhase, n * 0.5 * value (pPitchLFORate) / sr);
    const double pitchLfo = std::sin (twoPi * pitchLfoPhase);
    // The LFO value is taken at the block's end and held for the whole block. Depth is in
    // semitones: 12 at the sine's peak doubles the pitch.
    const double pitchFactor = std::pow (2.0, value (pPitchLFO) * pitchLfo / 12.0);
    advanceBlockPhase (filterLfoPhase, n * 0.5 * value (pPosLFORate) / sr);
    filterLfoValue = (float) std::sin (twoPi * filterLfoPhase);

    // Display feeds and the global filter's envelope averages.
    int activeCount = 0;
    // The voices have not been rendered yet, so these averages use the envelope levels from before
    // this block's samples. Levels 0.8 and 0.4 give 0.6, and with no active voice the averages are
    // 0.
    float filterSum = 0.0f, twSum = 0.0f;
    for (const auto& v : voices)
    {
        if (! v.active)
            continue;
        if (activeCount == 0)
        {
            firstVoiceEvoPhase.store ((float) v.evoPhase);
            activeSlot.store (value (pOscMix) > 0.5f ? 1 : 0);
        }
        ++activeCount;
        filterSum += v.filterEnv.level;
        twSum += v.twEnv.level;
    }
    const float fe = activeCount > 0 ? filterSum / (float) activeCount : 0.0f;
    const float te = activeCount > 0 ? twSum / (float) activeCount : 0.0f;

    // Modulation adds up in octaves before the clamp. A filter frequency of 1000 Hz with envelope
    // amount 0.5, an average envelope of 1 and no other modulation gives 2 to the power 3, so 8000
    // Hz.
    const float cutoff = juce::jlimit (20.0f, 20000.0f,
                                       std::pow (2.0f, value (pFilterLFODep) * filterLfoValue * 3.0f
                                                           + value (pFilterEnvAmt) * fe * 6.0f
                                                           + value (pTwToFilter) * te * 4.0f)
                                           * value (pFilterFreq));
    setFourPoleLowPass (globalFilterStages, cutoff, std::max (value (pFilterQ), 0.1f), sr);

    prepareBlockValues();

    const float noiseLevel = value (pNoiseLevel);
    const bool globalFilter = ! (exists (pFilterPerVoice) && value (pFilterPerVoice) >= 0.5f);
    float* out0 = buffer.getWritePointer (0);
    float* out1 = buffer.getWritePointer (1);

    {
        // The scope ends before the chorus and reverb, so a loading thread waits only for the
        // voice loop.
        const BothSlotLocks locks (slots);
        // A load that landed since the block began raised its request inside the swap.
        if (silenceVoicesRequested.exchange (false))
            silenceAllVoices();
        prepareSlotValues();

        // The noise, soft clip, global filter and gain of one sample.
        const auto finishSample = [&] (int i, float left, float right)
        {
            if (noiseLevel > 0.0f)
            {
                // Two draws per sample, left before right, give the channels independent noise of
                // at most a quarter of the noise level. Changing the order or number of draws
                // changes what later draws return.
                const float r1 = randomGenerator.draw();
                const float r2 = randomGenerator.draw();
                left += noiseLevel * (2.0f * r1 - 1.0f) * 0.25f;
                right += noiseLevel * (2.0f * r2 - 1.0f) * 0.25f;
            }

            // Non-finite values are removed before the clip and filter, since one bad sample could
            // otherwise linger in the filter's state.
            left = quandrelSoftClip (finiteOrZero (left));
            right = quandrelSoftClip (finiteOrZero (right));

            if (globalFilter)
            {
                left = processFourPoleLeft (globalFilterStages, left);
                right = processFourPoleRight (globalFilterStages, right);
            }

            // Taken once per sample and shared by both channels; a second call would run the gain
            // ramp at double speed.
            const float g = gainSmoother.getNextValue();
            out0[i] = g * left;
            out1[i] = g * right;
        };

        if (! (block.jumpProbability > 0.0f))
        {
            // No voice draws from the generator: each voice renders a run of samples on its own,
            // and the run's sums take them in voice order, as the sample by sample sums do.
            for (int start = 0; start < n; start += runLength)
            {
                const int length = std::min (runLength, n - start);
                // addVoiceRun adds to these buffers, so they must start at zero for each run.
                std::fill (run.left.begin(), run.left.begin() + length, 0.0f);
                std::fill (run.right.begin(), run.right.begin() + length, 0.0f);
                for (int v = 0; v < numVoices; ++v)
                    if (voices[(size_t) v].active)
                        addVoiceRun (voices[(size_t) v], v, pitchFactor, length);
                // Finishing starts once all voices of the run are in, and goes in sample order
                // because the noise, filter and gain ramp each move on one step per sample.
                for (int i = 0; i < length; ++i)
                    finishSample (start + i, run.left[(size_t) i], run.right[(size_t) i]);
            }
        }
        else
        {
            // Frame jumps draw from the generator in voice order, sample by sample.
            for (int i = 0; i < n; ++i)
            {
                float left = 0.0f, right = 0.0f;
                for (int v = 0; v < numVoices; ++v)
                {
                    auto& voice = voices[(size_t) v];
                    if (! voice.active)
                        continue;
                    // Left unset here, so renderVoice must write both before they are added.
                    float l, r;
                    renderVoice (voice, v, pitchFactor, l, r, blockCoefficients);
                    left += l;
                    right += r;
                }
                finishSample (i, left, right);
            }
        }
    }

    if (value (pChorusDepth) > 0.001f)
        runChorus (out0, out1, n);

    // Runs even when no voice is active, so the tail of earlier notes can ring out.
    reverb.processStereo (out0, out1, n);

    // Never hand the host anything non-finite. Samples past full scale go out as they are:
    // the host's gain staging deals with them.
    for (int i = 0; i < n; ++i)
    {
        out0[i] = finiteOrZero (out0[i]);
        out1[i] = finiteOrZero (out1[i]);
    }
}
