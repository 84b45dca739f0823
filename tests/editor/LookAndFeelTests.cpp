/*
 * Renders MorvexLookAndFeel's labels and rotary knob into images and checks their pixels,
 * alongside direct checks of its default colours and fonts. The drawing tests give drawImage a
 * painting lambda and a background, then compare the result with expected colours or with a
 * reference drawing. Font heights depend on a shared UI scale, so the font and label tests hold a
 * ScopedUiScale while they run. The knob tests share a fixture that repeats the knob's geometry
 * for a 100-pixel square and turns a slider position into an angle, and an angle into a pixel.
 */
#include "JuceCompat.h"
#include "MorvexFont.h"
#include "MorvexLookAndFeel.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor_testing;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// The knob's backdrop is opaque, so a translucent layer drawn on it gives one predictable opaque
// colour.
constexpr juce::uint32 grey = 0xff808080;
constexpr juce::uint32 pink = 0xffff2e93;
constexpr juce::uint32 bezel = 0xff17131c;

TEST (MorvexLookAndFeelColours, ConstructorSetsTheWidgetDefaults)
{
    const MorvexLookAndFeel lookAndFeel;
    const struct { int id; juce::uint32 argb; } table[] = {
        { juce::Label::textColourId, 0xe6ffffff },
        { juce::Slider::textBoxTextColourId, 0xbfffffff },
        { juce::Slider::textBoxBackgroundColourId, 0x33000000 },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::TextButton::buttonColourId, 0xff2a1638 },
        { juce::TextButton::textColourOffId, 0xd9ffffff },
        { juce::TextEditor::backgroundColourId, 0xff1a0a2e },
        { juce::TextEditor::textColourId, 0xffff8ad4 },
        { juce::TextEditor::outlineColourId, 0xff6040a0 },
    };
    for (const auto& entry : table)
        EXPECT_EQ (lookAndFeel.findColour (entry.id).getARGB(), entry.argb) << "colour id 0x" << std::hex << entry.id;
}

TEST (MakeFont, HeightFollowsUiScaleWithSevenPixelMinimum)
{
    // The height is size times scale, but at least 7: 12 x 0.5 = 6 becomes 7, while 11 x
    // 0.69230769 = 7.615 stays just above the minimum.
    const struct { float size; float scale; bool bold; float height; } table[] = {
        { 12.0f, 1.0f, false, 12.0f }, { 12.0f, 0.5f, true, 7.0f },  { 12.0f, 2.0f, true, 24.0f },
        { 13.0f, 0.8f, false, 10.4f }, { 6.0f, 1.0f, false, 7.0f },  { 11.0f, 0.69230769f, true, 7.6153846f },
    };
    for (const auto& c : table)
    {
        // This has to be a named local made before makeFont: a temporary would be gone at the
        // semicolon, before the font was built.
        const ScopedUiScale scale (c.scale);
        const auto font = makeFont (c.size, c.bold);
        EXPECT_NEAR (font.getHeight(), c.height, 1.0e-4f) << "size " << c.size << " at scale " << c.scale;
        EXPECT_EQ (font.isBold(), c.bold);
        EXPECT_FALSE (font.isItalic());
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }
}

TEST (MorvexLookAndFeelLabels, FontIsTwelveBoldWhateverTheLabelSets)
{
    const ScopedUiScale scale (1.5f);
    MorvexLookAndFeel lookAndFeel;
    juce::Label label;
    // Size 30 and italic both differ from the expected result, so a font taken from the label
    // would fail below; 12 x 1.5 gives the 18.
    label.setFont (juce::Font (juce::FontOptions (30.0f, juce::Font::italic)));
    const auto font = lookAndFeel.getLabelFont (label);
    EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
    EXPECT_TRUE (font.isBold());
    EXPECT_FALSE (font.isItalic());
}

