// Drives the whole engine for a minute of audio (MORVEX_SOAK_SECONDS overrides it) with
// random MIDI, random values for every parameter, all four Sounds, wavetable loads from a
// second thread and state restores between blocks. Every sample must be finite and within
// full scale, and no block may allocate.

#include "EngineHarness.h"
#include "SoakSupport.h"

using namespace testing_support;

TEST (Soak, RandomPlayForAMinuteStaysFiniteBoundedAndAllocationFree)
{
    const double rate = 48000.0;
    const int block = 256;
    MorvexAudioProcessor p;
    p.prepareToPlay (rate, block);

    juce::Random random (20261218);
    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
    {
        const auto bytes = encodeAudio ({ randomTable (random, 16, 256) }, AudioFileKind::wav);
        ASSERT_TRUE (p.loadSlotFromMemory (bytes, "soak" + juce::String (slot) + ".wav", 256, slot));
    }

    // A second thread keeps loading wavetables, as the editor's file menu would.
    BackgroundLoader<MorvexAudioProcessor> loader (p, randomTableFiles (random));
    const auto report = soak (p, random, rate, block, soakSeconds(), 1.0f, [&]
    {
        if (random.nextInt (200) == 0)
            p.setEditSound (random.nextInt (4));
    });

    EXPECT_EQ (report.badSamples, 0u);
    EXPECT_EQ (report.allocatingBlocks, 0u);
    EXPECT_GT (loader.finish(), 0);
    EXPECT_GT (report.restores, 0u);
}
