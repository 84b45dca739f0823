// The 220 Morvex parameters against the published layout: identifier, name, kind, range,
// interval, skew, default and choice texts, position by position.

#include <gtest/gtest.h>

#include "MorvexAudioProcessor.h"

#include <map>
#include <set>

namespace
{
// The JUCE parameter class a row expects, which also picks the branch of checks in
// EveryParameterMatchesTheTable. A two-state parameter is not always Bool: mono and arpOn are
// Float with range 0..1 and interval 1, while soundOn0 and oscAOn are Bool. Changing one into the
// other fails the class check even though both hold just 0 or 1.
enum class Kind { Float, Choice, Int, Bool };

// What one parameter must look like. How much of a row is compared depends on its kind: Float uses
// every number, Int uses min, max and default, Bool uses the default alone, and Choice uses the
// default and the list. Editing a number outside those sets, such as the interval of an Int row,
// changes no result.
struct Row
{
    // Counts from 1, so the parameter sits at position - 1 in the processor's array: evoTime, at
    // 1, is params[0].
    int position;
    // Compared exactly, including case and the two-digit suffix of the curve points; it also
    // labels the failures of its row.
    const char* id;
    const char* name;
    Kind kind;
    // All in the parameter's own units, not 0..1. For a Choice row the default is an index into
    // its list, so 2 for lfoShape means "Sine". The default is written before snapping, which is
    // why the curve points can state i / 31 although their interval is 0.001.
    float min, max, interval, skew, defaultValue;
    // Key into choiceLists. Choice rows need one, because the lookup builds a string from it; rows
    // of the other kinds carry nullptr and never read it.
    const char* choiceList;
};

// One row per parameter, in the order the processor registers them. The array size is deduced, so
// a dropped or added row shows up in the count check. Repeating groups follow a fixed stride:
// evoPoint_i is at 7 + i, evoPointB_i at 39 + i, soundOnN at 176 + 4 * N and fxBusAN at 210 + 2 *
// N, so soundOn2 is at 184. Inserting a row in the middle means renumbering all the rows after it,
// and the literal 220 in the count test has to move with the table.
const Row layoutTable[] = {
    { 1, "evoTime", "Evo Cycle Time (s)", Kind::Float, 0.1f, 100.0f, 0.001f, 0.25f, 4.0f, nullptr },
    { 2, "evoStepped", "Evo Stepped (Osc A)", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 3, "evoLFORate", "Evo LFO Rate", Kind::Float, 0.01f, 20.0f, 0.01f, 0.4f, 0.3f, nullptr },
    { 4, "evoLFODepth", "Evo LFO Depth", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 5, "posLFORate", "Pos LFO Rate", Kind::Float, 0.01f, 20.0f, 0.01f, 0.4f, 0.5f, nullptr },
    { 6, "posLFODepth", "Pos LFO Depth", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 7, "evoPoint_00", "evoPoint_00", Kind::Float, 0, 1, 0.001f, 1, 0.0f / 31.0f, nullptr },
    { 8, "evoPoint_01", "evoPoint_01", Kind::Float, 0, 1, 0.001f, 1, 1.0f / 31.0f, nullptr },
    { 9, "evoPoint_02", "evoPoint_02", Kind::Float, 0, 1, 0.001f, 1, 2.0f / 31.0f, nullptr },
    { 10, "evoPoint_03", "evoPoint_03", Kind::Float, 0, 1, 0.001f, 1, 3.0f / 31.0f, nullptr },
    { 11, "evoPoint_04", "evoPoint_04", Kind::Float, 0, 1, 0.001f, 1, 4.0f / 31.0f, nullptr },
    { 12, "evoPoint_05", "evoPoint_05", Kind::Float, 0, 1, 0.001f, 1, 5.0f / 31.0f, nullptr },
    { 13, "evoPoint_06", "evoPoint_06", Kind::Float, 0, 1, 0.001f, 1, 6.0f / 31.0f, nullptr },
    { 14, "evoPoint_07", "evoPoint_07", Kind::Float, 0, 1, 0.001f, 1, 7.0f / 31.0f, nullptr },
    { 15, "evoPoint_08", "evoPoint_08", Kind::Float, 0, 1, 0.001f, 1, 8.0f / 31.0f, nullptr },
    { 16, "evoPoint_09", "evoPoint_09", Kind::Float, 0, 1, 0.001f, 1, 9.0f / 31.0f, nullptr },
    { 17, "evoPoint_10", "evoPoint_10", Kind::Float, 0, 1, 0.001f, 1, 10.0f / 31.0f, nullptr },
    { 18, "evoPoint_11", "evoPoint_11", Kind::Float, 0, 1, 0.001f, 1, 11.0f / 31.0f, nullptr },
    { 19, "evoPoint_12", "evoPoint_12", Kind::Float, 0, 1, 0.001f, 1, 12.0f / 31.0f, nullptr },
    { 20, "evoPoint_13", "evoPoint_13", Kind::Float, 0, 1, 0.001f, 1, 13.0f / 31.0f, nullptr },
    { 21, "evoPoint_14", "evoPoint_14", Kind::Float, 0, 1, 0.001f, 1, 14.0f / 31.0f, nullptr },
    { 22, "evoPoint_15", "evoPoint_15", Kind::Float, 0, 1, 0.001f, 1, 15.0f / 31.0f, nullptr },
    { 23, "evoPoint_16", "evoPoint_16", Kind::Float, 0, 1, 0.001f, 1, 16.0f / 31.0f, nullptr },
    { 24, "evoPoint_17", "evoPoint_17", Kind::Float, 0, 1, 0.001f, 1, 17.0f / 31.0f, nullptr },
    { 25, "evoPoint_18", "evoPoint_18", Kind::Float, 0, 1, 0.001f, 1, 18.0f / 31.0f, nullptr },
    { 26, "evoPoint_19", "evoPoint_19", Kind::Float, 0, 1, 0.001f, 1, 19.0f / 31.0f, nullptr },
    { 27, "evoPoint_20", "evoPoint_20", Kind::Float, 0, 1, 0.001f, 1, 20.0f / 31.0f, nullptr },
    { 28, "evoPoint_21", "evoPoint_21", Kind::Float, 0, 1, 0.001f, 1, 21.0f / 31.0f, nullptr },
    { 29, "evoPoint_22", "evoPoint_22", Kind::Float, 0, 1, 0.001f, 1, 22.0f / 31.0f, nullptr },
    { 30, "evoPoint_23", "evoPoint_23", Kind::Float, 0, 1, 0.001f, 1, 23.0f / 31.0f, nullptr },
    { 31, "evoPoint_24", "evoPoint_24", Kind::Float, 0, 1, 0.001f, 1, 24.0f / 31.0f, nullptr },
    { 32, "evoPoint_25", "evoPoint_25", Kind::Float, 0, 1, 0.001f, 1, 25.0f / 31.0f, nullptr },
    { 33, "evoPoint_26", "evoPoint_26", Kind::Float, 0, 1, 0.001f, 1, 26.0f / 31.0f, nullptr },
    { 34, "evoPoint_27", "evoPoint_27", Kind::Float, 0, 1, 0.001f, 1, 27.0f / 31.0f, nullptr },
    { 35, "evoPoint_28", "evoPoint_28", Kind::Float, 0, 1, 0.001f, 1, 28.0f / 31.0f, nullptr },
    { 36, "evoPoint_29", "evoPoint_29", Kind::Float, 0, 1, 0.001f, 1, 29.0f / 31.0f, nullptr },
    { 37, "evoPoint_30", "evoPoint_30", Kind::Float, 0, 1, 0.001f, 1, 30.0f / 31.0f, nullptr },
    { 38, "evoPoint_31", "evoPoint_31", Kind::Float, 0, 1, 0.001f, 1, 31.0f / 31.0f, nullptr },
    { 39, "evoPointB_00", "evoPointB_00", Kind::Float, 0, 1, 0.001f, 1, 0.0f / 31.0f, nullptr },
    { 40, "evoPointB_01", "evoPointB_01", Kind::Float, 0, 1, 0.001f, 1, 1.0f / 31.0f, nullptr },
    { 41, "evoPointB_02", "evoPointB_02", Kind::Float, 0, 1, 0.001f, 1, 2.0f / 31.0f, nullptr },
    { 42, "evoPointB_03", "evoPointB_03", Kind::Float, 0, 1, 0.001f, 1, 3.0f / 31.0f, nullptr },
    { 43, "evoPointB_04", "evoPointB_04", Kind::Float, 0, 1, 0.001f, 1, 4.0f / 31.0f, nullptr },
    { 44, "evoPointB_05", "evoPointB_05", Kind::Float, 0, 1, 0.001f, 1, 5.0f / 31.0f, nullptr },
    { 45, "evoPointB_06", "evoPointB_06", Kind::Float, 0, 1, 0.001f, 1, 6.0f / 31.0f, nullptr },
    { 46, "evoPointB_07", "evoPointB_07", Kind::Float, 0, 1, 0.001f, 1, 7.0f / 31.0f, nullptr },
    { 47, "evoPointB_08", "evoPointB_08", Kind::Float, 0, 1, 0.001f, 1, 8.0f / 31.0f, nullptr },
    { 48, "evoPointB_09", "evoPointB_09", Kind::Float, 0, 1, 0.001f, 1, 9.0f / 31.0f, nullptr },
    { 49, "evoPointB_10", "evoPointB_10", Kind::Float, 0, 1, 0.001f, 1, 10.0f / 31.0f, nullptr },
    { 50, "evoPointB_11", "evoPointB_11", Kind::Float, 0, 1, 0.001f, 1, 11.0f / 31.0f, nullptr },
    { 51, "evoPointB_12", "evoPointB_12", Kind::Float, 0, 1, 0.001f, 1, 12.0f / 31.0f, nullptr },
    { 52, "evoPointB_13", "evoPointB_13", Kind::Float, 0, 1, 0.001f, 1, 13.0f / 31.0f, nullptr },
    { 53, "evoPointB_14", "evoPointB_14", Kind::Float, 0, 1, 0.001f, 1, 14.0f / 31.0f, nullptr },
    { 54, "evoPointB_15", "evoPointB_15", Kind::Float, 0, 1, 0.001f, 1, 15.0f / 31.0f, nullptr },
    { 55, "evoPointB_16", "evoPointB_16", Kind::Float, 0, 1, 0.001f, 1, 16.0f / 31.0f, nullptr },
    { 56, "evoPointB_17", "evoPointB_17", Kind::Float, 0, 1, 0.001f, 1, 17.0f / 31.0f, nullptr },
    { 57, "evoPointB_18", "evoPointB_18", Kind::Float, 0, 1, 0.001f, 1, 18.0f / 31.0f, nullptr },
    { 58, "evoPointB_19", "evoPointB_19", Kind::Float, 0, 1, 0.001f, 1, 19.0f / 31.0f, nullptr },
    { 59, "evoPointB_20", "evoPointB_20", Kind::Float, 0, 1, 0.001f, 1, 20.0f / 31.0f, nullptr },
    { 60, "evoPointB_21", "evoPointB_21", Kind::Float, 0, 1, 0.001f, 1, 21.0f / 31.0f, nullptr },
    { 61, "evoPointB_22", "evoPointB_22", Kind::Float, 0, 1, 0.001f, 1, 22.0f / 31.0f, nullptr },
    { 62, "evoPointB_23", "evoPointB_23", Kind::Float, 0, 1, 0.001f, 1, 23.0f / 31.0f, nullptr },
    { 63, "evoPointB_24", "evoPointB_24", Kind::Float, 0, 1, 0.001f, 1, 24.0f / 31.0f, nullptr },
    { 64, "evoPointB_25", "evoPointB_25", Kind::Float, 0, 1, 0.001f, 1, 25.0f / 31.0f, nullptr },
    { 65, "evoPointB_26", "evoPointB_26", Kind::Float, 0, 1, 0.001f, 1, 26.0f / 31.0f, nullptr },
    { 66, "evoPointB_27", "evoPointB_27", Kind::Float, 0, 1, 0.001f, 1, 27.0f / 31.0f, nullptr },
    { 67, "evoPointB_28", "evoPointB_28", Kind::Float, 0, 1, 0.001f, 1, 28.0f / 31.0f, nullptr },
    { 68, "evoPointB_29", "evoPointB_29", Kind::Float, 0, 1, 0.001f, 1, 29.0f / 31.0f, nullptr },
    { 69, "evoPointB_30", "evoPointB_30", Kind::Float, 0, 1, 0.001f, 1, 30.0f / 31.0f, nullptr },
    { 70, "evoPointB_31", "evoPointB_31", Kind::Float, 0, 1, 0.001f, 1, 31.0f / 31.0f, nullptr },
    { 71, "evoSteppedB", "Evo Stepped (Osc B)", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 72, "detune", "Detune (cents)", Kind::Float, -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, nullptr },
    { 73, "pitchLFO", "Pitch LFO Depth (st)", Kind::Float, 0.0f, 12.0f, 0.01f, 1.0f, 0.0f, nullptr },
    { 74, "pitchLFORate", "Pitch LFO Rate", Kind::Float, 0.01f, 20.0f, 0.01f, 0.4f, 1.0f, nullptr },
    { 75, "pitchEnvAmt", "Pitch Env Amount (st)", Kind::Float, -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, nullptr },
    { 76, "pitchEnvAtt", "Pitch Env Attack", Kind::Float, 0.001f, 4.0f, 0.001f, 0.35f, 0.05f, nullptr },
    { 77, "pitchEnvDec", "Pitch Env Decay", Kind::Float, 0.001f, 4.0f, 0.001f, 0.35f, 0.3f, nullptr },
    { 78, "attack", "Osc 1 Attack", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.01f, nullptr },
    { 79, "decay", "Osc 1 Decay", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.3f, nullptr },
    { 80, "sustain", "Osc 1 Sustain", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.8f, nullptr },
    { 81, "release", "Osc 1 Release", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.5f, nullptr },
    { 82, "attack2", "Osc 2 Attack", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.01f, nullptr },
    { 83, "decay2", "Osc 2 Decay", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.3f, nullptr },
    { 84, "sustain2", "Osc 2 Sustain", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.8f, nullptr },
    { 85, "release2", "Osc 2 Release", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.5f, nullptr },
    { 86, "bitCrush", "Bit Depth", Kind::Float, 4.0f, 16.0f, 0.01f, 1.0f, 16.0f, nullptr },
    { 87, "grit", "Grit", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 88, "scanStyle", "Scan Style", Kind::Choice, 0, 0, 0, 1, 0.0f, "scan styles" },
    { 89, "scanStyleB", "Scan Style Osc B", Kind::Choice, 0, 0, 0, 1, 0.0f, "scan styles" },
    { 90, "noiseFreq", "Noise Filter Cutoff", Kind::Float, 20.0f, 20000.0f, 1.0f, 0.3f, 4000.0f, nullptr },
    { 91, "noiseQ", "Noise Filter Reso", Kind::Float, 0.3f, 12.0f, 0.01f, 1.0f, 0.7f, nullptr },
    { 92, "noiseFilterType", "Noise Filter Type", Kind::Choice, 0, 0, 0, 1, 0.0f, "noise filter types" },
    { 93, "jumpProb", "Jump Probability", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 94, "filterFreq", "Filter Frequency", Kind::Float, 20.0f, 20000.0f, 0.1f, 0.3f, 20000.0f, nullptr },
    { 95, "filterQ", "Filter Resonance", Kind::Float, 0.1f, 12.0f, 0.01f, 0.5f, 0.707f, nullptr },
    { 96, "filterAtt", "Filter Env Attack", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.01f, nullptr },
    { 97, "filterDec", "Filter Env Decay", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.5f, nullptr },
    { 98, "filterSus", "Filter Env Sustain", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 99, "filterRel", "Filter Env Release", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.5f, nullptr },
    { 100, "filterEnvAmt", "Filter Env Amount", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 101, "filterLFODep", "Filter LFO Depth", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 102, "spread", "Osc Spread (cents)", Kind::Float, 0.0f, 50.0f, 0.1f, 1.0f, 0.0f, nullptr },
    { 103, "stereoWidth", "Stereo Width", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, nullptr },
    { 104, "uniDetune", "Unison Detune", Kind::Float, 0.0f, 50.0f, 0.1f, 1.0f, 0.0f, nullptr },
    { 105, "stereoPhase", "Osc B Phase Offset", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 106, "oscMix", "Osc A/B Mix", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, nullptr },
    { 107, "octaveA", "Oct Osc 1", Kind::Float, -2.0f, 2.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 108, "octaveB", "Oct Osc 2", Kind::Float, -2.0f, 2.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 109, "glide", "Glide", Kind::Float, 0.0f, 4.0f, 0.001f, 0.4f, 0.0f, nullptr },
    { 110, "mono", "Mono", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 111, "noiseLevel", "Noise", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 112, "chorusRate", "Chorus Rate", Kind::Float, 0.01f, 8.0f, 0.01f, 0.5f, 0.5f, nullptr },
    { 113, "chorusDepth", "Chorus Depth", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 114, "ringMod", "Ring Mod", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 115, "reverbSize", "Reverb Size", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, nullptr },
    { 116, "reverbDamp", "Reverb Damp", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, nullptr },
    { 117, "reverbWet", "Reverb Wet", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 118, "gain", "Output Gain", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.7f, nullptr },
    { 119, "frameInterp", "Frame Interpolation", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, nullptr },
    { 120, "velToFrame", "Velocity to Frame Pos", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 121, "evoPhaseCarry", "Evo Phase Carry", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 122, "twAtt", "TW Env Attack", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.01f, nullptr },
    { 123, "twDec", "TW Env Decay", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 1.0f, nullptr },
    { 124, "twSus", "TW Env Sustain", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 125, "twRel", "TW Env Release", Kind::Float, 0.001f, 8.0f, 0.001f, 0.35f, 0.5f, nullptr },
    { 126, "twAmt", "TW Env Amount", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 127, "ampVelAmt", "Envelope Velocity", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.6f, nullptr },
    { 128, "twVelAmt", "TW Vel Depth", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 129, "frameSnap", "Frame Snap Steps", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 130, "twToFilter", "TW Env to Filter", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 131, "evoBPhaseOff", "Osc B Curve Phase Offset", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 132, "evoPhaseOff", "Osc A Curve Phase Offset", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 133, "evoSlew", "Osc A Curve Slew ms", Kind::Float, 0.0f, 10.0f, 0.01f, 1.0f, 4.0f, nullptr },
    { 134, "evoSlewB", "Osc B Curve Slew ms", Kind::Float, 0.0f, 10.0f, 0.01f, 1.0f, 4.0f, nullptr },
    { 135, "keytrack", "Keytrack to Frame", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 136, "evoTimeB", "Evo Time Osc B (s)", Kind::Float, 0.1f, 100.0f, 0.001f, 0.25f, 4.0f, nullptr },
    { 137, "evoRestart", "Evo Restart on Note", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 138, "wtSmooth", "WT Smooth A", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 139, "wtSmoothB", "WT Smooth B", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 140, "tuneA", "Tune Osc 1 (st)", Kind::Float, -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 141, "tuneB", "Tune Osc 2 (st)", Kind::Float, -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 142, "fineA", "Fine Osc 1 (cents)", Kind::Float, -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, nullptr },
    { 143, "fineB", "Fine Osc 2 (cents)", Kind::Float, -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, nullptr },
    { 144, "waveStartA", "Wave Start Osc 1", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 145, "waveStartB", "Wave Start Osc 2", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 146, "waveModA", "Wave Mod Osc 1", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 147, "waveModB", "Wave Mod Osc 2", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 148, "levelA", "Level Osc 1", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr },
    { 149, "levelB", "Level Osc 2", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr },
    { 150, "panA", "Pan Osc 1", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 151, "panB", "Pan Osc 2", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 152, "filterKeytrack", "Filter Keytrack", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 153, "filterType", "Filter Type", Kind::Choice, 0, 0, 0, 1, 0.0f, "filter types" },
    { 154, "lfoShape", "LFO Shape", Kind::Choice, 0, 0, 0, 1, 2.0f, "LFO shapes" },
    { 155, "lfoSpeed", "LFO Speed", Kind::Float, 0.01f, 20.0f, 0.01f, 0.4f, 1.0f, nullptr },
    { 156, "modSelect", "Mod Noise/LFO", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, nullptr },
    { 157, "lfoSync", "LFO Sync", Kind::Choice, 0, 0, 0, 1, 0.0f, "sync values" },
    { 158, "noiseRate", "Noise Rate", Kind::Float, 0.01f, 20.0f, 0.01f, 0.4f, 1.0f, nullptr },
    { 159, "noiseSync", "Noise Sync", Kind::Choice, 0, 0, 0, 1, 0.0f, "sync values" },
    { 160, "velCurve", "Velocity Curve", Kind::Choice, 0, 0, 0, 1, 1.0f, "velocity curves" },
    { 161, "morvM", "M : Effect Mod", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 162, "morvR", "R : Wave Mod", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 163, "morvV", "V : Filter", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 164, "morvE", "E : Detune", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 165, "morvX", "X : Assignable", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 166, "morvXDest", "X Destination", Kind::Choice, 0, 0, 0, 1, 0.0f, "X destinations" },
    { 167, "arpOn", "Arp On/Off", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 168, "arpMode", "Arp Mode", Kind::Choice, 0, 0, 0, 1, 0.0f, "arpeggiator modes" },
    { 169, "arpRange", "Arp Range", Kind::Choice, 0, 0, 0, 1, 0.0f, "arpeggiator ranges" },
    { 170, "arpRate", "Arp Rate", Kind::Choice, 0, 0, 0, 1, 8.0f, "arpeggiator rates" },
    { 171, "tempo", "Tempo (BPM)", Kind::Float, 25.0f, 320.0f, 1.0f, 1.0f, 120.0f, nullptr },
    { 172, "arpGate", "Arp Gate", Kind::Float, 0.05f, 1.0f, 0.001f, 1.0f, 0.5f, nullptr },
    { 173, "arpKeyboard", "Arp Keyboard", Kind::Float, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, nullptr },
    { 174, "envMode", "Env Mode", Kind::Choice, 0, 0, 0, 1, 0.0f, "envelope modes" },
    { 175, "soundSelect", "Sound Select", Kind::Float, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, nullptr },
    { 176, "soundOn0", "Sound 1 On", Kind::Bool, 0, 1, 1, 1, 1.0f, nullptr },
    { 177, "soundLow0", "Sound 1 Low Key", Kind::Int, 0.0f, 127.0f, 1, 1, 0.0f, nullptr },
    { 178, "soundHigh0", "Sound 1 High Key", Kind::Int, 0.0f, 127.0f, 1, 1, 127.0f, nullptr },
    { 179, "soundGain0", "Sound 1 Level", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr },
    { 180, "soundOn1", "Sound 2 On", Kind::Bool, 0, 1, 1, 1, 0.0f, nullptr },
    { 181, "soundLow1", "Sound 2 Low Key", Kind::Int, 0.0f, 127.0f, 1, 1, 0.0f, nullptr },
    { 182, "soundHigh1", "Sound 2 High Key", Kind::Int, 0.0f, 127.0f, 1, 1, 127.0f, nullptr },
    { 183, "soundGain1", "Sound 2 Level", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr },
    { 184, "soundOn2", "Sound 3 On", Kind::Bool, 0, 1, 1, 1, 0.0f, nullptr },
    { 185, "soundLow2", "Sound 3 Low Key", Kind::Int, 0.0f, 127.0f, 1, 1, 0.0f, nullptr },
    { 186, "soundHigh2", "Sound 3 High Key", Kind::Int, 0.0f, 127.0f, 1, 1, 127.0f, nullptr },
    { 187, "soundGain2", "Sound 3 Level", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr },
    { 188, "soundOn3", "Sound 4 On", Kind::Bool, 0, 1, 1, 1, 0.0f, nullptr },
    { 189, "soundLow3", "Sound 4 Low Key", Kind::Int, 0.0f, 127.0f, 1, 1, 0.0f, nullptr },
    { 190, "soundHigh3", "Sound 4 High Key", Kind::Int, 0.0f, 127.0f, 1, 1, 127.0f, nullptr },
    { 191, "soundGain3", "Sound 4 Level", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, nullptr },
    { 192, "waveModSrcA", "Wave Mod Source A", Kind::Choice, 0, 0, 0, 1, 2.0f, "modulation sources" },
    { 193, "pitchModSrcA", "Pitch Mod Source A", Kind::Choice, 0, 0, 0, 1, 2.0f, "modulation sources" },
    { 194, "filtModSrcA", "Filter Mod Source A", Kind::Choice, 0, 0, 0, 1, 2.0f, "modulation sources" },
    { 195, "pitchModAmtA", "Pitch Mod Amount A", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 196, "filtModAmtA", "Filter Mod Amount A", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 197, "waveModSrcB", "Wave Mod Source B", Kind::Choice, 0, 0, 0, 1, 2.0f, "modulation sources" },
    { 198, "pitchModSrcB", "Pitch Mod Source B", Kind::Choice, 0, 0, 0, 1, 2.0f, "modulation sources" },
    { 199, "filtModSrcB", "Filter Mod Source B", Kind::Choice, 0, 0, 0, 1, 2.0f, "modulation sources" },
    { 200, "pitchModAmtB", "Pitch Mod Amount B", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 201, "filtModAmtB", "Filter Mod Amount B", Kind::Float, -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, nullptr },
    { 202, "oscAOn", "Osc 1 On", Kind::Bool, 0, 1, 1, 1, 1.0f, nullptr },
    { 203, "oscBOn", "Osc 2 On", Kind::Bool, 0, 1, 1, 1, 1.0f, nullptr },
    { 204, "bendRange", "Pitch Bend Range", Kind::Float, 0.0f, 12.0f, 1.0f, 1.0f, 2.0f, nullptr },
    { 205, "fxAlgo", "Insert Effect", Kind::Choice, 0, 0, 0, 1, 0.0f, "insert effects" },
    { 206, "revVariation", "Reverb Variation", Kind::Choice, 0, 0, 0, 1, 3.0f, "reverb variations" },
    { 207, "fxVariation", "Effect Variation", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr },
    { 208, "fxMix", "Effect Mix", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.35f, nullptr },
    { 209, "revAmount", "Reverb Amount", Kind::Float, 0.0f, 1.0f, 0.001f, 1.0f, 0.25f, nullptr },
    { 210, "fxBusA0", "S1 Osc1 Effect Bus", Kind::Choice, 0, 0, 0, 1, 0.0f, "effect buses" },
    { 211, "fxBusB0", "S1 Osc2 Effect Bus", Kind::Choice, 0, 0, 0, 1, 0.0f, "effect buses" },
    { 212, "fxBusA1", "S2 Osc1 Effect Bus", Kind::Choice, 0, 0, 0, 1, 0.0f, "effect buses" },
    { 213, "fxBusB1", "S2 Osc2 Effect Bus", Kind::Choice, 0, 0, 0, 1, 0.0f, "effect buses" },
    { 214, "fxBusA2", "S3 Osc1 Effect Bus", Kind::Choice, 0, 0, 0, 1, 0.0f, "effect buses" },
    { 215, "fxBusB2", "S3 Osc2 Effect Bus", Kind::Choice, 0, 0, 0, 1, 0.0f, "effect buses" },
    { 216, "fxBusA3", "S4 Osc1 Effect Bus", Kind::Choice, 0, 0, 0, 1, 0.0f, "effect buses" },
    { 217, "fxBusB3", "S4 Osc2 Effect Bus", Kind::Choice, 0, 0, 0, 1, 0.0f, "effect buses" },
    { 218, "guiWidth", "GUI Width", Kind::Float, 650.0f, 2600.0f, 1.0f, 1.0f, 1200.0f, nullptr },
    { 219, "cycleSizeA", "Cycle Size A", Kind::Float, 16.0f, 65536.0f, 1.0f, 1.0f, 2048.0f, nullptr },
    { 220, "cycleSizeB", "Cycle Size B", Kind::Float, 16.0f, 65536.0f, 1.0f, 1.0f, 2048.0f, nullptr },
};

// Choice texts by list name, so that parameters sharing a list are held to the same texts: lfoSync
// and noiseSync use "sync values", and the six modulation source parameters use one list. Order
// matters as much as wording, because a choice is stored by index. The arpeggiator rates are the
// sync values without the leading "Free", so the same text sits one index lower there: "1/16" is 9
// in the sync values and 8 in the rates.
const std::map<juce::String, juce::StringArray> choiceLists = {
    { "scan styles", { "Forward", "Fwd Stay", "Back & Forth", "Bwd Stay", "Backward" } },
    { "noise filter types", { "Low Pass", "Band Pass", "High Pass" } },
    { "filter types", { "LP 4-pole", "Band Pass", "High Pass" } },
    { "LFO shapes", { "Triangle", "Sine+Triangle", "Sine", "Rising Triangle", "Rising Sine", "Sawtooth", "Square", "Positive Ramp", "Noise" } },
    { "sync values", { "Free", "Whole", "Whole T", "Half", "Half T", "Qtr", "Qtr T", "1/8", "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T" } },
    { "arpeggiator rates", { "Whole", "Whole T", "Half", "Half T", "Qtr", "Qtr T", "1/8", "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T" } },
    { "velocity curves", { "Curve 1", "Curve 2", "Curve 3", "Curve 4", "Fixed 64", "Fixed 127" } },
    { "X destinations", { "Reverb Wet", "Evo Time", "Resonance", "Ring Mod", "Chorus Depth" } },
    { "arpeggiator modes", { "Up", "Down", "Up/Down", "Random", "As Played" } },
    { "arpeggiator ranges", { "Oct 0", "Oct 1", "Oct 2", "Oct 3", "Oct 4" } },
    { "envelope modes", { "Normal", "Finish", "Repeat" } },
    { "effect buses", { "Insert", "Dry" } },
    { "reverb variations", { "Smooth Plate", "Large Hall", "Small Hall", "Big Room", "Small Room", "Reflections", "Bright", "Huge Place" } },
    { "modulation sources", { "OFF", "FULL", "LFO", "Stepped Noise", "Smooth Noise", "Envelope 1", "Envelope 2", "Envelope 3", "Velocity", "Vel+Pressure", "MIDI Note", "Keyboard", "Pressure", "Pitch Wheel", "Mod Wheel", "ModWheel+Press", "Foot", "Sustain", "Sostenuto", "SYS1", "SYS2", "SYS3 (M)", "SYS4 (X)", "Patch Select", "Global LFO" } },
    { "insert effects", { "Parametric EQ", "Hall Reverb", "Large Room", "Small Room", "Large Plate", "Small Plate", "Non Linear Rev 1", "Non Linear Rev 2", "Gated Reverb", "Stereo Chorus", "8 Voice Chorus", "Reverb > Chorus", "Reverb > Flanger", "Reverb > Phaser", "Chorus > Reverb", "Flanger > Reverb", "Phaser > Reverb", "EQ > Reverb", "Spinner > Reverb", "DDL > Chorus", "DDL > Flanger", "DDL > Phaser", "DDL > EQ", "Multi-tap DDL", "Distortion > Chorus", "Distortion > Flanger", "Distortion > Phaser", "Distortion > Autowah", "ResVCF > DDL", "Dist > VCF > DDL", "Pitch Detune", "Chatter Box", "Formant Morph", "Rotary Speaker", "Tunable Speaker", "Guitar Amp", "Dist > DDL > Tremolo", "Comp > DDL > Tremolo", "EQ > Comp > Gate", "EQ Cho DDL", "Vocoder" } },
};

// GoogleTest constructs the fixture anew for each test, so each one sees a processor whose
// parameters nobody has touched. The check of fresh values against the defaults depends on that.
class ParameterLayout : public ::testing::Test
{
protected:
    // Has to stay above params: members are initialised in declaration order, and params binds to
    // an array that lives inside this object.
    MorvexAudioProcessor processor;
    // A reference to the processor's own list, not a copy. The processor owns the parameters, so
    // the pointers are good for as long as the fixture lives and must not be deleted here.
    const juce::Array<juce::AudioProcessorParameter*>& params = processor.getParameters();
};
} // namespace

