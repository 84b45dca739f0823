/*
 * Connects the processor to its parameters once, at construction, and puts its playing state back
 * to a known start whenever playback is prepared. The constructor looks each parameter up by its
 * string ID and keeps the pointers, guarded values and ranges, so later reads need no search by
 * name. prepareToPlay then builds the Sounds from those parameters, sets their layers and hands
 * the audio thread its copy, in that order. The slots share one silence flag with the processor,
 * and preparing clears it once the voices are stopped.
 */
#include "MorvexAudioProcessor.h"
#include "ParameterHelpers.h"
#include "LaneSupport.h"

// The order must match enum MainParam entry for entry, because the constructor files the pointer
// for string i under index i and mainValue reads it back by enum. For example "gain" is entry 11
// and so is pGain. Swapping two strings still compiles but makes two parameters trade places.
const char* const MorvexAudioProcessor::mainParamIds[numMainParams] = {
    "evoTime", "evoStepped", "evoSteppedB", "evoLFORate", "evoLFODepth", "posLFORate", "posLFODepth",
    "attack", "decay", "sustain", "release", "gain", "bitCrush", "grit", "detune", "pitchLFO", "pitchLFORate",
    "noiseFreq", "noiseQ", "noiseFilterType", "scanStyle", "scanStyleB", "jumpProb", "filterFreq", "filterQ",
    "filterAtt", "filterDec", "filterSus", "filterRel", "filterEnvAmt", "filterLFODep", "pitchEnvAmt",
    "pitchEnvDec", "oscMix", "spread", "stereoWidth", "uniDetune", "stereoPhase", "ringMod", "attack2",
    "decay2", "sustain2", "release2", "octaveA", "octaveB", "glide", "mono", "noiseLevel", "frameInterp",
    "velToFrame", "evoPhaseCarry", "twAtt", "twDec", "twSus", "twRel", "twAmt", "twVelAmt", "ampVelAmt",
    "frameSnap", "twToFilter", "evoBPhaseOff", "evoPhaseOff", "evoSlew", "evoSlewB", "keytrack", "evoTimeB",
    "evoRestart", "wtSmooth", "wtSmoothB", "tuneA", "tuneB", "fineA", "fineB", "waveStartA", "waveStartB",
    "waveModA", "waveModB", "levelA", "levelB", "panA", "panB", "filterKeytrack", "filterType", "lfoShape",
    "lfoSpeed", "morvM", "morvR", "morvV", "morvE", "morvX", "morvXDest", "arpOn", "arpMode", "arpRange",
    "arpRate", "tempo", "arpGate", "envMode"
};

const std::vector<float> MorvexAudioProcessor::laneSilentFrame (2, 0.0f);

bool MorvexAudioProcessor::laneWidthRuns (int width) noexcept
{
    // Width 4 is accepted without a processor check, 8 only after one, and any other width, such
    // as 16, is refused.
    return width == 4 || (width == 8 && morvex::eightLanesRun());
}

bool MorvexAudioProcessor::setLaneWidth (int width) noexcept
{
    // A refused width leaves the current one in force.
    if (! laneWidthRuns (width))
        return false;
    laneWidth = width;
    return true;
}

