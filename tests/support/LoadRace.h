#pragma once

// A wavetable load raced against the audio thread, for either instrument: voices play a
// silent table, a loader thread swaps a loud one into the slot while this thread renders
// blocks, both started together, many times over. A load silences every voice, so no block
// may carry sound: any sample above zero is the new table heard on a voice that began
// before the swap. The voices' filters only ever see silence until the last check.

#include "ProcessorHarness.h"

#include <atomic>
#include <thread>

namespace testing_support
{
template <typename Harness>
void expectLoadsRacedAgainstBlocksSilenceTheOldVoices (Harness& h, int slot, std::initializer_list<int> notes, int rounds)
{
    constexpr int cycle = 256;
    const auto silentTable = encodeAudio ({ std::vector<float> (cycle * 4, 0.0f) }, AudioFileKind::wav, 16);
    const auto loudTable = encodeAudio ({ makeFrames (4, cycle, [] (int, double p) { return p < 0.5 ? 0.9f : -0.9f; }) },
                                        AudioFileKind::wav, 16);

    auto& processor = h.processor;
    auto blockPeak = [&h]
    {
        h.renderBlock();
        float peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            peak = std::max (peak, h.buffer.getMagnitude (ch, 0, h.buffer.getNumSamples()));
        return peak;
    };

    for (int round = 0; round < rounds; ++round)
    {
        ASSERT_TRUE (processor.loadSlotFromMemory (silentTable, "silent.wav", cycle, slot));
        ASSERT_EQ (blockPeak(), 0.0f); // takes the load's silencing request
        for (int note : notes)
            h.noteOn (note);
        for (int b = 0; b < 2; ++b)
            ASSERT_EQ (blockPeak(), 0.0f);
        ASSERT_TRUE (processor.getVoice (0).active);

        std::atomic<int> ready { 0 };
        std::atomic<bool> loaded { false };
        bool loadResult = false;
        std::thread loader ([&]
        {
            ready.fetch_add (1);
            while (ready.load() < 2) {}
            loadResult = processor.loadSlotFromMemory (loudTable, "loud.wav", cycle, slot);
            loaded.store (true);
        });
        ready.fetch_add (1);
        while (ready.load() < 2) {}

        float heard = 0.0f;
        while (! loaded.load())
            heard = std::max (heard, blockPeak());
        heard = std::max (heard, blockPeak()); // the first block after the load
        loader.join();
        ASSERT_TRUE (loadResult);
        // The sound would linger in the filters and effects, so the first round heard ends the test.
        ASSERT_EQ (heard, 0.0f) << "round " << round << ": a block after the swap played the new table on old voices";
    }

    // The new table sounds on new notes, so the silence above was the voices' doing. (Only
    // now: the voices' filters keep their history into the next note.)
    for (int note : notes)
        h.noteOn (note);
    h.renderBlock();
    EXPECT_GT (blockPeak(), 0.01f);
}
} // namespace testing_support
