/*
 * Prepares the engine's state around the parameter tree: mirrors, cached value pointers, a reset
 * for each accepted sample rate, and the cycle and window sizes kept as parameters. The
 * constructor fills the evo mirrors and the pointer table before it registers as a listener, so a
 * callback finds both complete. The pointers then serve value(), which supplies prepareToPlay and
 * reverbParameters with finite numbers. The size getters clamp what they read, while the setters
 * go through the host's parameter notification.
 */
#include "TranswaveAudioProcessor.h"
#include "ParameterHelpers.h"

#include <cmath>

// The order must match enum Param entry for entry, because values[i] is looked up from paramIds[i]
// and read as values[pName]. "gain" is entry 11, as is pGain; an insertion in one list alone makes
// the later parameters read their neighbours.
const char* const TranswaveAudioProcessor::paramIds[numParams] = {
    "evoTime", "evoStepped", "evoSteppedB", "evoLFORate", "evoLFODepth", "posLFORate", "posLFODepth",
    "attack", "decay", "sustain", "release", "gain", "bitCrush", "grit", "detune", "pitchLFO", "pitchLFORate",
    "scanStyle", "jumpProb", "filterFreq", "filterQ", "filterAtt", "filterDec", "filterSus", "filterRel",
    "filterEnvAmt", "filterLFODep", "pitchEnvAmt", "pitchEnvAtt", "pitchEnvDec", "oscMix", "spread",
    "stereoWidth", "uniDetune", "stereoPhase", "chorusRate", "chorusDepth", "ringMod", "reverbSize",
    "reverbDamp", "reverbWet", "attack2", "decay2", "sustain2", "release2", "octaveA", "octaveB", "glide",
    "mono", "noiseLevel", "frameInterp", "filterPerVoice", "velToFrame", "evoPhaseCarry", "twAtt", "twDec",
    "twSus", "twRel", "twAmt", "twVelAmt", "frameSnap", "twToFilter", "evoBPhaseOff", "keytrack", "evoTimeB",
    "evoRestart", "wtSmooth", "wtSmoothB"
};

namespace
{
constexpr int minCycleSize = 16;
constexpr int maxCycleSize = 65536;
constexpr int defaultCycleSize = 2048;
// The width limits are half and double the default of 1190.
constexpr int minGuiWidth = 595;
constexpr int maxGuiWidth = 2380;
constexpr int defaultGuiWidth = 1190;
constexpr float guiAspect = 0.6756303f; // 804 / 1190, the editor's design space

// Other slots give nullptr, which callers must test before using it as an ID.
const char* cycleSizeIdentifier (int slot)
{
    return slot == 0 ? "cycleSizeA" : (slot == 1 ? "cycleSizeB" : nullptr);
}

// A parameter's raw value truncated to an integer and held to minimum .. maximum; the
// fallback when the parameter is missing or its value is not finite.
int clampedRawInt (const juce::AudioProcessorValueTreeState& apvts, const char* id, int minimum, int maximum, int fallback)
{
    const auto* raw = apvts.getRawParameterValue (id);
    if (raw == nullptr)
        return fallback;
    const float v = raw->load();
    // NaN would pass through jlimit unchanged, so it is caught here. Clamping as a float before
    // the cast keeps the conversion in range: 70000 with a maximum of 65536 gives 65536, and
    // 2048.7 gives 2048.
    if (! std::isfinite (v))
        return fallback;
    return (int) juce::jlimit ((float) minimum, (float) maximum, v);
}
} // namespace

TranswaveAudioProcessor::TranswaveAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout())
{
    activeSlot.store (0);
    for (auto& slot : slots)
        slot.swapSignal = &silenceVoicesRequested;
    firstVoiceEvoPhase.store (0.0f);

    for (int i = 0; i < numEvoPoints; ++i)
    {
        const auto* a = apvts.getRawParameterValue (morvex::evoPointIdentifier (i, false));
        // Without its parameter a point falls back to a straight ramp, from 0 at point 0 to 1 at
        // point 31.
        evoCurveA[(size_t) i].store (a != nullptr ? a->load() : (float) i / 31.0f);
    }
    for (int i = 0; i < numEvoPoints; ++i)
    {
        const auto* b = apvts.getRawParameterValue (morvex::evoPointIdentifier (i, true));
        evoCurveB[(size_t) i].store (b != nullptr ? b->load() : (float) i / 31.0f);
    }

    for (int i = 0; i < numParams; ++i)
        values[(size_t) i] = apvts.getRawParameterValue (paramIds[i]);

    // Interleaved on purpose: evoPoint_00, evoPointB_00, evoPoint_01, ...
    for (int i = 0; i < numEvoPoints; ++i)
    {
        apvts.addParameterListener (morvex::evoPointIdentifier (i, false), this);
        apvts.addParameterListener (morvex::evoPointIdentifier (i, true), this);
    }
}

