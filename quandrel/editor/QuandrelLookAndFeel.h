#pragma once

// The Quandrel style for everything the window draws through the framework: glowing rotary
// knobs whose ring runs from pink to cyan, gradient buttons, and labels that draw their text
// only. Texts keep their design heights; in a box too small for them they shrink just enough
// to fit one line, so no text is clipped or cut off at any window size.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class QuandrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 pink = 0xffff6ec7;
    static constexpr juce::uint32 cyan = 0xff6ec6ff;
    static constexpr float labelFontHeight = 11.0f;
    static constexpr float buttonFontHeight = 11.5f;

    QuandrelLookAndFeel();
    ~QuandrelLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The knob of drawRotarySlider: glow, ring, body, pointer and tip. The glow and the body
    // depend on the size alone; from the layer images they are drawn once per size and copied.
    void drawKnob (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                   float rotaryEndAngle, bool fromLayerImages) const;

    // A plain font of the given height.
    static juce::Font plainFont (float height);

    // The font, made smaller when needed so that the text fits one line of the box: no taller
    // than the box, and no wider than it once squeezed to the given horizontal scale (by
    // default the framework's, which drawFittedText applies before it cuts with an ellipsis).
    // A text that fits keeps the font unchanged.
    static juce::Font fitFont (const juce::Font& font, const juce::String& text, float boxWidth, float boxHeight,
                               float horizontalScale = juce::Font::getDefaultMinimumHorizontalScaleFactor());

    juce::Colour accentColour { pink };
    juce::Colour highlightColour { cyan };
    juce::Colour knobBodyColour { 0xff2a1a4a };

private:
    struct KnobLayers
    {
        int width = 0, height = 0;
        juce::uint32 colours[3] {};
        juce::Image glow, body;
    };

    void drawKnobGlow (juce::Graphics&, int x, int y, int width, int height) const;
    void drawKnobRing (juce::Graphics&, int x, int y, int width, int height) const;
    void drawKnobBody (juce::Graphics&, int x, int y, int width, int height) const;
    const KnobLayers& knobLayers (int width, int height) const;

    mutable std::vector<KnobLayers> knobLayerCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuandrelLookAndFeel)
};
