#include <gtest/gtest.h>

#include "AllocationGuard.h"
#include "MorvexAudioProcessor.h"
#include "TestWavetables.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

using testing_support::AudioFileKind;
using testing_support::encodeAudio;

namespace
{
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

// Sample i is (i mod 2001 - 1000) / 32767: exact 16-bit steps, distinct within a frame.
float stepSample (int i) { return (float) (i % 2001 - 1000) / 32767.0f; }

std::vector<float> stepSamples (int length)
{
    std::vector<float> s ((size_t) length);
    for (int i = 0; i < length; ++i)
        s[(size_t) i] = stepSample (i);
    return s;
}

// 32-bit float WAV keeps sample values exact, so the decoder's own quantisation is visible.
juce::MemoryBlock floatWav (const std::vector<float>& samples) { return encodeAudio ({ samples }, AudioFileKind::wav, 32); }

// A PCM WAV format chunk.
void writeFormatChunk (juce::MemoryOutputStream& out, int channels, int rate, int bytesPerSecond, int blockAlign, int bits)
{
    out.write ("fmt ", 4);
    // The chunk body is 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes. Byte rate, block size and bits are
    // separate arguments, so a caller can make them contradict each other.
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort ((short) channels);
    out.writeInt (rate);
    out.writeInt (bytesPerSecond);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
}

// An AIFF common chunk at 44.1 kHz.
void writeCommonChunk (juce::MemoryOutputStream& out, int channels, int frames, int bits)
{
    out.write ("COMM", 4);
    // The body is 2 + 4 + 2 bytes plus the ten-byte sample rate, 18 in all. AIFF numbers are
    // big-endian, hence the different write calls from those for WAV.
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian (frames);
    out.writeShortBigEndian ((short) bits);
    const unsigned char rate44100[10] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate44100, sizeof (rate44100));
}

// A WAV header (PCM) whose data chunk claims the given number of sample frames; none of
// the data follows.
juce::MemoryBlock wavHeaderClaiming (juce::uint32 samples, int channels = 1, int bits = 16)
{
    juce::MemoryOutputStream out;
    const auto bytesPerFrame = (juce::uint32) (channels * bits / 8);
    // Unsigned arithmetic keeps large claims defined: 0x7fffffff mono 16-bit samples make
    // 0xfffffffe bytes, which still fits. The outer size below then wraps to 34, but the data
    // chunk carries the full claim.
    const juce::uint32 dataBytes = samples * bytesPerFrame;
    out.write ("RIFF", 4);
    out.writeInt ((int) (36u + dataBytes));
    out.write ("WAVE", 4);
    writeFormatChunk (out, channels, 44100, (int) (44100u * bytesPerFrame), (int) bytesPerFrame, bits);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    return out.getMemoryBlock();
}

// An AIFF header (44.1 kHz) whose sound chunk claims the given frames, channels and bits;
// no data follows. Without its sound-data chunk the length is the COMM chunk's claim alone.
juce::MemoryBlock aiffHeaderClaiming (int frames, int channels, int bits, bool withSoundData = true)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // Counts just the bytes that are written: the type, the common chunk with its header, and the
    // sound chunk's header with its two fields. The claimed sound data is left out, so the outer
    // size stays honest while the sound chunk's size does not.
    out.writeIntBigEndian (withSoundData ? 4 + 8 + 18 + 8 + 8 : 4 + 8 + 18);
    out.write ("AIFF", 4);
    writeCommonChunk (out, channels, frames, bits);
    if (! withSoundData)
        return out.getMemoryBlock();
    out.write ("SSND", 4);
    // The division is whole-number: mono 4-bit samples give 4 / 8 = 0 bytes per frame, and the
    // chunk then claims only its own 8 bytes.
    out.writeIntBigEndian (8 + frames * (channels * bits / 8));
    out.writeIntBigEndian (0); // offset
    out.writeIntBigEndian (0); // block size
    return out.getMemoryBlock();
}

// A 64-sample, 16-bit mono WAV or AIFF of silence whose sound data is followed by a chunk
// `id` that claims `claimed` bytes and holds `present` bytes: `head` (a list type, say),
// then zeros. The outer size covers all.
juce::MemoryBlock fileWithTrailingChunk (bool aiff, const char* id, juce::uint32 claimed, int present,
                                         const std::string& head = {})
{
    const int dataBytes = 64 * 2;
    juce::MemoryOutputStream out;
    // The two formats share a chunk layout but differ in byte order, big-endian for AIFF and
    // little-endian for WAV.
    const auto size = [&] (juce::uint32 v) { aiff ? out.writeIntBigEndian ((int) v) : out.writeInt ((int) v); };
    out.write (aiff ? "FORM" : "RIFF", 4);
    // The size uses `present`, not `claimed`, so only the trailing chunk's own header can be
    // false. A WAV with 36 bytes present gives 4 + 24 + 8 + 128 + 8 + 36 = 208.
    size ((juce::uint32) (aiff ? 4 + 8 + 18 + 8 + 8 + dataBytes + 8 + present : 4 + 8 + 16 + 8 + dataBytes + 8 + present));
    if (aiff)
    {
        out.write ("AIFF", 4);
        writeCommonChunk (out, 1, 64, 16);
        out.write ("SSND", 4);
        out.writeIntBigEndian (8 + dataBytes);
        out.writeIntBigEndian (0);
        out.writeIntBigEndian (0);
    }
    else
    {
        out.write ("WAVE", 4);
        writeFormatChunk (out, 1, 44100, 44100 * 2, 2, 16);
        out.write ("data", 4);
        out.writeInt (dataBytes);
    }
    out.writeRepeatedByte (0, (size_t) dataBytes);
    out.write (id, 4);
    size (claimed);
    out.write (head.data(), head.size());
    // A head longer than `present` would give a negative count, which turns into a huge one when
    // cast to size_t; the maximum stops it at 0.
    out.writeRepeatedByte (0, (size_t) std::max (0, present - (int) head.size()));
    return out.getMemoryBlock();
}

