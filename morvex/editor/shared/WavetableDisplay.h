#pragma once

// Shows one wavetable slot: name, frame and sample counts and the frame the oscillator is
// playing right now, refreshed about 30 times a second. A .wav file dropped on it is loaded
// into the slot. What a painting shows of the slot is read in one short entry of the slot's
// lock (takeSnapshot), so a repaint never locks once per pixel column.
//
// Both instruments use this widget. Each binds it to its own processor through the public
// constructor for that processor, defined in the instrument's editor library together with
// the instrument's own painting; the widget itself knows neither processor.

#include "WavetableSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <vector>

class MorvexAudioProcessor;
class TranswaveAudioProcessor;

class WavetableDisplay : public juce::Component,
                         public juce::Timer,
                         public juce::FileDragAndDropTarget
{
public:
    static constexpr int refreshIntervalMs = 33;
    static constexpr int defaultFrameSize = 2048;

    // Morvex: slot 0 .. 7 (2 x Sound + oscillator). Quandrel: slot 0 (A) or 1 (B).
    WavetableDisplay (MorvexAudioProcessor& processor, int slot, const juce::String& title);
    WavetableDisplay (TranswaveAudioProcessor& processor, int slot, const juce::String& title);
    ~WavetableDisplay() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // True when this display's oscillator is the one the A/B mix favours (the first
    // oscillator at exactly half).
    bool isActive() const;

    // "S<sound> OSC<oscillator>" for a Morvex slot, counted from 1.
    static juce::String badgeText (int slot);

    // The slot record this display shows (read it inside its lock).
    WavetableSlot& getSlotRecord() const { return binding.slotAt ? binding.slotAt (slot) : binding.slot; }
    // The scan position 0 .. 1 of the frame to draw.
    float getFramePosition() const { return binding.framePosition ? binding.framePosition() : 0.0f; }

    // Points the display at another slot of the same processor (when its binding can reach
    // other slots) and repaints it.
    void setSlot (int newSlot);

    // Everything a painting shows, taken at one moment: the display's size and state and,
    // read in one entry of the slot's lock, the slot's flag, name and counts and the frame
    // at the current scan position sampled at one phase per pixel column (column x at
    // x / (columns - 1), no interpolation or smoothing; a single column reads phase 0).
    struct Snapshot
    {
        int slot = -1, width = 0, height = 0;
        bool active = false, hover = false;
        bool loaded = false;
        juce::String name;
        int frameCount = 0, cycleSize = 0;
        std::vector<float> samples; // empty unless loaded with frames and at least one column

        bool operator== (const Snapshot& other) const;
        bool operator!= (const Snapshot& other) const { return ! operator== (other); }
    };
    Snapshot takeSnapshot() const;
    // What the painting in progress (or the last one) shows; a painting of the whole display
    // takes it just before the painter runs, so the painter draws from it rather than reading
    // the slot again.
    const Snapshot& getShownSnapshot() const { return shown; }

    // The waveform of a snapshot as a path: point (x, h / 2 - amplitude x h x v) per column,
    // straight lines between them. Kept until the samples or the height change.
    const juce::Path& waveformPath (const Snapshot&, float amplitude);

    // Off (the default): the timer repaints the display on every tick. On: only when what it
    // would show differs from what it shows (a fresh snapshot against the shown one).
    void setRepaintOnlyOnChange (bool onlyOnChange) { repaintOnlyOnChange = onlyOnChange; }

    // Samples per frame for a dropped file; empty means defaultFrameSize.
    std::function<int()> frameSizeProvider;

    juce::AudioProcessor& processor;
    int slot; // changed only through setSlot
    const juce::String title;
    bool hover = false;

protected:
    // What the display uses of the processor that owns the slot.
    struct SlotBinding
    {
        WavetableSlot& slot;
        std::atomic<float>* oscMix;                                   // null: counts as 0.5
        std::function<void (const juce::File&, int frameSize)> load; // failed loads leave the slot as it was
        std::function<float()> framePosition;
        // The processor's record of another slot, for setSlot; empty: the display keeps `slot`.
        std::function<WavetableSlot& (int slotIndex)> slotAt {};
    };
    using Painter = void (*) (WavetableDisplay&, juce::Graphics&);

    WavetableDisplay (juce::AudioProcessor& processor, SlotBinding binding, Painter painter, int slot,
                      const juce::String& title);

private:
    SlotBinding binding;
    Painter painter;
    bool repaintOnlyOnChange = false;
    Snapshot shown;
    juce::Path cachedWave;
    std::vector<float> cachedWaveSamples;
    float cachedWaveHeight = -1.0f, cachedWaveAmplitude = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableDisplay)
};
