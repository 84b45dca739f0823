#pragma once

// Drives a TranswaveAudioProcessor without a window: loads generated wavetables, sends MIDI,
// renders blocks under the allocation guard and measures the output.

#include "AllocationGuard.h"
#include "TestWavetables.h"
#include "TranswaveAudioProcessor.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace quandrel_testing
{
// The block's saturation, 0.3 x / (1 + |0.3 x|).
inline float softClip (float x) { return 0.3f * x / (1.0f + std::abs (0.3f * x)); }

// The framework's reverb passes its dry signal at twice the dry level, which is 1 at wet 0.
constexpr float reverbDryGain = 2.0f;

// Output peak of a sustained sound whose voice sum peaks at `sum`, at the default gain 0.7.
inline float expectedPeak (float sum, float gain = 0.7f) { return reverbDryGain * gain * softClip (sum); }

// The voice sum that gives an output peak at gain 0.7 (the inverse of expectedPeak).
inline float voiceSumFor (float outputPeak)
{
    const float y = outputPeak / (reverbDryGain * 0.7f);
    return y / (0.3f * (1.0f - y));
}

// Rising zero crossings per second in samples [from, to), each placed by linear interpolation.
double frequencyOf (const std::vector<float>& samples, size_t from, size_t to, double sampleRate);

// Sets a parameter through the host path (normalised, snapped to its interval).
void setParameter (TranswaveAudioProcessor& processor, const char* id, float value);

struct QuandrelHarness
{
    explicit QuandrelHarness (double sampleRate = 48000.0, int blockSize = 512);

    // Loads a one-frame sine of `cycle` samples (or the given samples) into a slot.
    void loadSine (int slot = 0, int cycle = 2048);
    void loadSamples (int slot, const std::vector<float>& samples, int cycle);

    void set (const char* id, float value) { setParameter (processor, id, value); }
    // Writes a raw parameter value directly, bypassing the range (hostile values).
    void setRaw (const char* id, float value) { processor.apvts.getRawParameterValue (id)->store (value); }

    void noteOn (int note, int velocity = 127) { pending.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0); }
    void noteOff (int note) { pending.addEvent (juce::MidiMessage::noteOff (1, note), 0); }
    void controller (int number, int value) { pending.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0); }
    void pitchWheel (int value) { pending.addEvent (juce::MidiMessage::pitchWheel (1, value), 0); }

    // Renders one block (pending MIDI first) and fails the test if it allocated.
    void renderBlock();
    // Renders about `seconds` of audio; keeps the left and right samples when `keep` is set.
    void render (double seconds, bool keep = true);
    void clearRecording() { left.clear(); right.clear(); }

    float peak() const;
    // Largest |left - right| of the recording.
    float channelDifference() const;
    // Rising zero crossings per second of the recorded left channel.
    double frequency() const;
    int activeVoices() const;

    double sampleRate;
    int blockSize;
    TranswaveAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer pending;
    std::vector<float> left, right;
    std::size_t allocatingBlocks = 0;
};
} // namespace quandrel_testing
