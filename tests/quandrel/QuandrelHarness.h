#pragma once

// Drives a TranswaveAudioProcessor without a window: loads generated wavetables, sends MIDI,
// renders blocks under the allocation guard and measures the output.

#include "ProcessorHarness.h"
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

using testing_support::frequencyOf;

// Sets a parameter through the host path (normalised, snapped to its interval).
void setParameter (TranswaveAudioProcessor& processor, const char* id, float value);

struct QuandrelHarness : testing_support::ProcessorHarness<TranswaveAudioProcessor>
{
    using ProcessorHarness::ProcessorHarness;

    // Writes a raw parameter value directly, bypassing the range (hostile values).
    void setRaw (const char* id, float value) { processor.apvts.getRawParameterValue (id)->store (value); }

    // Largest |left - right| of the recording.
    float channelDifference() const;
    int activeVoices() const;
};
} // namespace quandrel_testing
