#pragma once

// What the soak and concurrency tests of both instruments share: random wavetables and MIDI,
// a thread that keeps loading wavetables, and an audio thread that renders blocks while the
// calling thread plays the message thread, and the check that a state save reads a slot's
// bytes outside the slot's lock.

#include "AllocationGuard.h"
#include "TestWavetables.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

namespace testing_support
{
// A minute, or MORVEX_SOAK_SECONDS.
inline double soakSeconds()
{
    if (const char* s = std::getenv ("MORVEX_SOAK_SECONDS"))
        return std::max (1.0, std::atof (s));
    return 60.0;
}

// `frames` frames of one harmonic each (1 .. 7) at a random level.
inline std::vector<float> randomTable (juce::Random& random, int frames, int cycle)
{
    return makeFrames (frames, cycle, [&] (int f, double phase)
    {
        const double harmonic = 1.0 + (f % 7);
        return (float) (std::sin (2.0 * juce::MathConstants<double>::pi * harmonic * phase) * (0.3 + 0.7 * random.nextFloat()));
    });
}

// Four encoded tables of 128 .. 1024-sample cycles, the last one FLAC.
inline std::vector<juce::MemoryBlock> randomTableFiles (juce::Random& random)
{
    std::vector<juce::MemoryBlock> tables;
    for (int i = 0; i < 4; ++i)
        tables.push_back (encodeAudio ({ randomTable (random, 8 + 8 * i, 128 << i) }, i == 3 ? AudioFileKind::flac : AudioFileKind::wav));
    return tables;
}

// Up to three random events on random channels: notes on and off, pitch wheel, the
// controllers both instruments take, now and then all notes or all sound off.
inline void addRandomMidi (juce::Random& random, juce::MidiBuffer& midi)
{
    const int events = random.nextInt (4);
    for (int e = 0; e < events; ++e)
    {
        const int channel = 1 + random.nextInt (16);
        switch (random.nextInt (8))
        {
            case 0: case 1: case 2:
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
                if (random.nextInt (20) == 0)
                    midi.addEvent (juce::MidiMessage::controllerEvent (channel, random.nextBool() ? 120 : 123, 0), 0);
                break;
        }
    }
}

// Samples of the buffer's first two channels that are not finite or exceed +-bound.
inline std::size_t badSamples (const juce::AudioBuffer<float>& buffer, float bound)
{
    std::size_t bad = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float s = buffer.getSample (c, i);
            if (! std::isfinite (s) || std::abs (s) > bound)
                ++bad;
        }
    return bad;
}

// Loads random tables into random slots every 20 ms, as the editor's file menu would, until
// it is destroyed.
template <typename Processor>
class BackgroundLoader
{
public:
    BackgroundLoader (Processor& processor, std::vector<juce::MemoryBlock> tableFiles)
        : tables (std::move (tableFiles)), thread ([this, &processor]
          {
              juce::Random r (7);
              while (! stop.load())
              {
                  const auto& table = tables[(size_t) r.nextInt ((int) tables.size())];
                  if (processor.loadSlotFromMemory (table, "loaded.wav", 128 << r.nextInt (4), r.nextInt (Processor::numSlots)))
                      loads.fetch_add (1);
                  std::this_thread::sleep_for (std::chrono::milliseconds (20));
              }
          })
    {
    }
    ~BackgroundLoader() { finish(); }

    // Stops the thread; the number of loads that succeeded.
    int finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
        return loads.load();
    }

private:
    std::vector<juce::MemoryBlock> tables;
    std::atomic<bool> stop { false };
    std::atomic<int> loads { 0 };
    std::thread thread;
};

struct AudioThreadReport
{
    std::size_t blocks = 0, badSamples = 0, allocatingBlocks = 0;
};

// Renders blocks of random MIDI on a thread of its own, as a device would, while the calling
// thread runs `messageThread`; goes on until that returns and at least `minimumBlocks` ran.
template <typename Processor>
AudioThreadReport renderWhile (Processor& processor, int blockSize, float bound, std::size_t minimumBlocks,
                               const std::function<void()>& messageThread)
{
    AudioThreadReport report;
    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        juce::Random random (31);
        while (! done.load() || report.blocks < minimumBlocks)
        {
            midi.clear();
            addRandomMidi (random, midi);
            {
                AllocationGuard guard;
                processor.processBlock (buffer, midi);
                if (guard.allocations() != 0)
                    ++report.allocatingBlocks;
            }
            report.badSamples += badSamples (buffer, bound);
            ++report.blocks;
        }
    });
    messageThread();
    done = true;
    audio.join();
    return report;
}
struct SoakReport
{
    std::size_t blocks = 0, badSamples = 0, allocatingBlocks = 0, restores = 0, soundingBlocks = 0;
};

// Restores a state blob as the host path does and says whether the processor took it:
// Quandrel's restoreHostState, or Morvex's archive reader (what setStateInformation calls).
template <typename Processor, typename = void>
struct HasRestoreHostState : std::false_type {};
template <typename Processor>
struct HasRestoreHostState<Processor, std::void_t<decltype (std::declval<Processor&>().restoreHostState (nullptr, std::size_t {}))>>
    : std::true_type {};

