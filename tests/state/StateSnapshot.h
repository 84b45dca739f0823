/*
 * Copies a processor's restorable state into plain values, so that a copy taken before an
 * operation can be compared with one taken after it. The constructor reads parameters, Sounds,
 * slots, live curves, folders and indices in a fixed order, which lets two copies be compared
 * position by position. Slots are locked one at a time, so nothing else should change the
 * processor while a copy is taken.
 */
#pragma once

// A copy of everything a state restore may change, to prove that a refused read changed
// nothing. Free of test frameworks, so the fuzz target uses it too.

#include "MorvexAudioProcessor.h"

#include <utility>
#include <vector>

namespace state_testing
{
// Exact comparison of floats, with no tolerance: an untouched Sound must be identical.
inline bool sameSound (const SoundParams& a, const SoundParams& b)
{
    return a.values == b.values && a.curveA == b.curveA && a.curveB == b.curveB && a.enabled == b.enabled
           && a.lowKey == b.lowKey && a.highKey == b.highKey && a.layerGain == b.layerGain;
}

struct SlotCopy
{
    bool loaded = false;
    juce::String fileName;
    int cycleSize = 0, frameCount = 0;
    WavetableFileBytes fileData;
    bool operator== (const SlotCopy& o) const
    {
        return loaded == o.loaded && fileName == o.fileName && cycleSize == o.cycleSize
               && frameCount == o.frameCount && fileData == o.fileData;
    }
};

inline SlotCopy slotCopy (MorvexAudioProcessor& p, int slot)
{
    auto& s = p.getSlot (slot);
    // Held until the returned copy has been built, so its fields belong to the same wavetable.
    const juce::ScopedLock sl (s.lock);
    return { s.loaded, s.fileName, s.cycleSize, s.frameCount, s.fileData };
}

// Everything a restore may touch.
struct Snapshot
{
    explicit Snapshot (MorvexAudioProcessor& p)
    {
        for (auto* param : p.getParameters())
            parameters.push_back (param->getValue());
        for (int k = 0; k < 4; ++k)
            sounds.push_back (p.getSound (k));
        for (int n = 0; n < MorvexAudioProcessor::numSlots; ++n)
            slots.push_back (slotCopy (p, n));
        for (int i = 0; i < 32; ++i)
            curves.push_back ({ p.evoCurveA[(size_t) i].load(), p.evoCurveB[(size_t) i].load() });
        folders = { p.sampleFolder, p.presetFolder, p.presetName };
        editSound = p.getEditSound();
        activeSlot = p.activeSlot.load();
        soundsInitialised = p.soundsInitialised;
    }

    // Normalised values from 0 to 1, in the processor's own parameter order.
    std::vector<float> parameters;
    std::vector<SoundParams> sounds;
    std::vector<SlotCopy> slots;
    std::vector<std::pair<float, float>> curves;
    juce::StringArray folders;
    int editSound = 0, activeSlot = 0;
    bool soundsInitialised = false;

    bool operator== (const Snapshot& o) const
    {
        if (parameters != o.parameters || slots != o.slots || curves != o.curves || folders != o.folders
            || editSound != o.editSound || activeSlot != o.activeSlot || soundsInitialised != o.soundsInitialised)
            return false;
        // Indexing the other snapshot without a size check relies on the constructor, which stores
        // four Sounds each time.
        for (size_t k = 0; k < sounds.size(); ++k)
            if (! sameSound (sounds[k], o.sounds[k]))
                return false;
        return true;
    }
};

} // namespace state_testing