MorvexAudioProcessor::MorvexAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout())
{
    laneWidth = laneWidthRuns (8) ? 8 : 4;
    // Each slot gets the address of the same flag, so a load into one slot asks for all voices to
    // stop, not just those using that slot.
    for (auto& slot : slots)
        slot.swapSignal = &silenceVoicesRequested;
    for (auto& v : framePositionDisplay) v.store (0.0f);
    for (auto& v : evoPhaseDisplay) v.store (0.0f);

    for (int i = 0; i < numEvoPoints; ++i)
    {
        auto* a = apvts.getRawParameterValue (morvex::evoPointIdentifier (i, false));
        auto* b = apvts.getRawParameterValue (morvex::evoPointIdentifier (i, true));
        // Without a parameter the curve falls back to a straight ramp: point 0 gives 0, point 15
        // about 0.48 and point 31 exactly 1.
        evoCurveA[(size_t) i].store (a != nullptr ? a->load() : (float) i / 31.0f);
        evoCurveB[(size_t) i].store (b != nullptr ? b->load() : (float) i / 31.0f);
        evoPointParametersA[(size_t) i] = apvts.getParameter (morvex::evoPointIdentifier (i, false));
        evoPointParametersB[(size_t) i] = apvts.getParameter (morvex::evoPointIdentifier (i, true));
    }

    for (int k = 0; k < 4; ++k)
    {
        const juce::String n (k);
        soundOnValues[(size_t) k] = GuardedValue (apvts, "soundOn" + n);
        soundLowValues[(size_t) k] = GuardedValue (apvts, "soundLow" + n);
        soundHighValues[(size_t) k] = GuardedValue (apvts, "soundHigh" + n);
        soundGainValues[(size_t) k] = GuardedValue (apvts, "soundGain" + n);
    }

    fxAlgoValue = GuardedValue (apvts, "fxAlgo");
    fxVariationValue = GuardedValue (apvts, "fxVariation");
    fxMixValue = GuardedValue (apvts, "fxMix");
    revVariationValue = GuardedValue (apvts, "revVariation");
    revAmountValue = GuardedValue (apvts, "revAmount");
    for (int k = 0; k < 4; ++k)
        fxBusAValues[(size_t) k] = GuardedValue (apvts, "fxBusA" + juce::String (k));
    for (int k = 0; k < 4; ++k)
        fxBusBValues[(size_t) k] = GuardedValue (apvts, "fxBusB" + juce::String (k));

    bendRangeValue = GuardedValue (apvts, "bendRange");
    arpKeyboardValue = GuardedValue (apvts, "arpKeyboard");
    // These are bare pointers to values owned by apvts, and null when the layout lacks the ID, so
    // check before reading.
    lfoSyncValue = apvts.getRawParameterValue ("lfoSync");
    noiseRateValue = apvts.getRawParameterValue ("noiseRate");
    noiseSyncValue = apvts.getRawParameterValue ("noiseSync");
    velCurveValue = GuardedValue (apvts, "velCurve");
    waveModSrcAValue = apvts.getRawParameterValue ("waveModSrcA");
    waveModSrcBValue = apvts.getRawParameterValue ("waveModSrcB");
    pitchModSrcAValue = apvts.getRawParameterValue ("pitchModSrcA");
    pitchModSrcBValue = apvts.getRawParameterValue ("pitchModSrcB");
    pitchModAmtAValue = apvts.getRawParameterValue ("pitchModAmtA");
    pitchModAmtBValue = apvts.getRawParameterValue ("pitchModAmtB");
    filtModSrcAValue = apvts.getRawParameterValue ("filtModSrcA");
    filtModSrcBValue = apvts.getRawParameterValue ("filtModSrcB");
    filtModAmtAValue = apvts.getRawParameterValue ("filtModAmtA");
    filtModAmtBValue = apvts.getRawParameterValue ("filtModAmtB");
    oscAOnValue = apvts.getRawParameterValue ("oscAOn");
    oscBOnValue = apvts.getRawParameterValue ("oscBOn");

    for (int i = 0; i < numMainParams; ++i)
    {
        mainValues[(size_t) i] = apvts.getRawParameterValue (mainParamIds[i]);
        // mainValue clamps against this range, so it has to sit at the same index as its pointer.
        mainRanges[(size_t) i] = parameterRange (apvts, mainParamIds[i]);
    }

    for (int i = 0; i < morvex::numSoundValues; ++i)
    {
        soundValuePointers[(size_t) i] = apvts.getRawParameterValue (morvex::soundValueIds[i]);
        soundParameters[(size_t) i] = apvts.getParameter (morvex::soundValueIds[i]);
        soundRanges[(size_t) i] = parameterRange (apvts, morvex::soundValueIds[i]);
    }

    voiceLfoPhases.fill (0.0);
    reserveArpeggiatorStorage();

    // Interleaved on purpose: evoPoint_00, evoPointB_00, evoPoint_01, ...
    for (int i = 0; i < numEvoPoints; ++i)
    {
        // Registration comes last, once the curves and pointer tables are filled, so a parameter
        // callback never meets a half-built processor.
        apvts.addParameterListener (morvex::evoPointIdentifier (i, false), this);
        apvts.addParameterListener (morvex::evoPointIdentifier (i, true), this);
    }
}

