#pragma once

// The Morvex style for everything the framework draws: dark knobs with a pink value arc,
// centred captions in the shared font, and default colours for framework widgets. Buttons
// paint themselves (MoButton), so the button drawing here is deliberately empty.

#include <juce_gui_basics/juce_gui_basics.h>

class MorvexLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 accentPink = 0xffff2e93;

    MorvexLookAndFeel();
    ~MorvexLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvexLookAndFeel)
};