template <typename Processor>
bool restoreStateTaken (Processor& p, const juce::MemoryBlock& state)
{
    if constexpr (HasRestoreHostState<Processor>::value)
        return p.restoreHostState (state.getData(), state.getSize());
    else
    {
        juce::MemoryInputStream in (state, false);
        return p.readStateArchive (in, true);
    }
}

// Blocks of random MIDI for `seconds` at `rate`, each checked against +-bound and for
// allocations, with, between blocks as the message thread would: three parameter changes,
// `betweenBlocks` (e.g. a Sound switch), now and then a state snapshot and less often a
// restore of the last one.
template <typename Processor>
SoakReport soak (Processor& p, juce::Random& random, double rate, int blockSize, double seconds, float bound,
                 const std::function<void()>& betweenBlocks)
{
    SoakReport report;
    auto& params = p.getParameters();
    juce::MemoryBlock savedState;
    p.getStateInformation (savedState);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int blocks = (int) (seconds * rate / blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        addRandomMidi (random, midi);

        for (int k = 0; k < 3; ++k)
            params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
        betweenBlocks();
        if (random.nextInt (400) == 0)
            p.getStateInformation (savedState);
        if (random.nextInt (600) == 0)
            report.restores += restoreStateTaken (p, savedState) ? 1 : 0;

        {
            AllocationGuard guard;
            p.processBlock (buffer, midi);
            if (guard.allocations() != 0)
                ++report.allocatingBlocks;
        }
        report.badSamples += badSamples (buffer, bound);
        report.soundingBlocks += buffer.getMagnitude (0, blockSize) > 1.0e-4f ? 1 : 0;
        ++report.blocks;
    }
    return report;
}

struct MessageThreadReport
{
    int saves = 0, restores = 0, presetsSaved = 0, presetsLoaded = 0, loads = 0;
};

// `rounds` rounds of what a message thread does beside a rendering audio thread: eight
// parameter changes, `eachRound` (e.g. a Sound switch), a state save, every third round a
// restore of it, every fourth a preset saved to `preset` and loaded back, and a wavetable load
// into a random slot.
template <typename Processor>
MessageThreadReport messageThreadRounds (Processor& p, juce::Random& random, const std::vector<juce::MemoryBlock>& tables,
                                         const juce::File& preset, int rounds, const std::function<void()>& eachRound)
{
    MessageThreadReport report;
    auto& params = p.getParameters();
    juce::MemoryBlock state;
    for (int round = 0; round < rounds; ++round)
    {
        for (int k = 0; k < 8; ++k)
            params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
        eachRound();
        p.getStateInformation (state);
        report.saves += state.isEmpty() ? 0 : 1;
        if (round % 3 == 0)
            report.restores += restoreStateTaken (p, state) ? 1 : 0;
        if (round % 4 == 1)
        {
            report.presetsSaved += p.savePresetFile (preset) ? 1 : 0;
            report.presetsLoaded += p.loadPresetFile (preset) ? 1 : 0;
        }
        const auto& table = tables[(size_t) random.nextInt ((int) tables.size())];
        report.loads += p.loadSlotFromMemory (table, "loaded.wav", 128 << random.nextInt (4), random.nextInt (Processor::numSlots)) ? 1 : 0;
    }
    return report;
}

// Loads a 4 MiB wavetable into slot 0 and saves the state on another thread: a save spends
// long compressing those bytes and must do it outside the slot's lock, holding only a
// reference to the slot's own block, so that blocks (which take every slot lock) render while
// it reads them.
template <typename Processor>
void expectASaveReadsSlotBytesWhileBlocksRun (Processor& p, int blockSize)
{
    juce::Random random (99);
    std::vector<float> samples ((size_t) 2 * 1024 * 1024);
    for (auto& s : samples)
        s = random.nextFloat() * 2.0f - 1.0f;
    ASSERT_TRUE (p.loadSlotFromMemory (encodeAudio ({ samples }, AudioFileKind::wav, 16), "big.wav", 2048, 0));
    auto& slot = p.slots[0];

    // What a writer takes is the slot's own block, not a copy.
    {
        const auto record = takeSlotRecord (slot);
        EXPECT_TRUE (record.loaded);
        EXPECT_EQ (record.bytes.getData(), slot.fileData.getData());
        EXPECT_EQ (record.bytes.getSize(), slot.fileData.getSize());
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    midi.clear();

    // Blocks run while the save holds its reference to the bytes, i.e. while it reads them.
    std::atomic<bool> saved { false };
    juce::MemoryBlock state;
    std::thread saver ([&] { p.getStateInformation (state); saved = true; });
    int blocksWhileReading = 0;
    while (! saved.load())
    {
        if (slot.fileData.sharers() < 2)
        {
            std::this_thread::yield();
            continue;
        }
        p.processBlock (buffer, midi);
        if (slot.fileData.sharers() >= 2)
            ++blocksWhileReading;
    }
    saver.join();

    EXPECT_GT (blocksWhileReading, 0);
    EXPECT_EQ (slot.fileData.sharers(), 1);
    EXPECT_GT (state.getSize(), 1024u * 1024u);
}
} // namespace testing_support
