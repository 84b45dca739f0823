/*
 * Renders an LCDDisplay or a SectionPanel into an image and judges the pixels, so colours,
 * positions and sizes are tested as they appear. Colours are sampled at chosen points or counted
 * over the whole image. The extent of text is checked against a reference drawn with plain JUCE
 * calls: both images go through the same ink filter, and the resulting rectangles must be equal.
 * The scale tests build and render their component while a ScopedUiScale is in force.
 */
#include "JuceCompat.h"
#include "LCDDisplay.h"
#include "MorvexFont.h"
#include "SectionPanel.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
constexpr juce::uint32 lcdBackground = 0xff1a0405;
constexpr juce::uint32 lcdFrame = 0xff5a1a1a;
constexpr juce::uint32 unlit = 0xff3a0c0c;
// With alpha 0x22, about 13 %, the glow lifts green from 0x40 to about 0x48 and blue from 0x30 to
// about 0x3b, while red stays at 0xff.
const juce::uint32 lit = over (0xffff4030, 0x22ff8080); // lit segments under their glow

int countNear (const juce::Image& image, juce::uint32 colour, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += colourNear (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}

juce::Image renderLcd (const juce::String& text, int width, int height)
{
    LCDDisplay lcd;
    lcd.setText (text);
    lcd.setSize (width, height);
    return renderComponent (lcd);
}

TEST (LCDDisplay, StartsWithMrvxAndKeepsWhateverTextItIsGiven)
{
    LCDDisplay lcd;
    EXPECT_EQ (lcd.getText(), "MRVX");
    for (const juce::String text : { "ERR", "", "ABCDEFG", " a b" })
    {
        lcd.setText (text);
        EXPECT_EQ (lcd.getText(), text);
    }
}

TEST (LCDDisplay, BackgroundFrameAndSegmentColours)
{
    const auto image = renderLcd ("8888", 80, 20);
    EXPECT_TRUE (colourNear (image.getPixelAt (3, 10), lcdBackground, 0));
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 10), lcdFrame, 2));
    EXPECT_TRUE (colourNear (image.getPixelAt (40, 0), lcdFrame, 2));
    // The lit text covers the unlit "8888" exactly: at most a few anti-aliased edge pixels
    // come out near the unlit colour.
    EXPECT_GT (countNear (image, lit, 2), 10);
    // The factor 20 allows under 5 % of the blank display's count: with 100 unlit pixels there, 4
    // may remain here (80 < 100) but 5 may not.
    EXPECT_LT (countNear (image, unlit, 2) * 20, countNear (renderLcd ("", 80, 20), unlit, 2));
}

TEST (LCDDisplay, EmptyTextShowsOnlyTheUnlitSegments)
{
    const auto image = renderLcd ("", 80, 20);
    EXPECT_GT (countNear (image, unlit, 2), 10);
    // Red above 0x80 singles out lit segments, since unlit ones have 0x3a and the frame 0x5a.
    EXPECT_TRUE (inkBounds (image, [] (juce::Colour c) { return c.getRed() > 0x80; }).isEmpty());
}

// The characters are 0.6 x the display height in the bold sans-serif font, centred, with no
// minimum and regardless of the UI scale.
TEST (LCDDisplay, CharactersFollowTheDisplayHeight)
{
    const auto segmentInk = [] (const juce::Image& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        // Cutting 2 pixels off all four sides removes the frame, whose red 0x5a would count as ink
        // and stretch the bounds to the whole image.
        auto interior = image.getClippedImage ({ 2, 2, w - 4, h - 4 });
        // 0x24 lies between the background's red 0x1a and the unlit 0x3a, so an edge pixel counts
        // once a glyph covers about a third of it.
        return inkBounds (interior, [] (juce::Colour c) { return c.getRed() > 0x24; });
    };
    for (const int height : { 10, 20, 40 })
    {
        const int width = 4 * height;
        const auto reference = drawImage (width, height, juce::Colour (lcdBackground), [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colour (unlit));
            g.setFont (juce::Font (juce::FontOptions (0.6f * (float) height, juce::Font::bold)));
            g.drawText ("8888", juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), juce::Justification::centred, true);
        });
        const auto expected = segmentInk (reference);
        ASSERT_FALSE (expected.isEmpty());

        for (const float scale : { 1.0f, 2.5f })
        {
            const ScopedUiScale scaled (scale);
            const auto image = renderLcd ("", width, height);
            EXPECT_EQ (segmentInk (image), expected) << "height " << height << ", scale " << scale;
        }
    }
}

TEST (SectionPanel, LeftRuleRunsDownTheLeftEdge)
{
    SectionPanel panel ("OSC PITCH");
    EXPECT_EQ (panel.getTitle(), "OSC PITCH");
    panel.setSize (120, 60);
    const auto image = renderComponent (panel);
    for (const int y : { 2, 30, 57 })
        EXPECT_TRUE (colourNear (image.getPixelAt (0, y), 0x2effffff, 1)) << "row " << y;
    // The rule stops 2 pixels short of both ends, so the two rows above and below it stay
    // transparent.
    for (const int y : { 0, 1, 58, 59 })
        EXPECT_EQ (image.getPixelAt (0, y).getAlpha(), 0) << "row " << y;
    EXPECT_EQ (image.getPixelAt (1, 40).getAlpha(), 0);
}

// The title sits left-aligned and vertically centred in a strip 16 units high, never taller
// than the panel, in white with alpha 0xeb.
TEST (SectionPanel, TitleIsCentredInItsScaledStrip)
{
    // The strip is 16 x scale, rounded and capped at the panel height: 16 x 1.3 = 20.8 gives 21,
    // while a height of 10 cuts 16 down to 10.
    const struct { float scale; int height; int strip; } table[] = {
        { 1.0f, 60, 16 }, { 0.5f, 60, 8 }, { 2.0f, 80, 32 }, { 1.0f, 10, 10 }, { 1.3f, 60, 21 },
    };
    const juce::String title ("GLOBAL  REVERB");
    const auto titleInk = [] (const juce::Image& image)
    { return inkBounds (image.getClippedImage ({ 2, 0, image.getWidth() - 2, image.getHeight() }),
                        [] (juce::Colour c) { return c.getAlpha() > 0x60; }); };

    for (const auto& c : table)
    {
        const ScopedUiScale scale (c.scale);
        SectionPanel panel (title);
        panel.setSize (300, c.height);
        const auto image = renderComponent (panel);

        const auto reference = drawImage (300, c.height, {}, [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colour (0xebffffff));
            g.setFont (makeFont (12.0f, true));
            g.drawFittedText (title, { 4, 0, 296, c.strip }, juce::Justification::centredLeft, 1, 1.0f);
        });
        const auto expected = titleInk (reference);
        ASSERT_FALSE (expected.isEmpty());
        EXPECT_EQ (titleInk (image), expected) << "scale " << c.scale << ", height " << c.height;

        // On a transparent image a fully covered glyph pixel has the text colour's own alpha, and
        // text drawn twice would exceed it. Starting at column 4 leaves out the rule.
        int maxAlpha = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 4; x < 300; ++x)
                maxAlpha = juce::jmax (maxAlpha, (int) image.getPixelAt (x, y).getAlpha());
        EXPECT_NEAR (maxAlpha, 0xeb, 1);
    }
}
} // namespace
