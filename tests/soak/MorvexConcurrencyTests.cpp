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
} // namespace

TEST (Concurrency, MorvexRendersWhileTheMessageThreadEditsSavesRestoresAndLoads)
{
    MorvexAudioProcessor p;
    p.prepareToPlay (rate, block);
    juce::Random random (4242);
    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
        ASSERT_TRUE (p.loadSlotFromMemory (encodeAudio ({ randomTable (random, 16, 256) }, AudioFileKind::wav),
                                           "slot" + juce::String (slot) + ".wav", 256, slot));
    const auto tables = randomTableFiles (random);
    juce::TemporaryFile preset (".morvex");

    MessageThreadReport message;
    int swaps = 0;
    const auto audio = renderWhile (p, block, 1.0f, 200, [&]
    {
        message = messageThreadRounds (p, random, tables, preset.getFile(), 40, [&]
        {
            p.setEditSound (random.nextInt (4));
            ++swaps;
        });
    });

    EXPECT_EQ (audio.badSamples, 0u);
    EXPECT_EQ (audio.allocatingBlocks, 0u);
    EXPECT_GE (audio.blocks, 200u);
    EXPECT_EQ (swaps, 40);
    EXPECT_EQ (message.saves, 40);
    EXPECT_EQ (message.restores, 14);
    EXPECT_EQ (message.presetsSaved, 10);
    EXPECT_EQ (message.presetsLoaded, 10);
    EXPECT_EQ (message.loads, 40);

    // What all that left restores into a second instance with every slot loaded.
    MorvexAudioProcessor second;
    juce::MemoryBlock state;
    p.getStateInformation (state);
    second.setStateInformation (state.getData(), (int) state.getSize());
    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
        EXPECT_TRUE (second.isSlotLoaded (slot)) << slot;
}

TEST (Concurrency, MorvexStateSaveHoldsASlotLockOnlyToTakeItsBytes)
{
    MorvexAudioProcessor p;
    p.prepareToPlay (rate, block);
    expectASaveReadsSlotBytesWhileBlocksRun (p, block);
}