// A mono PCM WAV whose format chunk holds the given bits-per-sample field, sample rate and
// byte rate, with `dataBytes` zero bytes of sound data. As RF64, the data size is taken from
// the ds64 chunk instead: `rf64DataBytes`.
juce::MemoryBlock wavWithFormat (int bitsField, int rate, int bytesPerSecond, int dataBytes, juce::int64 rf64DataBytes = -1)
{
    // The default of -1 selects a plain RIFF file; zero or more selects RF64.
    const bool rf64 = rf64DataBytes >= 0;
    juce::MemoryOutputStream out;
    out.write (rf64 ? "RF64" : "RIFF", 4);
    // As an unsigned field, -1 is 0xffffffff, which RF64 uses to say that the real size stands in
    // the ds64 chunk.
    out.writeInt (rf64 ? -1 : 4 + 8 + 16 + 8 + dataBytes);
    out.write ("WAVE", 4);
    if (rf64)
    {
        out.write ("ds64", 4);
        out.writeInt (28);
        // The outer size counts the type, the ds64, format and data chunks with their headers, and
        // the bytes really written. With 64 data bytes this is 136, whatever size the next field
        // claims.
        out.writeInt64 (4 + 8 + 28 + 8 + 16 + 8 + dataBytes);
        out.writeInt64 (rf64DataBytes);
        out.writeInt64 (0);
        out.writeInt (0);
    }
    // The block size stays 2 whatever the bits field says, so a 65-bit file contradicts itself.
    writeFormatChunk (out, 1, rate, bytesPerSecond, 2, bitsField);
    out.write ("data", 4);
    out.writeInt (rf64 ? -1 : dataBytes);
    out.writeRepeatedByte (0, (size_t) dataBytes);
    return out.getMemoryBlock();
}

// A reader that only claims a length; it counts the reads it is asked for.
struct ClaimingReader : juce::AudioFormatReader
{
    // The counter is a reference to the test's own variable, because the reader is moved into the
    // loader and may be gone by the time the test looks. The variable has to outlive the reader.
    ClaimingReader (juce::int64 length, std::atomic<int>& readsMade, std::function<void()> onRead = {})
        : juce::AudioFormatReader (nullptr, "Claiming"), reads (readsMade), readHook (std::move (onRead))
    {
        sampleRate = 44100.0;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        numChannels = 1;
        lengthInSamples = length;
    }

    // The base class passes int pointers even for float data, so the samples are written through a
    // cast, as usesFloatingPointData announces. A null channel pointer means the caller does not
    // want that channel. The start position goes unnamed because the value is the same everywhere.
    bool readSamples (int* const* dest, int numDest, int offset, juce::int64, int numSamples) override
    {
        ++reads;
        if (readHook)
            readHook();
        for (int c = 0; c < numDest; ++c)
            if (dest[c] != nullptr)
                for (int i = 0; i < numSamples; ++i)
                    reinterpret_cast<float*> (dest[c])[offset + i] = 0.25f;
        return true;
    }

    std::atomic<int>& reads;
    std::function<void()> readHook;
};

struct SlotSnapshot
{
    explicit SlotSnapshot (const WavetableSlot& s)
        : frames (s.frames), frameCount (s.frameCount), cycleSize (s.cycleSize), loaded (s.loaded),
          displayName (s.displayName), fullPath (s.fullPath), fileName (s.fileName), fileData (s.fileData) {}

    void expectSame (const WavetableSlot& s) const
    {
        // The comparison is exact, with no tolerance, since an untouched slot must match bit for
        // bit. A NaN in the frames would never equal itself, so the reference slot has to hold
        // ordinary numbers.
        EXPECT_EQ (s.frames, frames);
        EXPECT_EQ (s.frameCount, frameCount);
        EXPECT_EQ (s.cycleSize, cycleSize);
        EXPECT_EQ (s.loaded, loaded);
        EXPECT_EQ (s.displayName, displayName);
        EXPECT_EQ (s.fullPath, fullPath);
        EXPECT_EQ (s.fileName, fileName);
        EXPECT_TRUE (s.fileData == fileData);
    }

    std::vector<std::vector<float>> frames;
    int frameCount, cycleSize;
    bool loaded;
    juce::String displayName, fullPath, fileName;
    WavetableFileBytes fileData;
};

// A slot loaded with one 64-sample frame named keep.wav.
void loadKeeper (WavetableSlot& slot)
{
    // A failing ASSERT here leaves only this helper. The calling test carries on, with the failure
    // recorded.
    ASSERT_TRUE (loadWavetableMemory (slot, floatWav (stepSamples (64)), "keep.wav", 64));
}
} // namespace

TEST (WavetableDecode, CutsTheFileIntoFramesOfTheClampedCycleSize)
{
    struct Case { int length, requested, frames, cycle; };
    const Case cases[] = {
        { 4096, 2048, 2, 2048 },  // whole frames
        { 4096, 3000, 1, 3000 },  // the last 1096 samples are dropped
        { 4096, 5000, 1, 4096 },  // clamped to the file length
        { 4096, 0, 256, 16 },     // requests below 16 give 16
        { 4096, 10, 256, 16 },
        { 4096, -7, 256, 16 },
        { 20, 64, 1, 20 },        // a file shorter than the request is one frame
        { 40, 16, 2, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.length) + " samples, cycle " + juce::String (c.requested));
        WavetableSlot slot;
        ASSERT_TRUE (loadWavetableMemory (slot, floatWav (stepSamples (c.length)), "t.wav", c.requested));
        EXPECT_TRUE (slot.loaded);
        EXPECT_EQ (slot.frameCount, c.frames);
        EXPECT_EQ (slot.cycleSize, c.cycle);
        ASSERT_EQ ((int) slot.frames.size(), c.frames);

        // Frame i holds samples i * cycle .. (i + 1) * cycle - 1 of the file.
        for (int i = 0; i < c.frames; ++i)
        {
            ASSERT_EQ ((int) slot.frames[(size_t) i].size(), c.cycle);
            // First and last sample pin down where a frame was cut. With 40 samples and cycle 16,
            // frame 1 must run from sample 16 to 31, and samples 32 to 39 are dropped.
            EXPECT_FLOAT_EQ (slot.frames[(size_t) i].front(), stepSample (i * c.cycle));
            EXPECT_FLOAT_EQ (slot.frames[(size_t) i].back(), stepSample ((i + 1) * c.cycle - 1));
        }
    }
}

