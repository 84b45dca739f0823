#pragma once

// What the benchmark programs share: the generated wavetable, its WAV encoding and the
// digest of the output samples.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace bench
{
// frames x cycle samples: frame f sums 1 to 16 harmonics at 1 / h, rising across the frames.
inline juce::AudioBuffer<float> makeWavetableSamples (int frames, int cycle)
{
    juce::AudioBuffer<float> samples (1, frames * cycle);
    for (int f = 0; f < frames; ++f)
    {
        const double harmonics = 1.0 + 15.0 * f / (frames - 1.0);
        for (int j = 0; j < cycle; ++j)
        {
            const double phase = (double) j / cycle;
            double v = 0.0;
            for (int h = 1; h <= (int) harmonics; ++h)
                v += std::sin (2.0 * juce::MathConstants<double>::pi * h * phase) / h;
            samples.setSample (0, f * cycle + j, (float) (0.5 * v));
        }
    }
    return samples;
}

// The samples as a 16-bit mono WAV file at 48 kHz, as a wavetable load reads it.
inline juce::MemoryBlock encodeWav (const juce::AudioBuffer<float>& samples)
{
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::MemoryOutputStream (block, false), 48000.0, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    writer.reset();
    return block;
}

// Every ranged parameter of the processor at a value drawn from `random`, in the host's
// order, but those for which kept (identifier) is true.
template <typename Kept>
void randomiseParameters (juce::AudioProcessor& processor, juce::Random& random, Kept kept)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged != nullptr && ! kept (ranged->getParameterID()))
            ranged->setValueNotifyingHost (random.nextFloat());
    }
}

// FNV-1a over the bit patterns of the output samples.
constexpr std::uint64_t digestStart = 14695981039346656037ull;

inline void addToDigest (std::uint64_t& digest, const float* samples, int n)
{
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        for (int b = 0; b < 4; ++b)
        {
            digest ^= (bits >> (8 * b)) & 0xFFu;
            digest *= 1099511628211ull;
        }
    }
}
} // namespace bench
