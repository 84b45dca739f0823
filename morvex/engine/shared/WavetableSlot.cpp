#include "WavetableSlot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

float quantizeTo16Bit (float x)
{
    if (std::isnan (x))
        return 0.0f;
    return juce::jlimit (-1.0f, 1.0f, std::round (x * 32767.0f) / 32767.0f);
}

float readFrameSample (const WavetableSlot& slot, float framePosition, double phase, bool interpolate, float smooth)
{
    const int available = juce::jmin (slot.frameCount, (int) slot.frames.size());
    const int n = slot.cycleSize;
    if (available <= 0 || n <= 0)
        return 0.0f;

    const int last = available - 1;
    if (! (framePosition > 0.0f)) // also NaN
        framePosition = 0.0f;
    else if (framePosition > (float) last)
        framePosition = (float) last;

    const int i0 = juce::jmin ((int) framePosition, last);
    const int i1 = juce::jmin (i0 + 1, last);
    const float t = framePosition - (float) i0;
    const auto& frame0 = slot.frames[(size_t) i0];
    const auto& frame1 = slot.frames[(size_t) i1];
    if ((int) frame0.size() < n || (int) frame1.size() < n)
        return 0.0f;

    // The cycle repeats, so a phase outside 0 .. 1 wraps; 1 itself is kept (it reads the
    // cycle start and fades to zero like the cycle end).
    if (! (phase >= 0.0 && phase <= 1.0))
        phase = std::isfinite (phase) ? phase - std::floor (phase) : 0.0;

    const double x = (double) n * phase;
    float result;

    if (interpolate)
    {
        const int k = (int) (float) x;
        const int j0 = k % n;
        const int j1 = (j0 + 1) % n;
        const float u = (float) (x - (double) k);
        const float s0 = frame0[(size_t) j0] + (frame0[(size_t) j1] - frame0[(size_t) j0]) * u;
        const float s1 = frame1[(size_t) j0] + (frame1[(size_t) j1] - frame1[(size_t) j0]) * u;
        result = s0 + (s1 - s0) * t;
    }
    else
    {
        const int j = juce::jlimit (0, n - 1, (int) x % n);
        result = frame0[(size_t) j] + (frame1[(size_t) j] - frame0[(size_t) j]) * t;
    }

    return fadeCycleEdges (result, phase, smooth);
}

float readSlotSampleLocked (WavetableSlot& slot, float framePosition, double phase)
{
    const juce::ScopedLock sl (slot.lock);
    return readFrameSample (slot, framePosition, phase, false, 0.0f);
}

SlotRecord takeSlotRecord (WavetableSlot& slot)
{
    const juce::ScopedLock sl (slot.lock);
    if (! slot.loaded)
        return {};
    return { true, slot.fileName, slot.cycleSize, slot.fileData };
}

juce::String shortestUtf8 (const juce::String& s)
{
    const auto* raw = s.toRawUTF8();
    if (juce::CharPointer_UTF8::getBytesRequiredFor (juce::CharPointer_UTF8 (raw)) == std::strlen (raw))
        return s;

    // Read one character at a time: the framework's own conversions overrun their buffers on
    // such a string.
    juce::String rebuilt;
    for (juce::CharPointer_UTF8 p (raw); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c > 0 && c <= 0x10ffff)
            rebuilt += juce::String::charToString (c);
    }
    return rebuilt;
}

juce::String wavetableFileName (const juce::String& pathOrName)
{
    const auto name = shortestUtf8 (pathOrName);
    const int cut = juce::jmax (name.lastIndexOfChar ('/'), name.lastIndexOfChar ('\\'));
    return name.substring (cut + 1);
}

juce::String wavetableDisplayName (const juce::String& fileName)
{
    const auto name = wavetableFileName (fileName);
    const int dot = name.lastIndexOfChar ('.');
    return dot >= 1 ? name.substring (0, dot) : name;
}

