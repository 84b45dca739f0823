// libFuzzer target for wavetable decoding: every input is an audio file handed to
// loadWavetableMemory over a slot that already holds a table. Much faster per input than the
// state-archive target, so mutations reach deep into the framework's readers. Besides
// crashes it checks the loader's promises: a refused file leaves the slot as it was; an
// accepted one fills it with whole frames of the clamped cycle size, every sample finite,
// within -1 .. 1 and on the 16-bit grid, and the slot keeps the file's bytes.
//
// The first byte of an input picks the requested cycle size; the rest is the file. One slot
// serves the whole run and is put back to the baseline table after an accepted file. Files
// whose header claims far more samples than they hold are skipped (see
// claimsFarMoreThanItHolds).
//
// With MORVEX_FUZZ_WRITE_SEEDS=<folder> in the environment the binary writes small files of
// every basic format into that folder and exits, so the corpus starts from real files.

#include "FuzzSupport.h"
#include "WavetableSlot.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
using fuzz_support::check;

constexpr std::array<int, 8> cycleSizes { 0, 16, 17, 32, 64, 100, 256, 2048 };

// The table every input is loaded over, and a copy of it to put back after an accepted
// input (decoding it again for every input would cost more than most inputs do).
struct Baseline
{
    Baseline()
    {
        juce::WavAudioFormat wav;
        const auto bytes = fuzz_support::encodeFile (wav, 128, 1, 16);
        check (loadWavetableMemory (slot, bytes, "base.wav", 64), "the baseline table did not load");
        frames = slot.frames;
        fileData = slot.fileData;
        fileName = slot.fileName;
        displayName = slot.displayName;
        cycleSize = slot.cycleSize;
    }

    bool unchanged() const
    {
        return slot.loaded && slot.frames == frames && slot.fileData == fileData && slot.fileName == fileName
               && slot.displayName == displayName && slot.cycleSize == cycleSize && slot.frameCount == (int) frames.size();
    }

    void restore()
    {
        slot.frames = frames;
        slot.frameCount = (int) frames.size();
        slot.cycleSize = cycleSize;
        slot.fileData = fileData;
        slot.fileName = fileName;
        slot.displayName = displayName;
        slot.fullPath = {};
        check (unchanged(), "the slot did not return to the baseline");
    }

    WavetableSlot slot;
    std::vector<std::vector<float>> frames;
    juce::MemoryBlock fileData;
    juce::String fileName, displayName;
    int cycleSize = 0;
};

// For v within -1 .. 1. Rounds by truncation (inlined, unlike std::round) since every sample
// of a large table passes here.
bool onSixteenBitGrid (float v)
{
    const double steps = (double) v * 32767.0;
    const double nearest = (double) (int) (steps + (steps >= 0.0 ? 0.5 : -0.5));
    return std::abs (steps - nearest) < 1.0e-3;
}

} // namespace

int fuzz_support::writeSeeds (const juce::File& folder)
{
    fuzz_support::SeedWriter seeds (folder);
    auto save = [&seeds] (std::uint8_t cycleIndex, const juce::MemoryBlock& file)
    {
        if (! file.isEmpty())
            seeds.save (cycleIndex, file);
    };

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    for (int bits : { 8, 16, 24, 32 })
    {
        save (1, fuzz_support::encodeFile (wav, 64, 1, bits));
        save (3, fuzz_support::encodeFile (wav, 96, 2, bits, 1));
        save (1, fuzz_support::encodeFile (aiff, 64, 1, bits));
        save (2, fuzz_support::encodeFile (aiff, 70, 2, bits, 2));
    }
    // WAV files with a trailing XML chunk of text that is not UTF-8, which the framework's
    // parser would read past the end of.
    for (const char* id : { "iXML", "axml" })
    {
        auto file = fuzz_support::encodeFile (wav, 64, 1, 16);
        const char text[] = "\xca\xca<0\xca";
        const auto length = (juce::uint32) (sizeof (text) - 1);
        file.append (id, 4);
        const juce::uint32 littleEndianLength = juce::ByteOrder::swapIfBigEndian (length);
        file.append (&littleEndianLength, 4);
        file.append (text, length);
        const juce::uint32 riffSize = juce::ByteOrder::swapIfBigEndian ((juce::uint32) file.getSize() - 8);
        file.copyFrom (&riffSize, 4, 4);
        save (1, file);
    }
    save (1, fuzz_support::encodeFile (flac, 96, 1, 16));
    save (4, fuzz_support::encodeFile (flac, 300, 2, 24, 3));
    save (6, fuzz_support::encodeFile (ogg, 512, 1, 16));
    return seeds.count();
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int requestedCycle = cycleSizes[data[0] % cycleSizes.size()];
    const juce::MemoryBlock file (data + 1, size - 1);
    if (fuzz_support::claimsFarMoreThanItHolds (file))
        return -1;

    static Baseline baseline;
    auto& slot = baseline.slot;

    if (! loadWavetableMemory (slot, file, "fuzz.wav", requestedCycle))
    {
        check (baseline.unchanged(), "a refused file changed the slot");
        return 0;
    }

    check (slot.loaded, "an accepted file left the slot unloaded");
    check (slot.fileData == file, "the slot does not keep the file's bytes");
    check (slot.fileName == "fuzz.wav", "the slot does not carry the file's name");
    const int wantedCycle = requestedCycle < 16 ? 16 : requestedCycle;
    check (slot.cycleSize >= 16 && slot.cycleSize <= wantedCycle, "cycle size outside 16 .. the request");
    check (slot.frameCount >= 1 && slot.frameCount == (int) slot.frames.size(), "frame count does not match the frames");
    check ((juce::int64) slot.frameCount * slot.cycleSize <= maxWavetableSamples, "more samples than the limit");
    for (const auto& frame : slot.frames)
    {
        check ((int) frame.size() == slot.cycleSize, "a frame is not one cycle long");
        for (float v : frame)
            check (std::isfinite (v) && v >= -1.0f && v <= 1.0f && onSixteenBitGrid (v),
                   "a sample is not finite, within -1 .. 1 and on the 16-bit grid");
    }
    baseline.restore();
    return 0;
}
