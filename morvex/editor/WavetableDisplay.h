#pragma once

// Shows one wavetable slot: name, frame and sample counts and the frame the oscillator is
// playing right now, repainted about 30 times a second. A .wav file dropped on it is loaded
// into the slot. Every slot read happens inside the slot's lock, one lock entry per read,
// so a repaint never holds the lock across a whole waveform while the audio thread waits.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MorvexAudioProcessor;

class WavetableDisplay : public juce::Component,
                         public juce::Timer,
                         public juce::FileDragAndDropTarget
{
public:
    static constexpr int refreshIntervalMs = 33;
    static constexpr int defaultFrameSize = 2048;

    WavetableDisplay (MorvexAudioProcessor& processor, int slot, const juce::String& title);
    ~WavetableDisplay() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // True when this display's oscillator is the one the A/B mix favours (oscillator 1 at
    // exactly half).
    bool isActive() const;

    // "S<sound> OSC<oscillator>" for the slot, counted from 1.
    static juce::String badgeText (int slot);

    // Samples per frame for a dropped file; empty means defaultFrameSize.
    std::function<int()> frameSizeProvider;

    MorvexAudioProcessor& processor;
    int slot;
    const juce::String title;
    bool hover = false;

private:
    std::atomic<float>* oscMixValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableDisplay)
};
