#pragma once

// The Quandrel processor: a two-oscillator transwave instrument with 16 voices, one global
// low-pass, a chorus and the framework's reverb. It owns every piece of sound state
// (parameters, the two wavetable slots, voices, effects, evo-curve mirrors) and is the one
// object that both Quandrel deliverables host.

#include <juce_audio_processors/juce_audio_processors.h>

#include "BlockCoefficients.h"
#include "FourPoleFilter.h"
#include "LaneSupport.h"
#include "LayerVoice.h"
#include "Modulation.h"
#include "WavetableSlot.h"

#include <array>
#include <atomic>
#include <memory>

// One Quandrel voice: two oscillators sharing one scan through the evo curves. Written and
// read on the audio thread only.
struct TranswaveVoice
{
    bool active = false;
    int note = 0;
    float velocity = 1.0f;
    double phaseA = 0.0, phaseB = 0.0;
    double evoPhase = 0.0;
    int scanDirection = 1;
    bool scanStopped = false;
    float jumpOffset = 0.0f;
    float velocityFrameOffset = 0.0f;
    EnvelopeState ampA;
    EnvelopeState filterEnv;
    float pitchLevel = 0.0f;
    bool pitchDone = false;
    EnvelopeState twEnv;
    EnvelopeState ampB;
    std::array<BiquadStage, 2> filterStages;
    double glideStart = 0.0, glideTarget = 0.0;
    float glideProgress = 1.0f;
};