// The label's text centred in its bounds in the label's resolved text colour, whatever its
// justification says.
TEST (MorvexLookAndFeelLabels, TextIsCentredInTheResolvedColour)
{
    const ScopedUiScale scale (1.0f);
    MorvexLookAndFeel lookAndFeel;
    juce::Label label;
    label.setText ("CUTOFF", juce::dontSendNotification);
    label.setJustificationType (juce::Justification::topLeft);
    label.setBounds (0, 0, 200, 40);
    // The label has no colour of its own yet, so its colour lookup ends at the attached
    // look-and-feel; without this it would reach the default one.
    label.setLookAndFeel (&lookAndFeel);

    // The look-and-feel's own colour, 0xe6ffffff: fully covered pixels carry its alpha.
    const auto plain = drawImage (200, 40, {}, [&] (juce::Graphics& g) { lookAndFeel.drawLabel (g, label); });
    // Edge pixels are only partly covered and have a lower alpha, so the maximum over the
    // transparent image is the alpha of the text colour itself.
    int maxAlpha = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            maxAlpha = juce::jmax (maxAlpha, (int) plain.getPixelAt (x, y).getAlpha());
    EXPECT_NEAR (maxAlpha, 0xe6, 1);

    // A colour set on the label wins.
    label.setColour (juce::Label::textColourId, juce::Colour (0xff00ff00));
    const auto green = drawImage (200, 40, juce::Colours::black, [&] (juce::Graphics& g) { lookAndFeel.drawLabel (g, label); });
    // On black, green rises with glyph coverage, so this threshold keeps pixels that are at least
    // about half covered and drops faint edges.
    const auto ink = inkBounds (green, [] (juce::Colour c) { return c.getGreen() > 0x80; });
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getCentreX(), 100, 2);
    // Capitals have no descenders, so the middle of the ink can sit a little off the middle of the
    // line; hence the wider vertical tolerance.
    EXPECT_NEAR (ink.getCentreY(), 20, 3);
    EXPECT_GT (ink.getWidth(), 30);
    bool fullGreen = false, otherChannels = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto c = green.getPixelAt (x, y);
            // An exact match needs the label's own full alpha: with 0xe6 still applied, green over
            // black could not rise above 230.
            fullGreen = fullGreen || c.getARGB() == 0xff00ff00;
            otherChannels = otherChannels || c.getRed() != 0 || c.getBlue() != 0;
        }
    EXPECT_TRUE (fullGreen);
    EXPECT_FALSE (otherChannels);
    label.setLookAndFeel (nullptr);
}

// A caption wider than its label is drawn whole in a smaller font, not cut short: it is
// exactly the drawing of the text in the fitted font, and the fitted font is what a caption
// that fits keeps unchanged.
TEST (MorvexLookAndFeelLabels, TooWideCaptionShrinksInsteadOfBeingCut)
{
    const ScopedUiScale scale (1.0f);
    MorvexLookAndFeel lookAndFeel;
    juce::Label label;
    label.setText ("HIGH KEY", juce::dontSendNotification);
    label.setBounds (0, 0, 40, 15);
    label.setLookAndFeel (&lookAndFeel);

    const auto labelFont = lookAndFeel.getLabelFont (label);
    const auto fitted = fitFontToWidth (labelFont, "HIGH KEY", 40.0f);
    ASSERT_LT (fitted.getHeight(), labelFont.getHeight());
    // The lower bound catches a font shrunk much further than the width demands: at scale 1 the
    // label font is 12 high, so the fitted one must stay above 7.2.
    EXPECT_GT (fitted.getHeight(), 0.6f * labelFont.getHeight());
    EXPECT_LE (morvex::stringWidth (fitted, "HIGH KEY"), 40.0f);

    auto drawnAs = [] (const juce::Font& font)
    {
        return drawImage (40, 15, juce::Colours::black, [&font] (juce::Graphics& g)
                          {
                              g.setColour (juce::Colour (0xe6ffffff));
                              g.setFont (font);
                              // A minimum horizontal scale of 1 forbids squeezing the glyphs, so
                              // text that is too wide in the given font gets cut. That makes the
                              // same lambda usable for both the fitted and the cut reference.
                              g.drawFittedText ("HIGH KEY", { 0, 0, 40, 15 }, juce::Justification::centred, 1, 1.0f);
                          });
    };
    const auto drawn = drawImage (40, 15, juce::Colours::black, [&] (juce::Graphics& g) { lookAndFeel.drawLabel (g, label); });
    const auto expected = drawnAs (fitted);
    const auto cut = drawnAs (labelFont);
    int differsFromFitted = 0, differsFromCut = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 40; ++x)
        {
            differsFromFitted += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            differsFromCut += drawn.getPixelAt (x, y) != cut.getPixelAt (x, y) ? 1 : 0;
        }
    // Both drawings go through the same renderer with the same font and colour, so the match can
    // be exact, without a tolerance.
    EXPECT_EQ (differsFromFitted, 0);
    // This keeps the check above from passing trivially: more than 20 of the 600 pixels must
    // differ from the version in the unshrunk font.
    EXPECT_GT (differsFromCut, 20);

    EXPECT_EQ (fitFontToWidth (labelFont, "LFO", 40.0f).getHeight(), labelFont.getHeight());
    label.setLookAndFeel (nullptr);
}