TEST (WavetableDecode, QuantisesToSixteenBitSteps)
{
    struct Case { float in, out; };
    // The input is limited to -1..1, scaled by 32767, rounded and scaled back. 0.00001 becomes
    // 0.33 steps and rounds to 0; 100.6 steps round to 101. Infinities end at the limits and NaN
    // gives 0.
    const Case cases[] = {
        { 1.5f, 1.0f },
        { -1.5f, -1.0f },
        { 0.00001f, 0.0f },
        { -0.00001f, 0.0f },
        { 0.5f, 16384.0f / 32767.0f },   // 16383.5 rounds away from zero
        { -0.5f, -16384.0f / 32767.0f },
        { 100.4f / 32767.0f, 100.0f / 32767.0f },
        { 100.6f / 32767.0f, 101.0f / 32767.0f },
        { -100.6f / 32767.0f, -101.0f / 32767.0f },
        { 1.0f, 1.0f },
        { infValue, 1.0f },
        { -infValue, -1.0f },
        { nanValue, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (quantizeTo16Bit (c.in), c.out) << "input " << c.in;

    // The loader stores quantised frames.
    std::vector<float> samples (16, 0.0f);
    // The cases fill the start of a 16-sample file, the shortest that gives a frame, and the rest
    // stays zero. A table of more than 16 cases would need a longer vector.
    for (size_t i = 0; i < std::size (cases); ++i)
        samples[i] = cases[i].in;

    WavetableSlot slot;
    ASSERT_TRUE (loadWavetableMemory (slot, floatWav (samples), "q.wav", 16));
    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_FLOAT_EQ (slot.frames[0][i], cases[i].out) << "sample " << i;
}

TEST (WavetableDecode, StereoFileLoadsItsFirstChannel)
{
    // The channels differ in sign and size, so a wrong choice shows: the right one would give
    // -0.75 and an average of both -0.25.
    const std::vector<float> left (64, 0.25f), right (64, -0.75f);
    WavetableSlot slot;
    ASSERT_TRUE (loadWavetableMemory (slot, encodeAudio ({ left, right }, AudioFileKind::wav, 32), "st.wav", 32));
    ASSERT_EQ (slot.frameCount, 2);
    for (const auto& frame : slot.frames)
        for (float v : frame)
            ASSERT_FLOAT_EQ (v, quantizeTo16Bit (0.25f));
}

TEST (WavetableDecode, FailedLoadsLeaveTheSlotAsItWas)
{
    const char garbage[] = "this is not an audio file at all, just some text bytes......";
    struct Case { const char* what; juce::MemoryBlock bytes; int cycle; };
    // All entries share one expectation: the load returns false and the slot keeps its content.
    // The first two have fewer than 16 samples, the smallest frame, and so fail even when the
    // requested cycle is 0 and gets raised to 16.
    const Case cases[] = {
        { "10 samples, 0 frames", floatWav (stepSamples (10)), 0 },
        { "15 samples, cycle 16", floatWav (stepSamples (15)), 16 },
        { "undecodable bytes", juce::MemoryBlock (garbage, sizeof (garbage)), 2048 },
        { "empty block", juce::MemoryBlock(), 2048 },
        { "header with no samples", wavHeaderClaiming (0), 2048 },
        { "header claiming one sample too many", wavHeaderClaiming ((juce::uint32) maxWavetableSamples + 1u), 2048 },
        { "header claiming 2^31 samples", wavHeaderClaiming (0x80000000u - 1u), 2048 },
        { "3000 channels", wavHeaderClaiming (64, 3000, 16), 16 },   // frames wider than the reader's buffer
        { "65 channels", wavHeaderClaiming (64, 65, 16), 16 },
        { "AIFF of 4-bit samples", aiffHeaderClaiming (64, 1, 4), 16 },     // zero bytes per frame
        { "AIFF of 4-bit samples, no sound data", aiffHeaderClaiming (64, 1, 4, false), 16 },
        { "AIFF of 0-bit samples, no sound data", aiffHeaderClaiming (64, 1, 0, false), 16 },
        { "AIFF claiming one sample too many", aiffHeaderClaiming ((int) maxWavetableSamples + 1, 1, 16), 16 },
        { "AIFF of 30000-bit samples", aiffHeaderClaiming (64, 2, 30000), 16 },
        { "AIFF claiming a negative length", aiffHeaderClaiming (-64, 1, 16), 16 },
        // Metadata chunks the framework's readers would allocate at their claimed size.
        { "WAV smpl chunk claiming 4 GiB", fileWithTrailingChunk (false, "smpl", 0xffffff00u, 36), 16 },
        { "WAV inst chunk claiming one byte too many", fileWithTrailingChunk (false, "inst", 8, 7), 16 },
        { "WAV cue chunk claiming 4 GiB", fileWithTrailingChunk (false, "cue ", 0xfffffff0u, 4), 16 },
        { "WAV bext chunk claiming 4 GiB", fileWithTrailingChunk (false, "bext", 0xfffffff0u, 0), 16 },
        { "AIFF INST chunk claiming 4 GiB", fileWithTrailingChunk (true, "INST", 0xffffff00u, 20), 16 },
        { "WAV cue-text LIST claiming 4 GiB", fileWithTrailingChunk (false, "LIST", 0xffffff00u, 4, "adtl"), 16 },
        // Over 64 bits the WAV reader takes the frame from the byte rate: 16-bit frames here,
        // and in the RF64 file frames of 2^29 + 2 bytes, which a read never gets through.
        { "WAV format chunk of 65 bits", wavWithFormat (65, 44100, 88200, 128), 16 },
        { "RF64 format chunk of 65 bits, 512 MiB frames", wavWithFormat (65, 1, 536870914, 64, 536870914LL * 64), 16 },
    };

    // The crafted headers are valid in themselves: with sane claims they load as silence.
    for (const auto& header : { wavHeaderClaiming (64), aiffHeaderClaiming (64, 2, 16) })
    {
        WavetableSlot probe;
        ASSERT_TRUE (loadWavetableMemory (probe, header, "probe", 16));
        // 64 samples per channel in frames of 16 give 4. The stereo AIFF gives 4 as well, since
        // its header counts sample frames and not single values.
        EXPECT_EQ (probe.frameCount, 4);
        // This is sample 63, the last one claimed. None of the data exists, so it has to read as
        // silence and not as leftover memory.
        EXPECT_EQ (probe.frames[3][15], 0.0f);
    }
    // Metadata chunks that fit, and chunks the readers do not allocate, do not stand in the way.
    for (const auto& file : { wavWithFormat (16, 44100, 88200, 128), wavWithFormat (16, 44100, 88200, 128, 128),
                              fileWithTrailingChunk (false, "smpl", 36, 36), fileWithTrailingChunk (false, "inst", 7, 7),
                              fileWithTrailingChunk (false, "junk", 0xffffff00u, 4),
                              fileWithTrailingChunk (false, "LIST", 0xffffff00u, 4, "INFO"),
                              fileWithTrailingChunk (false, "LIST", 12, 12, "adtl"),
                              fileWithTrailingChunk (true, "INST", 20, 20), fileWithTrailingChunk (true, "junk", 0xffffff00u, 4) })
    {
        WavetableSlot probe;
        ASSERT_TRUE (loadWavetableMemory (probe, file, "probe", 16));
        // In the RF64 file the ds64 chunk states 128 bytes, which at 2 bytes per sample are again
        // 64 samples. The form itself loads, so the RF64 case in the table fails for its contents.
        EXPECT_EQ (probe.frameCount, 4);
    }
    // The reader parses XML chunks from their raw bytes, reading past the end of text that is
    // not UTF-8 (here ending in half a character); the loader hides them from it, so the file
    // loads, and the slot keeps the bytes as they came.
    for (const char* id : { "iXML", "axml" })
    {
        SCOPED_TRACE (id);
        const auto file = fileWithTrailingChunk (false, id, 5, 5, "\xca\xca<0\xca");
        WavetableSlot probe;
        ASSERT_TRUE (loadWavetableMemory (probe, file, "probe", 16));
        EXPECT_EQ (probe.frameCount, 4);
        EXPECT_EQ (probe.fileData, file);
    }
    {
        // Without sound data the reader reads from the file's start; the load still goes through.
        WavetableSlot probe;
        EXPECT_TRUE (loadWavetableMemory (probe, aiffHeaderClaiming (64, 1, 16, false), "probe", 16));
        EXPECT_EQ (probe.frameCount, 4);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WavetableSlot slot;
        // The slot starts out loaded. With an empty one, a failing load that clears the slot would
        // go unnoticed.
        loadKeeper (slot);
        const SlotSnapshot before (slot);

        // The new name differs from keep.wav, so a load that stores names before it fails would be
        // caught as well.
        EXPECT_FALSE (loadWavetableMemory (slot, c.bytes, "new.wav", c.cycle));
        before.expectSame (slot);
    }
}

TEST (WavetableDecode, RejectsClaimedLengthsBeyondTheLimitBeforeReading)
{
    // The large values also guard against narrowing to int: one past the int maximum would
    // typically turn negative, and 2^40 would become 0. The comparison with the limit therefore
    // has to be made in 64 bits.
    const juce::int64 rejected[] = { 0, -5, maxWavetableSamples + 1, (juce::int64) std::numeric_limits<int>::max() + 1,
                                     (juce::int64) 1 << 40, std::numeric_limits<juce::int64>::max() };
    for (auto length : rejected)
    {
        SCOPED_TRACE (juce::String (length));
        WavetableSlot slot;
        loadKeeper (slot);
        const SlotSnapshot before (slot);
        std::atomic<int> reads { 0 };

        EXPECT_FALSE (decodeWavetableIntoSlot (slot, std::make_unique<ClaimingReader> (length, reads),
                                               juce::MemoryBlock (16, true), "huge.wav", {}, 2048));
        // No read at all may happen: the length is judged from what the reader claims, before time
        // is spent on its data.
        EXPECT_EQ (reads.load(), 0);
        before.expectSame (slot);
    }

    // The limit itself is accepted.
    WavetableSlot slot;
    std::atomic<int> reads { 0 };
    EXPECT_TRUE (decodeWavetableIntoSlot (slot, std::make_unique<ClaimingReader> (maxWavetableSamples, reads),
                                          {}, "limit.wav", {}, 65536));
    EXPECT_GT (reads.load(), 0);
    // Accepting exactly the limit shows that the comparison is not off by one. The check after
    // this one reads the last sample of the last frame, so the whole length was filled and not
    // just the start.
    EXPECT_EQ (slot.frameCount, (int) (maxWavetableSamples / 65536));
    EXPECT_FLOAT_EQ (slot.frames.back().back(), quantizeTo16Bit (0.25f));

    // JUCE returns a null reader when no format recognises a stream, so the decoder has to take
    // one and answer false.
    EXPECT_FALSE (decodeWavetableIntoSlot (slot, nullptr, {}, "none.wav", {}, 2048));
}

TEST (WavetableDecode, RefusesFilesLargerThanTheLimit)
{
    // A valid 1000-sample WAV padded with zeros to one byte past the limit.
    const auto header = wavHeaderClaiming (1000);
    juce::MemoryBlock padded ((size_t) maxWavetableFileBytes + 1, true);
    padded.copyFrom (header.getData(), 0, header.getSize());

    WavetableSlot slot;
    loadKeeper (slot);
    const SlotSnapshot before (slot);
    EXPECT_FALSE (loadWavetableMemory (slot, padded, "big.wav", 16));
    before.expectSame (slot);

    testing_support::TemporaryFolder temp;
    const auto file = temp.write ("big.wav", header);
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) maxWavetableFileBytes + 1);
    EXPECT_FALSE (loadWavetableFile (slot, file, 16));
    before.expectSame (slot);

    // At the limit both load.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) maxWavetableFileBytes);
    EXPECT_TRUE (loadWavetableFile (slot, file, 16));
    EXPECT_EQ (slot.frameCount, 1000 / 16);
    padded.setSize ((size_t) maxWavetableFileBytes);
    EXPECT_TRUE (loadWavetableMemory (slot, padded, "big.wav", 1000));
    EXPECT_EQ (slot.frameCount, 1);

    // A device that reports no length and never ends is read to the limit, then refused.
    const juce::File endless ("/dev/zero");
    if (endless.existsAsFile())
    {
        const SlotSnapshot loaded (slot);
        EXPECT_FALSE (loadWavetableFile (slot, endless, 16));
        loaded.expectSame (slot);
    }
}

