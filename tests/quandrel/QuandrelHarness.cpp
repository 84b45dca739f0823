#include "QuandrelHarness.h"

#include <cmath>

namespace quandrel_testing
{
void setParameter (TranswaveAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

QuandrelHarness::QuandrelHarness (double rate, int block) : sampleRate (rate), blockSize (block), buffer (2, block)
{
    left.reserve ((size_t) (rate * 4));
    right.reserve ((size_t) (rate * 4));
    processor.prepareToPlay (rate, block);
}

void QuandrelHarness::loadSamples (int slot, const std::vector<float>& samples, int cycle)
{
    const auto bytes = testing_support::encodeAudio ({ samples }, testing_support::AudioFileKind::wav, 24);
    ASSERT_TRUE (processor.loadSlotFromMemory (bytes, "test.wav", cycle, slot));
}

void QuandrelHarness::loadSine (int slot, int cycle) { loadSamples (slot, testing_support::sineCycle (cycle), cycle); }

void QuandrelHarness::renderBlock()
{
    buffer.setSize (2, blockSize, false, false, true);
    {
        testing_support::AllocationGuard guard;
        processor.processBlock (buffer, pending);
        if (guard.allocations() != 0)
            ++allocatingBlocks;
    }
    EXPECT_EQ (allocatingBlocks, 0u) << "processBlock allocated";
    pending.clear();
}

void QuandrelHarness::render (double seconds, bool keep)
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

float QuandrelHarness::peak() const
{
    float p = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        p = std::max ({ p, std::abs (left[i]), std::abs (right[i]) });
    return p;
}

float QuandrelHarness::channelDifference() const
{
    float d = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        d = std::max (d, std::abs (left[i] - right[i]));
    return d;
}

double frequencyOf (const std::vector<float>& samples, size_t from, size_t to, double sampleRate)
{
    // Whole cycles between the first and the last rising zero crossing.
    double first = -1.0, last = -1.0;
    int cycles = -1;
    for (size_t i = std::max<size_t> (from, 1); i < to && i < samples.size(); ++i)
    {
        if (samples[i - 1] <= 0.0f && samples[i] > 0.0f)
        {
            const double at = (double) (i - 1) + (double) (-samples[i - 1] / (samples[i] - samples[i - 1]));
            if (first < 0.0)
                first = at;
            last = at;
            ++cycles;
        }
    }
    return cycles < 1 ? 0.0 : cycles / ((last - first) / sampleRate);
}

double QuandrelHarness::frequency() const { return frequencyOf (left, 0, left.size(), sampleRate); }

int QuandrelHarness::activeVoices() const
{
    int count = 0;
    for (const auto& v : processor.voices)
        count += v.active ? 1 : 0;
    return count;
}
} // namespace quandrel_testing
