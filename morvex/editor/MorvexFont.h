#pragma once

// The one scale factor of the Morvex user interface and the font rule built on it: every
// own text of the editor and its widgets goes through makeFont, so all text follows the
// window size and never drops below a legible minimum.

#include <juce_graphics/juce_graphics.h>

// Editor width / 1300. Written only by the editor's layout, read while laying out and
// painting; message thread only. Starts at 1 and keeps its last value for the process.
extern float uiScale;

// The default sans-serif typeface at max(7, size x uiScale) pixels, bold or plain.
juce::Font makeFont (float size, bool bold);

// The font, made smaller in proportion when the text is wider than `width` in it, so the text
// is drawn whole instead of being cut; unchanged when it fits.
juce::Font fitFontToWidth (const juce::Font& font, const juce::String& text, float width);
