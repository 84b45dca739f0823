/*
 * Turns plain parameter values into host-style changes, and measures the recording's widest
 * left/right gap and the number of active voices.
 */
#include "QuandrelHarness.h"

#include <cmath>

namespace quandrel_testing
{
void setParameter (TranswaveAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    // An unknown identifier fails here but ends only this helper; the calling test carries on.
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

float QuandrelHarness::channelDifference() const
{
    float d = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        d = std::max (d, std::abs (left[i] - right[i]));
    return d;
}

int QuandrelHarness::activeVoices() const
{
    int count = 0;
    for (const auto& v : processor.voices)
        count += v.active ? 1 : 0;
    return count;
}
} // namespace quandrel_testing
