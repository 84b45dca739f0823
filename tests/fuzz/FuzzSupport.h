#pragma once

// What the fuzz targets share: their invariant checks, writing the seed corpus when asked
// (FuzzSupport.cpp), and small audio files for the seeds (a few cycles of a sine in any basic format).

#include "WavetableSlot.h"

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

// Whether the reader the loader would get for `file` claims a table of more than 65536 samples
// and more than four samples for each byte of the file. Decoding such a claim only pads
// the few samples present with zeros, up to 16M samples (a quarter of a second each under
// the sanitizer), while claims within the limit go through the same code: the targets skip
// these inputs (and keep them out of the corpus) instead of spending most of their time there.
inline bool claimsFarMoreThanItHolds (const juce::MemoryBlock& file)
{
    static const auto formats = []
    {
        auto m = std::make_unique<juce::AudioFormatManager>();
        m->registerBasicFormats();
        return m;
    }();
    juce::MemoryBlock readable;
    const auto reader = createWavetableReader (*formats, file, nullptr, readable);
    if (reader == nullptr)
        return false;
    const juce::int64 claimed = reader->lengthInSamples;
    return claimed > 65536 && claimed <= maxWavetableSamples && claimed > 4 * (juce::int64) file.getSize();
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
