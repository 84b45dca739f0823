#pragma once

// Drives an instrument's processor without a window: loads generated wavetables, sends MIDI,
// renders blocks under the allocation guard and measures the output. Both instruments'
// processors offer loadSlotFromMemory, apvts and processBlock, which is all this needs.

#include "AllocationGuard.h"
#include "TestWavetables.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace testing_support
{
// Rising zero crossings per second in samples [from, to), each placed by linear interpolation,
// counted as whole cycles between the first and the last crossing.
double frequencyOf (const std::vector<float>& samples, std::size_t from, std::size_t to, double sampleRate);

template <typename Processor>
struct ProcessorHarness
{
    explicit ProcessorHarness (double rate = 48000.0, int block = 512) : sampleRate (rate), blockSize (block), buffer (2, block)
    {
        left.reserve ((size_t) (rate * 4));
        right.reserve ((size_t) (rate * 4));
        processor.prepareToPlay (rate, block);
    }

    // Loads the given samples (or a one-frame sine of `cycle` samples) into a slot.
    void loadSamples (int slot, const std::vector<float>& samples, int cycle)
    {
        const auto bytes = encodeAudio ({ samples }, AudioFileKind::wav, 24);
        ASSERT_TRUE (processor.loadSlotFromMemory (bytes, "test.wav", cycle, slot));
    }

    void loadSine (int slot = 0, int cycle = 2048) { loadSamples (slot, sineCycle (cycle), cycle); }

    // Sets a parameter through the host path (normalised, snapped to its interval).
    void set (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void noteOn (int note, int velocity = 127) { pending.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0); }
    void noteOff (int note) { pending.addEvent (juce::MidiMessage::noteOff (1, note), 0); }
    void controller (int number, int value) { pending.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0); }
    void pitchWheel (int value) { pending.addEvent (juce::MidiMessage::pitchWheel (1, value), 0); }

    // Renders one block (pending MIDI first) of blockSize samples, or of `samples` when given
    // (0 is a host flushing events), and fails the test if it allocated.
    void renderBlock (int samples = -1)
    {
        buffer.setSize (2, samples < 0 ? blockSize : samples, false, false, true);
        {
            AllocationGuard guard;
            processor.processBlock (buffer, pending);
            if (guard.allocations() != 0)
                ++allocatingBlocks;
        }
        EXPECT_EQ (allocatingBlocks, 0u) << "processBlock allocated";
        pending.clear();
    }

    // Renders about `seconds` of audio; keeps the left and right samples when `keep` is set.
    void render (double seconds, bool keep = true)
    {
        const int blocks = (int) std::ceil (seconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            renderBlock();
            if (keep)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    left.push_back (buffer.getSample (0, i));
                    right.push_back (buffer.getSample (1, i));
                }
            }
        }
    }

    void clearRecording() { left.clear(); right.clear(); }

    float peak() const
    {
        float p = 0.0f;
        for (size_t i = 0; i < left.size(); ++i)
            p = std::max ({ p, std::abs (left[i]), std::abs (right[i]) });
        return p;
    }

    // Rising zero crossings per second of the recorded left channel.
    double frequency() const { return frequencyOf (left, 0, left.size(), sampleRate); }

    double sampleRate;
    int blockSize;
    Processor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer pending;
    std::vector<float> left, right;
    std::size_t allocatingBlocks = 0;
};
} // namespace testing_support