class TranswaveAudioProcessor : public juce::AudioProcessor,
                                public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numSlots = 2;
    static constexpr int numVoices = 16;
    static constexpr int numEvoPoints = 32;
    static constexpr int chorusLineLength = 4096;

    // prepareToPlay accepts these rates; any other leaves the processor as it was.
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 768000.0;

    TranswaveAudioProcessor();
    ~TranswaveAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // juce::AudioProcessor
    const juce::String getName() const override { return "Quandrel Transwave Engine"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 2.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one factory program; hosts and validators expect a program to have a name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void memoryWarningReceived() override {}
    // The engine writes one stereo pair and reads no audio: other layouts are refused.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.inputBuses.isEmpty() && layouts.outputBuses.size() == 1
               && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    // Evo curve mirror
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void syncEvoPointsFromParameters();
    void setEvoPoint (int index, float value, bool curveB);
    float evoCurveValue (float x, bool curveB) const;

    // Wavetable slots (0 = oscillator A, 1 = oscillator B). A successful load silences every
    // voice from the next block on; an index outside 0 .. 1 loads nothing.
    void loadSlotFromFile (const juce::File& file, int cycleSize, int slot);
    bool loadSlotFromMemory (const juce::MemoryBlock& bytes, const juce::String& name, int cycleSize, int slot);
    bool decodeWavetable (std::unique_ptr<juce::AudioFormatReader> reader, juce::MemoryBlock bytes,
                          const juce::String& fileName, const juce::String& fullPath, int cycleSize, int slot);
    float readSlotSample (int slot, float framePosition, double phase);
    juce::String getSlotName (int slot);
    int getSlotCycleSize (int slot);
    int getSlotFrameCount (int slot);
    bool isSlotLoaded (int slot);

    // State archive and preset files (message thread). A preset leaves the folders and the
    // preset name alone; loadPresetFile is true when the document was accepted.
    bool loadPresetFile (const juce::File& file);
    // setStateInformation's restore: true when the blob was taken as an archive or as an
    // older binary-XML state; anything else changes nothing.
    bool restoreHostState (const void* data, size_t size);
    bool savePresetFile (const juce::File& file);
    // Writes the archive into dest (replacing its content); the host state also carries the
    // folders and the preset name.
    void writeStateArchive (juce::MemoryBlock& dest, bool hostState);
    // The root of "state.xml" with its first five attributes and the parameter state.
    static std::unique_ptr<juce::XmlElement> createStateXml (const juce::ValueTree& parameterState, int activeSlot,
                                                             const juce::String& fileNameA, int cycleSizeA,
                                                             const juce::String& fileNameB, int cycleSizeB);
    // presetFolder when it names an existing folder, else the default preset folder.
    juce::File getPresetFolder() const;
    // Documents/"Quandrel Presets" when it exists, else Documents (empty when there is none).
    static juce::File getDefaultPresetFolder();

    // Cycle sizes, window size and folders (message thread)
    int getCycleSize (int slot) const;
    void setCycleSize (int slot, int size);
    int getGuiWidth() const;
    int getGuiHeight() const;
    void setGuiWidth (int width);
    juce::String getSampleFolder() const { return sampleFolder; }
    juce::String getPresetFolderPath() const { return presetFolder; }

    // One stereo sample of one voice. Only the block calls it: it holds both slot locks and
    // has prepared the block values the voice reads.
    void renderVoice (TranswaveVoice& voice, int voiceIndex, double pitchFactor, float& outLeft, float& outRight,
                      const BlockCoefficients& coefficients);

    // One sample of one envelope; a finished decay always holds the sustain.
    static float stepEnvelope (float level, int& stage, float attackTime, float sustain,
                               float decayCoefficient, float releaseCoefficient, float dt);

    // Curve value at x in 0 .. 1 (held there; NaN reads point 0): point i at i / 31, linear
    // between neighbouring points unless stepped, the last point held at 1.
    // Works on the atomic mirrors and on a block's copy of them alike.
    template <typename Point>
    static float curvePointValue (const std::array<Point, numEvoPoints>& curve, float x, bool stepped)
    {
        const float p = x > 0.0f ? juce::jmin (x, 1.0f) * 31.0f : 0.0f;
        const int i = (int) p;
        const int index = juce::jmin (i, 31);
        const float a = pointValue (curve[(size_t) index]);
        if (stepped)
            return a;
        const float b = pointValue (curve[(size_t) juce::jmin (i + 1, 31)]);
        return a + (p - (float) index) * (b - a);
    }
    static float pointValue (const std::atomic<float>& point) { return point.load (std::memory_order_relaxed); }
    static float pointValue (float point) { return point; }

    juce::AudioProcessorValueTreeState& getValueTreeState() { return apvts; }
    const TranswaveVoice& getVoice (int v) const { return voices[(size_t) juce::jlimit (0, numVoices - 1, v)]; }

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;

    std::atomic<int> activeSlot { 0 };
    std::array<std::atomic<float>, numEvoPoints> evoCurveA, evoCurveB;
    std::atomic<float> firstVoiceEvoPhase { 0.0f };

    std::array<WavetableSlot, numSlots> slots;
    std::array<TranswaveVoice, numVoices> voices;
    double currentSampleRate = 44100.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gainSmoother;
    std::array<BiquadStage, 2> globalFilterStages;
    std::array<float, chorusLineLength> chorusLineL {}, chorusLineR {};
    int chorusWriteIndex = 0;
    double chorusPhase = 0.0;
    juce::Reverb reverb;
    double pitchLfoPhase = 0.0;
    double filterLfoPhase = 0.0;

    // Raw value pointers of the parameters the engine reads, in the order they are looked up.
    enum Param
    {
        pEvoTime, pEvoStepped, pEvoSteppedB, pEvoLFORate, pEvoLFODepth, pPosLFORate, pPosLFODepth,
        pAttack, pDecay, pSustain, pRelease, pGain, pBitCrush, pGrit, pDetune, pPitchLFO, pPitchLFORate,
        pScanStyle, pJumpProb, pFilterFreq, pFilterQ, pFilterAtt, pFilterDec, pFilterSus, pFilterRel,
        pFilterEnvAmt, pFilterLFODep, pPitchEnvAmt, pPitchEnvAtt, pPitchEnvDec, pOscMix, pSpread,
        pStereoWidth, pUniDetune, pStereoPhase, pChorusRate, pChorusDepth, pRingMod, pReverbSize,
        pReverbDamp, pReverbWet, pAttack2, pDecay2, pSustain2, pRelease2, pOctaveA, pOctaveB, pGlide,
        pMono, pNoiseLevel, pFrameInterp, pFilterPerVoice, pVelToFrame, pEvoPhaseCarry, pTwAtt, pTwDec,
        pTwSus, pTwRel, pTwAmt, pTwVelAmt, pFrameSnap, pTwToFilter, pEvoBPhaseOff, pKeytrack, pEvoTimeB,
        pEvoRestart, pWtSmooth, pWtSmoothB,
        numParams
    };
    static const char* const paramIds[numParams];
    std::array<std::atomic<float>*, numParams> values {};

    float filterLfoValue = 0.0f;
    double lastNoteFrequency = 0.0;
    // Evo LFO phases of voices 0 .. 15, then their position LFO phases.
    std::array<double, numVoices * 2> voiceLfoPhases {};
    BlockCoefficients blockCoefficients;

    juce::String sampleFolder, presetFolder, presetName;

    // The instrument's own generator for frame jumps and the noise source.
    RandomGenerator randomGenerator;

    // Raised by a successful wavetable load inside the slot's lock (the slots' swapSignal).
    // Each block acts on it before its MIDI and again once it holds the slot locks, so no
    // voice that began before the swap reads the new frames; only the audio thread writes
    // voice records.
    std::atomic<bool> silenceVoicesRequested { false };

    // A parameter's current value; fallback when the parameter is missing or its value is
    // not finite, so a hostile value never reaches the engine.
    float value (Param p, float fallback = 0.0f) const
    {
        const auto* pointer = values[(size_t) p];
        if (pointer == nullptr)
            return fallback;
        const float v = pointer->load (std::memory_order_relaxed);
        return std::isfinite (v) ? v : fallback;
    }
    bool exists (Param p) const { return values[(size_t) p] != nullptr; }

private:
    // A slot's frames as the sample loop reads them, taken under the slot's lock.
    struct SlotFrames
    {
        const std::vector<float>* frames = nullptr;
        int available = 0; // min (frameCount, frames held)
        int cycle = 0;
    };

    // Values a voice reads that do not change within a block.
    struct BlockValues
    {
        double sampleRate = 44100.0;
        float dt = 1.0f / 44100.0f;

        float attack = 0.0f, sustain = 0.0f, attack2 = 0.0f, sustain2 = 0.0f;
        float filterAttack = 0.0f, filterSustain = 0.0f, twAttack = 0.0f, twSustain = 0.0f;
        float pitchEnvAmount = 0.0f;

        double evoLfoStep = 0.0, positionLfoStep = 0.0;
        double scanStep = 0.0, scanStepB = 0.0;
        int scanStyle = 0;
        double curveBOffset = 0.0;
        bool steppedA = false, steppedB = false;

        float evoLfoDepth = 0.0f;      // evoLFODepth x 0.5
        float positionLfoDepth = 0.0f; // posLFODepth x 0.5
        float frameSnapSteps = 0.0f;   // 0 = no snap
        float glide = 0.0f;
        float jumpProbability = 0.0f;

        float gritSteps[numSlots] = { 0.0f, 0.0f }; // 0 = no grit
        bool slotLoaded[numSlots] = { false, false };
        float lastFrame[numSlots] = { 0.0f, 0.0f };
        bool interpolate = false;
        float smoothA = 0.0f, smoothB = 0.0f;
        float bitLevels = 0.0f;
        double stereoPhase = 0.0;
        float stereoWidth = 0.0f;

        float ring = 0.0f, oscMix = 0.0f, boost = 1.0f;

        bool perVoiceFilter = false;
        float filterLfoTerm = 0.0f; // filterLFODep x filter LFO value x 3
        float filterEnvAmount = 0.0f, twToFilter = 0.0f, filterFrequency = 0.0f, filterQ = 0.1f;

        // Derived once per block from the values above.
        EnvelopeBlockValues ampAEnvelope, ampBEnvelope, filterEnvelope, twEnvelope;
        double scanDivisor = 1e-12;  // max (scanStep, 1e-12)
        double scanStepDifference = 0.0; // scanStepB - scanStep
        std::array<float, numEvoPoints> curveA {}, curveB {}; // the evo curves as the block reads them
        SlotFrames frames[numSlots];
    };

    // What the stepping part of a voice sample hands its output part.
    struct VoiceStep
    {
        float ampA = 0.0f, ampB = 0.0f, filterLevel = 0.0f, twLevel = 0.0f;
        double evoPhase = 0.0, phaseA = 0.0, phaseB = 0.0;
        bool wrappedA = false; // phase A passed 1 on this sample
    };

    // Phase increments of a voice for one frequency and pitch-envelope ratio.
    struct VoiceIncrements
    {
        double frequency = -1.0, pitchRatio = -1.0, a = 0.0, b = 0.0; // -1: none yet
    };

    // The per-voice filter's last setting: its coefficients are recomputed only when it changes.
    struct FilterSetting
    {
        float cutoff = -1.0f, q = -1.0f;
        double sampleRate = 0.0;
    };

    // Samples a voice renders at a stretch before the block sums them.
    static constexpr int runLength = 512;

    // One run of a voice's stepped values and sine LFOs, sample by sample, and the block's sums.
    struct RunScratch
    {
        std::array<float, runLength> ampA, ampB, filterLevel, twLevel;
        std::array<double, runLength> evoPhase, phaseA, phaseB;
        std::array<double, runLength> evoLfoPhases, positionLfoPhases;
        std::array<float, runLength> evoLfo, positionLfo;
        std::array<float, runLength> left, right;
        std::array<float, runLength> voiceLeft, voiceRight; // one voice's mix
        // The vector mix's passes: frame positions and read phases, each oscillator's pair,
        // and the vectors left to voiceMix.
        std::array<float, runLength> positionA, positionB, oscillatorAL, oscillatorAR, oscillatorBL, oscillatorBR;
        std::array<double, runLength> readPhaseA1, readPhaseA2, readPhaseB1, readPhaseB2;
        std::array<bool, runLength> unsettled;

        VoiceStep step (int i) const
        {
            const auto k = (size_t) i;
            return { ampA[k], ampB[k], filterLevel[k], twLevel[k], evoPhase[k], phaseA[k], phaseB[k], false };
        }
    };

    // Per-voice values fixed for a block (note and velocity only change before the render).
    struct VoiceConstants
    {
        double unisonRatio = 1.0;
        float twVelocityFactor = 0.0f; // (twVelAmt x velocity + 1 - twVelAmt) x twAmt
        float keyTerm = 0.0f;
        float filterVelocityFactor = 1.0f;
    };

    // Restoring: the steps every accepted document takes, then the wavetables from the
    // archive's entries or from the older formats' paths.
    void restoreDocument (const juce::XmlElement& root, bool hostState);
    bool restoreArchive (juce::ZipFile& zip, bool hostState);
    bool restoreBinaryXml (const void* data, size_t size);
    void restoreSlotsFromPaths (const juce::XmlElement& root);

    void handleMidi (const juce::MidiBuffer& midi);
    void handleNoteOn (int note, int velocity);
    void handleNoteOff (int note);
    void silenceAllVoices();
    void resetVoiceForNote (TranswaveVoice& voice, int voiceIndex, int note, float velocity, double carriedPhase,
                            bool velocityFrame);
    juce::Reverb::Parameters reverbParameters() const;
    void prepareBlockValues();
    void prepareSlotValues();
    void runChorus (float* left, float* right, int numSamples);

    // The stepping part of one voice sample (envelopes, LFO and scan phases, pitch, oscillator
    // phases), on the voice or on a copy of the fields it moves; the LFO phases are stepped in
    // place. False when the voice ended on it. `held`: all four envelopes hold their stage and
    // level, so they are not stepped (nor their levels handed over). `steady`: held, with the
    // pitch and the scan's direction fixed too (pitch envelope done and without effect, no
    // glide, a forward scan), so the phase increments stay those in `increments`.
    template <bool held, bool steady, typename Voice>
    bool stepVoice (Voice& voice, double& evoLfoPhase, double& positionLfoPhase, const BlockValues& b,
                    const VoiceConstants& vc, double pitchFactor, const BlockCoefficients& coefficients,
                    VoiceIncrements& increments, VoiceStep& step);
    static VoiceIncrements phaseIncrements (const BlockValues& b, const VoiceConstants& vc,
                                            const BlockCoefficients& coefficients, double pitchFactor, double f,
                                            double P);
    // The output part: voiceMix (frame positions, table reads, mix), then filterVoice (the
    // per-voice filter, when on).
    void voiceOutput (TranswaveVoice& voice, int voiceIndex, const VoiceStep& step, float evoLfo, float positionLfo,
                      float& outLeft, float& outRight);
    void voiceMix (TranswaveVoice& voice, int voiceIndex, const VoiceStep& step, float evoLfo, float positionLfo,
                   float& outLeft, float& outRight);
    void filterVoice (TranswaveVoice& voice, int voiceIndex, float filterLevel, float twLevel, float& left, float& right);
    // voiceMix of the run's first `count` samples, `width` samples to a vector where the block's
    // settings allow; a vector meeting a case it does not cover goes through voiceMix.
    template <int width> void mixRun (TranswaveVoice& voice, int voiceIndex, int count, float* outLeft, float* outRight);
    // Renders up to numSamples samples of one voice and adds them to the run's sums; stops
    // where the voice ends. Only for blocks in which voices draw nothing from the generator.
    void addVoiceRun (TranswaveVoice& voice, int voiceIndex, double pitchFactor, int numSamples);

    BlockValues block;
    std::array<VoiceConstants, numVoices> voiceConstants;
    std::array<FilterSetting, numVoices> voiceFilterSettings;
    RunScratch run;

    // Eight samples to a vector where the processor has AVX2, else four.
    const bool eightLanes = morvex::eightLanesRun();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TranswaveAudioProcessor)
};

template <> void TranswaveAudioProcessor::mixRun<4> (TranswaveVoice&, int, int, float*, float*);
template <> void TranswaveAudioProcessor::mixRun<8> (TranswaveVoice&, int, int, float*, float*);
