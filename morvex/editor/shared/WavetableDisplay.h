#pragma once

// Shows one wavetable slot: name, frame and sample counts and the frame the oscillator is
// playing right now, repainted about 30 times a second. A .wav file dropped on it is loaded
// into the slot. Every slot read happens inside the slot's lock, one lock entry per read,
// so a repaint never holds the lock across a whole waveform while the audio thread waits.
//
// Both instruments use this widget. Each binds it to its own processor through the public
// constructor for that processor, defined in the instrument's editor library together with
// the instrument's own painting; the widget itself knows neither processor.

#include "WavetableSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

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
    WavetableSlot& getSlotRecord() const { return binding.slot; }
    // The scan position 0 .. 1 of the frame to draw.
    float getFramePosition() const { return binding.framePosition ? binding.framePosition() : 0.0f; }

    // Samples per frame for a dropped file; empty means defaultFrameSize.
    std::function<int()> frameSizeProvider;

    juce::AudioProcessor& processor;
    const int slot;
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
    };
    using Painter = void (*) (WavetableDisplay&, juce::Graphics&);

    WavetableDisplay (juce::AudioProcessor& processor, SlotBinding binding, Painter painter, int slot,
                      const juce::String& title);

private:
    SlotBinding binding;
    Painter painter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableDisplay)
};
