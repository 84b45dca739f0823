#pragma once

// A rotary knob with its caption underneath, bound to at most one parameter of the
// processor's parameter state. The binding can be moved to another parameter at any time
// (the editor does so when the edited Sound or oscillator changes).

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class MoKnob : public juce::Component
{
public:
    explicit MoKnob (juce::AudioProcessorValueTreeState& state);
    ~MoKnob() override;

    // A knob set up the way the editor's knob factory makes it: rotary drag, no text box,
    // pink fill, the caption centred below, both drawn by the given look-and-feel, and bound
    // to parameterId when that is not empty. The caller adds it to its parent.
    static std::unique_ptr<MoKnob> create (juce::AudioProcessorValueTreeState& state, const juce::String& caption,
                                           const juce::String& parameterId, juce::LookAndFeel& lookAndFeel);

    // Drops the current binding, then binds to parameterId when the state holds it; an
    // unknown or empty ID leaves the knob unbound. The slider keeps its range and value.
    void attachToParameter (const juce::String& parameterId);
    bool isAttached() const { return attachment != nullptr; }

    void resized() override;

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::Slider slider;
    juce::Label label;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoKnob)
};
