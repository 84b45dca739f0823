// One thread switches the edited Sound and edits it while another renders blocks, as the
// editor and the audio device do. No store may ever write one Sound's values into another.

#include "EngineHarness.h"

#include <atomic>
#include <thread>

using testing_support::EngineHarness;

namespace
{
float markerFor (int sound, int round) { return 100.0f + 1000.0f * (float) sound + (float) (round % 7); }
} // namespace

TEST (SoundSwapStress, EverySoundKeepsOnlyValuesSetForIt)
{
    EngineHarness h (48000.0, 64);
    h.loadSine();
    for (int k = 0; k < 4; ++k)
        h.set (("soundOn" + juce::String (k)).toRawUTF8(), 1.0f);
    h.noteOn (60);
    h.renderBlock();

    auto& p = h.processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            p.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    for (int round = 0; round < 400; ++round)
    {
        const int k = round % 4;
        p.setEditSound (k);
        p.setParameterValue ("filterFreq", markerFor (k, round));
        p.setParameterValue ("detune", (float) (10 * k));
        p.setEvoPoint (3, 0.1f * (float) k, false);
        // Let the audio thread store this Sound a few times before the next switch.
        const int target = blocks.load() + 2;
        while (blocks.load() < target)
            std::this_thread::yield();
    }
    stop = true;
    audio.join();

    p.setEditSound ((p.getEditSound() + 1) % 4); // stores the last edited Sound
    for (int k = 0; k < 4; ++k)
    {
        const auto& s = p.getSound (k);
        const float freq = s.values[morvex::sv::filterFreq];
        bool belongs = false;
        for (int round = k; round < 400; round += 4)
            belongs = belongs || std::abs (freq - markerFor (k, round)) < 0.06f;
        EXPECT_TRUE (belongs) << "Sound " << k << " holds filterFreq " << freq;
        EXPECT_NEAR (s.values[morvex::sv::detune], (float) (10 * k), 1.0e-4f) << k;
        EXPECT_NEAR (s.curveA[3], 0.1f * (float) k, 1.0e-6f) << k;
    }
    EXPECT_GT (blocks.load(), 800);
}