// Knob drawing on a 100 x 100 area: m = 100, r = 43, centre (50, 50), body radius 33.54.
class RotaryKnobDrawing : public testing::Test
{
protected:
    // Angles run clockwise from twelve o'clock, so the sweep covers 288 degrees, from 216 to 504,
    // and leaves a 72-degree gap centred at the bottom.
    static constexpr float startAngle = 1.2f * pi;
    static constexpr float endAngle = 2.8f * pi;
    static constexpr float r = 43.0f;
    static constexpr float b = 0.78f * r;
    static constexpr float centre = 50.0f;

    // The constants r, b and centre hold only for the default size; a test that passes another
    // size has to give pixel its own centre and radius.
    juce::Image draw (float sliderPos, int size = 100)
    {
        return drawImage (size, size, juce::Colour (grey), [&] (juce::Graphics& g)
                          { lookAndFeel.drawRotarySlider (g, 0, 0, size, size, sliderPos, startAngle, endAngle, slider); });
    }

    // Position 0.5 gives 2 pi, which points straight up.
    static float valueAngle (float sliderPos) { return startAngle + sliderPos * (endAngle - startAngle); }

    // The pixel holding the point at the radius and angle (clockwise from twelve o'clock).
    static juce::Colour pixel (const juce::Image& image, float radius, float angle, float cx = centre, float cy = centre)
    {
        // Image rows grow downwards, so the cosine is subtracted. Radius 45.5 at angle pi / 2
        // gives x = 95.5 and so column 95, row 50.
        return image.getPixelAt ((int) std::floor (cx + radius * std::sin (angle)),
                                 (int) std::floor (cy - radius * std::cos (angle)));
    }

    // The body's radial gradient at a point, from the stops the knob uses.
    static juce::Colour bodyGradientAt (float x, float y)
    {
        const juce::Point<float> from (centre - 0.42f * r, centre - 0.55f * r), to (centre + 0.45f * r, centre + 0.6f * r);
        // The distance from the first point is measured against the 62 pixels between the two
        // points. The knob's centre is 29.8 away, so t = 0.48, which is 87% of the way from the
        // first stop to the second.
        const float t = juce::jlimit (0.0f, 1.0f, from.getDistanceFrom ({ x, y }) / from.getDistanceFrom (to));
        if (t < 0.55f)
            return juce::Colour (0xff4a4152).interpolatedWith (juce::Colour (0xff1c1722), t / 0.55f);
        return juce::Colour (0xff1c1722).interpolatedWith (juce::Colour (0xff08060c), (t - 0.55f) / 0.45f);
    }

    MorvexLookAndFeel lookAndFeel;
    // Needed only as an argument: the drawn position comes from sliderPos, not from this slider's
    // value.
    juce::Slider slider;
};

TEST_F (RotaryKnobDrawing, ValueArcRunsFromStartToValueOverTheTrack)
{
    const auto track = over (grey, 0x80000000);
    for (const float pos : { 0.0f, 0.5f, 1.0f })
    {
        const auto image = draw (pos);
        const float a = valueAngle (pos);
        // Samples run from 1.35 pi to 2.55 pi in steps of 0.2 pi, keeping clear of both ends of
        // the arc.
        for (float angle = startAngle + 0.15f * pi; angle < endAngle - 0.1f * pi; angle += 0.2f * pi)
        {
            // Near the value the arc changes from pink to track, so a sample there could be a
            // blend of the two. At position 0.5, a is 2 pi and the sample at 1.95 pi is skipped.
            if (std::abs (angle - a) < 0.15f * pi)
                continue;
            EXPECT_TRUE (colourNear (pixel (image, r + 2.5f, angle), angle < a ? pink : track, 3))
                << "sliderPos " << pos << ", angle " << angle / pi << " pi";
        }
    }
}

TEST_F (RotaryKnobDrawing, PointerAndTickRingTurnWithTheValue)
{
    // Halfway between the body's edge and r, at 38.27 pixels, where only bezel and ticks are
    // expected.
    const float tickRadius = (b + r) / 2.0f;
    for (const float pos : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        const auto image = draw (pos);
        const float a = valueAngle (pos);

        const auto pointer = pixel (image, 0.55f * b, a);
        EXPECT_GE (juce::jmin (pointer.getRed(), pointer.getGreen(), pointer.getBlue()), 0xf0) << "sliderPos " << pos;
        // The lightest channel among the body's gradient stops is 0x52, so the limit of 0x60
        // admits the body but not a pointer drawn half a turn off.
        const auto opposite = pixel (image, 0.55f * b, a + pi);
        EXPECT_LT (juce::jmax (opposite.getRed(), opposite.getGreen(), opposite.getBlue()), 0x60) << "sliderPos " << pos;

        // Tick 0 lies along the pointer; its brightness depends on how it faces angle 2.4.
        const float tickAlpha = 0.03f + 0.09f * (0.5f + 0.5f * std::cos (a - 2.4f));
        EXPECT_TRUE (colourNear (pixel (image, tickRadius, a), over (bezel, juce::Colours::white.withAlpha (tickAlpha).getARGB()), 2))
            << "sliderPos " << pos;
        // With 22 ticks a turn, pi / 22 is half the spacing, so this point lies midway between two
        // ticks and shows bare bezel.
        EXPECT_TRUE (colourNear (pixel (image, tickRadius, a + pi / 22.0f), bezel, 1)) << "sliderPos " << pos;
    }
}

