/*
 * Paints MoButton into images and compares single pixels with colours worked out in the tests,
 * beside checks of the toggle and LED state that leads to them. A test makes a button with one of
 * the two factories, gives it a size and state and passes it to paint, which calls paintButton
 * directly, so painting needs no window. Expected pixels start from bodyAt, with translucent
 * layers such as sheen, glow or outline laid over it.
 */
#include "JuceCompat.h"
#include "MoButton.h"
#include "MorvexFont.h"
#include "MorvexLookAndFeel.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
constexpr juce::uint32 ledOn = 0xffff3b3b;
constexpr juce::uint32 ledOff = 0xff3a1414;

// The body's top-to-bottom gradient of a button h + 3 pixels high, at pixel row y.
juce::uint32 bodyAt (int y, float h)
{
    // The body starts 1.5 pixels down and a row is sampled at its middle: row 15 with h 27 gives
    // (15.5 - 1.5) / 27 = 0.52.
    const float t = ((float) y + 0.5f - 1.5f) / h;
    return juce::Colour (0xff37243f).interpolatedWith (juce::Colour (0xff0c0714), t).getARGB();
}

// Highlighted and down are plain arguments here, not the button's own mouse state. The black
// ground matters where the body covers a pixel only partly, since black then shows through.
juce::Image paint (MoButton& button, bool highlighted = false, bool down = false)
{
    return drawImage (button.getWidth(), button.getHeight(), juce::Colours::black,
                      [&] (juce::Graphics& g) { button.paintButton (g, highlighted, down); });
}

class MoButtonTest : public testing::Test
{
protected:
    // The buttons refer to this object, so it has to outlive them; they are locals of the test
    // bodies and go before the fixture does.
    MorvexLookAndFeel lookAndFeel;
    ScopedUiScale scale { 1.0f };
};

TEST_F (MoButtonTest, FactoriesSetTogglingAndLed)
{
    const auto toggle = MoButton::create ("MONO", true, lookAndFeel);
    EXPECT_EQ (toggle->getButtonText(), "MONO");
    EXPECT_TRUE (toggle->getClickingTogglesState());
    EXPECT_TRUE (toggle->hasLed);
    EXPECT_FALSE (toggle->lit);
    EXPECT_EQ (&toggle->getLookAndFeel(), &lookAndFeel);

    const auto ledButton = MoButton::create ("1", false, lookAndFeel);
    EXPECT_FALSE (ledButton->getClickingTogglesState());
    EXPECT_TRUE (ledButton->hasLed);

    const auto plain = MoButton::createPlain ("LOAD", lookAndFeel);
    EXPECT_FALSE (plain->getClickingTogglesState());
    EXPECT_FALSE (plain->hasLed);
    EXPECT_FALSE (plain->lit);
    EXPECT_EQ (&plain->getLookAndFeel(), &lookAndFeel);
}

TEST_F (MoButtonTest, ClickingTogglesOnlyTogglingButtons)
{
    const auto toggle = MoButton::create ("MONO", true, lookAndFeel);
    const auto ledButton = MoButton::create ("1", false, lookAndFeel);
    int clicks = 0;
    ledButton->onClick = [&clicks] { ++clicks; };

    click (*toggle);
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_TRUE (toggle->isLedOn());
    click (*toggle);
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_FALSE (toggle->isLedOn());

    // A non-toggling button still reports its click, but neither its toggle state nor its LED
    // changes, so its owner has to set the LED.
    click (*ledButton);
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (ledButton->getToggleState());
    EXPECT_FALSE (ledButton->isLedOn());
}

// 100 x 30 at scale 1: body height 27, LED radius min(5.94, 4.5) = 4.5 centred at (9, 15).
TEST_F (MoButtonTest, LedShowsWhileToggledOnOrLit)
{
    const struct { bool toggled; bool lit; bool on; } table[] = {
        { false, false, false }, { true, false, true }, { false, true, true }, { true, true, true },
    };
    for (const auto& c : table)
    {
        const auto button = MoButton::create ("", false, lookAndFeel);
        button->setSize (100, 30);
        button->setToggleState (c.toggled, juce::dontSendNotification);
        button->lit = c.lit;
        EXPECT_EQ (button->isLedOn(), c.on);

        // Pixel (8, 17) has its middle about 2.5 from the LED's centre: inside the radius, yet
        // below the reflection, so it shows the bare LED colour.
        const auto image = paint (*button);
        EXPECT_TRUE (colourNear (image.getPixelAt (8, 17), c.on ? ledOn : ledOff, 1)) << "toggled " << c.toggled << ", lit " << c.lit;
        // Reflection: white over the LED at its upper left.
        EXPECT_TRUE (colourNear (image.getPixelAt (8, 13), over (c.on ? ledOn : ledOff, c.on ? 0xb2ffffff : 0x33ffffff), 2));
        // Glow reaches twice the radius only while on.
        const auto glowPoint = image.getPixelAt (9, 21);
        // The middle of (9, 21) is 6.5 below the centre, outside the LED's 4.5 but within the
        // glow's 9, so with the LED off it is bare body.
        EXPECT_TRUE (colourNear (glowPoint, c.on ? over (bodyAt (21, 27.0f), 0x66ff3b3b) : bodyAt (21, 27.0f), 3));
    }
}

