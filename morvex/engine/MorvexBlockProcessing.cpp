/*
 * Renders one audio block. MIDI and the arpeggiator change the voice state first, then block
 * values are read, then each sample is summed into dry, insert and send buses, and a last pass
 * adds effects and reverb and limits the result. Dry goes straight into the host buffer, while
 * insert and send wait in scratchBuffer for that last pass. Order matters: the sounds are copied
 * and guarded before coefficients are derived from them, and the sample loop runs with all slot
 * locks held. Voices are split at firstScalarVoice between the lane renderer and the scalar
 * passes.
 */
#include "MorvexAudioProcessor.h"
#include "EngineFormulas.h"

#include <cmath>

using namespace morvex;

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// The six per-sample bus sums: dry, insert and send pairs.
struct BusTargets
{
    float* dryL; float* dryR; float* insertL; float* insertR; float* sendL; float* sendR;

    // Dry and insert exclude each other, but the send sum gets the signal either way, so moving a
    // bus to the insert does not change how much of it reaches the reverb.
    void add (bool toInsert, float left, float right) const
    {
        if (toInsert) { *insertL += left; *insertR += right; }
        else          { *dryL += left; *dryR += right; }
        *sendL += left;
        *sendR += right;
    }
};

// juce::jlimit cannot replace this test: its comparisons are false for NaN, so a NaN would pass
// through the final clamp unchanged.
inline float finiteOrZero (float x) { return std::isfinite (x) ? x : 0.0f; }

// Holds all slot locks, ascending, for the render loop; releases them descending.
struct AllSlotLocks
{
    explicit AllSlotLocks (std::array<WavetableSlot, MorvexAudioProcessor::numSlots>& s) : slots (s)
    {
        // One fixed order means that two threads which both take several slots this way cannot
        // each hold a lock the other is waiting for.
        for (auto& slot : slots)
            slot.lock.enter();
    }
    ~AllSlotLocks()
    {
        for (auto it = slots.rbegin(); it != slots.rend(); ++it)
            it->lock.exit();
    }
    std::array<WavetableSlot, MorvexAudioProcessor::numSlots>& slots;
};
} // namespace

void MorvexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Decaying envelopes and filters run into denormal numbers, which can be very slow to compute;
    // they are flushed to zero until this method returns.
    juce::ScopedNoDenormals noDenormals;
    // Cleared ahead of the early returns below, so that they hand back silence and not what the
    // host left in the buffer.
    buffer.clear();

    const int n = buffer.getNumSamples();

    // A successful wavetable load asks for silence; only this thread writes voices.
    if (silenceVoicesRequested.exchange (false))
        silenceAllVoices();

    const bool arpOn = mainValue (pArpOn) > 0.5f;
    const int velCurve = (int) velCurveValue.read (1.0f);

    // Event positions within the block are not used: all MIDI has taken effect before the first
    // sample is rendered.
    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        if (metadata.numBytes < 1)
            continue;
        // Drops the channel nibble, so notes on all sixteen channels play the same voices: 0x93
        // becomes 0x90.
        const int status = data[0] & 0xF0;
        // A short message reads as zero in its missing bytes, and nothing is read past numBytes.
        const int d1 = metadata.numBytes > 1 ? data[1] : 0;
        const int d2 = metadata.numBytes > 2 ? data[2] : 0;
        const bool arpTakesKeys = arpOn && arpKeyboardValue.read (1.0f) > 0.5f;

        // A note-on with velocity 0 fails this test and falls to the next branch, where it counts
        // as a note-off.
        if (status == 0x90 && d2 > 0)
        {
            const float velocity = applyVelocityCurve ((float) d2 / 127.0f, velCurve);
            if (arpTakesKeys)
            {
                // With the arpeggiator taking the keys, a key only changes the held notes and the
                // pattern; handleNoteOn is not called here. The pattern is rebuilt after each
                // change, so it must follow the edit of the held notes.
                addHeldNote (d1);
                arpVelocity = velocity;
                buildArpPattern();
            }
            else
            {
                handleNoteOn (d1, velocity);
            }
        }
        else if (status == 0x80 || status == 0x90)
        {
            if (arpTakesKeys)
            {
                removeHeldNote (d1);
                buildArpPattern();
            }
            else
            {
                handleNoteOff (d1);
            }
        }
        else if (status == 0xE0)
        {
            // The two 7-bit halves form a value centred on 8192. d2 = 64 with d1 = 0 gives 0.0,
            // the lowest value gives -1.0, and the highest, 16383, gives 8191 / 8192, just under
            // 1.0.
            pitchBend.exchange ((float) ((d2 * 128 + d1) - 8192) / 8192.0f);
        }
        else if (status == 0xD0)
        {
            channelPressure.exchange ((float) d1 / 127.0f);
        }
        else if (status == 0xB0)
        {
            // All sound off and all notes off both cut the voices at once, with no release stage.
            // The held notes and the pattern go too, or the arpeggiator would still have notes to
            // play.
            if (d1 == 120 || d1 == 123)
            {
                heldNotes.clear();
                pattern.clear();
                silenceAllVoices();
            }
            else
            {
                const float value = (float) d2 / 127.0f;
                switch (d1)
                {
                    case 1:  modWheel.exchange (value); break;
                    case 4:  footController.exchange (value); break;
                    case 64: sustainPedal.exchange (value); break;
                    case 66: sostenutoPedal.exchange (value); break;
                    case 16: sys1Controller.exchange (value); break;
                    case 17: sys2Controller.exchange (value); break;
                    default: break;
                }
            }
        }
    }

    // Runs after the MIDI loop so that keys pressed in this block already count, and before the
    // return for empty blocks so that both calls happen in every block.
    runArpeggiatorClock (arpOn, n);
    releaseIgnoredNoteOffs();

    // A block without samples (a host flushing events) still takes its MIDI, but renders nothing.
    if (buffer.getNumChannels() < 2 || n <= 0)
        return;

    bool anyLoaded = false;
    for (auto& slot : slots)
    {
        const juce::ScopedLock sl (slot.lock);
        anyLoaded = anyLoaded || slot.loaded;
    }
    // With no wavetable loaded the block stays silent, noise and reverb tail included, although
    // its MIDI has already been applied.
    if (! anyLoaded)
        return;

    // Reallocates only when the block outgrows the buffer. Old contents need not survive, since
    // the buffer is cleared next.
    if (scratchBuffer.getNumSamples() < n || scratchBuffer.getNumChannels() < 4)
        scratchBuffer.setSize (4, n, false, false, true);
    scratchBuffer.clear();
    float* out0 = buffer.getWritePointer (0);
    float* out1 = buffer.getWritePointer (1);
    float* ins0 = scratchBuffer.getWritePointer (0);
    float* ins1 = scratchBuffer.getWritePointer (1);
    float* send0 = scratchBuffer.getWritePointer (2);
    float* send1 = scratchBuffer.getWritePointer (3);

    gainSmoother.setTargetValue (mainValue (pGain));

    // Block values
    const float macroM = mainValue (pMorvM);
    const float macroX = mainValue (pMorvX);
    const int xDestination = (int) mainValue (pMorvXDest);
    const int fxAlgorithm = EffectsUnit::algorithmFor (fxAlgoValue.read (0.0f));
    const float variation = fxVariationValue.read (0.35f);
    float insertMix = fxMixValue.read (0.35f);
    float reverbAmount = juce::jlimit (0.0f, 1.0f, revAmountValue.read (0.25f));
    const int reverbVariation = (int) revVariationValue.read (3.0f);
    const float bendRange = bendRangeValue.read (2.0f);
    const float noiseLevel = mainValue (pNoiseLevel);
    const int noiseType = mainValues[pNoiseFilterType] != nullptr ? (int) mainValue (pNoiseFilterType) : 0;
    const float noiseFrequency = mainValue (pNoiseFreq, 4000.0f);
    const float noiseQ = std::max (mainValue (pNoiseQ, 0.7f), 0.3f);

    // Macro X can push two of the block values directly. With a reverb amount of 0.25 and macroX
    // at 0.8 the result is 0.25 + 0.4 = 0.65, and the sum is held within 0 to 1.
    if (xDestination == 0)
        reverbAmount = juce::jlimit (0.0f, 1.0f, reverbAmount + 0.5f * macroX);
    else if (xDestination == 4)
        insertMix = juce::jlimit (0.0f, 1.0f, insertMix + 0.5f * macroX);

    // The reverb is set up again only when the choice changes. The unclamped value is remembered,
    // so an out-of-range choice does not trigger the setup in every block.
    if (reverbVariation != lastRevVariation)
    {
        applySendReverbVariation (sendReverb, juce::jlimit (0, 7, reverbVariation));
        lastRevVariation = reverbVariation;
    }

    // Block LFOs and vibrato
    const double sr = currentSampleRate;
    // One subtraction as the formula says; a block long enough to pass two cycles wraps fully.
    auto advance = [] (double& phase, double step)
    {
        phase += step;
        if (phase > 1.0)
            phase -= 1.0;
        // Written as a negation so that NaN also takes this branch; testing for below 0 or above 1
        // would miss it.
        if (! (phase >= 0.0 && phase <= 1.0))
            phase = wrapPhase (phase);
    };
    // The factor 0.5 makes the LFO run at half the parameter's number. A rate of 2 with 480
    // samples at 48000 Hz advances the phase by 0.01 in 10 ms, which is one cycle per second.
    advance (pitchLfoPhase, n * 0.5 * mainValue (pPitchLFORate) / sr);
    advance (filterLfoPhase, n * 0.5 * mainValue (pPosLFORate) / sr);
    filterLfoValue = (float) std::sin (twoPi * filterLfoPhase);
    pitchLfoValue = (float) std::sin (twoPi * pitchLfoPhase);
    vibratoPhase = wrapPhase (vibratoPhase + 5.2 * n / sr);
    vibratoValue = (float) std::sin (twoPi * vibratoPhase);

    // The exponent is in semitones. A full bend with a range of 2 gives 2^(2/12), about 1.122. A
    // full mod wheel swings the pitch by half a semitone each way, and full channel pressure adds
    // a quarter. The factor is constant for the block.
    const double pitchFactor = std::pow (2.0, (pitchBend.load() * bendRange + mainValue (pPitchLFO) * pitchLfoValue
                                               + vibratoValue * (modWheel.load() + 0.5f * channelPressure.load()) * 0.5f) / 12.0);

    bool anyActive = false;
    for (const auto& v : voices)
        anyActive = anyActive || v.active;
    // Keeps its last value while no voice is active.
    if (anyActive)
        activeSlot.exchange (mainValue (pOscMix) > 0.5f ? 1 : 0);

    // Store the edited Sound and refresh the switches, key ranges and levels. The Sound
    // lock is only tried: while the message thread swaps or restores, this block keeps
    // last block's copy of the Sounds and stores nothing.
    {
        const juce::ScopedTryLock tryLock (soundsLock);
        if (tryLock.isLocked())
        {
            // storeSoundFromParameters enters soundsLock again, which works because
            // juce::CriticalSection is re-entrant.
            if (! soundSwapBusy.load() && ! restoringState.load())
                storeSoundFromParameters (editSound.load());
            // The layer values go into the shared array before the copy is made. Guarding is
            // applied to the copy alone, so the stored Sounds keep their raw values.
            refreshSoundLayers (sounds);
            audioSounds = sounds;
            guardSounds (audioSounds);
        }
        else
        {
            // Last block's copy, already guarded; the layer values come guarded.
            refreshSoundLayers (audioSounds);
        }
    }

    // Powers and envelope coefficients are worked out once per Sound and block, so the sample loop
    // only has to use them. They must come after the guarded copy above.
    for (int k = 0; k < numSounds; ++k)
    {
        const auto& v = audioSounds[(size_t) k].values;
        auto& bc = soundCoefficients[(size_t) k];
        bc.ampADecay = envelopeCoefficient (v[sv::decay], sr);
        bc.ampARelease = envelopeCoefficient (v[sv::release], sr);
        bc.ampBDecay = envelopeCoefficient (v[sv::decay2], sr);
        bc.ampBRelease = envelopeCoefficient (v[sv::release2], sr);
        bc.filterDecay = envelopeCoefficient (v[sv::filterDec], sr);
        bc.filterRelease = envelopeCoefficient (v[sv::filterRel], sr);
        bc.pitchDecay = envelopeCoefficient (v[sv::pitchEnvDec], sr);
        bc.twDecay = envelopeCoefficient (v[sv::twDec], sr);
        bc.twRelease = envelopeCoefficient (v[sv::twRel], sr);
        // Detune is in cents, so 1200 doubles the frequency. Spread is divided by 2400 and applied
        // both ways: 20 cents puts one side 10 down and the other 10 up. Octaves are rounded, so
        // only whole octaves result, and -1 gives 0.5.
        bc.detuneRatio = std::pow (2.0, v[sv::detune] / 1200.0);
        bc.spreadDownRatio = std::pow (2.0, -v[sv::spread] / 2400.0);
        bc.spreadUpRatio = std::pow (2.0, v[sv::spread] / 2400.0);
        bc.octaveARatio = std::pow (2.0, std::round (v[sv::octaveA]));
        bc.octaveBRatio = std::pow (2.0, std::round (v[sv::octaveB]));
    }

    noiseFilter.setCoefficients (noiseType, noiseFrequency, noiseQ, currentSampleRate);

    blockEnvMode = mainValues[pEnvMode] != nullptr ? (int) mainValue (pEnvMode) : 0;
    // One snapshot for the whole block, so that every voice sees the same controller values even
    // if the atomics change during the render.
    modulationInputs.channelPressure = channelPressure.load();
    modulationInputs.pitchBend = pitchBend.load();
    modulationInputs.modWheel = modWheel.load();
    modulationInputs.footController = footController.load();
    modulationInputs.sustainPedal = sustainPedal.load();
    modulationInputs.sostenutoPedal = sostenutoPedal.load();
    modulationInputs.sys1Controller = sys1Controller.load();
    modulationInputs.sys2Controller = sys2Controller.load();
    modulationInputs.macroM = macroM;
    modulationInputs.macroX = macroX;
    modulationInputs.patchSelect = patchSelect.load();
    modulationInputs.globalLfo = vibratoValue;

    std::array<bool, numSounds> busAInsert {}, busBInsert {};
    for (int k = 0; k < numSounds; ++k)
    {
        busAInsert[(size_t) k] = (int) fxBusAValues[(size_t) k].read (0.0f) == 0;
        busBInsert[(size_t) k] = (int) fxBusBValues[(size_t) k].read (0.0f) == 0;
    }

    // Rank 0 means that no voice has reported a position for the slot; the display values
    // published after the render are then left as they were.
    blockDisplayRank.fill (0);
    const bool noiseOn = noiseLevel > 0.0001f;

    {
        // Held through the whole sample loop so that no frames are swapped under a reading voice.
        // The scope closes before the effects pass, which reads no slot.
        const AllSlotLocks locks (slots);
        // A load raises its request inside the swap, so one that landed since the block
        // began is seen here, before any voice reads the new frames.
        if (silenceVoicesRequested.exchange (false))
            silenceAllVoices();
        prepareRenderConstants (macroX, xDestination, pitchFactor);
        startRender (busAInsert, busBInsert);
        const bool wideLanes = laneWidth == 8;
        const bool inLanes = wideLanes ? startLaneRender<8> (pitchFactor) : startLaneRender<4> (pitchFactor);
        // Index of the first voice left to the scalar passes. If the lanes take 8 of 10 block
        // voices, the passes handle 8 and 9; without lanes they start at 0.
        const int firstScalarVoice = inLanes ? numLaneVoices : 0;
        lastLaneVoices = firstScalarVoice;
        startVoicePasses (firstScalarVoice);

        for (int i = 0; i < n; ++i)
        {
            float dryL = 0.0f, dryR = 0.0f, insL = 0.0f, insR = 0.0f, sendL = 0.0f, sendR = 0.0f;
            const BusTargets targets { &dryL, &dryR, &insL, &insR, &sendL, &sendR };

            if (inLanes)
            {
                if (wideLanes)
                    renderLaneSample<8> (i, dryL, dryR, insL, insR, sendL, sendR);
                else
                    renderLaneSample<4> (i, dryL, dryR, insL, insR, sendL, sendR);
            }
            if (firstScalarVoice < numBlockVoices)
            {
                renderSampleIndex = i;
                // The voices the lanes leave (all of them in a block without lanes), in passes
                // (what renderVoice does for one voice): every voice's own steps in voice
                // order, then the oscillator reads, the gains and the filters, so that
                // independent voices' work interleaves.
                for (int k = firstScalarVoice; k < numBlockVoices; ++k)
                {
                    const auto& bv = blockVoices[(size_t) k];
                    auto& voice = voices[(size_t) bv.index];
                    // Recorded before beginVoiceSample, which can end the voice. An inactive voice
                    // is skipped by the short circuit and is not advanced.
                    voiceRendered[(size_t) k] = voice.active;
                    voiceSounding[(size_t) k] = voice.active
                        && beginVoiceSample (voice, bv.index, pitchFactor, soundCoefficients[(size_t) bv.sound],
                                             audioSounds[(size_t) bv.sound], voiceSamples[(size_t) bv.index]);
                }
                for (int k = firstScalarVoice; k < numBlockVoices; ++k)
                    if (voiceSounding[(size_t) k])
                        voiceOscillators (voices[(size_t) blockVoices[(size_t) k].index], voiceSamples[(size_t) blockVoices[(size_t) k].index]);
                for (int k = firstScalarVoice; k < numBlockVoices; ++k)
                    if (voiceSounding[(size_t) k])
                    {
                        const int v = blockVoices[(size_t) k].index;
                        voiceOutputs (voices[(size_t) v], v, voiceSamples[(size_t) v]);
                    }
                for (int k = firstScalarVoice; k < numBlockVoices; ++k)
                {
                    // A voice that ended on this sample still adds its zero outputs.
                    if (! voiceRendered[(size_t) k])
                        continue;
                    const auto& bv = blockVoices[(size_t) k];
                    // Four lanes: bus A left and right, then bus B left and right. They stay zero
                    // when the voice is not sounding.
                    FloatLanes out {};
                    if (voiceSounding[(size_t) k])
                        out = voiceFilterLanes[(size_t) bv.index].process (voiceSamples[(size_t) bv.index].filterInput);
                    targets.add (bv.busAInsert, out[0] * bv.layer, out[1] * bv.layer);
                    targets.add (bv.busBInsert, out[2] * bv.layer, out[3] * bv.layer);
                }
            }

            if (noiseOn)
            {
                const float left = sharedRandomBipolar();
                const float right = sharedRandomBipolar();
                // The level counts twice, so the control follows a square: 0.5 gives 0.25 * 0.08 =
                // 0.02. Noise joins the dry sum only and reaches neither insert nor reverb.
                dryL += noiseLevel * noiseFilter.processLeft (left) * noiseLevel * 0.08f;
                dryR += noiseLevel * noiseFilter.processRight (right) * noiseLevel * 0.08f;
            }

            // Advanced once per sample and shared by all six outputs, so the buses keep their
            // balance during a gain ramp. It scales the signal after the soft clip and does not
            // change how hard the clip is driven.
            const float g = gainSmoother.getNextValue();
            out0[i] = g * softClip (finiteOrZero (dryL));
            out1[i] = g * softClip (finiteOrZero (dryR));
            ins0[i] = g * softClip (finiteOrZero (insL));
            ins1[i] = g * softClip (finiteOrZero (insR));
            send0[i] = g * softClip (finiteOrZero (sendL));
            send1[i] = g * softClip (finiteOrZero (sendR));
        }
        if (inLanes)
            wideLanes ? finishLaneRender<8>() : finishLaneRender<4>();
        finishRender (firstScalarVoice);
    }

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (blockDisplayRank[(size_t) slot] > 0)
        {
            framePositionDisplay[(size_t) slot].store (blockFramePosition[(size_t) slot], std::memory_order_relaxed);
            evoPhaseDisplay[(size_t) slot].store (blockEvoPhase[(size_t) slot], std::memory_order_relaxed);
        }
    }

    const float fxAmount = EffectsUnit::amountFor (variation, macroM);

    for (int i = 0; i < n; ++i)
    {
        // The insert effect changes l and r in place, and its result is added to the dry signal.
        float l = ins0[i], r = ins1[i];
        effects.process (l, r, fxAlgorithm, fxAmount, insertMix);
        float o0 = out0[i] + l;
        float o1 = out1[i] + r;

        float sl = send0[i], sr2 = send1[i];
        sendReverb.process (sl, sr2, 1.0f);
        o0 += sl * reverbAmount;
        o1 += sr2 * reverbAmount;

        o0 = finiteOrZero (o0);
        o1 = finiteOrZero (o1);
        // The louder channel sets one gain for both, so limiting does not shift the stereo image.
        const float peak = std::max (std::abs (o0), std::abs (o1));
        const float target = peak > 0.98f ? 0.98f / peak : 1.0f;
        // Falls fast and recovers slowly. A peak of 1.96 asks for 0.5, and from 1.0 the first step
        // reaches 0.825. On the way back the time constant is 1 / 0.0008 = 1250 samples, about 26
        // ms at 48 kHz.
        const float coefficient = limiterGain > target ? 0.35f : 0.0008f;
        limiterGain += (target - limiterGain) * coefficient;
        limiterGain = juce::jlimit (0.05f, 1.0f, limiterGain);
        // The limiter needs a few samples to catch a sudden peak; never hand more than full
        // scale to the device meanwhile.
        out0[i] = juce::jlimit (-1.0f, 1.0f, o0 * limiterGain);
        out1[i] = juce::jlimit (-1.0f, 1.0f, o1 * limiterGain);
    }
}
