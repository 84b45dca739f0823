/*
 * Redraws the whole readout from the stored string whenever JUCE repaints it, stacking background,
 * border, unlit digits and lit text in that order. setText only swaps the string and requests a
 * repaint, so the drawing happens later, in paint.
 */
#include "LCDDisplay.h"

#include "JuceCompat.h"

void LCDDisplay::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void LCDDisplay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (0xff1a0405));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (juce::Colour (0xff5a1a1a));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 4.0f, 1.2f);

    // Sized by the display itself (already scaled by the layout), without a minimum.
    g.setFont (juce::Font (juce::FontOptions (0.6f * h, juce::Font::bold)));
    const juce::Rectangle<float> area (0.0f, 0.0f, w, h);

    g.setColour (juce::Colour (0xff3a0c0c));
    g.drawText ("8888", area, juce::Justification::centred, true);
    g.setColour (juce::Colour (0xffff4030));
    g.drawText (text, area, juce::Justification::centred, true);
    // A second pass at alpha 0x22, about 13%, lightly tints the lit glyphs.
    g.setColour (juce::Colour (0x22ff8080));
    g.drawText (text, area, juce::Justification::centred, true);
}
