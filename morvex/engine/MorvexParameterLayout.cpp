/*
 * Builds the complete parameter list, with identifiers, names, ranges and defaults, that the value
 * tree state is made from. Two lambdas append the single entries, and loops append the families
 * repeated per curve point, Sound or oscillator. Other methods look parameters up by identifier
 * string, so an identifier changed here must change there too. The order of the pushes becomes the
 * order of the layout.
 */
#include "MorvexAudioProcessor.h"
#include "ChoiceLists.h"
#include "ParameterHelpers.h"

using namespace morvex;

juce::AudioProcessorValueTreeState::ParameterLayout MorvexAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    // The reserve only saves regrowth and is not a limit on the number of parameters.
    params.reserve (220);

    // The numbers in a call are low, high, step, skew and default. The default is in the
    // parameter's own units, not a 0 to 1 position, as with 4000 for the noise cutoff.
    auto flt = [&params] (const char* id, const char* name, float lo, float hi, float step, float skew, float def)
    {
        params.push_back (makeFloatParameter (id, name, makeRange (lo, hi, step, skew), def));
    };
    // The default of a choice is a zero-based index into its text list, so reordering a list
    // changes what the default selects.
    auto choice = [&params] (const char* id, const char* name, const juce::StringArray& texts, int def)
    {
        params.push_back (makeChoiceParameter (id, name, texts, def));
    };

    flt ("evoTime", "Evo Cycle Time (s)", 0.1f, 100.0f, 0.001f, 0.25f, 4.0f);
    // A range of 0 to 1 with step 1 makes a float act as a switch; evoCurveValue takes anything
    // above 0.5 as on. Other switches below use the same form.
    flt ("evoStepped", "Evo Stepped (Osc A)", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    flt ("evoLFORate", "Evo LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 0.3f);
    flt ("evoLFODepth", "Evo LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("posLFORate", "Pos LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 0.5f);
    flt ("posLFODepth", "Pos LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);

    // All points of the first curve come before those of the second. The default i / 31 rises in a
    // straight line from 0 at point 0 to 1 at point 31, so an untouched, unstepped curve returns
    // its input: 0.5 falls between 15/31 and 16/31 and gives 0.5.
    for (int curve = 0; curve < 2; ++curve)
        for (int i = 0; i < 32; ++i)
            params.push_back (makeEvoPointParameter (evoPointIdentifier (i, curve == 1),
                                                     makeRange (0.0f, 1.0f, 0.001f, 1.0f), (float) i / 31.0f));

    // The second curve has its own stepped switch, and evoCurveValue picks between the two by its
    // curveB argument.
    flt ("evoSteppedB", "Evo Stepped (Osc B)", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);

    flt ("detune", "Detune (cents)", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    flt ("pitchLFO", "Pitch LFO Depth (st)", 0.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    flt ("pitchLFORate", "Pitch LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 1.0f);
    flt ("pitchEnvAmt", "Pitch Env Amount (st)", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    flt ("pitchEnvAtt", "Pitch Env Attack", 0.001f, 4.0f, 0.001f, 0.35f, 0.05f);
    flt ("pitchEnvDec", "Pitch Env Decay", 0.001f, 4.0f, 0.001f, 0.35f, 0.3f);
    // Envelope times start at 0.001 instead of 0, so the range holds no zero time. Both oscillator
    // envelopes share the same ranges and defaults, while sustain is a level from 0 to 1.
    flt ("attack", "Osc 1 Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f);
    flt ("decay", "Osc 1 Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.3f);
    flt ("sustain", "Osc 1 Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f);
    flt ("release", "Osc 1 Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    flt ("attack2", "Osc 2 Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f);
    flt ("decay2", "Osc 2 Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.3f);
    flt ("sustain2", "Osc 2 Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f);
    flt ("release2", "Osc 2 Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    // The default is the top of the range, and the step of 0.01 allows fractional depths.
    flt ("bitCrush", "Bit Depth", 4.0f, 16.0f, 0.01f, 1.0f, 16.0f);
    flt ("grit", "Grit", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);

    choice ("scanStyle", "Scan Style", scanStyleChoices(), 0);
    choice ("scanStyleB", "Scan Style Osc B", scanStyleChoices(), 0);
    flt ("noiseFreq", "Noise Filter Cutoff", 20.0f, 20000.0f, 1.0f, 0.3f, 4000.0f);
    flt ("noiseQ", "Noise Filter Reso", 0.3f, 12.0f, 0.01f, 1.0f, 0.7f);
    choice ("noiseFilterType", "Noise Filter Type", noiseFilterTypeChoices(), 0);
    flt ("jumpProb", "Jump Probability", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    // The default sits at the upper end of the range, 20000, unlike the noise cutoff above, which
    // starts at 4000.
    flt ("filterFreq", "Filter Frequency", 20.0f, 20000.0f, 0.1f, 0.3f, 20000.0f);
    flt ("filterQ", "Filter Resonance", 0.1f, 12.0f, 0.01f, 0.5f, 0.707f);
    flt ("filterAtt", "Filter Env Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f);
    flt ("filterDec", "Filter Env Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    // Filter sustain starts at 0, where the oscillator envelopes start at 0.8.
    flt ("filterSus", "Filter Env Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("filterRel", "Filter Env Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    flt ("filterEnvAmt", "Filter Env Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("filterLFODep", "Filter LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);

    flt ("spread", "Osc Spread (cents)", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f);
    flt ("stereoWidth", "Stereo Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    flt ("uniDetune", "Unison Detune", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f);
    flt ("stereoPhase", "Osc B Phase Offset", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("oscMix", "Osc A/B Mix", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f);
    // Whole steps from -2 to 2 leave five possible settings.
    flt ("octaveA", "Oct Osc 1", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f);
    flt ("octaveB", "Oct Osc 2", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f);
    // handleNoteOn glides only for values above 0.001 in mono, so the first step of this range
    // still gives no glide and 0.002 is the first that does.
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

    // This switch starts on; the two after it start off.
    flt ("frameInterp", "Frame Interpolation", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    flt ("velToFrame", "Velocity to Frame Pos", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    // Carry has an effect in handleNoteOn only while evoRestart is off.
    flt ("evoPhaseCarry", "Evo Phase Carry", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    flt ("twAtt", "TW Env Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f);
    flt ("twDec", "TW Env Decay", 0.001f, 8.0f, 0.001f, 0.35f, 1.0f);
    flt ("twSus", "TW Env Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("twRel", "TW Env Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f);
    flt ("twAmt", "TW Env Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("ampVelAmt", "Envelope Velocity", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f);
    flt ("twVelAmt", "TW Vel Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("frameSnap", "Frame Snap Steps", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("twToFilter", "TW Env to Filter", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("evoBPhaseOff", "Osc B Curve Phase Offset", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("evoPhaseOff", "Osc A Curve Phase Offset", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    // The slew is labelled in milliseconds, while the envelope and cycle times are in seconds.
    flt ("evoSlew", "Osc A Curve Slew ms", 0.0f, 10.0f, 0.01f, 1.0f, 4.0f);
    flt ("evoSlewB", "Osc B Curve Slew ms", 0.0f, 10.0f, 0.01f, 1.0f, 4.0f);
    flt ("keytrack", "Keytrack to Frame", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    // Range and default equal those of evoTime, so both cycle times match until one is changed.
    flt ("evoTimeB", "Evo Time Osc B (s)", 0.1f, 100.0f, 0.001f, 0.25f, 4.0f);
    flt ("evoRestart", "Evo Restart on Note", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    flt ("wtSmooth", "WT Smooth A", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("wtSmoothB", "WT Smooth B", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);

    // Tune moves in whole semitones, and fine covers the space between them with up to 100 cents
    // either way.
    flt ("tuneA", "Tune Osc 1 (st)", -24.0f, 24.0f, 1.0f, 1.0f, 0.0f);
    flt ("tuneB", "Tune Osc 2 (st)", -24.0f, 24.0f, 1.0f, 1.0f, 0.0f);
    flt ("fineA", "Fine Osc 1 (cents)", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    flt ("fineB", "Fine Osc 2 (cents)", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f);
    flt ("waveStartA", "Wave Start Osc 1", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("waveStartB", "Wave Start Osc 2", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("waveModA", "Wave Mod Osc 1", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("waveModB", "Wave Mod Osc 2", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("levelA", "Level Osc 1", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f);
    flt ("levelB", "Level Osc 2", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f);
    flt ("panA", "Pan Osc 1", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("panB", "Pan Osc 2", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("filterKeytrack", "Filter Keytrack", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    choice ("filterType", "Filter Type", filterTypeChoices(), 0);

    choice ("lfoShape", "LFO Shape", lfoShapeChoices(), 2);
    flt ("lfoSpeed", "LFO Speed", 0.01f, 20.0f, 0.01f, 0.4f, 1.0f);
    flt ("modSelect", "Mod Noise/LFO", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    choice ("lfoSync", "LFO Sync", syncValueChoices(), 0);
    flt ("noiseRate", "Noise Rate", 0.01f, 20.0f, 0.01f, 0.4f, 1.0f);
    choice ("noiseSync", "Noise Sync", syncValueChoices(), 0);
    choice ("velCurve", "Velocity Curve", velocityCurveChoices(), 1);
    // These five controls run both ways around a centre of 0, which is also their default.
    flt ("morvM", "M : Effect Mod", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("morvR", "R : Wave Mod", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("morvV", "V : Filter", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("morvE", "E : Detune", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    flt ("morvX", "X : Assignable", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    choice ("morvXDest", "X Destination", xDestinationChoices(), 0);
    flt ("arpOn", "Arp On/Off", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    choice ("arpMode", "Arp Mode", arpModeChoices(), 0);
    choice ("arpRange", "Arp Range", arpRangeChoices(), 0);
    // Default index 8 needs a list of at least nine entries.
    choice ("arpRate", "Arp Rate", arpRateChoices(), 8);
    flt ("tempo", "Tempo (BPM)", 25.0f, 320.0f, 1.0f, 1.0f, 120.0f);
    // The range starts at 0.05, so a gate length of zero cannot be set.
    flt ("arpGate", "Arp Gate", 0.05f, 1.0f, 0.001f, 1.0f, 0.5f);
    flt ("arpKeyboard", "Arp Keyboard", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    // Index 1 makes handleNoteOff ignore note-offs; the default 0 lets them release voices.
    choice ("envMode", "Env Mode", envModeChoices(), 0);
    flt ("soundSelect", "Sound Select", 0.0f, 3.0f, 1.0f, 1.0f, 0.0f);

    // Identifiers count from 0 and displayed names from 1, so k = 0 gives soundOn0, shown as Sound
    // 1 On. Only that Sound starts on, which matches the fallback in isSoundOn and
    // refreshSoundLayers.
    for (int k = 0; k < 4; ++k)
    {
        const juce::String n (k), shown (k + 1);
        params.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "soundOn" + n, 0 },
                                                                      "Sound " + shown + " On", k == 0));
        // Both key limits are inclusive in handleNoteOn, so 0 and 127 cover the whole keyboard. A
        // low key above the high key leaves the Sound with no notes.
        params.push_back (makeIntParameter ("soundLow" + n, "Sound " + shown + " Low Key", 0, 127, 0));
        params.push_back (makeIntParameter ("soundHigh" + n, "Sound " + shown + " High Key", 0, 127, 127));
        // The default of 1 equals the fallback refreshSoundLayers uses for a missing level.
        params.push_back (makeNamedFloatParameter ("soundGain" + n, "Sound " + shown + " Level",
                                                   makeRange (0.0f, 1.0f, 0.001f, 1.0f), 1.0f));
    }

    // The suffix completes both identifier and name, as in waveModSrcA. The pitch and filter
    // amounts start at 0 and run both ways.
    for (const char* x : { "A", "B" })
    {
        const juce::String suffix (x);
        params.push_back (makeNamedChoiceParameter ("waveModSrc" + suffix, "Wave Mod Source " + suffix, modSourceChoices(), 2));
        params.push_back (makeNamedChoiceParameter ("pitchModSrc" + suffix, "Pitch Mod Source " + suffix, modSourceChoices(), 2));
        params.push_back (makeNamedChoiceParameter ("filtModSrc" + suffix, "Filter Mod Source " + suffix, modSourceChoices(), 2));
        params.push_back (makeNamedFloatParameter ("pitchModAmt" + suffix, "Pitch Mod Amount " + suffix,
                                                   makeRange (-1.0f, 1.0f, 0.001f, 1.0f), 0.0f));
        params.push_back (makeNamedFloatParameter ("filtModAmt" + suffix, "Filter Mod Amount " + suffix,
                                                   makeRange (-1.0f, 1.0f, 0.001f, 1.0f), 0.0f));
    }

    params.push_back (makeBoolParameter ("oscAOn", "Osc 1 On", true));
    params.push_back (makeBoolParameter ("oscBOn", "Osc 2 On", true));
    // The step of 1 keeps the bend range to whole numbers from 0 to 12.
    flt ("bendRange", "Pitch Bend Range", 0.0f, 12.0f, 1.0f, 1.0f, 2.0f);

    choice ("fxAlgo", "Insert Effect", insertEffectChoices(), 0);
    choice ("revVariation", "Reverb Variation", reverbVariationChoices(), 3);
    flt ("fxVariation", "Effect Variation", 0.0f, 1.0f, 0.001f, 1.0f, 0.35f);
    flt ("fxMix", "Effect Mix", 0.0f, 1.0f, 0.001f, 1.0f, 0.35f);
    flt ("revAmount", "Reverb Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f);

    // As with the Sound switches, fxBusA0 is shown as S1. Each Sound has one bus choice per
    // oscillator, both starting at index 0.
    for (int k = 0; k < 4; ++k)
    {
        const juce::String n (k), shown (k + 1);
        params.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "fxBusA" + n, 0 },
                                                                        "S" + shown + " Osc1 Effect Bus", effectBusChoices(), 0));
        params.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "fxBusB" + n, 0 },
                                                                        "S" + shown + " Osc2 Effect Bus", effectBusChoices(), 0));
    }

    // These numbers repeat minGuiWidth, maxGuiWidth and defaultGuiWidth. setGuiWidth converts
    // through this range and getGuiWidth clamps to those constants, so change them together.
    flt ("guiWidth", "GUI Width", 650.0f, 2600.0f, 1.0f, 1.0f, 1200.0f);
    flt ("cycleSizeA", "Cycle Size A", 16.0f, 65536.0f, 1.0f, 1.0f, 2048.0f);
    flt ("cycleSizeB", "Cycle Size B", 16.0f, 65536.0f, 1.0f, 1.0f, 2048.0f);

    // The layout takes over the parameters by moving each pointer out of the vector.
    return { params.begin(), params.end() };
}
