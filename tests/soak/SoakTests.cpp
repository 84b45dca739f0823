// Drives the whole engine for a minute of audio (MORVEX_SOAK_SECONDS overrides it) with
// random MIDI, random values for every parameter, all four Sounds, wavetable loads from a
// second thread and state restores between blocks. Every sample must be finite and within
// full scale, and no block may allocate.

#include "EngineHarness.h"
#include "SoakSupport.h"

#include <cmath>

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

    auto& params = p.getParameters();
    juce::MemoryBlock savedState;
    p.getStateInformation (savedState);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const int blocks = (int) (soakSeconds() * rate / block);
    std::size_t allocatingBlocks = 0, badSamples = 0, restores = 0;

    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        addRandomMidi (random, midi);

        // Between blocks, as the message thread would: parameter changes, Sound switches,
        // state snapshots and restores.
        for (int k = 0; k < 3; ++k)
            params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
        if (random.nextInt (200) == 0)
            p.setEditSound (random.nextInt (4));
        if (random.nextInt (400) == 0)
            p.getStateInformation (savedState);
        if (random.nextInt (600) == 0)
        {
            p.setStateInformation (savedState.getData(), (int) savedState.getSize());
            ++restores;
        }

        {
            AllocationGuard guard;
            p.processBlock (buffer, midi);
            if (guard.allocations() != 0)
                ++allocatingBlocks;
        }

        badSamples += testing_support::badSamples (buffer, 1.0f);
    }

    const int loads = loader.finish();

    EXPECT_EQ (badSamples, 0u);
    EXPECT_EQ (allocatingBlocks, 0u);
    EXPECT_GT (loads, 0);
    EXPECT_GT (restores, 0u);
}
