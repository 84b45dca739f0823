/*
 * Supplies the identifier table of the per-Sound values and fills a new record with its starting
 * values. The constructor asks soundConstructionValue for each index in turn. The table and the sv
 * enum must list the same parameters in the same order, since the index alone ties a name to its
 * value.
 */
#include "SoundParams.h"

#include <algorithm>

namespace morvex
{
// The array bound rejects a surplus entry at compile time, but a missing one would leave a null
// pointer at the end and a swapped pair would go unnoticed.
const char* const soundValueIds[numSoundValues] = {
    "attack", "attack2", "bitCrush", "decay", "decay2", "detune", "evoBPhaseOff", "evoPhaseOff", "evoSlew", "evoSlewB",
    "evoLFODepth", "evoLFORate", "evoTime", "evoTimeB", "filterAtt", "filterDec", "filterEnvAmt", "filterFreq",
    "filterKeytrack", "filterLFODep", "filterQ", "filterRel", "filterSus", "filterType", "fineA", "fineB", "frameInterp",
    "frameSnap", "glide", "grit", "jumpProb", "keytrack", "levelA", "levelB", "evoStepped", "evoSteppedB", "scanStyleB",
    "lfoShape", "lfoSpeed", "lfoSync", "noiseRate", "noiseSync", "octaveA", "octaveB", "oscMix", "panA", "panB", "pitchEnvAmt",
    "pitchEnvDec", "posLFODepth", "release", "release2", "ringMod", "scanStyle", "spread", "stereoPhase", "stereoWidth",
    "sustain", "sustain2", "tuneA", "tuneB", "twAmt", "twAtt", "twDec", "twRel", "twSus", "twToFilter", "twVelAmt", "ampVelAmt",
    "uniDetune", "waveModA", "waveModB", "waveStartA", "waveStartB", "wtSmooth", "wtSmoothB", "oscAOn", "oscBOn",
    "waveModSrcA", "waveModSrcB", "pitchModSrcA", "pitchModSrcB", "pitchModAmtA", "pitchModAmtB", "filtModSrcA",
    "filtModSrcB", "filtModAmtA", "filtModAmtB"
};

// An index without a case of its own, even one out of range, gives 0.
float soundConstructionValue (int index)
{
    switch (index)
    {
        case sv::evoSlew: case sv::evoSlewB:            return 4.0f;
        case sv::noiseRate:                              return 1.0f;
        case sv::ampVelAmt:                              return 0.6f;
        case sv::oscAOn: case sv::oscBOn:                return 1.0f;
        case sv::waveModSrcA: case sv::waveModSrcB:
        case sv::pitchModSrcA: case sv::pitchModSrcB:
        case sv::filtModSrcA: case sv::filtModSrcB:      return 2.0f;
        default:                                         return 0.0f;
    }
}
} // namespace morvex

SoundParams::SoundParams()
{
    // The curves, key range, level and enabled switch keep their in-class initialisers.
    for (int i = 0; i < morvex::numSoundValues; ++i)
        values[(size_t) i] = morvex::soundConstructionValue (i);
}