bool decodeWavetableIntoSlot (WavetableSlot& slot, std::unique_ptr<juce::AudioFormatReader> reader,
                              juce::MemoryBlock bytes, const juce::String& fileName,
                              const juce::String& fullPath, int requestedCycleSize)
{
    // The framework's WAV and AIFF readers never finish a read whose frames are wider than
    // their few-KiB buffer, so headers claiming very many channels or bits are refused; the
    // AIFF reader divides by the bytes per frame, so a frame narrower than a byte is too.
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > (unsigned int) maxWavetableChannels
        || reader->bitsPerSample > 64 || reader->numChannels * reader->bitsPerSample < 8)
        return false;

    // The header's claim, checked before a buffer of that size exists.
    const juce::int64 claimedLength = reader->lengthInSamples;
    if (claimedLength <= 0 || claimedLength > maxWavetableSamples)
        return false;

    const int length = (int) claimedLength;
    const int cycle = requestedCycleSize < 16 ? 16 : juce::jmin (requestedCycleSize, juce::jmax (length, 16));
    const int frameCount = length / cycle;
    if (frameCount < 1)
        return false;

    std::vector<std::vector<float>> newFrames;
    WavetableFileBytes shared;
    try
    {
        juce::AudioBuffer<float> buffer (1, length);
        buffer.clear(); // readers leave bit depths they do not know unwritten
        if (! reader->read (&buffer, 0, length, 0, true, true))
            return false;
        reader.reset();

        const float* samples = buffer.getReadPointer (0);
        newFrames.resize ((size_t) frameCount);
        for (int i = 0; i < frameCount; ++i)
        {
            auto& frame = newFrames[(size_t) i];
            frame.resize ((size_t) cycle);
            for (int j = 0; j < cycle; ++j)
                frame[(size_t) j] = quantizeTo16Bit (samples[(size_t) i * (size_t) cycle + (size_t) j]);
        }
        shared = WavetableFileBytes (std::move (bytes));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    const auto name = wavetableFileName (fileName);
    const auto display = wavetableDisplayName (name);

    {
        const juce::ScopedLock sl (slot.lock);
        slot.frames.swap (newFrames);
        slot.frameCount = frameCount;
        slot.cycleSize = cycle;
        slot.loaded = true;
        slot.displayName = display;
        slot.fullPath = fullPath;
        slot.fileName = name;
        std::swap (slot.fileData, shared);
        if (slot.swapSignal != nullptr)
            slot.swapSignal->store (true);
    }

    // The previous frames and bytes are released here, outside the lock.
    return true;
}

namespace
{
bool chunkIdAt (const juce::uint8* p, const char* id) { return std::memcmp (p, id, 4) == 0; }

// What the chunk walk below finds in a WAV or AIFF file.
struct ChunkScan
{
    bool mishandled = false;     // a chunk the framework's readers mishandle
    std::vector<size_t> hidden;  // offsets of the metadata chunks to hide
};

// Walks the chunks of a RIFF / RF64 (little-endian sizes) or FORM (big-endian sizes) file
// from `first`, as the framework's readers walk them. A chunk the readers mishandle is:
// - a metadata chunk that claims more bytes than the file holds, of the kinds the readers
//   allocate at their claimed size before reading them ("bext", "smpl", "inst" or "INST",
//   "cue " in WAV; "INST" in AIFF) or, for a WAV "LIST" of cue texts ("adtl"), loop over until the
//   claimed end, which they never reach;
// - a WAV format chunk claiming more than 64 bits per sample, for which the WAV reader takes
//   the frame size from the byte rate instead, so that a frame can outgrow its read buffer
//   and a read never finishes.
// Every chunk but the format, size, version and sound-data ones is metadata, which a
// wavetable does not use and the readers handle badly in more ways: XML parsed from raw bytes
// read past the end of text that is not UTF-8, and cue and marker lists become millions of
// metadata strings. Those are listed to be hidden from the reader.
// The walk goes on past where a reader would stop, so it sees at least every chunk the
// reader reads.
ChunkScan scanChunks (const juce::uint8* data, size_t size, size_t first, bool bigEndian)
{
    static constexpr const char* wavAllocated[] = { "bext", "smpl", "inst", "INST", "cue " };
    ChunkScan scan;
    size_t p = first;
    while (p + 8 <= size)
    {
        const auto* h = data + p;
        const juce::uint32 length = bigEndian
            ? (juce::uint32) juce::ByteOrder::bigEndianInt (h + 4)
            : (juce::uint32) juce::ByteOrder::littleEndianInt (h + 4);
        const bool mustFit = bigEndian
            ? chunkIdAt (h, "INST")
            : std::any_of (std::begin (wavAllocated), std::end (wavAllocated), [h] (const char* id) { return chunkIdAt (h, id); })
                  || (chunkIdAt (h, "LIST") && p + 12 <= size && chunkIdAt (h + 8, "adtl"));
        if ((mustFit && (juce::uint64) length > (juce::uint64) (size - (p + 8)))
            || (! bigEndian && chunkIdAt (h, "fmt ") && p + 8 + 16 <= size
                && juce::ByteOrder::littleEndianShort (h + 8 + 14) > 64))
        {
            scan.mishandled = true;
            return scan;
        }

        const bool needed = bigEndian ? chunkIdAt (h, "COMM") || chunkIdAt (h, "SSND") || chunkIdAt (h, "FVER")
                                      : chunkIdAt (h, "fmt ") || chunkIdAt (h, "data") || chunkIdAt (h, "ds64");
        // The AIFF reader reads the fields of an empty metadata chunk from what follows it, so
        // those are hidden too; an empty WAV chunk keeps its name, since the WAV reader stops
        // at an empty chunk it does not know (and reads nothing of an empty one it knows).
        if (! needed && (length > 0 || bigEndian))
            scan.hidden.push_back (p);

        // WAV pads every chunk to an even length; AIFF pads where the chunk ends.
        const juce::uint64 end = (juce::uint64) p + 8 + length;
        p = (size_t) std::min<juce::uint64> (end + (end & 1), size);
    }
    return scan;
}

ChunkScan scanChunks (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const size_t size = bytes.getSize();
    if (size >= 12 && (chunkIdAt (data, "RIFF") || chunkIdAt (data, "RF64")))
        return scanChunks (data, size, 12, false);
    if (size >= 12 && chunkIdAt (data, "FORM"))
        return scanChunks (data, size, 12, true);
    return {};
}

} // namespace

