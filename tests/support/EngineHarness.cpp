#include "EngineHarness.h"

#include <cmath>

namespace testing_support
{
EngineHarness::EngineHarness (double rate, int block) : sampleRate (rate), blockSize (block), buffer (2, block)
{
    left.reserve ((size_t) (rate * 4));
    right.reserve ((size_t) (rate * 4));
    processor.prepareToPlay (rate, block);
}

void EngineHarness::loadSamples (int slot, const std::vector<float>& samples, int cycle)
{
    const auto bytes = encodeAudio ({ samples }, AudioFileKind::wav, 24);
    ASSERT_TRUE (processor.loadSlotFromMemory (bytes, "test.wav", cycle, slot));
}

void EngineHarness::loadSine (int slot, int cycle) { loadSamples (slot, sineCycle (cycle), cycle); }

void EngineHarness::renderBlock()
{
    buffer.setSize (2, blockSize, false, false, true);
    {
        AllocationGuard guard;
        processor.processBlock (buffer, pending);
        if (guard.allocations() != 0)
            ++allocatingBlocks;
    }
    EXPECT_EQ (allocatingBlocks, 0u) << "processBlock allocated";
    pending.clear();
}

void EngineHarness::render (double seconds, bool keep)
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

float EngineHarness::peak() const
{
    float p = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        p = std::max ({ p, std::abs (left[i]), std::abs (right[i]) });
    return p;
}

double EngineHarness::frequency() const
{
    // Whole cycles between the first and the last rising zero crossing, each placed by
    // linear interpolation.
    double first = -1.0, last = -1.0;
    int cycles = -1;
    for (size_t i = 1; i < left.size(); ++i)
    {
        if (left[i - 1] <= 0.0f && left[i] > 0.0f)
        {
            const double at = (double) (i - 1) + (double) (-left[i - 1] / (left[i] - left[i - 1]));
            if (first < 0.0)
                first = at;
            last = at;
            ++cycles;
        }
    }
    if (cycles < 1)
        return 0.0;
    return cycles / ((last - first) / sampleRate);
}
} // namespace testing_support
