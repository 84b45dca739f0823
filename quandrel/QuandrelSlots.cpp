#include "TranswaveAudioProcessor.h"
#include "SlotBank.h"

// The processor's two wavetable slots: loaders and locked accessors over the shared slot
// functions. A successful load raises silenceVoicesRequested inside the swap (the slots'
// swapSignal); the block silences the voices, so the voice records stay the audio thread's
// alone.

void TranswaveAudioProcessor::loadSlotFromFile (const juce::File& file, int cycleSize, int slot)
{
    slotbank::loadFile (slots, slot, file, cycleSize);
}

bool TranswaveAudioProcessor::loadSlotFromMemory (const juce::MemoryBlock& bytes, const juce::String& name, int cycleSize, int slot)
{
    return slotbank::loadMemory (slots, slot, bytes, name, cycleSize);
}

bool TranswaveAudioProcessor::decodeWavetable (std::unique_ptr<juce::AudioFormatReader> reader, juce::MemoryBlock bytes,
                             const juce::String& fileName, const juce::String& fullPath, int cycleSize, int slot)
{
    return slotbank::decode (slots, slot, std::move (reader), std::move (bytes), fileName, fullPath, cycleSize);
}

float TranswaveAudioProcessor::readSlotSample (int slot, float framePosition, double phase)
{
    return slotbank::readSample (slots, slot, framePosition, phase);
}

juce::String TranswaveAudioProcessor::getSlotName (int slot) { return slotbank::name (slots, slot); }
int TranswaveAudioProcessor::getSlotCycleSize (int slot) { return slotbank::cycleSize (slots, slot); }
int TranswaveAudioProcessor::getSlotFrameCount (int slot) { return slotbank::frameCount (slots, slot); }
bool TranswaveAudioProcessor::isSlotLoaded (int slot) { return slotbank::loaded (slots, slot); }
