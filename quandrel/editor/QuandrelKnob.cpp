/*
 * Stacks a slider above its caption and ties it to a parameter through an attachment, which is
 * made after the slider is set up and released before it is destroyed.
 */
#include "QuandrelKnob.h"

QuandrelKnob::QuandrelKnob (const juce::String& caption, juce::AudioProcessorValueTreeState& state,
                            const juce::String& id, juce::LookAndFeel* look)
    : parameterID (id)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, valueBoxWidth, valueBoxHeight);
    slider.setLookAndFeel (look);
    addAndMakeVisible (slider);

    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setLookAndFeel (look);
    addAndMakeVisible (label);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, slider);
}

QuandrelKnob::~QuandrelKnob()
{
    attachment.reset();
}

void QuandrelKnob::resized()
{
    // The caption gets its height first: of 80 units it takes 16 and the slider 64; below 16 the
    // slider gets none.
    const int labelHeight = juce::jmin (getHeight(), captionHeight);
    label.setBounds (0, getHeight() - labelHeight, getWidth(), labelHeight);
    slider.setBounds (0, 0, getWidth(), getHeight() - labelHeight);
}
