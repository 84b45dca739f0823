// Every Morvex parameter at NaN, the infinities and +-1e30, through the host path and raw:
// the render stays finite and within full scale.

#include "EngineHarness.h"
#include "HostileParameters.h"

using testing_support::EngineHarness;

TEST (HostileParameters, EveryMorvexParameterRendersFiniteWithinFullScale)
{
    testing_support::expectEveryParameterRendersFiniteAtHostileValues<MorvexAudioProcessor> (
        [] (EngineHarness& h)
        {
            h.loadSamples (0, testing_support::makeFrames (8, 256, [] (int f, double p) { return (float) ((f + 1) / 8.0 * std::sin (6.283185307 * p)); }), 256);
            h.loadSine (1, 512);
        },
        1.0f);
}

TEST (HostileParameters, NonFiniteValuesInARestoredSoundRenderFinite)
{
    // A Sound record takes its values from the parameters and from a restored state alike;
    // the values the renderers read are guarded either way.
    EngineHarness h (48000.0, 256);
    h.loadSine (0, 256);
    h.loadSine (1, 256);
    {
        const juce::ScopedLock sl (h.processor.soundsLock);
        auto& s = h.processor.sounds[0];
        s.values[morvex::sv::stereoPhase] = std::numeric_limits<float>::quiet_NaN();
        s.values[morvex::sv::posLFODepth] = std::numeric_limits<float>::infinity();
        s.values[morvex::sv::waveModSrcA] = 1.0e30f;
        s.values[morvex::sv::lfoShape] = -1.0e30f;
        s.curveA[3] = std::numeric_limits<float>::quiet_NaN();
        s.layerGain = std::numeric_limits<float>::infinity();
    }
    h.processor.restoringState = true; // the block keeps the record instead of storing the parameters
    h.processor.refreshAudioSounds();
    const auto& guarded = h.processor.audioSounds[0];
    EXPECT_EQ (guarded.values[morvex::sv::stereoPhase], 0.0f);
    EXPECT_EQ (guarded.values[morvex::sv::posLFODepth], 0.0f);
    EXPECT_EQ (guarded.curveA[3], 3.0f / 31.0f);
    EXPECT_EQ (guarded.layerGain, 1.0f);

    h.noteOn (60);
    h.render (0.2);
    h.processor.restoringState = false;
    EXPECT_GT (h.peak(), 0.01f);
    for (std::size_t i = 0; i < h.left.size(); ++i)
        ASSERT_TRUE (std::isfinite (h.left[i]) && std::isfinite (h.right[i]) && std::abs (h.left[i]) <= 1.0f) << i;
}