TEST_F (RotaryKnobDrawing, TickBrightnessPeaksFacingAngleTwoPointFour)
{
    const auto image = draw (0.5f); // a = 2 pi, so tick i sits at 2 pi + i x 2 pi / 22
    const float tickRadius = (b + r) / 2.0f;
    // Both starting values lie outside 0 to 255, so tick 0 replaces them whatever its colour.
    int brightest = -1, faintest = 256, brightestTick = -1, faintestTick = -1;
    for (int i = 0; i < 22; ++i)
    {
        const int red = pixel (image, tickRadius, 2.0f * pi + (float) i * 2.0f * pi / 22.0f).getRed();
        if (red > brightest) { brightest = red; brightestTick = i; }
        if (red < faintest) { faintest = red; faintestTick = i; }
    }
    EXPECT_EQ (brightestTick, 8);  // 2.285 rad, nearest to 2.4
    EXPECT_EQ (faintestTick, 19);  // 5.43 rad, nearest to 2.4 + pi
    // The shift binds tighter than the mask, so this picks out the red byte. The tick's alpha
    // peaks at 0.03 + 0.09 = 0.12, or 0x1f, and falls to 0.03, or 0x08.
    EXPECT_NEAR (brightest, over (bezel, 0x1fffffff) >> 16 & 0xff, 2);
    EXPECT_NEAR (faintest, over (bezel, 0x08ffffff) >> 16 & 0xff, 2);
}

TEST_F (RotaryKnobDrawing, BodyHighlightAndShadowSitWhereTheGeometrySays)
{
    const auto image = draw (0.0f); // pointer towards the lower left, away from the points below

    const float angle = 0.75f * pi, radius = 0.5f * b;
    const float bx = centre + radius * std::sin (angle), by = centre - radius * std::cos (angle);
    // The gradient is evaluated at the middle of the sampled pixel, not at the exact point: 61.86
    // becomes 61.5.
    const auto px = std::floor (bx) + 0.5f, py = std::floor (by) + 0.5f;
    EXPECT_TRUE (colourNear (pixel (image, radius, angle), bodyGradientAt (px, py).getARGB(), 3));

    // Highlight ellipse centre: (cx - 0.095 b, cy - 0.49 b).
    const float hx = centre - 0.095f * b, hy = centre - 0.49f * b;
    const auto highlight = image.getPixelAt ((int) hx, (int) hy);
    EXPECT_TRUE (colourNear (highlight,
                             over (bodyGradientAt (std::floor (hx) + 0.5f, std::floor (hy) + 0.5f).getARGB(), 0x21ffffff), 3));

    // The shadow is shifted down by 0.1 r: it shows below the bezel in the gap of the track,
    // while above the bezel there is only the track.
    EXPECT_TRUE (colourNear (image.getPixelAt (50, 94), over (grey, 0x73000000), 2));
    EXPECT_TRUE (colourNear (image.getPixelAt (50, 5), over (grey, 0x80000000), 2));
    // Row 98 lies 48.5 pixels below the centre and must still be plain background, which limits
    // how far the shadow may reach.
    EXPECT_TRUE (colourNear (image.getPixelAt (50, 98), grey, 1));
}

// A 10-pixel knob has r = 0: the arcs shrink to radius 2.5 around (7, 7) and nothing grows
// a negative radius.
TEST_F (RotaryKnobDrawing, KnobTooSmallForItsBodyStillDrawsItsArcs)
{
    const auto full = draw (1.0f, 10);
    const auto empty = draw (0.0f, 10);
    // Angle 0.4 pi is the same direction as 2.4 pi, which is inside the sweep. The point falls in
    // pixel (9, 6), in the last column of the image: pink at full value, track at zero.
    EXPECT_TRUE (colourNear (pixel (full, 2.5f, 0.4f * pi, 7.0f, 7.0f), pink, 3));
    EXPECT_TRUE (colourNear (pixel (empty, 2.5f, 0.4f * pi, 7.0f, 7.0f), over (grey, 0x80000000), 3));
}
} // namespace
