/*
 * Estimates a signal's frequency from its rising zero crossings. The count starts at -1 because
 * the first crossing completes no cycle: crossings at 100, 580 and 1060 give 2 cycles in 960
 * samples, 100 Hz at 48000.
 */
#include "ProcessorHarness.h"

namespace testing_support
{
double frequencyOf (const std::vector<float>& samples, std::size_t from, std::size_t to, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int cycles = -1;
    for (std::size_t i = std::max<std::size_t> (from, 1); i < to && i < samples.size(); ++i)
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
} // namespace testing_support