// The LED radius is min(0.22 h, 4.5 x uiScale) and its centre (L + 4.5, h / 2 + 1.5).
TEST_F (MoButtonTest, LedRadiusFollowsHeightAndScale)
{
    // Each term of the minimum gets its turn: at scale 2 a height of 30 gives 0.22 x 27 = 5.94
    // against 9, while a height of 60 gives 12.54 against 9.
    const struct { float scale; int height; float radius; } table[] = {
        { 1.0f, 30, 4.5f }, { 0.5f, 30, 2.25f }, { 2.0f, 30, 5.94f }, { 1.0f, 20, 3.74f }, { 2.0f, 60, 9.0f },
    };
    for (const auto& c : table)
    {
        const ScopedUiScale scale (c.scale);
        const auto button = MoButton::create ("", false, lookAndFeel);
        button->setSize (100, c.height);
        const auto image = paint (*button);
        const float h = (float) c.height - 3.0f;
        // For radius 4.5 and height 30 the centre is (9, 15), the inside row ceil (15.9) = 16 and
        // the outside row floor (21) = 21. The LED stays off, as a glow would tint the outside
        // row.
        const float cx = c.radius + 4.5f, cy = h / 2.0f + 1.5f;

        // Inside: the pixel below the reflection, whose square lies within the LED.
        const int insideY = (int) std::ceil (cy + 0.2f * c.radius);
        EXPECT_TRUE (colourNear (image.getPixelAt ((int) std::floor (cx), insideY), ledOff, 2))
            << "scale " << c.scale << ", height " << c.height;
        // Just outside: the body.
        const int outsideY = (int) std::floor (cy + c.radius + 1.5f);
        EXPECT_TRUE (colourNear (image.getPixelAt ((int) std::floor (cx), outsideY), bodyAt (outsideY, h), 3))
            << "scale " << c.scale << ", height " << c.height;
    }
}

TEST_F (MoButtonTest, BodyOutlineSheenAndPressedShade)
{
    const auto button = MoButton::createPlain ("", lookAndFeel);
    button->setSize (100, 30);
    const float h = 27.0f;

    const auto normal = paint (*button);
    EXPECT_TRUE (colourNear (normal.getPixelAt (8, 17), bodyAt (17, h), 2)); // no LED on a plain button
    EXPECT_TRUE (colourNear (normal.getPixelAt (50, 20), bodyAt (20, h), 2));
    EXPECT_TRUE (colourNear (normal.getPixelAt (50, 7), over (bodyAt (7, h), 0x14ffffff), 2));
    // The outline covers pixel column 1, where the body covers only its right half.
    const auto underOutline = juce::Colour (bodyAt (15, h)).interpolatedWith (juce::Colours::black, 0.5f).getARGB();
    EXPECT_TRUE (colourNear (normal.getPixelAt (1, 15), over (underOutline, 0xb254406a), 3));

    const auto highlighted = paint (*button, true, false);
    // Highlighted, the outline is opaque, so what lies under it no longer counts.
    EXPECT_TRUE (colourNear (highlighted.getPixelAt (1, 15), 0xff54406a, 2));

    const auto down = paint (*button, false, true);
    EXPECT_TRUE (colourNear (down.getPixelAt (50, 20), over (bodyAt (20, h), 0x4c000000), 2));
}

// A body only 3 pixels high or less has no height: nothing of it and no LED is drawn.
TEST_F (MoButtonTest, FlatButtonDrawsNothing)
{
    const auto button = MoButton::create ("ON", true, lookAndFeel);
    button->setSize (60, 3);
    // Toggled on so that an LED drawn here would be bright red; the dark red of an unlit one would
    // pass both checks below.
    button->setToggleState (true, juce::dontSendNotification);
    const auto image = paint (*button);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 60; ++x)
            EXPECT_LT (image.getPixelAt (x, y).getBrightness(), 0.45f) << x << ", " << y;
    EXPECT_TRUE (inkBounds (image, [] (juce::Colour c) { return c.getRed() > 0x80; }).isEmpty());
}

// 60 x 30: LED radius 4.5, textLeft 14, so text up to 41 pixels wide fits right of the LED
// in (16, 2, 41, 27); wider text is centred over the whole body (2, 2, 57, 27).
TEST_F (MoButtonTest, TextSitsRightOfTheLedUnlessTooWide)
{
    const auto font = makeFont (12.0f, true);
    // Text widths depend on the font, so the word is picked at run time. The margins round the
    // 41-pixel limit and the 57-pixel body keep rounding from deciding the case.
    juce::String wide;
    for (const auto* candidate : { "SELECT", "VOLUME", "MODES", "RANGE", "SPEED" })
        if (const auto width = morvex::stringWidth (font, candidate); width > 44.0f && width < 54.0f)
            wide = candidate;
    ASSERT_TRUE (wide.isNotEmpty()) << "no candidate text between 44 and 54 pixels wide";

    const auto inkCentre = [this] (const juce::String& text, bool led)
    {
        auto button = led ? MoButton::create (text, false, lookAndFeel) : MoButton::createPlain (text, lookAndFeel);
        button->setSize (60, 30);
        const auto ink = inkBounds (paint (*button), isWhiteInk);
        EXPECT_FALSE (ink.isEmpty()) << text;
        return ink.getCentreX();
    };
    // The centres are 16 + 41 / 2 = 36.5 right of the LED and 2 + 57 / 2 = 30.5 over the body, far
    // enough apart for a tolerance of 2 to tell them.
    EXPECT_NEAR (inkCentre ("ON", true), 36, 2);
    EXPECT_NEAR (inkCentre ("ON", false), 30, 2);
    EXPECT_NEAR (inkCentre (wide, true), 30, 2);
}
} // namespace