TranswaveAudioProcessor::~TranswaveAudioProcessor()
{
    // Listeners go before the members are destroyed, so no parameter callback can reach a
    // half-destroyed processor.
    for (int i = 0; i < numEvoPoints; ++i)
    {
        apvts.removeParameterListener (morvex::evoPointIdentifier (i, false), this);
        apvts.removeParameterListener (morvex::evoPointIdentifier (i, true), this);
    }
}

juce::Reverb::Parameters TranswaveAudioProcessor::reverbParameters() const
{
    juce::Reverb::Parameters p;
    p.roomSize = juce::jlimit (0.0f, 1.0f, value (pReverbSize));
    p.damping = juce::jlimit (0.0f, 1.0f, value (pReverbDamp));
    p.wetLevel = juce::jlimit (0.0f, 1.0f, value (pReverbWet));
    // Wet and dry sum to 1: a wet level of 0.3 leaves 0.7 dry.
    p.dryLevel = 1.0f - p.wetLevel;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    return p;
}

void TranswaveAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate the engine cannot run at (zero, negative, NaN, or one the reverb's delay lines
    // cannot be sized for) changes nothing.
    if (! (sampleRate >= minSampleRate && sampleRate <= maxSampleRate))
        return;

    currentSampleRate = sampleRate;

    gainSmoother.reset (sampleRate, 0.05);
    // Current and target are set together so playback starts at the gain parameter; the 50 ms
    // ramp, 2400 samples at 48000 Hz, applies to later changes only.
    gainSmoother.setCurrentAndTargetValue (juce::jlimit (0.0f, 1.0f, value (pGain)));

    pitchLfoPhase = 0.0;
    filterLfoPhase = 0.0;
    voiceLfoPhases.fill (0.0);

    for (auto& stage : globalFilterStages)
        stage.clearHistory();

    chorusLineL.fill (0.0f);
    chorusLineR.fill (0.0f);
    chorusWriteIndex = 0;
    chorusPhase = 0.0;

    // The reverb's delay lengths follow the rate, so its rooms sound the same at every rate;
    // setting the rate after the parameters starts its gains at their values, without a ramp.
    reverb.setParameters (reverbParameters());
    reverb.setSampleRate (sampleRate);
    reverb.reset();

    for (auto& v : voices)
    {
        v.active = false;
        v.ampA = {};
        v.filterEnv = {};
        v.twEnv = {};
        v.phaseA = v.phaseB = 0.0;
        v.evoPhase = 0.0;
        v.scanDirection = 1;
        v.scanStopped = false;
        v.jumpOffset = 0.0f;
    }
    // Every voice is already inactive, so a pending request has nothing left to silence.
    silenceVoicesRequested.store (false);
}

// Ends the voices at once, without a release stage. It writes voice records, so it belongs on the
// audio thread.
void TranswaveAudioProcessor::silenceAllVoices()
{
    for (auto& v : voices)
    {
        v.active = false;
        v.ampA.stage = envelopeIdle;
        v.ampA.level = 0.0f;
    }
}

juce::AudioProcessorEditor* TranswaveAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
int TranswaveAudioProcessor::getCycleSize (int slot) const
{
    const char* id = cycleSizeIdentifier (slot);
    return id != nullptr ? clampedRawInt (apvts, id, minCycleSize, maxCycleSize, defaultCycleSize) : defaultCycleSize;
}

void TranswaveAudioProcessor::setCycleSize (int slot, int size)
{
    const char* id = cycleSizeIdentifier (slot);
    if (id == nullptr)
        return;
    if (auto* p = apvts.getParameter (id))
    {
        // Snapping first brings the size to a value the parameter can hold, so the normalised
        // value handed to the host lies in 0 to 1.
        const auto& range = p->getNormalisableRange();
        p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) size)));
    }
}

int TranswaveAudioProcessor::getGuiWidth() const
{
    return clampedRawInt (apvts, "guiWidth", minGuiWidth, maxGuiWidth, defaultGuiWidth);
}

int TranswaveAudioProcessor::getGuiHeight() const
{
    // A width of 1190 gives 804, and the minimum of 595 gives 402.
    return juce::roundToInt ((float) getGuiWidth() * guiAspect);
}

void TranswaveAudioProcessor::setGuiWidth (int width)
{
    if (auto* p = apvts.getParameter ("guiWidth"))
        p->setValueNotifyingHost (p->convertTo0to1 ((float) width));
}