// Guards the table itself as well as the processor. The row-by-row test below finds each parameter
// through the position written in the row, so it covers the whole processor only if the positions
// run from 1 to 220 without gaps or repeats, which is what this test establishes.
TEST_F (ParameterLayout, HoldsExactly220ParametersInTableOrder)
{
    // Fatal checks, because the loop indexes the table up to 219. std::size is unsigned and
    // juce::Array::size is an int, hence 220u here and 220 on the next line.
    ASSERT_EQ (std::size (layoutTable), 220u);
    ASSERT_EQ (params.size(), 220);
    // Catches a row pasted with its old number: two rows both saying 45 would check one parameter
    // twice and leave another unchecked.
    for (int i = 0; i < 220; ++i)
        EXPECT_EQ (layoutTable[i].position, i + 1);
}

// Compares the properties shared by all kinds first, then goes on to the checks for the row's
// kind. Properties use EXPECT, so one run lists every mismatch of a row; the class checks use
// ASSERT, since what follows them relies on the type, and a failure there ends the test before the
// remaining rows.
TEST_F (ParameterLayout, EveryParameterMatchesTheTable)
{
    for (const auto& row : layoutTable)
    {
        // Adds the identifier to each failure in this iteration; without it a message would give
        // the two values but not the row they belong to.
        SCOPED_TRACE (row.id);
        // juce::Array returns a null pointer for an index out of range, so a processor with too
        // few parameters ends at the ASSERT below instead of reading past the list.
        auto* base = params[row.position - 1];
        // The processor lists its parameters by a base class that has no value range. The cast
        // gives access to the identifier and the range, and yields null for a missing parameter as
        // well as for one of another type.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (base);
        ASSERT_NE (ranged, nullptr);

        // The value tree state finds and saves parameters by this identifier, so a renamed one
        // would no longer pick up its value from a stored state.
        EXPECT_EQ (ranged->getParameterID(), juce::String (row.id));
        // The argument is the longest name the caller accepts. 1000 is far beyond any name in the
        // table, so the full text is compared and not a shortened one.
        EXPECT_EQ (ranged->getName (1000), juce::String (row.name));
        // Zero is the hint a parameter has when its identifier is given without one.
        EXPECT_EQ (ranged->getVersionHint(), 0);
        // The next three flags are the JUCE defaults: a host may automate the parameter, it does
        // not change other parameters, and its direction is not reversed. They are the same for
        // the whole layout, so they have no column in the table.
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_FALSE (ranged->isOrientationInverted());
        // The label is where JUCE would put a unit. Here units are part of the name, as in "Detune
        // (cents)" or "Tempo (BPM)", and setting a label too would make a host show the unit
        // twice.
        EXPECT_TRUE (ranged->getLabel().isEmpty());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        // Maps between the 0..1 value a host sees and the parameter's own units. The default value
        // and getValue are in 0..1, so the branches below convert one side before comparing with
        // the row.
        const auto& range = ranged->getNormalisableRange();
        // Each branch first confirms the concrete class, because the range alone cannot tell them
        // apart: a Float with interval 1 covers the same values as an Int.
        switch (row.kind)
        {
            case Kind::Float:
            {
                // Two-state and whole-number controls such as mono, octaveA and bendRange are
                // expected here too, as floats with interval 1.
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (base), nullptr);
                // Start and end fix how a normalised value reads: with detune running from -100 to
                // 100, 0.5 means 0. Moving either end would shift what an automation curve
                // recorded in 0..1 sounds like.
                EXPECT_FLOAT_EQ (range.start, row.min);
                EXPECT_FLOAT_EQ (range.end, row.max);
                // The step that values snap to. With 1 a 0..1 range has two legal values, and
                // octaveA, from -2 to 2, has five.
                EXPECT_FLOAT_EQ (range.interval, row.interval);
                // Skew is the exponent applied to the linear position; 1 is linear and less than 1
                // gives low values more of the travel. For evoTime the default 4 s lies at (4 -
                // 0.1) / 99.9 = 0.039 of the range, and 0.039 to the power 0.25 puts it at about
                // 0.44 on the control.
                EXPECT_FLOAT_EQ (range.skew, row.skew);
                // A symmetric skew would bend the travel outwards from the centre of the range;
                // the figure above it would then mean a different curve for the same number.
                EXPECT_FALSE (range.symmetricSkew);
                // The framework snaps defaults to the interval (i / 31 lands on the 0.001 grid).
                EXPECT_FLOAT_EQ (ranged->getDefaultValue(), range.convertTo0to1 (range.snapToLegalValue (row.defaultValue)));
                // The current value is compared with the unsnapped default, so it may be off by
                // half an interval. For evoPoint_01 that is 0.032 against 0.03226, a gap of
                // 0.00026 within the allowed 0.0005; the extra 1e-6 absorbs float rounding when
                // the default lies on the grid.
                EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getValue()), row.defaultValue, row.interval * 0.5f + 1e-6f);
                break;
            }
            case Kind::Int:
            {
                // Keeps the typed pointer, since getRange with integer ends belongs to
                // AudioParameterInt.
                auto* p = dynamic_cast<juce::AudioParameterInt*> (base);
                ASSERT_NE (p, nullptr);
                // The row stores floats, so the limits are cast. Both ends are legal values: the
                // key parameters run from 0 to 127 inclusive, and getEnd gives 127, not 128.
                EXPECT_EQ (p->getRange().getStart(), (int) row.min);
                EXPECT_EQ (p->getRange().getEnd(), (int) row.max);
                // The default comes as 0..1 and is turned back into a key number: soundHigh0
                // reports 1.0, which converts to 127.
                EXPECT_FLOAT_EQ (range.convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue);
                break;
            }
            case Kind::Bool:
            {
                // Only the class and the default are checked for a Bool, as its range is fixed by
                // JUCE and not chosen by the layout.
                ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (base), nullptr);
                // No conversion is needed: off and on are 0 and 1 in normalised form too.
                EXPECT_FLOAT_EQ (ranged->getDefaultValue(), row.defaultValue);
                break;
            }
            case Kind::Choice:
            {
                // The texts are a member of AudioParameterChoice, so the cast pointer is needed
                // for them.
                auto* p = dynamic_cast<juce::AudioParameterChoice*> (base);
                ASSERT_NE (p, nullptr);
                // Checked before the lookup because at() throws for an unknown key. A misspelt
                // list name in the table then fails with that name printed.
                ASSERT_EQ (choiceLists.count (row.choiceList), 1u) << row.choiceList;
                // Compares count, order and exact text in one go, so swapping two entries fails
                // although the set of texts is the same.
                EXPECT_EQ (p->choices, choiceLists.at (row.choiceList));
                // The default index is spread over 0..1: index 2 of the nine LFO shapes is 2 / 8 =
                // 0.25, and converting gives 2 again. Rounding comes first because a plain cast
                // would turn 1.9999 into 1.
                EXPECT_EQ (juce::roundToInt (range.convertFrom0to1 (ranged->getDefaultValue())), (int) row.defaultValue);
                break;
            }
        }
    }
}