TEST (WavetableDecode, ReadersSeeNoMetadata)
{
    // Markers, cue texts, an instrument and XML: the reader would turn each into metadata
    // strings (65535 markers into four each, in time that grows with the square of their
    // number). The files load, and the slot keeps the bytes as they came.
    struct Case { const char* what; juce::MemoryBlock bytes; };
    // Strings that hold zero bytes are given an explicit length, since a plain literal would end
    // at the first zero.
    const Case cases[] = {
        { "AIFF markers", fileWithTrailingChunk (true, "MARK", 2, 2, std::string ("\xff\xff", 2)) },
        { "AIFF instrument", fileWithTrailingChunk (true, "INST", 20, 20) },
        // Empty chunks whose fields the AIFF reader takes from the bytes after them.
        { "AIFF empty markers", fileWithTrailingChunk (true, "MARK", 0, 2, std::string ("\0\2", 2)) },
        { "AIFF empty category", fileWithTrailingChunk (true, "cate", 0, 8, std::string ("\0\0\0\0Rock", 8)) },
        { "WAV cue texts", fileWithTrailingChunk (false, "LIST", 24, 24, std::string ("adtllabl\x08\0\0\0\1\0\0\0abc", 20)) },
        { "WAV sampler", fileWithTrailingChunk (false, "smpl", 36, 36) },
        { "WAV iXML", fileWithTrailingChunk (false, "iXML", 50, 50, "<BWFXML><ASWG><project>x</project></ASWG></BWFXML>") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        juce::MemoryBlock readable;
        // The copy is separate, so a reader creation that hides chunks by editing the caller's
        // block in place would be noticed below.
        const juce::MemoryBlock original (c.bytes);
        auto reader = createWavetableReader (formats, c.bytes, nullptr, readable);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->metadataValues.size(), 0) << reader->metadataValues.getDescription();
        // Hiding a chunk must not disturb the sound data beside it, so the length still has to be
        // the 64 samples written.
        EXPECT_EQ (reader->lengthInSamples, 64);
        EXPECT_EQ (c.bytes, original);

        WavetableSlot slot;
        ASSERT_TRUE (loadWavetableMemory (slot, c.bytes, "probe", 16));
        EXPECT_EQ (slot.frameCount, 4);
        EXPECT_EQ (slot.fileData, original);
    }
}

