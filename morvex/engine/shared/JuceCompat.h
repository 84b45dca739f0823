#pragma once

// JUCE 8 calls that JUCE 7.0.5 lacks, so the code reads as it would on JUCE 8.

#include <juce_graphics/juce_graphics.h>

#if JUCE_MAJOR_VERSION < 8
namespace juce
{
// Minimal FontOptions: name, height and style, turned into a Font where one is needed.
// The height is a pixel height, as JUCE 8's withHeight gives.
class FontOptions
{
public:
    FontOptions() = default;
    explicit FontOptions (float height) : fontHeight (height) {}
    FontOptions (float height, int styleFlags) : fontHeight (height), flags (styleFlags) {}
    FontOptions (const String& name, float height, int styleFlags)
        : fontName (name), fontHeight (height), flags (styleFlags) {}

    FontOptions withHeight (float h) const { auto o = *this; o.fontHeight = h; return o; }
    FontOptions withName (const String& n) const { auto o = *this; o.fontName = n; return o; }
    FontOptions withStyle (const String& s) const { auto o = *this; o.style = s; return o; }

    float getHeight() const { return fontHeight; }
    const String& getName() const { return fontName; }
    const String& getStyle() const { return style; }

    operator Font() const
    {
        Font f = fontName.isEmpty() ? Font (fontHeight, flags) : Font (fontName, fontHeight, flags);
        if (style.isNotEmpty())
            f.setTypefaceStyle (style);
        return f;
    }

private:
    String fontName;
    String style;
    float fontHeight = 15.0f;
    int flags = Font::plain;
};
} // namespace juce
#endif

namespace morvex
{
// The advance width of a single line of text in the font.
inline float stringWidth (const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION < 8
    return font.getStringWidthFloat (text);
#else
    return juce::GlyphArrangement::getStringWidth (font, text);
#endif
}
} // namespace morvex