// Needs no table: it compares the processor with itself, so it covers every parameter in the list,
// whatever its row says.
TEST_F (ParameterLayout, IdentifiersAreUniqueAndFreshValuesAreTheDefaults)
{
    // Lives outside the loop, so each identifier is compared with all the earlier ones.
    std::set<juce::String> seen;
    for (auto* p : params)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        // insert returns false in second when the identifier is already present. EXPECT lets the
        // loop go on, so all the duplicates are reported in one run.
        EXPECT_TRUE (seen.insert (ranged->getParameterID()).second) << ranged->getParameterID();
        // The default goes to the parameter's units and back before the comparison. That trip
        // applies the snapping and float rounding of the range, which the raw normalised default
        // may not reflect, and a parameter built with a different start value still fails.
        EXPECT_FLOAT_EQ (p->getValue(), ranged->convertTo0to1 (ranged->convertFrom0to1 (p->getDefaultValue())))
            << ranged->getParameterID();
    }
}

// Spot checks with the expected values written out again, apart from layoutTable. A wrong default
// that was also copied into the table would pass the row test but fail here. They go through the
// value tree state by identifier, not by position.
TEST_F (ParameterLayout, DefaultsThatAreEasyToGetWrong)
{
    auto& apvts = processor.apvts;
    // Reads the live value in the parameter's own units, so no conversion is needed below. The
    // identifier must exist, as the returned pointer is dereferenced at once.
    auto value = [&] (const char* id) { return apvts.getRawParameterValue (id)->load(); };
    // Checked by text and not by index: 8 means "1/16" only in the list without "Free". With the
    // sync values the same index would be "1/8 T", so a mix-up of the two lists shows here.
    auto* arpRate = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter ("arpRate"));
    EXPECT_EQ (arpRate->getCurrentChoiceName(), juce::String ("1/16"));
    // 7 / 31 = 0.22581 snaps to 0.226, which is 0.0002 away and inside half an interval.
    EXPECT_NEAR (value ("evoPoint_07"), 7.0f / 31.0f, 0.0005f);
    // The last point is exactly 1, since 31 / 31 is on the grid. A ramp divided by 32 would end at
    // about 0.969 and fail here and on the next line.
    EXPECT_EQ (value ("evoPoint_31"), 1.0f);
    EXPECT_EQ (value ("evoPointB_31"), 1.0f);
    // Identifiers count sounds from 0 and names count them from 1, so soundHigh2 belongs to Sound
    // 3.
    EXPECT_EQ (apvts.getParameter ("soundHigh2")->getName (100), juce::String ("Sound 3 High Key"));
    // Both parts shift here: the 3 becomes S4, and the letter B becomes Osc2.
    EXPECT_EQ (apvts.getParameter ("fxBusB3")->getName (100), juce::String ("S4 Osc2 Effect Bus"));
    // A fresh processor has the first of the four sounds on and the others off, although all four
    // span keys 0 to 127 at full level. With a second one on by default, both would cover every
    // key.
    EXPECT_EQ (value ("soundOn0"), 1.0f);
    for (const char* id : { "soundOn1", "soundOn2", "soundOn3" })
        EXPECT_EQ (value (id), 0.0f) << id;
}
