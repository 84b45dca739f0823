/*
 * Builds the texts of the choice parameters as JUCE string arrays. Two lists live in plain C
 * string tables sized by constants from the header, and fromTable copies these; the others are
 * built from literals on each call. The sync list is derived from the arpeggiator rates, so a
 * change to the rates reaches both.
 */
#include "ChoiceLists.h"

namespace morvex
{
// An extra text here fails to compile, but a missing one compiles and leaves a null pointer at the
// end, so numInsertEffects must change with the list. Index 0 is "Parametric EQ" and index 40
// "Vocoder".
const char* const insertEffectChoiceTexts[numInsertEffects] = {
    "Parametric EQ", "Hall Reverb", "Large Room", "Small Room", "Large Plate", "Small Plate",
    "Non Linear Rev 1", "Non Linear Rev 2", "Gated Reverb", "Stereo Chorus", "8 Voice Chorus",
    "Reverb > Chorus", "Reverb > Flanger", "Reverb > Phaser", "Chorus > Reverb", "Flanger > Reverb",
    "Phaser > Reverb", "EQ > Reverb", "Spinner > Reverb", "DDL > Chorus", "DDL > Flanger",
    "DDL > Phaser", "DDL > EQ", "Multi-tap DDL", "Distortion > Chorus", "Distortion > Flanger",
    "Distortion > Phaser", "Distortion > Autowah", "ResVCF > DDL", "Dist > VCF > DDL", "Pitch Detune",
    "Chatter Box", "Formant Morph", "Rotary Speaker", "Tunable Speaker", "Guitar Amp",
    "Dist > DDL > Tremolo", "Comp > DDL > Tremolo", "EQ > Comp > Gate", "EQ Cho DDL", "Vocoder"
};

const char* const reverbVariationChoiceTexts[numReverbVariations] = {
    "Smooth Plate", "Large Hall", "Small Hall", "Big Room", "Small Room", "Reflections", "Bright", "Huge Place"
};

// Reads exactly count pointers, so count must not exceed the table's length.
static juce::StringArray fromTable (const char* const* texts, int count)
{
    juce::StringArray result;
    for (int i = 0; i < count; ++i)
        result.add (texts[i]);
    return result;
}

juce::StringArray scanStyleChoices()       { return { "Forward", "Fwd Stay", "Back & Forth", "Bwd Stay", "Backward" }; }
juce::StringArray noiseFilterTypeChoices() { return { "Low Pass", "Band Pass", "High Pass" }; }
// The order matches FourPoleFilter::Type: 0 low-pass, 1 band-pass, 2 high-pass.
juce::StringArray filterTypeChoices()      { return { "LP 4-pole", "Band Pass", "High Pass" }; }

juce::StringArray lfoShapeChoices()
{
    return { "Triangle", "Sine+Triangle", "Sine", "Rising Triangle", "Rising Sine",
             "Sawtooth", "Square", "Positive Ramp", "Noise" };
}

juce::StringArray arpRateChoices()
{
    return { "Whole", "Whole T", "Half", "Half T", "Qtr", "Qtr T",
             "1/8", "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T" };
}

juce::StringArray syncValueChoices()
{
    auto list = arpRateChoices();
    // Inserting at the front moves each rate up by one: "Qtr" is index 4 in arpRateChoices but 5
    // here, so the two lists' indices are not interchangeable.
    list.insert (0, "Free");
    return list;
}

juce::StringArray velocityCurveChoices() { return { "Curve 1", "Curve 2", "Curve 3", "Curve 4", "Fixed 64", "Fixed 127" }; }
juce::StringArray xDestinationChoices()  { return { "Reverb Wet", "Evo Time", "Resonance", "Ring Mod", "Chorus Depth" }; }
juce::StringArray arpModeChoices()       { return { "Up", "Down", "Up/Down", "Random", "As Played" }; }
juce::StringArray arpRangeChoices()      { return { "Oct 0", "Oct 1", "Oct 2", "Oct 3", "Oct 4" }; }
juce::StringArray envModeChoices()       { return { "Normal", "Finish", "Repeat" }; }
juce::StringArray effectBusChoices()     { return { "Insert", "Dry" }; }

juce::StringArray reverbVariationChoices() { return fromTable (reverbVariationChoiceTexts, numReverbVariations); }
juce::StringArray insertEffectChoices()    { return fromTable (insertEffectChoiceTexts, numInsertEffects); }

// Nothing ties this list to numModSources at compile time, so its 25 entries and that constant
// must change together.
juce::StringArray modSourceChoices()
{
    return { "OFF", "FULL", "LFO", "Stepped Noise", "Smooth Noise", "Envelope 1", "Envelope 2", "Envelope 3",
             "Velocity", "Vel+Pressure", "MIDI Note", "Keyboard", "Pressure", "Pitch Wheel", "Mod Wheel",
             "ModWheel+Press", "Foot", "Sustain", "Sostenuto", "SYS1", "SYS2", "SYS3 (M)", "SYS4 (X)",
             "Patch Select", "Global LFO" };
}
} // namespace morvex
