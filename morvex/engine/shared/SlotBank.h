#pragma once

// Index-checked access to an instrument's array of wavetable slots, shared by both
// processors: an index outside the array gives the empty answer, a field is copied inside
// the slot's lock, and a load reports whether the slot was replaced.

#include "WavetableSlot.h"

#include <array>

namespace slotbank
{
template <std::size_t N>
bool isIndex (int slot) { return slot >= 0 && slot < (int) N; }

// Copies one field of a slot inside its lock; an index outside the slots gives the fallback.
template <std::size_t N, typename Value, typename Read>
Value readLocked (std::array<WavetableSlot, N>& slots, int slot, Value fallback, Read read)
{
    if (! isIndex<N> (slot))
        return fallback;
    auto& s = slots[(std::size_t) slot];
    const juce::ScopedLock sl (s.lock);
    return read (s);
}

template <std::size_t N>
bool loadFile (std::array<WavetableSlot, N>& slots, int slot, const juce::File& file, int cycleSize)
{
    return isIndex<N> (slot) && loadWavetableFile (slots[(std::size_t) slot], file, cycleSize);
}

template <std::size_t N>
bool loadMemory (std::array<WavetableSlot, N>& slots, int slot, const juce::MemoryBlock& bytes,
                 const juce::String& name, int cycleSize)
{
    return isIndex<N> (slot) && loadWavetableMemory (slots[(std::size_t) slot], bytes, name, cycleSize);
}

template <std::size_t N>
bool decode (std::array<WavetableSlot, N>& slots, int slot, std::unique_ptr<juce::AudioFormatReader> reader,
             juce::MemoryBlock bytes, const juce::String& fileName, const juce::String& fullPath, int cycleSize)
{
    return isIndex<N> (slot)
           && decodeWavetableIntoSlot (slots[(std::size_t) slot], std::move (reader), std::move (bytes), fileName, fullPath, cycleSize);
}

template <std::size_t N>
float readSample (std::array<WavetableSlot, N>& slots, int slot, float framePosition, double phase)
{
    return isIndex<N> (slot) ? readSlotSampleLocked (slots[(std::size_t) slot], framePosition, phase) : 0.0f;
}

template <std::size_t N>
juce::String name (std::array<WavetableSlot, N>& slots, int slot)
{
    return readLocked (slots, slot, juce::String(), [] (const WavetableSlot& s) { return s.displayName; });
}

template <std::size_t N>
int cycleSize (std::array<WavetableSlot, N>& slots, int slot)
{
    return readLocked (slots, slot, 0, [] (const WavetableSlot& s) { return s.cycleSize; });
}

template <std::size_t N>
int frameCount (std::array<WavetableSlot, N>& slots, int slot)
{
    return readLocked (slots, slot, 0, [] (const WavetableSlot& s) { return s.frameCount; });
}

template <std::size_t N>
bool loaded (std::array<WavetableSlot, N>& slots, int slot)
{
    return readLocked (slots, slot, false, [] (const WavetableSlot& s) { return s.loaded; });
}
} // namespace slotbank
