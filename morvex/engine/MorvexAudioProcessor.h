#pragma once

// The Morvex processor: owns every piece of sound state (parameters, slots, Sounds, voices,
// modulation, effects) and is the one object the standalone layer hosts.

#include <juce_audio_processors/juce_audio_processors.h>

#include "BlockCoefficients.h"
#include "EffectsUnit.h"
#include "FourPoleFilter.h"
#include "HallReverb.h"
#include "LayerVoice.h"
#include "Modulation.h"
#include "ParameterGuard.h"
#include "RenderConstants.h"
#include "SoundParams.h"
#include "VoiceFilterLanes.h"
#include "WavetableSlot.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

class MorvexAudioProcessor : public juce::AudioProcessor,
                             public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numSlots = 8;
    static constexpr int numVoices = 24;
    static constexpr int numEvoPoints = 32;

    MorvexAudioProcessor();
    ~MorvexAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // juce::AudioProcessor
    const juce::String getName() const override { return "Morvex Transwave Engine"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 2.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The block's voices render several per vector (the same output as voice by voice); off,
    // every voice renders voice by voice. For tests and benchmarks.
    void setLaneRendering (bool on) noexcept { laneRendering = on; }
    // Voices per vector: 8 where the processor runs AVX2, else 4 (the construction choice).
    // A test or benchmark may pick 4 anywhere, or 8 where it runs, between blocks;
    // setLaneWidth returns whether the width took.
    static bool laneWidthRuns (int width) noexcept;
    bool setLaneWidth (int width) noexcept;
    int getLaneWidth() const noexcept { return laneWidth; }
    // Of the voices the last block rendered, how many went in lanes.
    int lastBlockVoices() const noexcept { return numBlockVoices; }
    int lastBlockLaneVoices() const noexcept { return lastLaneVoices; }

    // Evo curve mirror
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void syncEvoPointsFromParameters();
    void setEvoPoint (int index, float value, bool curveB);
    float evoCurveValue (float x, bool curveB) const;

    // Wavetable slots
    void loadSlotFromFile (const juce::File& file, int cycleSize, int slot);
    bool loadSlotFromMemory (const juce::MemoryBlock& bytes, const juce::String& name, int cycleSize, int slot);
    bool decodeWavetable (std::unique_ptr<juce::AudioFormatReader> reader, juce::MemoryBlock bytes,
                          const juce::String& fileName, const juce::String& fullPath, int cycleSize, int slot);
    float readSlotSample (int slot, float framePosition, double phase);
    juce::String getSlotName (int slot);
    int getSlotCycleSize (int slot);
    int getSlotFrameCount (int slot);
    bool isSlotLoaded (int slot);
    float getSlotFramePosition (int slot) const;
    float getSlotEvoPhase (int slot) const;
    WavetableSlot& getSlot (int slot) { return slots[(size_t) juce::jlimit (0, numSlots - 1, slot)]; }

    // Sounds
    void setEditSound (int sound);
    void storeSoundFromParameters (int sound);
    void loadSoundIntoParameters (int sound);
    void copySoundToAll();
    void setParameterValue (const juce::String& id, float value);
    void setParameterValue (juce::RangedAudioParameter* parameter, float value);
    bool isSoundOn (int sound) const;
    int getEditSound() const { return editSound.load(); }
    // Copies the Sound records into the audio thread's own copy. The block does this itself
    // whenever it can take the Sound lock; call it only while no block runs (tests, set-up).
    void refreshAudioSounds();
    // Sets each Sound's on switch, key range and level from soundOn<k>, soundLow<k>,
    // soundHigh<k> and soundGain<k>.
    void refreshSoundLayers (std::array<SoundParams, morvex::numSounds>& target) const;
    void refreshSoundLayers() { const juce::ScopedLock sl (soundsLock); refreshSoundLayers (sounds); }
    const SoundParams& getSound (int sound) const { return sounds[(size_t) juce::jlimit (0, 3, sound)]; }

    // Arpeggiator
    void buildArpPattern();

    // Notes
    void handleNoteOn (int note, float velocity);
    void handleNoteOff (int note);
    // Releases the notes whose note-offs Finish mode ignored, once the mode is no longer Finish.
    void releaseIgnoredNoteOffs();
    bool envModeIsFinish() const;

    // One sample of one voice; the block holds every slot lock and has prepared the
    // render constants of the block (prepareRenderConstants) and the voices' filter lanes
    // (startVoicePasses), and hands the lanes back to the filters after its last sample
    // (finishRender).
    void renderVoice (LayerVoice& voice, int voiceIndex, double pitchFactor, float& outAL, float& outAR,
                      float& outBL, float& outBR, const BlockCoefficients& soundConstants, const SoundParams& soundValues);

    // State and presets
    void writeStateArchive (juce::MemoryBlock& dest, bool includeFolders);
    bool readStateArchive (juce::InputStream& source, bool includeFolders);
    bool savePresetFile (const juce::File& target);
    bool loadPresetFile (const juce::File& file);
    std::unique_ptr<juce::XmlElement> writeSoundsXml() const;
    void readSoundsXml (const juce::XmlElement* soundsElement);
    static void parseCurvePoints (const juce::String& text, float* curve);

    // Folders and window size
    juce::File getPresetFolder() const;
    static juce::File getDefaultPresetFolder();
    static juce::File getDefaultSampleFolder();
    static juce::File getDefaultWavetableFolder(); // listed when it exists, never created
    void setGuiWidth (int width);
    int getGuiWidth() const;
    int getGuiHeight() const;

    juce::AudioProcessorValueTreeState& getValueTreeState() { return apvts; }
    const LayerVoice& getVoice (int v) const { return voices[(size_t) juce::jlimit (0, numVoices - 1, v)]; }
    double getSampleRateInUse() const { return currentSampleRate; }
    int getScratchBufferSize() const { return scratchBuffer.getNumSamples(); }
    int getScratchBufferChannels() const { return scratchBuffer.getNumChannels(); }

    juce::AudioProcessorValueTreeState apvts;

    std::atomic<int> activeSlot { 0 };
    std::array<std::atomic<float>, numEvoPoints> evoCurveA, evoCurveB;
    std::array<std::atomic<float>, numSlots> framePositionDisplay, evoPhaseDisplay;
    std::atomic<bool> restoringState { false };

    std::array<WavetableSlot, numSlots> slots;
    std::array<SoundParams, morvex::numSounds> sounds;
    // Guards `sounds`. The message thread holds it while it swaps, stores, copies or
    // restores Sounds; the audio thread only ever tries it, and renders from `audioSounds`,
    // its own copy, refreshed in every block that gets the lock.
    juce::CriticalSection soundsLock;
    std::array<SoundParams, morvex::numSounds> audioSounds;

    std::array<GuardedValue, 4> soundOnValues {}, soundLowValues {}, soundHighValues {}, soundGainValues {};
    std::array<BlockCoefficients, morvex::numSounds> soundCoefficients;

    // Atomic so the block and a Sound swap agree on which Sound is edited.
    std::atomic<int> editSound { 0 };
    std::atomic<bool> soundSwapBusy { false };
    bool soundsInitialised = false;

    std::array<LayerVoice, numVoices> voices;
    double currentSampleRate = 44100.0;
    HallReverb sendReverb;
    float limiterGain = 1.0f;
    FourPoleFilter noiseFilter;
    EffectsUnit effects;

    GuardedValue fxAlgoValue, fxVariationValue, fxMixValue, revVariationValue, revAmountValue;
    std::array<GuardedValue, 4> fxBusAValues {}, fxBusBValues {};

    int lastRevVariation = -1;
    std::atomic<float> pitchBend { 0.0f };
    std::atomic<float> modWheel { 0.0f };
    std::atomic<float> channelPressure { 0.0f };
    double vibratoPhase = 0.0;
    float vibratoValue = 0.0f;
    std::atomic<float> footController { 0.0f };
    std::atomic<float> sustainPedal { 0.0f };
    std::atomic<float> sostenutoPedal { 0.0f };
    std::atomic<float> sys1Controller { 0.0f };
    std::atomic<float> sys2Controller { 0.0f };
    std::atomic<float> patchSelect { 0.0f };

    GuardedValue bendRangeValue, arpKeyboardValue, velCurveValue;
    std::atomic<float>* lfoSyncValue = nullptr;
    std::atomic<float>* noiseRateValue = nullptr;
    std::atomic<float>* noiseSyncValue = nullptr;
    std::atomic<float>* waveModSrcAValue = nullptr;
    std::atomic<float>* waveModSrcBValue = nullptr;
    std::atomic<float>* pitchModSrcAValue = nullptr;
    std::atomic<float>* pitchModSrcBValue = nullptr;
    std::atomic<float>* pitchModAmtAValue = nullptr;
    std::atomic<float>* pitchModAmtBValue = nullptr;
    std::atomic<float>* filtModSrcAValue = nullptr;
    std::atomic<float>* filtModSrcBValue = nullptr;
    std::atomic<float>* filtModAmtAValue = nullptr;
    std::atomic<float>* filtModAmtBValue = nullptr;
    std::atomic<float>* oscAOnValue = nullptr;
    std::atomic<float>* oscBOnValue = nullptr;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gainSmoother;
    juce::AudioBuffer<float> scratchBuffer;
    double pitchLfoPhase = 0.0;
    double filterLfoPhase = 0.0;

    // Main value pointers, one per engine parameter, in the order they are looked up.
    enum MainParam
    {
        pEvoTime, pEvoStepped, pEvoSteppedB, pEvoLFORate, pEvoLFODepth, pPosLFORate, pPosLFODepth,
        pAttack, pDecay, pSustain, pRelease, pGain, pBitCrush, pGrit, pDetune, pPitchLFO, pPitchLFORate,
        pNoiseFreq, pNoiseQ, pNoiseFilterType, pScanStyle, pScanStyleB, pJumpProb, pFilterFreq, pFilterQ,
        pFilterAtt, pFilterDec, pFilterSus, pFilterRel, pFilterEnvAmt, pFilterLFODep, pPitchEnvAmt,
        pPitchEnvDec, pOscMix, pSpread, pStereoWidth, pUniDetune, pStereoPhase, pRingMod, pAttack2,
        pDecay2, pSustain2, pRelease2, pOctaveA, pOctaveB, pGlide, pMono, pNoiseLevel, pFrameInterp,
        pVelToFrame, pEvoPhaseCarry, pTwAtt, pTwDec, pTwSus, pTwRel, pTwAmt, pTwVelAmt, pAmpVelAmt,
        pFrameSnap, pTwToFilter, pEvoBPhaseOff, pEvoPhaseOff, pEvoSlew, pEvoSlewB, pKeytrack, pEvoTimeB,
        pEvoRestart, pWtSmooth, pWtSmoothB, pTuneA, pTuneB, pFineA, pFineB, pWaveStartA, pWaveStartB,
        pWaveModA, pWaveModB, pLevelA, pLevelB, pPanA, pPanB, pFilterKeytrack, pFilterType, pLfoShape,
        pLfoSpeed, pMorvM, pMorvR, pMorvV, pMorvE, pMorvX, pMorvXDest, pArpOn, pArpMode, pArpRange,
        pArpRate, pTempo, pArpGate, pEnvMode,
        numMainParams
    };
    static const char* const mainParamIds[numMainParams];
    std::array<std::atomic<float>*, numMainParams> mainValues {};
    std::array<ValueRange, numMainParams> mainRanges {};

    // Per-Sound value pointers in the index order of SoundParams::values.
    std::array<std::atomic<float>*, morvex::numSoundValues> soundValuePointers {};
    std::array<juce::RangedAudioParameter*, morvex::numSoundValues> soundParameters {};
    std::array<ValueRange, morvex::numSoundValues> soundRanges {};
    // Every value and curve point of the Sounds inside its parameter's range, NaN and the
    // infinities at the record's construction value (the curves' at their defaults). The
    // audio thread's copy goes through it whenever it is refreshed.
    void guardSounds (std::array<SoundParams, morvex::numSounds>& target) const noexcept;
    std::array<juce::RangedAudioParameter*, numEvoPoints> evoPointParametersA {}, evoPointParametersB {};

    // Arpeggiator
    // Held keys, ascending and each once: a sorted vector whose storage is reserved once
    // (a juce::SortedSet shrinks its storage on removal and would allocate on the next key).
    std::vector<int> heldNotes;
    std::vector<int> pattern;
    int stepCounter = 0;
    double samplesToNextStep = 0.0;
    int arpNote = -1;
    float arpVelocity = 0.8f;
    double samplesToNoteOff = 0.0;

    float filterLfoValue = 0.0f;
    float pitchLfoValue = 0.0f;
    double lastNoteFrequency = 0.0;
    std::array<double, numVoices * 2> voiceLfoPhases {};

    juce::String sampleFolder, presetFolder, presetName;

    // Raised by a successful wavetable load inside the slot's lock (the slots' swapSignal).
    // Each block acts on it before its MIDI and again once it holds the slot locks, so no
    // voice that began before the swap reads the new frames; only the audio thread writes
    // voice records.
    std::atomic<bool> silenceVoicesRequested { false };

    // A main value inside its parameter's range (NaN and the infinities read as the fallback),
    // or the fallback when the parameter does not exist.
    float mainValue (MainParam p, float fallback = 0.0f) const
    {
        const auto* v = mainValues[(size_t) p];
        return v != nullptr ? guardValue (v->load (std::memory_order_relaxed), mainRanges[(size_t) p], fallback) : fallback;
    }

private:
    void silenceAllVoices();
    void prepareRenderConstants (float macroX, int xDestination, double pitchFactor);
    void startRender (const std::array<bool, morvex::numSounds>& busAInsert, const std::array<bool, morvex::numSounds>& busBInsert);
    // The filter lanes of the block voices from firstVoice on (those the voice-by-voice
    // passes render), and back into their filters after the block.
    void startVoicePasses (int firstVoice);
    void finishRender (int firstVoice);
    bool beginVoiceSample (LayerVoice& voice, int voiceIndex, double pitchFactor, const BlockCoefficients& bc,
                           const SoundParams& sound, VoiceSample& sample);
    void voiceOscillators (const LayerVoice& voice, VoiceSample& sample);
    template <bool interpolate, bool plain>
    FloatLanes readOscillators (const SoundRenderConstants& c, float frameA, float frameB, double phaseA,
                                double stereoPhaseB, double phaseB) const;
    void voiceOutputs (LayerVoice& voice, int voiceIndex, VoiceSample& sample);
    std::array<VoiceSample, numVoices> voiceSamples;
    struct BlockVoice
    {
        int index, sound;
        float layer;
        bool busAInsert, busBInsert;
    };
    std::array<BlockVoice, numVoices> blockVoices {};
    int numBlockVoices = 0;
    std::array<bool, numVoices> voiceRendered {}, voiceSounding {}; // this sample: active at its start, still sounding

    // The block's voices `width` to a vector (MorvexLaneRenderer4.cpp, MorvexLaneRenderer8.cpp).
    template <int width> bool startLaneRender (double pitchFactor);
    template <int width> void renderLaneSample (int sampleIndex, float& dryL, float& dryR, float& insL, float& insR,
                                                float& sendL, float& sendR);
    template <int width> void finishLaneRender();
    // The voice groups of the width in use, numVoices / width of them (each renderer checks
    // that they fit).
    static constexpr size_t laneStorageBytes = 32 * 1024;
    alignas (64) std::array<std::byte, laneStorageBytes> laneStorage {};
    template <typename Group, int width>
    Group* laneGroups() noexcept
    {
        static_assert (sizeof (Group) * (numVoices / width) <= laneStorageBytes && alignof (Group) <= 64,
                       "the lane storage holds every voice group of the width");
        return std::launder (reinterpret_cast<Group*> (laneStorage.data()));
    }
    int laneWidth = 4;
    static const std::vector<float> laneSilentFrame; // what a lane with an empty slot reads
    int numLaneGroups = 0;
    int numLaneVoices = 0; // the first block voices, in lanes; the rest go voice by voice
    double lanePitchFactor = 1.0;
    bool laneRendering = true;
    int lastLaneVoices = 0;
    void runArpeggiatorClock (bool arpOn, int numSamples);
    void reserveArpeggiatorStorage();
    void addHeldNote (int note);
    void removeHeldNote (int note);

    std::array<SoundRenderConstants, morvex::numSounds> soundRender;
    std::array<VoiceRenderConstants, numVoices> voiceRender;
    // The filters of the voices active at the start of the block, as lanes during it.
    std::array<VoiceFilterLanes, numVoices> voiceFilterLanes;
    ModulationInputs modulationInputs;
    int blockEnvMode = 0;
    float blockMacroX = 0.0f;
    int blockXDestination = 0;
    float blockFilterLfo = 0.0f;
    // Display feeds collected during the block and published once at its end. A feed's rank
    // orders its writes as the renderers make them: 0 is unwritten, a lane voice on sample i
    // ranks 2i + 2 and a voice rendered voice by voice after the lanes 2i + 3.
    std::array<float, numSlots> blockFramePosition {}, blockEvoPhase {};
    std::array<int, numSlots> blockDisplayRank {};
    int renderSampleIndex = 0; // the block's sample the voice-by-voice passes render

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvexAudioProcessor)
};

// The lane renderers of each width, each defined in its own file.
template <> bool MorvexAudioProcessor::startLaneRender<4> (double);
template <> bool MorvexAudioProcessor::startLaneRender<8> (double);
template <> void MorvexAudioProcessor::renderLaneSample<4> (int, float&, float&, float&, float&, float&, float&);
template <> void MorvexAudioProcessor::renderLaneSample<8> (int, float&, float&, float&, float&, float&, float&);
template <> void MorvexAudioProcessor::finishLaneRender<4>();
template <> void MorvexAudioProcessor::finishLaneRender<8>();

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
