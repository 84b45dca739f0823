/*
 * Holds the scale that layout sets and turns design sizes into fonts: 12 at scale 0.5 gives 7.
 */
#include "MorvexFont.h"

#include "JuceCompat.h"

float uiScale = 1.0f;

juce::Font makeFont (float size, bool bold)
{
    auto options = juce::FontOptions (juce::String(), 14.0f, juce::Font::plain)
                       .withHeight (juce::jmax (7.0f, size * uiScale));
    if (bold)
        options = options.withStyle ("Bold");
    return juce::Font (options);
}
