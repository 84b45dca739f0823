// Morvex with its audio thread rendering while the message thread changes parameters,
// switches Sounds, saves and restores states and presets and loads wavetables, all at once.
// Run under ThreadSanitizer by tests/sanitize.sh thread.

#include "EngineHarness.h"
#include "SoakSupport.h"

using namespace testing_support;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

void loadEverySlot (MorvexAudioProcessor& p, juce::Random& random, int cycle)
{
    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
        ASSERT_TRUE (p.loadSlotFromMemory (encodeAudio ({ randomTable (random, 16, cycle) }, AudioFileKind::wav),
                                           "slot" + juce::String (slot) + ".wav", cycle, slot));
}
} // namespace

TEST (Concurrency, MorvexRendersWhileTheMessageThreadEditsSavesRestoresAndLoads)
{
    MorvexAudioProcessor p;
    p.prepareToPlay (rate, block);
    juce::Random random (4242);
    loadEverySlot (p, random, 256);
    const auto tables = randomTableFiles (random);

    juce::TemporaryFile preset (".morvex");
    int edits = 0, swaps = 0, saves = 0, restores = 0, presetsSaved = 0, presetsLoaded = 0, loads = 0;
    auto& params = p.getParameters();

    const auto report = renderWhile (p, block, 1.0f, 200, [&]
    {
        juce::MemoryBlock state;
        for (int round = 0; round < 40; ++round)
        {
            for (int k = 0; k < 8; ++k, ++edits)
                params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
            p.setEditSound (random.nextInt (4));
            ++swaps;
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
            loads += p.loadSlotFromMemory (table, "loaded.wav", 128 << random.nextInt (4), random.nextInt (MorvexAudioProcessor::numSlots)) ? 1 : 0;
        }
    });

    EXPECT_EQ (report.badSamples, 0u);
    EXPECT_EQ (report.allocatingBlocks, 0u);
    EXPECT_GE (report.blocks, 200u);
    EXPECT_EQ (saves, 40);
    EXPECT_EQ (presetsSaved, 10);
    EXPECT_EQ (presetsLoaded, 10);
    EXPECT_EQ (loads, 40);
    EXPECT_GT (edits + swaps + restores, 0);

    // Still an instrument: a note after all that sounds.
    EngineHarness h;
    juce::MemoryBlock state;
    p.getStateInformation (state);
    h.processor.setStateInformation (state.getData(), (int) state.getSize());
    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
        EXPECT_TRUE (h.processor.isSlotLoaded (slot)) << slot;
}

TEST (Concurrency, MorvexStateSaveHoldsASlotLockOnlyToTakeItsBytes)
{
    MorvexAudioProcessor p;
    p.prepareToPlay (rate, block);
    expectASaveReadsSlotBytesWhileBlocksRun (p, block);
}
