#include "MorvexAudioProcessor.h"

// The processor's eight wavetable slots: loaders and locked accessors over the shared slot
// functions. A successful load only raises silenceVoicesRequested; the block silences the
// voices, so the voice records stay the audio thread's alone.

namespace
{
bool isSlotIndex (int slot) { return slot >= 0 && slot < MorvexAudioProcessor::numSlots; }

// Copies one field of a slot inside its lock; an index outside the slots gives the fallback.
template <typename Value, typename Read>
Value readLocked (std::array<WavetableSlot, MorvexAudioProcessor::numSlots>& slots, int slot, Value fallback, Read read)
{
    if (! isSlotIndex (slot))
        return fallback;
    auto& s = slots[(size_t) slot];
    const juce::ScopedLock sl (s.lock);
    return read (s);
}
} // namespace

void MorvexAudioProcessor::loadSlotFromFile (const juce::File& file, int cycleSize, int slot)
{
    if (isSlotIndex (slot) && loadWavetableFile (slots[(size_t) slot], file, cycleSize))
        silenceVoicesRequested.exchange (true);
}

bool MorvexAudioProcessor::loadSlotFromMemory (const juce::MemoryBlock& bytes, const juce::String& name,
                                               int cycleSize, int slot)
{
    if (! isSlotIndex (slot) || ! loadWavetableMemory (slots[(size_t) slot], bytes, name, cycleSize))
        return false;
    silenceVoicesRequested.exchange (true);
    return true;
}

bool MorvexAudioProcessor::decodeWavetable (std::unique_ptr<juce::AudioFormatReader> reader, juce::MemoryBlock bytes,
                                            const juce::String& fileName, const juce::String& fullPath,
                                            int cycleSize, int slot)
{
    if (! isSlotIndex (slot)
        || ! decodeWavetableIntoSlot (slots[(size_t) slot], std::move (reader), std::move (bytes), fileName, fullPath, cycleSize))
        return false;
    silenceVoicesRequested.exchange (true);
    return true;
}

float MorvexAudioProcessor::readSlotSample (int slot, float framePosition, double phase)
{
    return isSlotIndex (slot) ? readSlotSampleLocked (slots[(size_t) slot], framePosition, phase) : 0.0f;
}

juce::String MorvexAudioProcessor::getSlotName (int slot)
{
    return readLocked (slots, slot, juce::String(), [] (const WavetableSlot& s) { return s.displayName; });
}

int MorvexAudioProcessor::getSlotCycleSize (int slot)
{
    return readLocked (slots, slot, 0, [] (const WavetableSlot& s) { return s.cycleSize; });
}

int MorvexAudioProcessor::getSlotFrameCount (int slot)
{
    return readLocked (slots, slot, 0, [] (const WavetableSlot& s) { return s.frameCount; });
}

bool MorvexAudioProcessor::isSlotLoaded (int slot)
{
    return readLocked (slots, slot, false, [] (const WavetableSlot& s) { return s.loaded; });
}

float MorvexAudioProcessor::getSlotFramePosition (int slot) const
{
    return framePositionDisplay[(size_t) juce::jlimit (0, numSlots - 1, slot)].load();
}

float MorvexAudioProcessor::getSlotEvoPhase (int slot) const
{
    return evoPhaseDisplay[(size_t) juce::jlimit (0, numSlots - 1, slot)].load();
}
