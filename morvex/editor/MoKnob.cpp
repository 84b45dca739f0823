/*
 * Assembles a slider and caption and ties the slider to a parameter through a replaceable
 * attachment. create finishes the styling before it binds, and later rebinding swaps only the
 * attachment, leaving both widgets in place. The parameter state is held by reference and must
 * outlive the knob.
 */
#include "MoKnob.h"

#include "MorvexFont.h"
#include "MorvexLookAndFeel.h"

MoKnob::MoKnob (juce::AudioProcessorValueTreeState& state) : valueTreeState (state) {}

MoKnob::~MoKnob()
{
    // The attachment refers to the slider, so it has to go while the slider still exists.
    attachment.reset();
}

std::unique_ptr<MoKnob> MoKnob::create (juce::AudioProcessorValueTreeState& state, const juce::String& caption,
                                        const juce::String& parameterId, juce::LookAndFeel& lookAndFeel)
{
    auto knob = std::make_unique<MoKnob> (state);

    auto& slider = knob->slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (MorvexLookAndFeel::accentPink));
    knob->addAndMakeVisible (slider);

    auto& label = knob->label;
    label.setText (caption, juce::dontSendNotification);
    label.setLookAndFeel (&lookAndFeel);
    label.setJustificationType (juce::Justification::centred);
    knob->addAndMakeVisible (label);

    if (parameterId.isNotEmpty())
        knob->attachToParameter (parameterId);

    return knob;
}

void MoKnob::attachToParameter (const juce::String& parameterId)
{
    // The old binding goes first, so two attachments never drive the slider at once.
    attachment.reset();
    // isAttached only tests the pointer, so no attachment is made for an unknown ID.
    if (valueTreeState.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTreeState,
                                                                                             parameterId, slider);
}

void MoKnob::resized()
{
    // The outer jmin keeps the slider's height from going negative: at uiScale 2 the caption wants
    // 30 pixels, but a knob 20 high gives it 20 and the slider 0.
    const int labelHeight = juce::jmin (juce::jlimit (11, 40, juce::roundToInt (15.0f * uiScale)), getHeight());
    label.setBounds (0, getHeight() - labelHeight, getWidth(), labelHeight);
    slider.setBounds (0, 0, getWidth(), getHeight() - labelHeight);
}
