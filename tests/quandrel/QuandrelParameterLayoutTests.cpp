// The 135 Quandrel parameters against the published layout: identifier, name, kind, range,
// interval, skew and default, position by position. The 71 single parameters are listed
// one per row; the two evo-point families follow their rule (positions 7 + i and 39 + i,
// named by their identifiers, 0 .. 1 step 0.001, default i / 31).

#include <gtest/gtest.h>

#include "TranswaveAudioProcessor.h"

#include <set>

namespace
{
// One expected parameter. The evo-point test also builds rows on the fly with an empty id and
// name, because expectFloat reads only the numeric fields.
struct Row
{
    // Counted from 1, so position 1 is params[0].
    int position;
    const char* id;
    const char* name;
    // These are plain units, not the host's 0 .. 1 values. The zeros in the scanStyle row are
    // placeholders that no check reads.
    float min, max, interval, skew, defaultValue;
};

// Every single parameter is a Float except scanStyle (position 88), the one Choice.
const Row singleParameters[] = {
    { 1, "evoTime", "Evo Cycle Time (s)", 0.1f, 100.0f, 0.001f, 0.25f, 4.0f },
    { 2, "evoStepped", "Evo Stepped (Osc A)", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { 3, "evoLFORate", "Evo LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 0.3f },
    { 4, "evoLFODepth", "Evo LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 5, "posLFORate", "Pos LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 0.5f },
    { 6, "posLFODepth", "Pos LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 71, "evoSteppedB", "Evo Stepped (Osc B)", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { 72, "detune", "Detune (cents)", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f },
    { 73, "pitchLFO", "Pitch LFO Depth (st)", 0.0f, 12.0f, 0.01f, 1.0f, 0.0f },
    { 74, "pitchLFORate", "Pitch LFO Rate", 0.01f, 20.0f, 0.01f, 0.4f, 1.0f },
    { 75, "pitchEnvAmt", "Pitch Env Amount (st)", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f },
    { 76, "pitchEnvAtt", "Pitch Env Attack", 0.001f, 4.0f, 0.001f, 0.35f, 0.05f },
    { 77, "pitchEnvDec", "Pitch Env Decay", 0.001f, 4.0f, 0.001f, 0.35f, 0.3f },
    { 78, "attack", "Osc 1 Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f },
    { 79, "decay", "Osc 1 Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.3f },
    { 80, "sustain", "Osc 1 Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f },
    { 81, "release", "Osc 1 Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f },
    { 82, "attack2", "Osc 2 Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f },
    { 83, "decay2", "Osc 2 Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.3f },
    { 84, "sustain2", "Osc 2 Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f },
    { 85, "release2", "Osc 2 Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f },
    { 86, "bitCrush", "Bit Depth", 4.0f, 16.0f, 0.01f, 1.0f, 16.0f },
    { 87, "grit", "Grit", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 88, "scanStyle", "Scan Style", 0.0f, 0.0f, 0.0f, 1.0f, 0.0f },
    { 89, "jumpProb", "Jump Probability", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 90, "filterFreq", "Filter Frequency", 20.0f, 20000.0f, 0.1f, 0.3f, 20000.0f },
    { 91, "filterQ", "Filter Resonance", 0.1f, 12.0f, 0.01f, 0.5f, 0.707f },
    { 92, "filterAtt", "Filter Env Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f },
    { 93, "filterDec", "Filter Env Decay", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f },
    { 94, "filterSus", "Filter Env Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 95, "filterRel", "Filter Env Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f },
    { 96, "filterEnvAmt", "Filter Env Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 97, "filterLFODep", "Filter LFO Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 98, "spread", "Osc Spread (cents)", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f },
    { 99, "stereoWidth", "Stereo Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f },
    { 100, "uniDetune", "Unison Detune", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f },
    { 101, "stereoPhase", "Osc B Phase Offset", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 102, "oscMix", "Osc A/B Mix", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f },
    { 103, "octaveA", "Oct Osc 1", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f },
    { 104, "octaveB", "Oct Osc 2", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f },
    { 105, "glide", "Glide", 0.0f, 4.0f, 0.001f, 0.4f, 0.0f },
    { 106, "mono", "Mono", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { 107, "noiseLevel", "Noise", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 108, "chorusRate", "Chorus Rate", 0.01f, 8.0f, 0.01f, 0.5f, 0.5f },
    { 109, "chorusDepth", "Chorus Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 110, "ringMod", "Ring Mod", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 111, "reverbSize", "Reverb Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f },
    { 112, "reverbDamp", "Reverb Damp", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f },
    { 113, "reverbWet", "Reverb Wet", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 114, "gain", "Output Gain", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f },
    { 115, "frameInterp", "Frame Interpolation", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    { 116, "filterPerVoice", "Per-Voice Filter", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { 117, "velToFrame", "Velocity to Frame Pos", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { 118, "evoPhaseCarry", "Evo Phase Carry", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { 119, "twAtt", "TW Env Attack", 0.001f, 8.0f, 0.001f, 0.35f, 0.01f },
    { 120, "twDec", "TW Env Decay", 0.001f, 8.0f, 0.001f, 0.35f, 1.0f },
    { 121, "twSus", "TW Env Sustain", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 122, "twRel", "TW Env Release", 0.001f, 8.0f, 0.001f, 0.35f, 0.5f },
    { 123, "twAmt", "TW Env Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 124, "twVelAmt", "TW Vel Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 125, "frameSnap", "Frame Snap Steps", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 126, "twToFilter", "TW Env to Filter", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 127, "evoBPhaseOff", "Osc B Curve Phase Offset", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 128, "keytrack", "Keytrack to Frame", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 129, "evoTimeB", "Evo Time Osc B (s)", 0.1f, 100.0f, 0.001f, 0.25f, 4.0f },
    { 130, "evoRestart", "Evo Restart on Note", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { 131, "wtSmooth", "WT Smooth A", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 132, "wtSmoothB", "WT Smooth B", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f },
    { 133, "guiWidth", "GUI Width", 595.0f, 2380.0f, 1.0f, 1.0f, 1190.0f },
    { 134, "cycleSizeA", "Cycle Size A", 16.0f, 65536.0f, 1.0f, 1.0f, 2048.0f },
    { 135, "cycleSizeB", "Cycle Size B", 16.0f, 65536.0f, 1.0f, 1.0f, 2048.0f },
};

// Picks out the one row that is checked as a Choice instead of going through expectFloat.
constexpr int scanStylePosition = 88;

// Checks the attributes that Float and Choice parameters have in common. These are all EXPECTs, so
// one mismatch does not hide the next.
void expectCommonAttributes (const juce::RangedAudioParameter& p)
{
    // 0 is the hint JUCE gives a parameter whose identifier is a plain string.
    EXPECT_EQ (p.getVersionHint(), 0);
    EXPECT_TRUE (p.isAutomatable());
    EXPECT_FALSE (p.isMetaParameter());
    EXPECT_FALSE (p.isOrientationInverted());
    // The label stays empty because units, where there are any, are part of the name, as in
    // "Detune (cents)".
    EXPECT_TRUE (p.getLabel().isEmpty());
    EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);
}

// Compares a Float with the numbers of its row. It takes the base-class pointer because
// AudioParameterFloat makes its getDefaultValue override private, while the base class keeps it
// public.
void expectFloat (juce::AudioProcessorParameter* base, const Row& row)
{
    auto* p = dynamic_cast<juce::AudioParameterFloat*> (base);
    // A parameter of another kind stops this helper before the null pointer is used; the caller's
    // loop goes on to its next row.
    ASSERT_NE (p, nullptr);
    const auto& range = p->getNormalisableRange();
    EXPECT_FLOAT_EQ (range.start, row.min);
    EXPECT_FLOAT_EQ (range.end, row.max);
    EXPECT_FLOAT_EQ (range.interval, row.interval);
    // The skew bends the host's 0 .. 1 scale. For evoTime (0.1 .. 100, skew 0.25) the host value
    // 0.5 gives 0.1 + 99.9 * 0.5^4, about 6.34.
    EXPECT_FLOAT_EQ (range.skew, row.skew);
    EXPECT_FALSE (range.symmetricSkew);
    // The framework snaps a default to the interval (i / 31 lands on the 0.001 grid).
    EXPECT_FLOAT_EQ (base->getDefaultValue(), range.convertTo0to1 (range.snapToLegalValue (row.defaultValue)));
    // Snapping moves a value by at most half an interval: 1 / 31 = 0.03226 becomes 0.032, which is
    // 0.00026 away and inside the 0.0005 allowed. The extra 1e-6 covers float rounding.
    EXPECT_NEAR (p->get(), row.defaultValue, row.interval * 0.5f + 1e-6f);
}

// GoogleTest builds a new fixture for each test, so the values read here are those of a freshly
// constructed processor.
class QuandrelParameterLayout : public ::testing::Test
{
protected:
    TranswaveAudioProcessor processor;
    // This refers into the processor, so it must stay declared after it: members are initialised
    // in order of declaration.
    const juce::Array<juce::AudioProcessorParameter*>& params = processor.getParameters();

    // Takes a position counted from 1. A position outside the list gives null, because juce::Array
    // returns a default element for a bad index and the cast keeps it null.
    juce::RangedAudioParameter* at (int position) const
    {
        return dynamic_cast<juce::RangedAudioParameter*> (params[position - 1]);
    }
};
} // namespace

// Shows that the table and the two families together cover the positions without gap or overlap,
// then ties a few positions to real identifiers.
TEST_F (QuandrelParameterLayout, Holds135ParametersSeventyOneSinglesAndTwoPointFamilies)
{
    // This must be an ASSERT: the lookups at the end dereference at (135), which would be null in
    // a shorter list.
    ASSERT_EQ (params.size(), 135);
    ASSERT_EQ (std::size (singleParameters), 71u);

    // A set drops duplicates, so a position listed twice would leave the size below 71 + 64 = 135.
    std::set<int> positions;
    for (const auto& row : singleParameters)
        positions.insert (row.position);
    for (int i = 0; i < 32; ++i)
    {
        // The families fill 7 .. 38 and 39 .. 70, exactly the gap between table rows 6 and 71.
        positions.insert (7 + i);
        positions.insert (39 + i);
    }
    EXPECT_EQ (positions.size(), 135u);
    // With 135 distinct integers, a smallest of 1 and a largest of 135 leave no room for a gap.
    EXPECT_EQ (*positions.begin(), 1);
    EXPECT_EQ (*positions.rbegin(), 135);

    // The checks above look only at the test's own numbers. These compare the processor's real
    // order at both ends and at a few places between.
    EXPECT_EQ (at (1)->getParameterID(), "evoTime");
    EXPECT_EQ (at (88)->getParameterID(), "scanStyle");
    EXPECT_EQ (at (116)->getParameterID(), "filterPerVoice");
    EXPECT_EQ (at (133)->getParameterID(), "guiWidth");
    EXPECT_EQ (at (135)->getParameterID(), "cycleSizeB");
}

// Walks the table and compares each row with the parameter the processor holds at that position,
// so a swapped pair fails even if both parameters exist.
TEST_F (QuandrelParameterLayout, EverySingleParameterMatchesTheTable)
{
    for (const auto& row : singleParameters)
    {
        // Adds the identifier to the failure messages below, including those raised inside the
        // helpers, which do not know the row's name.
        SCOPED_TRACE (row.id);
        auto* p = at (row.position);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), juce::String (row.id));
        // The argument is a maximum length; 1000 is far longer than these names, so nothing is cut
        // off.
        EXPECT_EQ (p->getName (1000), juce::String (row.name));
        expectCommonAttributes (*p);

        // A Choice is not an AudioParameterFloat, so expectFloat would fail at its cast.
        if (row.position == scanStylePosition)
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (params[row.position - 1]);
            ASSERT_NE (choice, nullptr);
            // The order matters as much as the wording, because a Choice's value is the index of
            // its entry.
            EXPECT_EQ (choice->choices, juce::StringArray ({ "Forward", "Fwd Stay", "Back & Forth", "Bwd Stay", "Backward" }));
            EXPECT_EQ (choice->getIndex(), 0);
            EXPECT_EQ (choice->getCurrentChoiceName(), juce::String ("Forward"));
        }
        else
        {
            expectFloat (params[row.position - 1], row);
        }
    }
}

// Checks the 64 curve points that the table leaves out, building the expected row for each from
// its curve and index.
TEST_F (QuandrelParameterLayout, EvoPointFamiliesFollowTheirRule)
{
    for (int curve = 0; curve < 2; ++curve)
    {
        for (int i = 0; i < 32; ++i)
        {
            // The index is padded to two digits, so point 7 of the first curve is "evoPoint_07".
            const juce::String id = juce::String (curve == 0 ? "evoPoint_" : "evoPointB_") + juce::String (i).paddedLeft ('0', 2);
            SCOPED_TRACE (id);
            // For example, curve 1 with i = 5 is position 39 + 5 = 44, "evoPointB_05".
            const int position = (curve == 0 ? 7 : 39) + i;
            auto* p = at (position);
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (p->getParameterID(), id);
            EXPECT_EQ (p->getName (1000), id);
            expectCommonAttributes (*p);
            // The default passed in is the exact fraction, and expectFloat allows for the
            // snapping: 7 / 31 = 0.2258 is stored as 0.226.
            expectFloat (params[position - 1], { position, "", "", 0.0f, 1.0f, 0.001f, 1.0f, (float) i / 31.0f });
        }
    }
    // The ramp ends exactly at 1 in both curves.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("evoPoint_31")->load(), 1.0f);
    // Compared without a tolerance, because 31 / 31 is exactly 1 and snapping must not move it off
    // the end of the range.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("evoPointB_31")->load(), 1.0f);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("evoPoint_00")->load(), 0.0f);
}

// Sweeps the processor's own list rather than the table, so a parameter of an unexpected kind or
// with a repeated identifier is caught wherever it stands.
TEST_F (QuandrelParameterLayout, OnlyFloatsAndOneChoiceWithUniqueIdentifiers)
{
    std::set<juce::String> seen;
    int choices = 0;
    for (auto* base : params)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (base);
        ASSERT_NE (ranged, nullptr);
        // insert reports false in second when the identifier is already in the set, which marks a
        // duplicate.
        EXPECT_TRUE (seen.insert (ranged->getParameterID()).second) << ranged->getParameterID();
        // Switches such as mono and whole-number settings such as octaveA are Floats with an
        // interval of 1, not Bool or Int parameters.
        EXPECT_EQ (dynamic_cast<juce::AudioParameterInt*> (base), nullptr);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (base), nullptr);
        if (dynamic_cast<juce::AudioParameterChoice*> (base) != nullptr)
            ++choices;
        else
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (base), nullptr);
    }
    EXPECT_EQ (choices, 1);
}

// Missing parameters are recognised by getParameter returning null for an identifier it does not
// know. Together with the fixed total of 135, this shows that neither set has leaked into the
// other.
TEST_F (QuandrelParameterLayout, DiffersFromMorvexOnlyWhereItShould)
{
    auto& apvts = processor.apvts;
    // Quandrel's own window range, not Morvex's 650 .. 2600 / 1200.
    const auto& gui = apvts.getParameter ("guiWidth")->getNormalisableRange();
    EXPECT_FLOAT_EQ (gui.start, 595.0f);
    EXPECT_FLOAT_EQ (gui.end, 2380.0f);
    // The raw value is in plain units, so the default reads as 1190 pixels. The range runs from
    // half of it, 595, to twice it, 2380.
    EXPECT_FLOAT_EQ (apvts.getRawParameterValue ("guiWidth")->load(), 1190.0f);

    // Morvex parameters that Quandrel does not have.
    for (const char* id : { "scanStyleB", "noiseFreq", "evoPhaseOff", "evoSlew", "tuneA", "levelA", "panA",
                            "filterType", "lfoShape", "velCurve", "morvM", "arpOn", "envMode", "soundOn0",
                            "bendRange", "fxAlgo", "revAmount", "ampVelAmt" })
        EXPECT_EQ (apvts.getParameter (id), nullptr) << id;
}