MorvexAudioProcessor::~MorvexAudioProcessor()
{
    // Members declared after apvts, the curves among them, are destroyed before it, so the
    // callbacks must be detached while everything still exists.
    for (int i = 0; i < numEvoPoints; ++i)
    {
        apvts.removeParameterListener (morvex::evoPointIdentifier (i, false), this);
        apvts.removeParameterListener (morvex::evoPointIdentifier (i, true), this);
    }
}

void MorvexAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;

    // Gain changes ramp over 0.05 seconds, which is 2400 samples at 48 kHz. Setting current and
    // target together starts playback at the present gain with no fade in.
    gainSmoother.reset (sampleRate, 0.05);
    gainSmoother.setCurrentAndTargetValue (mainValue (pGain));

    pitchLfoPhase = 0.0;
    filterLfoPhase = 0.0;
    voiceLfoPhases.fill (0.0);

    // Clears the filter's past samples, so sound from before the restart can't ring into the first
    // block.
    for (auto* stage : { &noiseFilter.stage1, &noiseFilter.stage2 })
    {
        stage->x1L = stage->x2L = stage->y1L = stage->y2L = 0.0f;
        stage->x1R = stage->x2R = stage->y1R = stage->y2R = 0.0f;
    }
    noiseFilter.lastFrequency = -1.0f;
    noiseFilter.lastQ = -1.0f;
    noiseFilter.lastType = -1;

    // Hosts may prepare many times. The flag limits this seeding to the first call, as repeating
    // it would overwrite every Sound with the edited one.
    if (! soundsInitialised)
    {
        storeSoundFromParameters (editSound.load());
        copySoundToAll();
        soundsInitialised = true;
    }
    // The layer switches, key ranges and levels follow their parameters from the start, so
    // notes of the very first block (or of blocks before any wavetable) find their Sounds.
    refreshSoundLayers();
    // Runs after the layers are set, so the audio thread's copy starts out with them.
    refreshAudioSounds();

    // Keeps at least 16 samples even if the host announces fewer: 0 gives 16, while 512 stays 512.
    // The buffer is resized only when its shape differs, but cleared every time.
    const int n = juce::jmax (16, samplesPerBlock);
    if (scratchBuffer.getNumSamples() != n || scratchBuffer.getNumChannels() != 4)
        scratchBuffer.setSize (4, n);
    scratchBuffer.clear();

    sendReverb.prepare (sampleRate);
    effects.prepare (sampleRate);
    lastRevVariation = -1;

    for (auto& v : voices)
    {
        v.active = false;
        v.ampA = {};
        v.filterEnv = {};
        v.twEnv = {};
        v.phaseA = v.phaseB = 0.0;
        v.evoPhaseA = v.evoPhaseB = 0.0;
        v.scanDirectionA = v.scanDirectionB = 1;
        v.scanStoppedA = v.scanStoppedB = false;
        v.jumpOffset = 0.0f;
    }
    // Every voice has just been stopped, so a request still pending from an earlier load is
    // already met.
    silenceVoicesRequested.store (false);
}

// Cuts voices off at once, without a release, and leaves their phases and other envelopes as they
// were.
void MorvexAudioProcessor::silenceAllVoices()
{
    for (auto& v : voices)
    {
        v.active = false;
        v.ampA.stage = 0;
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The caller takes ownership of the new processor and must delete it.
    return new MorvexAudioProcessor();
}
