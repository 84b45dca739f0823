#include "MorvexAudioProcessor.h"
#include "SlotBank.h"

// The processor's eight wavetable slots: loaders and locked accessors over the shared slot
// functions. A successful load raises silenceVoicesRequested inside the swap (the slots'
// swapSignal); the block silences the voices, so the voice records stay the audio thread's
// alone.

void MorvexAudioProcessor::loadSlotFromFile (const juce::File& file, int cycleSize, int slot)
{
    slotbank::loadFile (slots, slot, file, cycleSize);
}

bool MorvexAudioProcessor::loadSlotFromMemory (const juce::MemoryBlock& bytes, const juce::String& name, int cycleSize, int slot)
{
    return slotbank::loadMemory (slots, slot, bytes, name, cycleSize);
}

bool MorvexAudioProcessor::decodeWavetable (std::unique_ptr<juce::AudioFormatReader> reader, juce::MemoryBlock bytes,
                             const juce::String& fileName, const juce::String& fullPath, int cycleSize, int slot)
{
    return slotbank::decode (slots, slot, std::move (reader), std::move (bytes), fileName, fullPath, cycleSize);
}

float MorvexAudioProcessor::readSlotSample (int slot, float framePosition, double phase)
{
    return slotbank::readSample (slots, slot, framePosition, phase);
}

juce::String MorvexAudioProcessor::getSlotName (int slot) { return slotbank::name (slots, slot); }
int MorvexAudioProcessor::getSlotCycleSize (int slot) { return slotbank::cycleSize (slots, slot); }
int MorvexAudioProcessor::getSlotFrameCount (int slot) { return slotbank::frameCount (slots, slot); }
bool MorvexAudioProcessor::isSlotLoaded (int slot) { return slotbank::loaded (slots, slot); }

float MorvexAudioProcessor::getSlotFramePosition (int slot) const
{
    // An index outside the range reads the nearest slot: -1 reads slot 0.
    return framePositionDisplay[(size_t) juce::jlimit (0, numSlots - 1, slot)].load();
}

float MorvexAudioProcessor::getSlotEvoPhase (int slot) const
{
    return evoPhaseDisplay[(size_t) juce::jlimit (0, numSlots - 1, slot)].load();
}
