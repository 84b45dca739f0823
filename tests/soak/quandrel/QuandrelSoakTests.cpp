// Drives the whole Quandrel engine for a minute of audio (MORVEX_SOAK_SECONDS overrides it)
// with random MIDI, random values for every parameter, wavetable loads from a second thread
// and state restores between blocks; then renders while the message thread does all of that
// at once, presets too, and while a save reads a large wavetable's bytes. Every sample must
// be finite and no block may allocate.

#include "SoakSupport.h"
#include "TranswaveAudioProcessor.h"

#include <gtest/gtest.h>
#include <limits>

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
    const auto report = soak (p, random, rate, block, soakSeconds(), anyFinite, [] {});

    EXPECT_GT (loader.finish(), 0);
    EXPECT_EQ (report.badSamples, 0u);
    EXPECT_EQ (report.allocatingBlocks, 0u);
    EXPECT_GT (report.restores, 0u);
    EXPECT_GT (report.soundingBlocks, report.blocks / 10);
}

TEST (Concurrency, QuandrelRendersWhileTheMessageThreadEditsSavesRestoresAndLoads)
{
    TranswaveAudioProcessor p;
    p.prepareToPlay (rate, block);
    juce::Random random (4343);
    loadBothSlots (p, random);
    const auto tables = randomTableFiles (random);
    juce::TemporaryFile preset (".quand");

    MessageThreadReport message;
    const auto audio = renderWhile (p, block, anyFinite, 200, [&]
    {
        message = messageThreadRounds (p, random, tables, preset.getFile(), 40, [] {});
    });

    EXPECT_EQ (audio.badSamples, 0u);
    EXPECT_EQ (audio.allocatingBlocks, 0u);
    EXPECT_GE (audio.blocks, 200u);
    EXPECT_EQ (message.saves, 40);
    EXPECT_EQ (message.restores, 14);
    EXPECT_EQ (message.presetsSaved, 10);
    EXPECT_EQ (message.presetsLoaded, 10);
    EXPECT_EQ (message.loads, 40);
}

TEST (Concurrency, QuandrelStateSaveHoldsASlotLockOnlyToTakeItsBytes)
{
    TranswaveAudioProcessor p;
    p.prepareToPlay (rate, block);
    expectASaveReadsSlotBytesWhileBlocksRun (p, block);
}
