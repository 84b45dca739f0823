/*
 * Builds the parameter list for the processor's AudioProcessorValueTreeState. Entries are appended
 * to one vector in sequence, nearly all through a local helper; a loop fills in the evo curve
 * points, and the scan style is the one choice entry. The finished vector is then moved into the
 * layout. Switches are plain floats with a step of 1, so code such as evoCurveValue tests them
 * against 0.5.
 */
#include "TranswaveAudioProcessor.h"
#include "ChoiceLists.h"
#include "ParameterHelpers.h"

using namespace morvex;

// The 135 parameters in host order. Identifiers, ranges and defaults are part of the saved
// state and of host automation, so the order and every number here are fixed.
juce::AudioProcessorValueTreeState::ParameterLayout TranswaveAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    // 71 single entries plus 64 curve points; reserving only avoids regrowth, so a different count
    // would still work.
    params.reserve (135);

    // A skew below 1 gives low values more travel under JUCE's rule: filterFreq at 0.3 sits near
    // 2002 Hz at mid-travel.
    auto flt = [&params] (const char* id, const char* name, float lo, float hi, float step, float skew, float def)
    {
        params.push_back (makeFloatParameter (id, name, makeRange (lo, hi, step, skew), def));
    };

    flt ("evoTime", "Evo Cycle Time (s)", 0.1f, 100.0f, 0.001f, 0.25f, 4.0f);
    flt ("evoStepped", "Evo Stepped (Osc A)", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    flt ("evoLFORate", "Evo LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 0.3f);
    flt ("evoLFODepth", "Evo LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("posLFORate", "Pos LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 0.5f);
    flt ("posLFODepth", "Pos LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);

    // All of curve A comes before curve B. The identifiers must match those setEvoPoint looks up.
    // Defaults form a rising ramp: point 0 is 0, point 31 is 1, so the divisor is tied to 32
    // points per curve.
    for (int curve = 0; curve < 2; ++curve)
        for (int i = 0; i < numEvoPoints; ++i)
            params.push_back (makeEvoPointParameter (evoPointIdentifier (i, curve == 1),
                                                     makeRange (0.0f, 1.0f, 0.001f, 1.0f), (float) i / 31.0f));

    flt ("evoSteppedB", "Evo Stepped (Osc B)", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);

    flt ("detune", "Detune (cents)", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    flt ("pitchLFO", "Pitch LFO Depth (st)", 0.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    flt ("pitchLFORate", "Pitch LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 1.0f);
    // In semitones: at full envelope level 12 doubles the pitch and -24 quarters it.
    flt ("pitchEnvAmt", "Pitch Env Amount (st)", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    flt ("pitchEnvAtt", "Pitch Env Attack", 0.001f, 4.0f, 0.001f, 0.35f, 0.05f);
    flt ("pitchEnvDec", "Pitch Env Decay", 0.001f, 4.0f, 0.001f, 0.35f, 0.3f);
    // A voice ends only when both oscillator envelopes are idle, so a short release here does not
    // free it while Osc 2 still sounds.
    flt ("attack", "Osc 1 Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f);
    flt ("decay", "Osc 1 Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.3f);
    flt ("sustain", "Osc 1 Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f);
    flt ("release", "Osc 1 Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    flt ("attack2", "Osc 2 Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f);
    flt ("decay2", "Osc 2 Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.3f);
    flt ("sustain2", "Osc 2 Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f);
    flt ("release2", "Osc 2 Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    flt ("bitCrush", "Bit Depth", 4.0f, 16.0f, 0.01f, 1.0f, 16.0f);
    flt ("grit", "Grit", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);

    // The choice order must match the cases in stepScan, where 0 is Forward.
    params.push_back (makeChoiceParameter ("scanStyle", "Scan Style", scanStyleChoices(), 0));
    // renderVoice halves this before comparing it with a random draw, once per wrap of oscillator
    // A's phase.
    flt ("jumpProb", "Jump Probability", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("filterFreq", "Filter Frequency", 20.0f, 20000.0f, 0.1f, 0.3f, 20000.0f);
    flt ("filterQ", "Filter Resonance", 0.1f, 12.0f, 0.01f, 0.5f, 0.707f);
    flt ("filterAtt", "Filter Env Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f);
    flt ("filterDec", "Filter Env Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    flt ("filterSus", "Filter Env Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("filterRel", "Filter Env Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    flt ("filterEnvAmt", "Filter Env Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("filterLFODep", "Filter LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);

    flt ("spread", "Osc Spread (cents)", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f);
    flt ("stereoWidth", "Stereo Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    flt ("uniDetune", "Unison Detune", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f);
    // Also shifts one of oscillator A's two reads. At 0 both reads of a slot are equal, so stereo
    // width has nothing to widen.
    flt ("stereoPhase", "Osc B Phase Offset", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("oscMix", "Osc A/B Mix", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    flt ("octaveA", "Oct Osc 1", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f);
    flt ("octaveB", "Oct Osc 2", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f);
    // At 0.001 or below the target frequency applies at once. Otherwise the move is exponential:
    // halfway from 110 to 440 Hz is 220 Hz.
    flt ("glide", "Glide", 0.0f, 4.0f, 0.001f, 0.4f, 0.0f);
    flt ("mono", "Mono", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    flt ("noiseLevel", "Noise", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("chorusRate", "Chorus Rate", 0.01f, 8.0f, 0.01f, 0.5f, 0.5f);
    flt ("chorusDepth", "Chorus Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("ringMod", "Ring Mod", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("reverbSize", "Reverb Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    flt ("reverbDamp", "Reverb Damp", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    flt ("reverbWet", "Reverb Wet", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("gain", "Output Gain", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f);

    flt ("frameInterp", "Frame Interpolation", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    flt ("filterPerVoice", "Per-Voice Filter", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    flt ("velToFrame", "Velocity to Frame Pos", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    flt ("evoPhaseCarry", "Evo Phase Carry", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    flt ("twAtt", "TW Env Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f);
    flt ("twDec", "TW Env Decay", 0.001f, 8.0f, 0.001f, 0.35f, 1.0f);
    flt ("twSus", "TW Env Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("twRel", "TW Env Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    flt ("twAmt", "TW Env Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("twVelAmt", "TW Vel Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("frameSnap", "Frame Snap Steps", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("twToFilter", "TW Env to Filter", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("evoBPhaseOff", "Osc B Curve Phase Offset", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("keytrack", "Keytrack to Frame", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    // Curve B has no scan of its own: it reads A's phase scaled by the time ratio, so with A at 4
    // s and B at 2 s, phase 0.25 reads B at 0.5 before its offset.
    flt ("evoTimeB", "Evo Time Osc B (s)", 0.1f, 100.0f, 0.001f, 0.25f, 4.0f);
    flt ("evoRestart", "Evo Restart on Note", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    flt ("wtSmooth", "WT Smooth A", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("wtSmoothB", "WT Smooth B", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);

    flt ("guiWidth", "GUI Width", 595.0f, 2380.0f, 1.0f, 1.0f, 1190.0f);
    flt ("cycleSizeA", "Cycle Size A", 16.0f, 65536.0f, 1.0f, 1.0f, 2048.0f);
    flt ("cycleSizeB", "Cycle Size B", 16.0f, 65536.0f, 1.0f, 1.0f, 2048.0f);

    // The layout takes ownership of the parameters, leaving null pointers in the vector.
    return { params.begin(), params.end() };
}
