// Drives the whole Quandrel engine for a minute of audio (MORVEX_SOAK_SECONDS overrides it)
// with random MIDI, random values for every parameter, wavetable loads from a second thread
// and state restores between blocks; then renders while the message thread does all of that
// at once, presets too, and while a save reads a large wavetable's bytes. Every sample must be finite and no block may allocate.

#include "SoakSupport.h"
#include "TranswaveAudioProcessor.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr float anyFinite = std::numeric_limits<float>::max();

void loadBothSlots (TranswaveAudioProcessor& p, juce::Random& random)
{
    for (int slot = 0; slot < TranswaveAudioProcessor::numSlots; ++slot)
        ASSERT_TRUE (p.loadSlotFromMemory (encodeAudio ({ randomTable (random, 16, 256) }, AudioFileKind::wav),
                                           "soak" + juce::String (slot) + ".wav", 256, slot));
}
} // namespace

TEST (QuandrelSoak, RandomPlayForAMinuteStaysFiniteAndAllocationFree)
{
    TranswaveAudioProcessor p;
    p.prepareToPlay (rate, block);
    juce::Random random (20261230);
    loadBothSlots (p, random);
    BackgroundLoader<TranswaveAudioProcessor> loader (p, randomTableFiles (random));

    auto& params = p.getParameters();
    juce::MemoryBlock savedState;
    p.getStateInformation (savedState);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const int blocks = (int) (soakSeconds() * rate / block);
    std::size_t allocatingBlocks = 0, bad = 0, restores = 0, sounding = 0;

    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        addRandomMidi (random, midi);

        // Between blocks, as the message thread would: parameter changes, state snapshots and
        // restores.
        for (int k = 0; k < 3; ++k)
            params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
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
        bad += badSamples (buffer, anyFinite);
        sounding += buffer.getMagnitude (0, block) > 1.0e-4f ? 1 : 0;
    }

    EXPECT_GT (loader.finish(), 0);
    EXPECT_EQ (bad, 0u);
    EXPECT_EQ (allocatingBlocks, 0u);
    EXPECT_GT (restores, 0u);
    EXPECT_GT (sounding, (std::size_t) blocks / 10);
}

TEST (Concurrency, QuandrelRendersWhileTheMessageThreadEditsSavesRestoresAndLoads)
{
    TranswaveAudioProcessor p;
    p.prepareToPlay (rate, block);
    juce::Random random (4343);
    loadBothSlots (p, random);
    const auto tables = randomTableFiles (random);
    auto& params = p.getParameters();
    juce::TemporaryFile preset (".quand");
    int loads = 0, saves = 0, restores = 0, presetsSaved = 0, presetsLoaded = 0;

    const auto report = renderWhile (p, block, anyFinite, 200, [&]
    {
        juce::MemoryBlock state;
        for (int round = 0; round < 40; ++round)
        {
            for (int k = 0; k < 8; ++k)
                params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
            p.getStateInformation (state);
            saves += state.isEmpty() ? 0 : 1;
            if (round % 3 == 0)
            {
                p.setStateInformation (state.getData(), (int) state.getSize());
                ++restores;
            }
            if (round % 4 == 1)
            {
                presetsSaved += p.savePresetFile (preset.getFile()) ? 1 : 0;
                presetsLoaded += p.loadPresetFile (preset.getFile()) ? 1 : 0;
            }
            const auto& table = tables[(size_t) random.nextInt ((int) tables.size())];
            loads += p.loadSlotFromMemory (table, "loaded.wav", 128 << random.nextInt (4), random.nextInt (TranswaveAudioProcessor::numSlots)) ? 1 : 0;
        }
    });

    EXPECT_EQ (report.badSamples, 0u);
    EXPECT_EQ (report.allocatingBlocks, 0u);
    EXPECT_GE (report.blocks, 200u);
    EXPECT_EQ (loads, 40);
    EXPECT_EQ (saves, 40);
    EXPECT_EQ (restores, 14);
    EXPECT_EQ (presetsSaved, 10);
    EXPECT_EQ (presetsLoaded, 10);
}

TEST (Concurrency, QuandrelStateSaveHoldsASlotLockOnlyToTakeItsBytes)
{
    TranswaveAudioProcessor p;
    p.prepareToPlay (rate, block);
    expectASaveReadsSlotBytesWhileBlocksRun (p, block);
}
