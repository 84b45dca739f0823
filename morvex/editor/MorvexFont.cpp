/*
 * Turns design sizes into fonts at the shared interface scale, and shrinks a font when a text
 * would overflow its space.
 */
#include "MorvexFont.h"

#include "JuceCompat.h"

float uiScale = 1.0f;

juce::Font makeFont (float size, bool bold)
{
    // Size 12 at scale 0.5 would be 6 pixels and is raised to 7.
    auto options = juce::FontOptions (juce::String(), 14.0f, juce::Font::plain)
                       .withHeight (juce::jmax (7.0f, size * uiScale));
    if (bold)
        options = options.withStyle ("Bold");
    return juce::Font (options);
}

juce::Font fitFontToWidth (const juce::Font& font, const juce::String& text, float width)
{
    const float textWidth = morvex::stringWidth (font, text);
    // Also keeps a zero text width out of the division below.
    if (textWidth <= width || textWidth <= 0.0f || width <= 0.0f)
        return font;
    // A hair below proportion: glyph widths do not shrink exactly with the height.
    return font.withHeight (font.getHeight() * width / textWidth * 0.995f);
}
