/*
 * Builds the editor's buttons and draws them back to front: body, press shade, outline, gloss,
 * then LED and text. Both factories share one setup path and differ in whether the LED is kept.
 * Painting reads the state through isLedOn(), so a button that toggles and one lit through
 * setLit() go through the same drawing code.
 */
#include "MoButton.h"

#include "JuceCompat.h"
#include "MorvexFont.h"

MoButton::MoButton (const juce::String& text) : juce::TextButton (text) {}

std::unique_ptr<MoButton> MoButton::create (const juce::String& text, bool togglesOnClick,
                                            juce::LookAndFeel& lookAndFeel)
{
    auto button = std::make_unique<MoButton> (text);
    // The button does not own the look-and-feel, which therefore has to outlive it.
    button->setLookAndFeel (&lookAndFeel);
    if (togglesOnClick)
        button->setClickingTogglesState (true);
    return button;
}

std::unique_ptr<MoButton> MoButton::createPlain (const juce::String& text, juce::LookAndFeel& lookAndFeel)
{
    // Passing false means a click never flips the toggle state. The LED is dropped before the
    // button has been painted, so no repaint is needed.
    auto button = create (text, false, lookAndFeel);
    button->hasLed = false;
    return button;
}

void MoButton::setLit (bool shouldBeLit)
{
    // Repeated calls with the same value cost nothing, whereas a needless repaint would make a
    // cached button redraw its whole image.
    if (lit != shouldBeLit)
    {
        lit = shouldBeLit;
        repaint();
    }
}

void MoButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The body sits 1.5 px inside each edge, which leaves room for the outer half of the 1.2 px
    // outline. A 60 x 24 button gives w = 57, h = 21 and a corner of 10.5.
    const float w = (float) juce::jmax (0, getWidth() - 3);
    const float h = (float) juce::jmax (0, getHeight() - 3);
    const float corner = h / 2.0f;
    const juce::Rectangle<float> body (1.5f, 1.5f, w, h);

    // A zero-height body has nothing to fill, and a gradient between coincident points is undefined.
    if (h > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff37243f), 1.5f, 1.5f, juce::Colour (0xff0c0714),
                                                 1.5f, 1.5f + h, false));
        g.fillRoundedRectangle (body, corner);
    }

    if (shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colour (0x4c000000));
        g.fillRoundedRectangle (body, corner);
    }

    g.setColour (juce::Colour (shouldDrawButtonAsHighlighted ? 0xff54406a : 0xb254406a));
    g.drawRoundedRectangle (body, corner, 1.2f);

    g.setColour (juce::Colour (0x14ffffff));
    g.fillRoundedRectangle (4.5f, 3.0f, juce::jmax (0.0f, w - 6.0f), juce::jmax (0.0f, juce::jmax (0.0f, 0.45f * h) - 3.0f),
                            h / 4.0f);

    const auto font = makeFont (12.0f, true);
    const auto text = getButtonText();
    g.setColour (juce::Colour (0xebffffff));
    g.setFont (font);

    const juce::Rectangle<int> wholeButton (2, 2, juce::roundToInt (w), juce::roundToInt (h));
    if (! hasLed)
    {
        g.drawFittedText (text, wholeButton, juce::Justification::centred, 1, 1.0f);
        return;
    }

    // The radius is 22% of the body height up to a cap that follows uiScale. With h = 21 and a
    // uiScale of 1, 4.62 is capped to 4.5, so the LED spans x = 4.5 to 13.5.
    const float ledRadius = juce::jmin (0.22f * h, 4.5f * uiScale);
    const juce::Point<float> ledCentre (ledRadius + 4.5f, h / 2.0f + 1.5f);
    const auto circle = [&ledCentre] (float radius)
    { return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (ledCentre); };

    const bool on = isLedOn();
    if (on)
    {
        g.setColour (juce::Colour (0x66ff3b3b));
        g.fillEllipse (circle (2.0f * ledRadius));
    }
    g.setColour (juce::Colour (on ? 0xffff3b3b : 0xff3a1414));
    g.fillEllipse (circle (ledRadius));

    g.setColour (juce::Colour (on ? 0xb2ffffff : 0x33ffffff));
    g.fillEllipse (ledCentre.x - 0.4f * ledRadius, ledCentre.y - 0.5f * ledRadius, 0.7f * ledRadius, 0.7f * ledRadius);

    // Text right of the LED when it fits there, otherwise centred over the whole button.
    g.setColour (juce::Colour (0xebffffff));
    // Measured from the body's left edge, hence the extra 1.5 px when the rectangle is built. With
    // a radius of 4.5 and w = 57 this is 14, and text up to 41 px wide stays beside the LED.
    const float textLeft = 2.0f * ledRadius + 5.0f;
    if (morvex::stringWidth (font, text) > w - textLeft - 2.0f)
    {
        g.drawFittedText (text, wholeButton, juce::Justification::centred, 1, 1.0f);
        return;
    }
    const juce::Rectangle<int> rightOfLed (juce::roundToInt (textLeft + 1.5f), 2,
                                           juce::roundToInt (juce::jmax (0.0f, juce::jmax (0.0f, w - textLeft) - 2.0f)),
                                           juce::roundToInt (h));
    g.drawFittedText (text, rightOfLed, juce::Justification::centred, 1, 1.0f);
}
