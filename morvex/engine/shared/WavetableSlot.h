#pragma once

// One loaded wavetable: single-cycle frames cut from an audio file, quantised to 16-bit
// steps at load time so the render reads them without conversion. Every field is guarded
// by the slot's lock; the render holds it for a whole block, a loader only for the swap.
//
// The loaders are free functions on a slot so that every instrument owning slots shares
// one decoder; the owner decides what else a successful load means (e.g. silencing voices).

#include <juce_audio_formats/juce_audio_formats.h>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

// The bytes of a loaded file: an immutable block whose copies share it, so that taking the
// slot's bytes under its lock is a reference count step whatever the file's size, and the
// reader goes through them outside the lock. Compares by content, like the block itself.
class WavetableFileBytes
{
public:
    WavetableFileBytes() = default;
    // Takes the bytes over (a copy of them when they are not moved in).
    WavetableFileBytes (juce::MemoryBlock bytes)
        : block (bytes.isEmpty() ? nullptr : std::make_shared<const juce::MemoryBlock> (std::move (bytes))) {}

    const juce::MemoryBlock& get() const noexcept { return block != nullptr ? *block : empty(); }
    operator const juce::MemoryBlock&() const noexcept { return get(); }
    const void* getData() const noexcept { return get().getData(); }
    size_t getSize() const noexcept { return get().getSize(); }
    bool isEmpty() const noexcept { return block == nullptr; }
    void reset() noexcept { block.reset(); }
    // How many hold this block: the slot, and each writer still reading it.
    long sharers() const noexcept { return block.use_count(); }

    friend bool operator== (const WavetableFileBytes& a, const WavetableFileBytes& b) { return a.block == b.block || a == b.get(); }
    friend bool operator!= (const WavetableFileBytes& a, const WavetableFileBytes& b) { return ! (a == b); }
    // Empty blocks compare without touching their (null) data.
    friend bool operator== (const WavetableFileBytes& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && (b.isEmpty() || std::memcmp (a.getData(), b.getData(), b.getSize()) == 0);
    }
    friend bool operator!= (const WavetableFileBytes& a, const juce::MemoryBlock& b) { return ! (a == b); }
    friend bool operator== (const juce::MemoryBlock& a, const WavetableFileBytes& b) { return b == a; }
    friend bool operator!= (const juce::MemoryBlock& a, const WavetableFileBytes& b) { return ! (b == a); }

private:
    static const juce::MemoryBlock& empty() noexcept { static const juce::MemoryBlock none; return none; }
    std::shared_ptr<const juce::MemoryBlock> block;
};

struct WavetableSlot
{
    std::vector<std::vector<float>> frames;
    int frameCount = 0;
    int cycleSize = 0;
    bool loaded = false;
    juce::String displayName;
    juce::String fullPath;
    juce::String fileName;
    WavetableFileBytes fileData; // swapped in whole by a load; copy it inside the lock, read it outside
    juce::CriticalSection lock;
    // Raised inside the lock by every successful swap (when set): an owner that holds the
    // lock and finds it down knows that no new frames arrived since it last cleared it.
    std::atomic<bool>* swapSignal = nullptr;
};

// What a state writer needs of a slot, taken inside its lock in constant time: the bytes
// are a reference, read after the lock is released.
struct SlotRecord
{
    bool loaded = false;
    juce::String fileName;
    int cycleSize = 0;
    WavetableFileBytes bytes;
};
SlotRecord takeSlotRecord (WavetableSlot& slot);

// Longest wavetable a load accepts, in samples of one channel. The length comes from the
// file's header, so it is checked before anything of that size is allocated.
constexpr juce::int64 maxWavetableSamples = 16777216;

// Most channels a wavetable file may have (only the first is used).
constexpr int maxWavetableChannels = 64;

// Largest file a load reads: the longest wavetable at 8 bytes per sample (e.g. 32-bit
// stereo) with room for the header and metadata chunks.
constexpr juce::int64 maxWavetableFileBytes = maxWavetableSamples * 8 + 1024 * 1024;

