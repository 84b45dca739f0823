#pragma once

// One Morvex Sound: the plain values of its 88 per-Sound parameters, its two evo curves,
// and its on switch, key range and level. The parameter state shows only the edited Sound;
// these records hold all four and are what the render reads.

#include <array>
#include <cstddef>
#include <cstdint>

namespace morvex
{
constexpr int numSoundValues = 88;
constexpr int numSounds = 4;

// Parameter identifiers in the index order of SoundParams::values.
extern const char* const soundValueIds[numSoundValues];

// Index of each per-Sound value, named after its parameter.
namespace sv
{
enum : int
{
    attack, attack2, bitCrush, decay, decay2, detune, evoBPhaseOff, evoPhaseOff, evoSlew, evoSlewB,
    evoLFODepth, evoLFORate, evoTime, evoTimeB, filterAtt, filterDec, filterEnvAmt, filterFreq,
    filterKeytrack, filterLFODep, filterQ, filterRel, filterSus, filterType, fineA, fineB, frameInterp,
    frameSnap, glide, grit, jumpProb, keytrack, levelA, levelB, evoStepped, evoSteppedB, scanStyleB,
    lfoShape, lfoSpeed, lfoSync, noiseRate, noiseSync, octaveA, octaveB, oscMix, panA, panB, pitchEnvAmt,
    pitchEnvDec, posLFODepth, release, release2, ringMod, scanStyle, spread, stereoPhase, stereoWidth,
    sustain, sustain2, tuneA, tuneB, twAmt, twAtt, twDec, twRel, twSus, twToFilter, twVelAmt, ampVelAmt,
    uniDetune, waveModA, waveModB, waveStartA, waveStartB, wtSmooth, wtSmoothB, oscAOn, oscBOn,
    waveModSrcA, waveModSrcB, pitchModSrcA, pitchModSrcB, pitchModAmtA, pitchModAmtB, filtModSrcA,
    filtModSrcB, filtModAmtA, filtModAmtB
};
static_assert (filtModAmtB == numSoundValues - 1, "index table must cover all 88 values");
} // namespace sv

// Value a record holds at construction (not the parameter default).
float soundConstructionValue (int index);
} // namespace morvex

struct SoundParams
{
    SoundParams();

    std::array<float, morvex::numSoundValues> values {};
    std::array<float, 32> curveA {};
    std::array<float, 32> curveB {};
    bool enabled = false;
    std::int32_t lowKey = 0;
    std::int32_t highKey = 127;
    float layerGain = 1.0f;
};

// Evo-curve lookup on a Sound's own curves, with the Sound's stepped switches.
// Point i, or the straight line to point i + 1 (the last point repeats), at x x 31.
inline float curveValue (const std::array<float, 32>& curve, float x, bool stepped)
{
    // NaN lands on point 0 instead of an undefined index.
    const float clamped = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    const float p = clamped * 31.0f;
    const int i = (int) p < 31 ? (int) p : 31;
    if (stepped)
        return curve[(std::size_t) i];
    const float a = curve[(std::size_t) i];
    const float b = curve[(std::size_t) (i + 1 < 31 ? i + 1 : 31)];
    return a + (b - a) * (p - (float) i);
}

inline float soundCurveValue (float x, bool curveB, const SoundParams& s)
{
    return curveB ? curveValue (s.curveB, x, s.values[morvex::sv::evoSteppedB] > 0.5f)
                  : curveValue (s.curveA, x, s.values[morvex::sv::evoStepped] > 0.5f);
}
