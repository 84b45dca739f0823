#pragma once

// A rotary knob with an editable value box under it and its caption at the bottom, bound to
// one parameter of the processor's parameter state for its whole life.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class QuandrelKnob : public juce::Component
{
public:
    static constexpr int captionHeight = 16;
    static constexpr int valueBoxWidth = 58, valueBoxHeight = 14;

    QuandrelKnob (const juce::String& caption, juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                  juce::LookAndFeel* look);
    ~QuandrelKnob() override;

    void resized() override;

    const juce::String parameterID;
    juce::Slider slider;
    juce::Label label;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuandrelKnob)
};