TEST (WavetableDecode, LoadsEveryBasicFormatFromMemory)
{
    struct Case { AudioFileKind kind; const char* name; int bits; float tolerance; };
    // Each entry has its own tolerance because Ogg Vorbis is lossy: it gets 0.05, where the others
    // need only 0.001.
    const Case cases[] = {
        { AudioFileKind::wav, "sine.wav", 16, 1.0e-3f },
        { AudioFileKind::aiff, "sine.aif", 24, 1.0e-3f },
        { AudioFileKind::flac, "sine.flac", 16, 1.0e-3f },
        { AudioFileKind::ogg, "sine.ogg", 16, 0.05f },
    };
    // Both frames hold the same sine with a peak of 0.9, so the reads below expect 0.9 a quarter
    // into the last frame and -0.9 three quarters into the first.
    auto sine = testing_support::makeFrames (2, 512, [] (int, double phase)
                                             { return 0.9f * (float) std::sin (juce::MathConstants<double>::twoPi * phase); });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = encodeAudio ({ sine }, c.kind, c.bits);
        ASSERT_FALSE (bytes.isEmpty());

        MorvexAudioProcessor processor;
        ASSERT_TRUE (processor.loadSlotFromMemory (bytes, c.name, 512, 3));
        EXPECT_TRUE (processor.isSlotLoaded (3));
        EXPECT_EQ (processor.getSlotFrameCount (3), 2);
        EXPECT_EQ (processor.getSlotCycleSize (3), 512);
        EXPECT_EQ (processor.getSlotName (3), juce::String ("sine"));
        EXPECT_NEAR (processor.readSlotSample (3, 1.0f, 0.25), 0.9f, c.tolerance);
        EXPECT_NEAR (processor.readSlotSample (3, 0.0f, 0.75), -0.9f, c.tolerance);
        EXPECT_TRUE (processor.getSlot (3).fileData == bytes);
        // Bytes from memory have no place on disk, so no path may be stored for them.
        EXPECT_TRUE (processor.getSlot (3).fullPath.isEmpty());
        // The neighbouring slot must stay empty, which would catch an index that is off by one.
        EXPECT_FALSE (processor.isSlotLoaded (2));
    }
}