// round (x * 32767) / 32767, clamped to -1 .. 1; NaN gives 0.
float quantizeTo16Bit (float x);

// The sample at framePosition (frame index with fraction, crossfading neighbouring frames)
// and phase (0 .. 1 within the cycle). Takes no lock: the caller holds the slot's lock.
// Positions outside 0 .. frameCount - 1 are clamped, phases outside 0 .. 1 wrap, and
// non-finite values read position 0 / phase 0, so no input reads outside the frames.
float readFrameSample (const WavetableSlot& slot, float framePosition, double phase, bool interpolate, float smooth);

// readFrameSample's fade of both cycle ends to zero (phase in 0 .. 1), so frames whose ends do
// not meet do not click.
inline float fadeCycleEdges (float result, double phase, float smooth)
{
    if (smooth > 0.001f)
    {
        const float w = 0.15f * smooth;
        if (phase < w)
            result *= (float) phase / w;
        else if (phase > 1.0 - w)
            result *= (float) (1.0 - phase) / w;
    }
    return result;
}

// readFrameSample without interpolation or smoothing, inside the slot's lock.
float readSlotSampleLocked (WavetableSlot& slot, float framePosition, double phase);

// `s` with every character in its shortest UTF-8 form, leaving out characters UTF-8 cannot
// hold. The framework's ZIP writer stores the length of a name's bytes but writes the bytes of
// its characters, so a longer form ("\xc1\x8f" for "O", which entry and file names may hold)
// would break the archive.
juce::String shortestUtf8 (const juce::String& s);

// The last component of a path or name, split at '/' and '\\', in the shortest UTF-8 form
// (a slot's name goes into archives).
juce::String wavetableFileName (const juce::String& pathOrName);

// A file name without its extension: "pad.wav" -> "pad", "my.pad.wav" -> "my.pad";
// a name without a dot, or whose only dot is its first character, stays as it is.
juce::String wavetableDisplayName (const juce::String& fileName);

// Reads the reader's first channel, cuts it into frames of the requested cycle size
// (16 .. the file's length), quantises them and swaps them into the slot together with the
// names and the bytes. The reader may stream from bytes: it is released before the bytes
// move into the slot, and the previous frames and bytes are released outside the lock. Returns false, leaving the slot as it was, for a missing reader, more
// than maxWavetableChannels channels or 64 bits, frames narrower than one byte, a length
// <= 0 or above maxWavetableSamples, a failed read or fewer samples than one frame.
bool decodeWavetableIntoSlot (WavetableSlot& slot, std::unique_ptr<juce::AudioFormatReader> reader,
                              juce::MemoryBlock bytes, const juce::String& fileName,
                              const juce::String& fullPath, int requestedCycleSize);

// A reader for the bytes of a wavetable file (which must outlive it) from the first format of
// `formats` that accepts them; with a file, only the formats that handle its extension are
// tried. Null for more than maxWavetableFileBytes, and for WAV or AIFF files whose chunks the
// framework's readers mishandle: metadata claiming more bytes than the file holds, WAV formats
// of more than 64 bits. Metadata is hidden from the readers: a file with metadata chunks is
// read from `readable`, a copy in which they are renamed "JUNK" (so `readable` must outlive
// the reader too).
std::unique_ptr<juce::AudioFormatReader> createWavetableReader (juce::AudioFormatManager& formats,
                                                                const juce::MemoryBlock& bytes,
                                                                const juce::File* file,
                                                                juce::MemoryBlock& readable);

// Loads a file from disk: the format is chosen by its extension among the basic formats and
// decoded from the bytes read, so the frames and the stored bytes always agree. Both loaders
// take their reader from createWavetableReader.
bool loadWavetableFile (WavetableSlot& slot, const juce::File& file, int cycleSize);

// Loads a file held in memory (e.g. a state archive entry), trying every basic format in turn.
bool loadWavetableMemory (WavetableSlot& slot, const juce::MemoryBlock& bytes, const juce::String& name, int cycleSize);
