#pragma once

// Every parameter of a processor at hostile values while notes sound: NaN, the infinities and
// +-1e30, each set through the host path (normalised, which lets NaN through) and written raw.

#include "ProcessorHarness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

namespace testing_support
{
inline const float hostileParameterValues[] = { std::numeric_limits<float>::quiet_NaN(),
                                                std::numeric_limits<float>::infinity(),
                                                -std::numeric_limits<float>::infinity(),
                                                1.0e30f, -1.0e30f };

// For each parameter in turn, a fresh processor (`prepare` loads its wavetables) holds a chord
// while the parameter takes each hostile value by both paths; a new note starts under the
// value and every sample of the blocks after it must be finite and within +-bound.
template <typename Processor>
void expectEveryParameterRendersFiniteAtHostileValues (const std::function<void (ProcessorHarness<Processor>&)>& prepare,
                                                        float bound)
{
    const int count = Processor().getParameters().size();
    ASSERT_GT (count, 0);
    for (int index = 0; index < count; ++index)
    {
        ProcessorHarness<Processor> h (48000.0, 256);
        prepare (h);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (h.processor.getParameters()[index]);
        ASSERT_NE (parameter, nullptr) << "parameter " << index;
        const auto id = parameter->getParameterID();
        auto* raw = h.processor.apvts.getRawParameterValue (id);
        ASSERT_NE (raw, nullptr) << id;

        h.noteOn (48);
        h.noteOn (55, 90);
        h.render (0.02, false);
        int note = 60;
        for (const bool hostPath : { true, false })
            for (const float value : hostileParameterValues)
            {
                SCOPED_TRACE (id + (hostPath ? " through the host at " : " raw at ") + juce::String (value));
                if (hostPath)
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
                else
                    raw->store (value);
                h.noteOn (note);
                h.clearRecording();
                h.render (0.03);
                std::size_t bad = 0;
                for (std::size_t i = 0; i < h.left.size(); ++i)
                    for (const float s : { h.left[i], h.right[i] })
                        if (! std::isfinite (s) || std::abs (s) > bound)
                            ++bad;
                EXPECT_EQ (bad, 0u);
                h.noteOff (note);
                note = 60 + (note - 59) % 24;
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
                h.render (0.01, false);
            }
        if (testing::Test::HasFailure())
            return; // one parameter's report is enough to read
    }
}
} // namespace testing_support