TEST (WavetableNames, FileNameIsTheLastPathComponentAndDisplayDropsTheExtension)
{
    struct Case { const char* given; const char* fileName; const char* display; };
    // Both kinds of slash separate folders on every platform. Only the last extension goes, so
    // my.pad.wav gives my.pad; a name that is nothing but an extension stays whole, and a dot in a
    // folder name does not count.
    const Case cases[] = {
        { "pad.wav", "pad.wav", "pad" },
        { "my.pad.wav", "my.pad.wav", "my.pad" },
        { ".wav", ".wav", ".wav" },
        { "pad", "pad", "pad" },
        { "a.wav", "a.wav", "a" },
        { "pad.", "pad.", "pad" },
        { "/home/someone/Wavetables/pad.wav", "pad.wav", "pad" },
        { "C:\\Users\\someone\\my.pad.wav", "my.pad.wav", "my.pad" },
        { "S0/sub\\dir/.wav", ".wav", ".wav" },
        { "folder.v2/pad", "pad", "pad" },
        { "folder.v2\\pad", "pad", "pad" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        EXPECT_EQ (wavetableFileName (c.given), juce::String (c.fileName));
        EXPECT_EQ (wavetableDisplayName (c.given), juce::String (c.display));

        // A load stores the same names, never the folder part.
        WavetableSlot slot;
        // The bytes are WAV data under every name, even one without an extension, so a memory load
        // goes by content. Loading from disk differs: there an unknown extension is refused.
        ASSERT_TRUE (loadWavetableMemory (slot, floatWav (stepSamples (32)), c.given, 16));
        EXPECT_EQ (slot.fileName, juce::String (c.fileName));
        EXPECT_EQ (slot.displayName, juce::String (c.display));
    }
}

TEST (WavetableNames, NamesAreKeptInTheShortestUtf8Form)
{
    // Names come as raw bytes (from an archive's entries or the file system); a longer form
    // than the shortest would make the framework's ZIP writer break the archive.
    struct Case { std::string given; const char* shortest; };
    const Case cases[] = {
        { "pad.wav", "pad.wav" },
        { "caf\xc3\xa9.wav", "caf\xc3\xa9.wav" },   // already shortest: kept as it is
        { "\xc1\x8f" "boe.wav", "Oboe.wav" },       // two bytes for "O"
        { "\xe0\x81\x81.wav", "A.wav" },            // three bytes for "A"
        { "dir/\xc1\x8f" "boe.wav", "Oboe.wav" },   // and the folder is cut after
        { "a\x80" "b.wav", "ab.wav" },               // a stray continuation byte reads as nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shortest);
        const auto given = juce::String::fromUTF8 (c.given.data(), (int) c.given.size());
        ASSERT_EQ (std::strlen (given.toRawUTF8()), c.given.size()); // the bytes as they came

        const auto name = wavetableFileName (given);
        EXPECT_EQ (name, juce::String::fromUTF8 (c.shortest));
        const auto* raw = name.toRawUTF8();
        EXPECT_EQ (juce::CharPointer_UTF8::getBytesRequiredFor (juce::CharPointer_UTF8 (raw)), std::strlen (raw));
        EXPECT_EQ (shortestUtf8 (name), name);

        WavetableSlot slot;
        ASSERT_TRUE (loadWavetableMemory (slot, floatWav (stepSamples (32)), given, 16));
        EXPECT_EQ (slot.fileName, name);
    }
}

namespace
{
// Two frames of eight samples: frame 0 holds 0.1 .. 0.8, frame 1 holds -0.1 .. -0.8.
struct TwoFrameSlot : WavetableSlot
{
    // Sets the fields a load would set and keeps them consistent: two arrays of eight for a
    // frameCount of 2 and a cycleSize of 8. Frame 1 mirrors frame 0 with the sign turned, so an
    // even blend of both is zero.
    TwoFrameSlot()
    {
        frames.assign (2, std::vector<float> (8));
        for (int j = 0; j < 8; ++j)
        {
            frames[0][(size_t) j] = 0.1f * (float) (j + 1);
            frames[1][(size_t) j] = -0.1f * (float) (j + 1);
        }
        frameCount = 2;
        cycleSize = 8;
        loaded = true;
    }
};
} // namespace

TEST (ReadFrameSample, EmptySlotReadsZero)
{
    WavetableSlot empty;
    EXPECT_EQ (readFrameSample (empty, 0.0f, 0.5, false, 0.0f), 0.0f);
    EXPECT_EQ (readFrameSample (empty, 3.0f, 0.5, true, 1.0f), 0.0f);

    // Inconsistent records read nothing outside their arrays either.
    TwoFrameSlot claimsMore;
    // The count says 5 but only two arrays exist. Position 4 has to end at the last real frame,
    // whose first sample is -0.1.
    claimsMore.frameCount = 5;
    EXPECT_FLOAT_EQ (readFrameSample (claimsMore, 4.0f, 0.0, false, 0.0f), -0.1f);
    TwoFrameSlot longCycle;
    // A cycle of 9 over arrays of 8 turns phase 0.99 into index 8, one past the end. The whole
    // read gives 0 then, even though interpolation could still have used sample 0.
    longCycle.cycleSize = 9;
    EXPECT_EQ (readFrameSample (longCycle, 0.0f, 0.99, true, 0.0f), 0.0f);
}

TEST (ReadFrameSample, CrossfadesFramesAndReadsWithinTheCycle)
{
    const TwoFrameSlot slot;
    struct Case { float position; double phase; bool interpolate; float expected; };
    // Position blends frames and phase picks the sample. At 0.25 and 0.25 the index is 2, so 0.75
    // * 0.3 - 0.25 * 0.3 = 0.15. At phase 7.5 / 8 interpolation takes the mean of the last and
    // first samples, (0.8 + 0.1) / 2 = 0.45.
    const Case cases[] = {
        { 0.0f, 0.0, false, 0.1f },
        { 0.0f, 1.0, false, 0.1f },            // phase 1 is the cycle start
        { 0.0f, 1.0, true, 0.1f },
        { 1.0f, 0.25, false, -0.3f },          // last frame
        { 0.5f, 0.25, false, 0.0f },           // halfway between the frames
        { 0.25f, 0.25, false, 0.15f },
        { 0.25f, 0.25, true, 0.15f },
        { 0.0f, 0.99, false, 0.8f },           // rounded down within the cycle
        { 0.0f, 2.5 / 8.0, false, 0.3f },
        { 0.0f, 2.5 / 8.0, true, 0.35f },      // interpolated between samples 2 and 3
        { 0.0f, 7.5 / 8.0, true, 0.45f },      // wraps from the last sample to the first
        { 0.5f, 7.5 / 8.0, true, 0.0f },
        { 1.0f, 7.5 / 8.0, true, -0.45f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (readFrameSample (slot, c.position, c.phase, c.interpolate, 0.0f), c.expected, 1.0e-6f)
            << "position " << c.position << " phase " << c.phase << " interpolate " << c.interpolate;
}

TEST (ReadFrameSample, SmoothingFadesTheCycleEnds)
{
    WavetableSlot slot;
    // With every sample at 1, the value read is the fade's gain itself.
    slot.frames.assign (1, std::vector<float> (100, 1.0f));
    slot.frameCount = 1;
    slot.cycleSize = 100;

    struct Case { double phase; float smooth; float expected; };
    // The gain is the distance to the nearer cycle end divided by the fade width, 0.15 * smooth,
    // and at most 1. Phase 0.95 with smooth 1 gives 0.05 / 0.15 = 1 / 3. At phase 0 a smooth of
    // 0.002 already gives silence, while 0.001 is still treated as off.
    const Case cases[] = {
        { 0.0, 1.0f, 0.0f },
        { 0.075, 1.0f, 0.5f },
        { 0.15, 1.0f, 1.0f },       // the fade covers 15 % of the cycle
        { 0.5, 1.0f, 1.0f },
        { 0.85, 1.0f, 1.0f },
        { 0.95, 1.0f, 1.0f / 3.0f },
        { 1.0, 1.0f, 0.0f },
        { 0.0375, 0.5f, 0.5f },     // smooth 0.5 fades over 7.5 %
        { 0.0, 0.001f, 1.0f },      // 0.001 and below fade nothing
        { 0.0, 0.0f, 1.0f },
        { 0.0, 0.002f, 0.0f },
        { 0.0, nanValue, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (readFrameSample (slot, 0.0f, c.phase, false, c.smooth), c.expected, 1.0e-5f)
            << "phase " << c.phase << " smooth " << c.smooth;
}

TEST (ReadFrameSample, HostilePositionsAndPhasesStayInsideTheFrames)
{
    const TwoFrameSlot slot;
    const double dnan = std::numeric_limits<double>::quiet_NaN();
    const double dinf = std::numeric_limits<double>::infinity();

    struct Case { float position; double phase; bool interpolate; float expected; };
    // Phase -0.25 wraps to 0.75, index 6, which holds 0.7. The value -1.0e-20 is the subtle one:
    // adding 1 to it rounds to exactly 1.0, and without a further check that would read index 8,
    // past the array. Doubles as large as 1.0e300 are whole numbers, so they land on the cycle
    // start.
    const Case cases[] = {
        { -1.0f, 0.0, false, 0.1f },         // below the first frame: frame 0
        { -1.0e30f, 0.0, true, 0.1f },
        { -infValue, 0.0, false, 0.1f },
        { nanValue, 0.0, false, 0.1f },
        { 5.0f, 0.0, false, -0.1f },         // above the last frame: the last frame
        { 1.0e30f, 0.0, true, -0.1f },
        { infValue, 0.0, false, -0.1f },
        { 0.0f, -0.25, false, 0.7f },        // phases wrap into the cycle
        { 0.0f, -0.25, true, 0.7f },
        { 0.0f, 1.25, false, 0.3f },
        { 0.0f, 7.0 + 7.5 / 8.0, true, 0.45f },
        { 0.0f, -1.0e-20, true, 0.1f },
        { 0.0f, 1.0e300, true, 0.1f },
        { 0.0f, -1.0e300, false, 0.1f },
        { 0.0f, dnan, false, 0.1f },         // non-finite phases read the cycle start
        { 0.0f, dnan, true, 0.1f },
        { 0.0f, dinf, true, 0.1f },
        { 0.0f, -dinf, false, 0.1f },
        { nanValue, dnan, true, 0.1f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (readFrameSample (slot, c.position, c.phase, c.interpolate, 0.0f), c.expected, 1.0e-6f)
            << "position " << c.position << " phase " << c.phase << " interpolate " << c.interpolate;

    // With smoothing too, every hostile read stays a finite sample within the frames.
    for (const auto& c : cases)
        for (float smooth : { 1.0f, infValue })
        {
            // 0.8 is the largest magnitude in the frames. Blending and fading only mix or shrink
            // samples, so anything above it would mean a read from elsewhere or a weight outside
            // 0..1.
            const float v = readFrameSample (slot, c.position, c.phase, c.interpolate, smooth);
            EXPECT_TRUE (std::isfinite (v) && std::abs (v) <= 0.8f) << "position " << c.position << " phase " << c.phase;
        }
}

TEST (ReadFrameSample, AllocatesNothing)
{
    const TwoFrameSlot slot;
    const float positions[] = { -1.0f, 0.0f, 0.3f, 1.0f, 7.0f, nanValue, infValue };
    const double phases[] = { -0.5, 0.0, 0.4, 1.0, 3.2, std::numeric_limits<double>::quiet_NaN() };
    // The results are summed and used after the guarded block, so the compiler has no grounds for
    // dropping the reads.
    float sum = 0.0f;

    EXPECT_NO_ALLOCATION ({
        for (float position : positions)
            for (double phase : phases)
                for (bool interpolate : { false, true })
                    for (float smooth : { 0.0f, 1.0f })
                        sum += readFrameSample (slot, position, phase, interpolate, smooth);
    });
    EXPECT_TRUE (std::isfinite (sum));
}

TEST (WavetableLoader, LoaderWaitsForTheSlotLockOnlyToSwap)
{
    WavetableSlot slot;
    loadKeeper (slot);
    const SlotSnapshot before (slot);

    // The loader thread raises this counter while the test polls it, so it has to be atomic.
    std::atomic<int> reads { 0 };
    std::atomic<bool> done { false };
    // A plain bool is enough, because the test reads it only after the join, which orders the two
    // threads.
    bool result = false;

    // Declared outside the block so that the join can come after the lock is released. Joining
    // while holding the lock would never return, since the loader is waiting for it.
    std::thread loader;
    {
        // The render holds the lock for a block; the loader decodes meanwhile and then waits.
        const juce::ScopedLock renderBlock (slot.lock);
        // The load needs a thread of its own: a juce::CriticalSection lets its holder enter again,
        // so a load on this thread would go straight through.
        loader = std::thread ([&]
        {
            result = decodeWavetableIntoSlot (slot, std::make_unique<ClaimingReader> (4096, reads),
                                              juce::MemoryBlock (8, true), "new.wav", {}, 2048);
            done = true;
        });

        // The deadline turns a loader that takes the lock before reading into a failed check
        // instead of a test that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (reads.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        EXPECT_GT (reads.load(), 0) << "the file was not read while the lock was held elsewhere";

        // Gives the loader time to finish decoding and arrive at the lock. On a slow machine it
        // may not get that far, but the checks below still hold then, so the wait cannot cause a
        // false failure.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        EXPECT_FALSE (done.load());
        before.expectSame (slot);
    }

    loader.join();
    EXPECT_TRUE (result);
    // 4096 samples in frames of 2048 give 2, which shows that the waiting load went through once
    // the lock was free.
    EXPECT_EQ (slot.frameCount, 2);
    EXPECT_EQ (slot.displayName, juce::String ("new"));
}

TEST (ProcessorSlots, IndicesOutsideTheSlotsGiveTheEmptyAnswer)
{
    MorvexAudioProcessor processor;
    const auto bytes = floatWav (stepSamples (64));
    // Every slot is filled, so an index that was clamped into range instead of refused would
    // answer with "full" rather than the empty values.
    for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
        ASSERT_TRUE (processor.loadSlotFromMemory (bytes, "full.wav", 32, slot));
    // The loads above raised the request. It is cleared here so that the checks in the loop see
    // only what the refused loads do.
    processor.silenceVoicesRequested = false;

    for (int slot : { -1, 8, 9, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
    {
        SCOPED_TRACE (slot);
        EXPECT_TRUE (processor.getSlotName (slot).isEmpty());
        EXPECT_EQ (processor.getSlotCycleSize (slot), 0);
        EXPECT_EQ (processor.getSlotFrameCount (slot), 0);
        EXPECT_FALSE (processor.isSlotLoaded (slot));
        EXPECT_EQ (processor.readSlotSample (slot, 0.0f, 0.5), 0.0f);

        EXPECT_FALSE (processor.loadSlotFromMemory (bytes, "x.wav", 32, slot));
        // The stream refers to the bytes without copying them, so they must outlive the reader.
        // createReaderFor takes over the raw stream pointer, and the argument true has it delete
        // the stream if no reader can be made.
        auto reader = std::unique_ptr<juce::AudioFormatReader> (
            juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (bytes, false), true));
        EXPECT_FALSE (processor.decodeWavetable (std::move (reader), bytes, "x.wav", {}, 32, slot));
        EXPECT_FALSE (processor.silenceVoicesRequested.load());
    }

    // Valid indices answer from their slot.
    EXPECT_EQ (processor.getSlotName (7), juce::String ("full"));
    EXPECT_EQ (processor.getSlotFrameCount (0), 2);
    // Position 1 is the second frame of 32, so its first value is sample 32 of the file, (32 -
    // 1000) / 32767.
    EXPECT_FLOAT_EQ (processor.readSlotSample (1, 1.0f, 0.0), stepSample (32));

    // The display feeds clamp their index.
    processor.framePositionDisplay[0] = 0.25f;
    processor.framePositionDisplay[7] = 0.75f;
    processor.evoPhaseDisplay[0] = 0.125f;
    processor.evoPhaseDisplay[7] = 0.625f;
    // Unlike the slot queries above, -3 reads entry 0 and 12 reads entry 7. The values are exact
    // binary fractions, so plain equality is enough.
    EXPECT_EQ (processor.getSlotFramePosition (-3), 0.25f);
    EXPECT_EQ (processor.getSlotFramePosition (12), 0.75f);
    EXPECT_EQ (processor.getSlotEvoPhase (-3), 0.125f);
    EXPECT_EQ (processor.getSlotEvoPhase (12), 0.625f);
}

TEST (ProcessorSlots, LoadsFromFileAndRequestsSilenceOnlyOnSuccess)
{
    testing_support::TemporaryFolder temp;
    const auto bytes = encodeAudio ({ testing_support::sineCycle (256) }, AudioFileKind::flac, 16);
    const auto file = temp.write ("my.pad.flac", bytes);

    MorvexAudioProcessor processor;
    EXPECT_FALSE (processor.silenceVoicesRequested.load());

    processor.loadSlotFromFile (file, 128, 5);
    EXPECT_TRUE (processor.silenceVoicesRequested.load());
    // A reference, so the later checks see the slot as it is then; the fixed state to compare with
    // is the snapshot taken below.
    const auto& slot = processor.getSlot (5);
    EXPECT_TRUE (slot.loaded);
    EXPECT_EQ (slot.frameCount, 2);
    EXPECT_EQ (slot.cycleSize, 128);
    EXPECT_EQ (slot.displayName, juce::String ("my.pad"));
    EXPECT_EQ (slot.fileName, juce::String ("my.pad.flac"));
    EXPECT_EQ (slot.fullPath, file.getFullPathName());
    EXPECT_TRUE (slot.fileData == bytes);
    // Each frame holds half of the 256-sample sine.
    EXPECT_NEAR (processor.readSlotSample (5, 0.0f, 0.0), 0.0f, 1.0e-3f);
    // Halfway through frame 0 is sample 64 of 256, the sine's peak. Halfway through frame 1 is
    // sample 192, its trough.
    EXPECT_NEAR (processor.readSlotSample (5, 0.0f, 0.5), 1.0f, 1.0e-3f);
    EXPECT_NEAR (processor.readSlotSample (5, 1.0f, 0.5), -1.0f, 1.0e-3f);

    const SlotSnapshot before (slot);
    struct Case { const char* what; juce::File file; };
    // Each entry fails at a different point. pad.txt holds the same FLAC bytes that loaded above,
    // so only its extension can be the reason, and huge.wav claims 2^30 samples behind a complete
    // header.
    const Case failures[] = {
        { "missing file", temp.folder.getChildFile ("missing.wav") },
        { "folder", temp.folder },
        { "too short", temp.write ("short.wav", floatWav (stepSamples (10))) },
        { "not audio", temp.write ("text.wav", juce::MemoryBlock ("hello", 5)) },
        { "unknown extension", temp.write ("pad.txt", bytes) },
        { "oversize header", temp.write ("huge.wav", wavHeaderClaiming (0x40000000u)) },
    };
    for (const auto& c : failures)
    {
        SCOPED_TRACE (c.what);
        // Cleared on each pass, so a request left by one file cannot be taken for the next one's.
        // Voices must not be silenced for a load that changed nothing.
        processor.silenceVoicesRequested = false;
        processor.loadSlotFromFile (c.file, 2048, 5);
        EXPECT_FALSE (processor.silenceVoicesRequested.load());
        before.expectSame (slot);
    }

    // Memory loads raise the request the same way.
    processor.silenceVoicesRequested = false;
    EXPECT_FALSE (processor.loadSlotFromMemory (juce::MemoryBlock ("hello", 5), "x.wav", 2048, 5));
    EXPECT_FALSE (processor.silenceVoicesRequested.load());
    // The folder part must not reach the display name. The cycle of 2048 is clamped to the 256
    // samples in the file.
    EXPECT_TRUE (processor.loadSlotFromMemory (bytes, "S5/again.flac", 2048, 5));
    EXPECT_TRUE (processor.silenceVoicesRequested.load());
    EXPECT_EQ (processor.getSlotName (5), juce::String ("again"));
    // The file load had stored a path in this slot. A load from memory has to clear it, or the
    // slot would name a file it no longer holds.
    EXPECT_TRUE (processor.getSlot (5).fullPath.isEmpty());
}
