// Drives the whole engine for a minute of audio (MORVEX_SOAK_SECONDS overrides it) with
// random MIDI, random values for every parameter, all four Sounds, wavetable loads from a
// second thread and state restores between blocks. Every sample must be finite and within
// full scale, and no block may allocate.

#include "EngineHarness.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace testing_support;

namespace
{
// Text that isn't a number reads as 0 through atof, so the floor turns it, along with zero and
// negative values, into a 1 second run.
double soakSeconds()
{
    if (const char* s = std::getenv ("MORVEX_SOAK_SECONDS"))
        return std::max (1.0, std::atof (s));
    return 60.0;
}

// Each frame is a sine whose harmonic cycles from 1 to 7 with the frame number (frame 9 gives 1 +
// 9 % 7 = 3). Every sample is scaled by its own random factor between 0.3 and 1.0, which adds
// noise but keeps the table within full scale.
std::vector<float> randomTable (juce::Random& random, int frames, int cycle)
{
    return makeFrames (frames, cycle, [&] (int f, double phase)
    {
        const double harmonic = 1.0 + (f % 7);
        return (float) (std::sin (2.0 * juce::MathConstants<double>::pi * harmonic * phase) * (0.3 + 0.7 * random.nextFloat()));
    });
}
} // namespace

TEST (Soak, RandomPlayForAMinuteStaysFiniteBoundedAndAllocationFree)
{
    const double rate = 48000.0;
    const int block = 256;
    MorvexAudioProcessor p;
    p.prepareToPlay (rate, block);

    // The fixed seed repeats the same MIDI and parameter draws on each run. The moments at which
    // the loader thread swaps tables still vary.
    juce::Random random (20261218);
    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
    {
        const auto bytes = encodeAudio ({ randomTable (random, 16, 256) }, AudioFileKind::wav);
        ASSERT_TRUE (p.loadSlotFromMemory (bytes, "soak" + juce::String (slot) + ".wav", 256, slot));
    }

    // A second thread keeps loading wavetables, as the editor's file menu would.
    std::atomic<bool> stop { false };
    std::atomic<int> loads { 0 };
    std::vector<juce::MemoryBlock> tables;
    // The tables have 8, 16, 24 and 32 frames with cycles of 128, 256, 512 and 1024 samples, the
    // last as FLAC. They are encoded before the thread starts, so the loader only reads them and
    // never shares the random generator with the main loop.
    for (int i = 0; i < 4; ++i)
        tables.push_back (encodeAudio ({ randomTable (random, 8 + 8 * i, 128 << i) }, i == 3 ? AudioFileKind::flac : AudioFileKind::wav));
    std::thread loader ([&]
    {
        juce::Random r (7);
        while (! stop.load())
        {
            const auto& table = tables[(size_t) r.nextInt ((int) tables.size())];
            // The cycle length is drawn independently of the table, so many loads slice a file at
            // a length it was not made with. Only loads that report success are counted.
            if (p.loadSlotFromMemory (table, "loaded.wav", 128 << r.nextInt (4), r.nextInt (MorvexAudioProcessor::numSlots)))
                loads.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    });

    auto& params = p.getParameters();
    juce::MemoryBlock savedState;
    // Taken before the loop so that a restore drawn ahead of the first snapshot already has a
    // state to load.
    p.getStateInformation (savedState);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // At the default length this is 60 * 48000 / 256 = 11250 blocks, which gives about 19 restores
    // at one chance in 600. The final check on restores needs a run long enough to draw at least
    // one.
    const int blocks = (int) (soakSeconds() * rate / block);
    std::size_t allocatingBlocks = 0, badSamples = 0, restores = 0;

    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        const int events = random.nextInt (4);
        for (int e = 0; e < events; ++e)
        {
            const int channel = 1 + random.nextInt (16);
            switch (random.nextInt (8))
            {
                case 0: case 1: case 2:
                    // Velocity 0 can be drawn too, and MIDI treats such a note-on as a note-off.
                    midi.addEvent (juce::MidiMessage::noteOn (channel, random.nextInt (128), (juce::uint8) random.nextInt (128)), 0); break;
                case 3: case 4:
                    midi.addEvent (juce::MidiMessage::noteOff (channel, random.nextInt (128)), 0); break;
                case 5:
                    midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), 0); break;
                case 6:
                {
                    static const int controllers[] = { 1, 4, 16, 17, 64, 66 };
                    midi.addEvent (juce::MidiMessage::controllerEvent (channel, controllers[random.nextInt (6)], random.nextInt (128)), 0);
                    break;
                }
                default:
                    // Reached by one event in eight and then passed one time in twenty, so
                    // all-notes-off comes about once in 107 blocks. More frequent ones would leave
                    // few voices sounding.
                    if (random.nextInt (20) == 0)
                        midi.addEvent (juce::MidiMessage::controllerEvent (channel, random.nextBool() ? 120 : 123, 0), 0);
                    break;
            }
        }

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
            // The inner scope limits the guard to processBlock, because filling the MIDI buffer,
            // changing parameters and restoring state may allocate.
            AllocationGuard guard;
            p.processBlock (buffer, midi);
            if (guard.allocations() != 0)
                ++allocatingBlocks;
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
            {
                const float s = buffer.getSample (c, i);
                // NaN compares false with everything, so the range test alone would let it
                // through. Bad samples are counted rather than asserted, since a fatal assertion
                // would leave the function with the loader still joinable and end the process.
                if (! std::isfinite (s) || std::abs (s) > 1.0f)
                    ++badSamples;
            }
    }

    stop = true;
    // The loader uses the processor and the tables until it returns, so it has to be joined before
    // they go out of scope.
    loader.join();

    EXPECT_EQ (badSamples, 0u);
    EXPECT_EQ (allocatingBlocks, 0u);
    EXPECT_GT (loads.load(), 0);
    EXPECT_GT (restores, 0u);
}
