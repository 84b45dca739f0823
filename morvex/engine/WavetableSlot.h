#pragma once

// One loaded wavetable: single-cycle frames cut from an audio file, quantised to 16-bit
// steps at load time so the render reads them without conversion. Every field is guarded
// by the slot's lock; the render holds it for a whole block, a loader only for the swap.

#include <juce_audio_formats/juce_audio_formats.h>
#include <vector>

struct WavetableSlot
{
    std::vector<std::vector<float>> frames;
    int frameCount = 0;
    int cycleSize = 0;
    bool loaded = false;
    juce::String displayName;
    juce::String fullPath;
    juce::String fileName;
    juce::MemoryBlock fileData;
    juce::CriticalSection lock;
};

float quantizeTo16Bit (float x);
float readFrameSample (const WavetableSlot& slot, float framePosition, double phase, bool interpolate, float smooth);
