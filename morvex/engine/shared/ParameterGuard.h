#pragma once

// What keeps a parameter value the engine computes with finite and in its range. A host may
// set NaN (the framework's range clamp lets it through) or write the raw value directly, and
// a restored record may hold anything; the engine reads each value through a guard once per
// block, before any index or phase is computed from it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <limits>

struct ValueRange
{
    float low = std::numeric_limits<float>::lowest();
    float high = std::numeric_limits<float>::max();
};

// The value when it lies in the range; a finite value outside it, clamped; NaN or an
// infinity, the fallback (what the engine uses when the parameter does not exist).
inline float guardValue (float value, ValueRange range, float fallback) noexcept
{
    if (value >= range.low && value <= range.high)
        return value;
    if (! std::isfinite (value))
        return fallback;
    return value < range.low ? range.low : range.high;
}

// The plain range of a parameter of the layout; any finite value for one it lacks.
inline ValueRange parameterRange (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* p = state.getParameter (id))
    {
        const auto& r = p->getNormalisableRange();
        return { r.start, r.end };
    }
    return {};
}

// A parameter's raw value pointer together with its range.
struct GuardedValue
{
    std::atomic<float>* value = nullptr;
    ValueRange range;

    GuardedValue() = default;
    GuardedValue (juce::AudioProcessorValueTreeState& state, const juce::String& id)
        : value (state.getRawParameterValue (id)), range (parameterRange (state, id)) {}

    // The guarded value, or the fallback when the parameter does not exist.
    float read (float fallback) const noexcept
    {
        return value != nullptr ? guardValue (value->load (std::memory_order_relaxed), range, fallback) : fallback;
    }
};
