/*
 * Exercises the four Sound records and their exchange with the live parameters. Edits go to the
 * parameters and curve mirrors of the Sound being edited; setEditSound stores them in that Sound's
 * record and loads the next one's, and copySoundToAll spreads them over all four. Some tests write
 * records directly and then switch, to see what loading does with values a parameter cannot hold.
 * The last test needs no processor and looks up curve points on a bare SoundParams.
 */
#include <gtest/gtest.h>

#include "MorvexAudioProcessor.h"

using namespace morvex;

namespace
{
// Counts parameter notifications, so a test can tell a switch that did nothing from one that
// rewrote the parameters. The second callback is empty because the base class requires an
// override.
struct CountingListener : juce::AudioProcessorListener
{
    int changes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// Gives the value in the parameter's own units rather than normalised to 0..1. The identifier must
// exist, because the pointer is dereferenced without a check.
float raw (MorvexAudioProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }
} // namespace

TEST (Sounds, EachSoundKeepsItsOwnValuesAcrossSwitches)
{
    MorvexAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    p.setParameterValue ("filterFreq", 1234.5f);
    p.setParameterValue ("scanStyle", 2.0f);
    // The last argument picks the curve: true is B, which is why evoCurveB and evoPointB_05 are
    // read back.
    p.setEvoPoint (5, 0.9f, true);

    p.setEditSound (1);
    EXPECT_EQ (p.getEditSound(), 1);
    // Sound 1 was copied from the defaults at the first prepare.
    EXPECT_FLOAT_EQ (raw (p, "filterFreq"), 20000.0f);
    EXPECT_FLOAT_EQ (raw (p, "scanStyle"), 0.0f);
    EXPECT_NEAR (p.evoCurveB[5].load(), 5.0f / 31.0f, 0.0005f);

    // Edits made while Sound 1 is current must end up in its record alone. The switches that
    // follow look for both sets of values.
    p.setParameterValue ("filterFreq", 300.0f);
    p.setEvoPoint (5, 0.1f, true);

    p.setEditSound (0);
    EXPECT_NEAR (raw (p, "filterFreq"), 1234.5f, 0.05f);
    EXPECT_FLOAT_EQ (raw (p, "scanStyle"), 2.0f);
    EXPECT_FLOAT_EQ (p.evoCurveB[5].load(), 0.9f);
    EXPECT_FLOAT_EQ (raw (p, "evoPointB_05"), 0.9f);

    p.setEditSound (1);
    EXPECT_NEAR (raw (p, "filterFreq"), 300.0f, 0.05f);
    EXPECT_FLOAT_EQ (p.evoCurveB[5].load(), 0.1f);
    EXPECT_FALSE (p.soundSwapBusy.load());
}

TEST (Sounds, SwitchClampsAndIgnoresTheCurrentSound)
{
    MorvexAudioProcessor p;
    CountingListener listener;
    p.addListener (&listener);
    // Sound 0 is already being edited, so not a single parameter may be rewritten.
    p.setEditSound (0);
    EXPECT_EQ (listener.changes, 0);

    p.setEditSound (7);
    EXPECT_EQ (p.getEditSound(), 3);
    EXPECT_GT (listener.changes, 0);
    p.setEditSound (-1);
    EXPECT_EQ (p.getEditSound(), 0);
    // The listener is declared after the processor and is destroyed first, so it has to be taken
    // off before the scope ends.
    p.removeListener (&listener);
}

TEST (Sounds, OutOfRangeSoundsAreIgnored)
{
    MorvexAudioProcessor p;
    // Valid indices are 0 to 3. Record 3 is the one an index of 4 would hit if it were clamped
    // instead of ignored.
    const auto before = p.getSound (3).values;
    p.storeSoundFromParameters (4);
    p.storeSoundFromParameters (-1);
    p.loadSoundIntoParameters (4);
    EXPECT_EQ (p.getSound (3).values, before);
    EXPECT_FALSE (p.isSoundOn (4));
}

TEST (Sounds, CopyToAllKeepsSwitchKeyRangeAndLevel)
{
    MorvexAudioProcessor p;
    // Each Sound gets its own switch, key range and gain, so one overwritten by another shows.
    // Sound 3, for instance, has lowKey 30, highKey 103 and layerGain 0.75.
    for (int k = 0; k < 4; ++k)
    {
        p.sounds[(size_t) k].enabled = (k % 2) == 1;
        p.sounds[(size_t) k].lowKey = 10 * k;
        p.sounds[(size_t) k].highKey = 100 + k;
        p.sounds[(size_t) k].layerGain = 0.25f * (float) k;
    }
    p.setParameterValue ("detune", 12.3f);
    p.setEvoPoint (0, 0.75f, false);
    // The detune and the curve point were set only as live parameters, so the copy has to pick
    // those up and not an older stored record.
    p.copySoundToAll();

    for (int k = 0; k < 4; ++k)
    {
        const auto& s = p.getSound (k);
        EXPECT_NEAR (s.values[sv::detune], 12.3f, 1e-4f) << k;
        EXPECT_FLOAT_EQ (s.curveA[0], 0.75f) << k;
        EXPECT_EQ (s.enabled, (k % 2) == 1) << k;
        EXPECT_EQ (s.lowKey, 10 * k) << k;
        EXPECT_EQ (s.highKey, 100 + k) << k;
        EXPECT_FLOAT_EQ (s.layerGain, 0.25f * (float) k) << k;
    }
}

TEST (Sounds, ConstructionValuesAreNotTheParameterDefaults)
{
    MorvexAudioProcessor p;
    const auto& s = p.getSound (2);
    EXPECT_FLOAT_EQ (s.values[sv::evoSlew], 4.0f);
    EXPECT_FLOAT_EQ (s.values[sv::ampVelAmt], 0.6f);
    EXPECT_FLOAT_EQ (s.values[sv::waveModSrcA], 2.0f);
    EXPECT_FLOAT_EQ (s.values[sv::filtModSrcB], 2.0f);
    EXPECT_FLOAT_EQ (s.values[sv::oscBOn], 1.0f);
    EXPECT_FLOAT_EQ (s.values[sv::filterFreq], 0.0f);
    EXPECT_FLOAT_EQ (s.curveA[31], 0.0f);
    EXPECT_FALSE (s.enabled);
    EXPECT_EQ (s.highKey, 127);
    EXPECT_TRUE (p.isSoundOn (0));
    EXPECT_FALSE (p.isSoundOn (1));
}

TEST (Sounds, LoadingClampsValuesToTheParameterRange)
{
    MorvexAudioProcessor p;
    // 99 lies above the parameter's maximum and comes back as 12, while 3.4 falls between whole
    // steps and comes back as 3.
    p.sounds[2].values[sv::filterQ] = 99.0f;
    p.sounds[2].values[sv::tuneA] = 3.4f;
    p.sounds[2].curveA[3] = 0.5f;
    p.setEditSound (2);
    EXPECT_FLOAT_EQ (raw (p, "filterQ"), 12.0f);
    EXPECT_FLOAT_EQ (raw (p, "tuneA"), 3.0f);
    EXPECT_FLOAT_EQ (p.evoCurveA[3].load(), 0.5f);
}

TEST (Sounds, CurveLookupOnARecord)
{
    SoundParams s;
    for (int i = 0; i < 32; ++i)
        s.curveA[(size_t) i] = (float) i / 31.0f;
    EXPECT_FLOAT_EQ (soundCurveValue (1.0f, false, s), 1.0f);
    // Position 0.5 maps to 0.5 * 31 = 15.5, halfway between points 15 and 16.
    EXPECT_FLOAT_EQ (soundCurveValue (0.5f, false, s), 0.5f * (s.curveA[15] + s.curveA[16]));
    EXPECT_FLOAT_EQ (soundCurveValue (-3.0f, false, s), 0.0f);
    EXPECT_FLOAT_EQ (soundCurveValue (std::nanf (""), false, s), 0.0f);
    s.values[sv::evoStepped] = 1.0f;
    // Stepped lookup drops the fraction: 0.999 * 31 = 30.97 reads point 30. With interpolation the
    // result would be 0.999.
    EXPECT_FLOAT_EQ (soundCurveValue (0.999f, false, s), 30.0f / 31.0f);
    EXPECT_FLOAT_EQ (soundCurveValue (0.999f, true, s), 0.0f); // curve B is still flat
}
