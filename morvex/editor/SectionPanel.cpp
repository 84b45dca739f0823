#include "SectionPanel.h"

#include "MorvexFont.h"

void SectionPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setColour (juce::Colour (0x2effffff));
    g.drawLine (0.5f, 2.0f, 0.5f, (float) h - 2.0f, 1.0f);

    // The title strip is 16 design units high, never taller than the panel.
    const int stripHeight = juce::roundToInt (juce::jmin ((float) h, 16.0f * uiScale));
    g.setColour (juce::Colour (0xebffffff));
    g.setFont (makeFont (12.0f, true));
    g.drawFittedText (title, { 4, 0, juce::jmax (0, w - 4), stripHeight }, juce::Justification::centredLeft, 1, 1.0f);
}