std::unique_ptr<juce::AudioFormatReader> createWavetableReader (juce::AudioFormatManager& formats,
                                                                const juce::MemoryBlock& bytes,
                                                                const juce::File* file,
                                                                juce::MemoryBlock& readable)
{
    if (bytes.isEmpty() || (juce::int64) bytes.getSize() > maxWavetableFileBytes)
        return {};
    const auto scan = scanChunks (bytes);
    if (scan.mishandled)
        return {};

    const juce::MemoryBlock* source = &bytes;
    if (! scan.hidden.empty())
    {
        readable = bytes;
        for (const size_t at : scan.hidden)
            std::memcpy (static_cast<char*> (readable.getData()) + at, "JUNK", 4);
        source = &readable;
    }

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (file != nullptr && ! format->canHandleFile (*file))
            continue;

        auto stream = std::make_unique<juce::MemoryInputStream> (*source, false);
        if (auto* reader = format->createReaderFor (stream.get(), false))
        {
            stream.release(); // now owned by the reader
            return std::unique_ptr<juce::AudioFormatReader> (reader);
        }
    }
    return {};
}

bool loadWavetableFile (WavetableSlot& slot, const juce::File& file, int cycleSize)
{
    if (! file.existsAsFile() || file.getSize() > maxWavetableFileBytes)
        return false;

    // Read within the limit even when the length is unknown: a device reports 0 and may
    // never end (/dev/zero).
    juce::MemoryBlock data;
    {
        juce::FileInputStream in (file);
        if (in.failedToOpen())
            return false;
        const auto read = in.readIntoMemoryBlock (data, (ssize_t) maxWavetableFileBytes + 1);
        if ((juce::int64) read > maxWavetableFileBytes)
            return false;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::MemoryBlock readable;
    auto reader = createWavetableReader (formats, data, &file, readable);
    if (reader == nullptr)
        return false;

    // Moving the block keeps its storage, which the reader may stream from.
    return decodeWavetableIntoSlot (slot, std::move (reader), std::move (data), file.getFileName(),
                                    file.getFullPathName(), cycleSize);
}

bool loadWavetableMemory (WavetableSlot& slot, const juce::MemoryBlock& bytes, const juce::String& name, int cycleSize)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::MemoryBlock readable;
    auto reader = createWavetableReader (formats, bytes, nullptr, readable);
    if (reader == nullptr)
        return false;

    return decodeWavetableIntoSlot (slot, std::move (reader), bytes, name, {}, cycleSize);
}
