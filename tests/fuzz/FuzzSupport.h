#pragma once

// What the fuzz targets share: their invariant checks, writing the seed corpus when asked
// (FuzzSupport.cpp), and small audio files for the seeds (a few cycles of a sine in any basic format).

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz_support
{
// An invariant the code under test promises; a broken one aborts, so libFuzzer keeps the input.
inline void check (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Each target's seed corpus: writes a few valid inputs into `folder` and returns how many.
// With MORVEX_FUZZ_WRITE_SEEDS=<folder> in the environment, the shared LLVMFuzzerInitialize
// (FuzzSupport.cpp) calls it and exits.
int writeSeeds (const juce::File& folder);

inline juce::MemoryBlock encodeFile (juce::AudioFormat& format, int samples, int channels, int bits, int seed = 0)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (0.05 * (seed + 1) * (i + 7 * c)));

    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, 44100.0, (unsigned int) channels, bits, {}, 0));
        if (writer == nullptr)
        {
            delete stream;
            return {};
        }
        writer->writeFromAudioSampleBuffer (buffer, 0, samples);
    }
    return block;
}
} // namespace fuzz_support
