#include "TranswaveAudioProcessor.h"

// The processor's two wavetable slots: loaders and locked accessors over the shared slot
// functions. A successful load only raises silenceVoicesRequested; the block silences the
// voices, so the voice records stay the audio thread's alone.

namespace
{
bool isSlotIndex (int slot) { return slot >= 0 && slot < TranswaveAudioProcessor::numSlots; }

// Copies one field of a slot inside its lock; an index outside the slots gives the fallback.
template <typename Value, typename Read>
Value readLocked (std::array<WavetableSlot, TranswaveAudioProcessor::numSlots>& slots, int slot, Value fallback, Read read)
{
    if (! isSlotIndex (slot))
        return fallback;
    auto& s = slots[(size_t) slot];
    const juce::ScopedLock sl (s.lock);
    return read (s);
}
} // namespace

void TranswaveAudioProcessor::loadSlotFromFile (const juce::File& file, int cycleSize, int slot)
{
    if (isSlotIndex (slot) && loadWavetableFile (slots[(size_t) slot], file, cycleSize))
        silenceVoicesRequested.exchange (true);
}

bool TranswaveAudioProcessor::loadSlotFromMemory (const juce::MemoryBlock& bytes, const juce::String& name,
                                                  int cycleSize, int slot)
{
    if (! isSlotIndex (slot) || ! loadWavetableMemory (slots[(size_t) slot], bytes, name, cycleSize))
        return false;
    silenceVoicesRequested.exchange (true);
    return true;
}

bool TranswaveAudioProcessor::decodeWavetable (std::unique_ptr<juce::AudioFormatReader> reader, juce::MemoryBlock bytes,
                                               const juce::String& fileName, const juce::String& fullPath,
                                               int cycleSize, int slot)
{
    if (! isSlotIndex (slot)
        || ! decodeWavetableIntoSlot (slots[(size_t) slot], std::move (reader), std::move (bytes), fileName, fullPath, cycleSize))
        return false;
    silenceVoicesRequested.exchange (true);
    return true;
}

float TranswaveAudioProcessor::readSlotSample (int slot, float framePosition, double phase)
{
    return isSlotIndex (slot) ? readSlotSampleLocked (slots[(size_t) slot], framePosition, phase) : 0.0f;
}

juce::String TranswaveAudioProcessor::getSlotName (int slot)
{
    return readLocked (slots, slot, juce::String(), [] (const WavetableSlot& s) { return s.displayName; });
}

int TranswaveAudioProcessor::getSlotCycleSize (int slot)
{
    return readLocked (slots, slot, 0, [] (const WavetableSlot& s) { return s.cycleSize; });
}

int TranswaveAudioProcessor::getSlotFrameCount (int slot)
{
    return readLocked (slots, slot, 0, [] (const WavetableSlot& s) { return s.frameCount; });
}

bool TranswaveAudioProcessor::isSlotLoaded (int slot)
{
    return readLocked (slots, slot, false, [] (const WavetableSlot& s) { return s.loaded; });
}
