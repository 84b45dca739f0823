#pragma once

// A copy of everything a Quandrel state or preset restore may change, to prove that a refused
// read changed nothing and that a round trip restored everything. Free of test frameworks, so
// the fuzz target uses it too.

#include "TranswaveAudioProcessor.h"

#include <utility>
#include <vector>

namespace quandrel_state_testing
{
struct SlotCopy
{
    bool loaded = false;
    juce::String fileName, displayName;
    int cycleSize = 0, frameCount = 0;
    WavetableFileBytes fileData;
    bool operator== (const SlotCopy& o) const
    {
        return loaded == o.loaded && fileName == o.fileName && displayName == o.displayName
               && cycleSize == o.cycleSize && frameCount == o.frameCount && fileData == o.fileData;
    }
    bool operator!= (const SlotCopy& o) const { return ! (*this == o); }
};

inline SlotCopy slotCopy (TranswaveAudioProcessor& p, int slot)
{
    auto& s = p.slots[(size_t) slot];
    const juce::ScopedLock sl (s.lock);
    return { s.loaded, s.fileName, s.displayName, s.cycleSize, s.frameCount, s.fileData };
}

struct Snapshot
{
    explicit Snapshot (TranswaveAudioProcessor& p)
    {
        for (auto* param : p.getParameters())
            parameters.push_back (param->getValue());
        for (int n = 0; n < TranswaveAudioProcessor::numSlots; ++n)
            slots.push_back (slotCopy (p, n));
        for (int i = 0; i < TranswaveAudioProcessor::numEvoPoints; ++i)
            curves.push_back ({ p.evoCurveA[(size_t) i].load(), p.evoCurveB[(size_t) i].load() });
        folders = { p.sampleFolder, p.presetFolder, p.presetName };
        activeSlot = p.activeSlot.load();
    }

    std::vector<float> parameters;
    std::vector<SlotCopy> slots;
    std::vector<std::pair<float, float>> curves;
    juce::StringArray folders;
    int activeSlot = 0;

    bool operator== (const Snapshot& o) const
    {
        return parameters == o.parameters && slots == o.slots && curves == o.curves && folders == o.folders
               && activeSlot == o.activeSlot;
    }
    bool operator!= (const Snapshot& o) const { return ! (*this == o); }
};
} // namespace quandrel_state_testing
