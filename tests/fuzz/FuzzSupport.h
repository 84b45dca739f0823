#pragma once

// What the fuzz targets share: their invariant checks, writing the seed corpus when asked
// (FuzzSupport.cpp), and small audio files for the seeds (a few cycles of a sine in any basic format).

#include "WavetableSlot.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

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

// Puts a processor's parameters back to values taken with getValue, setting only those that
// differ (each set notifies the processor's listeners).
inline void restoreParameters (juce::AudioProcessor& processor, const std::vector<float>& values)
{
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size() && i < (int) values.size(); ++i)
        if (parameters[i]->getValue() != values[(size_t) i])
            parameters[i]->setValueNotifyingHost (values[(size_t) i]);
}

// Copies everything a load sets from one slot to another (both locks held).
inline void copySlot (WavetableSlot& from, WavetableSlot& to)
{
    const juce::ScopedLock a (from.lock), b (to.lock);
    to.frames = from.frames;
    to.frameCount = from.frameCount;
    to.cycleSize = from.cycleSize;
    to.loaded = from.loaded;
    to.displayName = from.displayName;
    to.fullPath = from.fullPath;
    to.fileName = from.fileName;
    to.fileData = from.fileData;
}

// A 64-bit FNV-1a digest of values, bytes and texts, for telling states apart.
struct Digest
{
    std::uint64_t h = 14695981039346656037ull;
    void raw (const void* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            h = (h ^ static_cast<const std::uint8_t*> (data)[i]) * 1099511628211ull;
    }
    template <typename T>
    void value (const T& v) { raw (&v, sizeof (v)); }
    // A run of bytes and its length, so that neighbouring runs cannot trade bytes.
    void bytes (const void* data, std::size_t size)
    {
        raw (data, size);
        value (size);
    }
    void text (const juce::String& t) { bytes (t.toRawUTF8(), t.getNumBytesAsUTF8()); }
    void texts (const juce::StringArray& t)
    {
        for (const auto& s : t)
            text (s);
    }
    void pairs (const std::vector<std::pair<float, float>>& points) { bytes (points.data(), points.size() * sizeof (points[0])); }
    // What a state snapshot keeps of a slot.
    template <typename SlotCopy>
    void slot (const SlotCopy& s)
    {
        value (s.loaded);
        text (s.fileName);
        value (s.cycleSize);
        value (s.frameCount);
        bytes (s.fileData.getData(), s.fileData.getSize());
    }
};

// The digests of the states a state target has already written and read again. Many accepted
// inputs leave a state an earlier one reached (the baseline most of all); the check is done
// once for each.
class CheckedStates
{
public:
    bool contains (std::uint64_t digest) const { return digests.count (digest) > 0; }
    void add (std::uint64_t digest)
    {
        if (digests.size() >= 65536)
            digests.clear();
        digests.insert (digest);
    }

private:
    std::unordered_set<std::uint64_t> digests;
};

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
// Writes seed inputs into a folder as "seed0", "seed1" ...: a first byte that picks what the
// input is, then its bytes.
class SeedWriter
{
public:
    explicit SeedWriter (const juce::File& destination) : folder (destination) {}
    void save (std::uint8_t first, const juce::MemoryBlock& bytes)
    {
        juce::MemoryBlock input (&first, 1);
        input.append (bytes.getData(), bytes.getSize());
        folder.getChildFile ("seed" + juce::String (written++)).replaceWithData (input.getData(), input.getSize());
    }
    int count() const { return written; }

private:
    juce::File folder;
    int written = 0;
};

// A few short files of every basic format (WAV of 16 and 24 bits, AIFF, FLAC, Ogg Vorbis), as
// wavetable seeds.
inline std::vector<juce::MemoryBlock> smallFileOfEachFormat()
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    return { encodeFile (wav, 64, 1, 16), encodeFile (wav, 48, 2, 24), encodeFile (aiff, 64, 1, 16),
             encodeFile (flac, 96, 1, 16), encodeFile (ogg, 256, 1, 16) };
}
} // namespace fuzz_support
