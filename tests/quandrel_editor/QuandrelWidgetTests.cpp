/*
 * Draws the knob, button, label, wavetable display and curve editor into images and checks chosen
 * pixels, along with bounds, fonts and colours read straight from the objects. Pixel checks ask
 * whether red or blue leads, or compare brightness between two spots or two renderings, mostly
 * with margins instead of exact colours. The fixture supplies a look-and-feel and a temporary
 * folder next to the processor the widgets read from. State is set first, through a host
 * parameter, a loaded file or a member, and the widget is rendered afterwards, so a picture shows
 * the state at that moment. A change in layout moves the sampled coordinates too, so both have to
 * be updated together.
 */
#include "QuandrelEditorTesting.h"

#include "TestWavetables.h"

#include <cfenv>
#include <cmath>

using namespace editor_testing;
using namespace quandrel_editor_testing;

namespace
{
// The margin of 8 leaves greys, black and white in neither class. The accent 0xffff6ec7 passes
// with red 255 against blue 199; the highlight 0xff6ec6ff passes the test below with blue 255
// against red 110.
bool pinkish (juce::Colour c) { return c.getRed() > c.getBlue() + 8; }
bool cyanish (juce::Colour c) { return c.getBlue() > c.getRed() + 8; }

// Paints with the floating-point exception flags cleared first; true when the painting raised
// a division by zero or an invalid operation.
bool paintRaisesFloatingPointFault (const std::function<void()>& paint)
{
    // The flags are sticky: once raised they stay until cleared, so a fault from earlier code
    // would otherwise be blamed on this painting. They belong to the calling thread, so the
    // painting has to run on it. Integer division by zero is not reported through them.
    std::feclearexcept (FE_ALL_EXCEPT);
    paint();
    return std::fetestexcept (FE_DIVBYZERO | FE_INVALID) != 0;
}

class QuandrelWidgetTest : public QuandrelEditorTest
{
protected:
    // Writes a WAV file of sine frames and loads it into the slot. The frame length, 256, is given
    // both to the generator and to the loader, and the two must agree. A second call for the same
    // slot writes the same file name again.
    void loadSine (int slot, int frames = 4)
    {
        // The frame index is ignored, so the frames are all the same sine and a different count
        // changes the table's size but not its curve.
        const auto samples = testing_support::makeFrames (frames, 256, [] (int, double p) { return (float) std::sin (6.283185307 * p); });
        const auto file = temp.write ("sine" + juce::String (slot) + ".wav",
                                      testing_support::encodeAudio ({ samples }, testing_support::AudioFileKind::wav));
        processor.loadSlotFromFile (file, 256, slot);
        // A failed ASSERT returns from this helper only; the calling test goes on with the slot
        // not loaded.
        ASSERT_TRUE (processor.isSlotLoaded (slot));
    }

    testing_support::TemporaryFolder temp;
    // Test bodies keep their widgets as locals, which are destroyed before the fixture's members,
    // so this object outlives the widgets that point to it.
    QuandrelLookAndFeel look;
};
} // namespace

TEST_F (QuandrelWidgetTest, KnobGivesItsCaptionSixteenRowsAndTheSliderTheRest)
{
    QuandrelKnob knob ("Cutoff", processor.apvts, "filterFreq", &look);
    // The caption takes min (h, 16) rows at the bottom and the slider max (0, h - 16) above it. At
    // 40 that gives 24 and 16; at 10 the slider has no height and the caption shrinks to 10
    // instead of reaching outside the knob.
    const struct { int h, sliderH, labelY, labelH; } table[] = { { 80, 64, 64, 16 }, { 40, 24, 24, 16 }, { 16, 0, 0, 16 }, { 10, 0, 0, 10 } };
    for (const auto& row : table)
    {
        knob.setSize (70, row.h);
        EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 0, 70, row.sliderH)) << row.h;
        EXPECT_EQ (knob.label.getBounds(), juce::Rectangle<int> (0, row.labelY, 70, row.labelH)) << row.h;
    }
    EXPECT_EQ (knob.label.getText(), "Cutoff");
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.slider.isTextBoxEditable());
    EXPECT_EQ (knob.slider.getTextBoxWidth(), 58);
    EXPECT_EQ (knob.slider.getTextBoxHeight(), 14);
    EXPECT_EQ (&knob.slider.getLookAndFeel(), &look);

    // The value box of a choice parameter shows the choice text.
    QuandrelKnob scan ("Scan Dir", processor.apvts, "scanStyle", &look);
    EXPECT_EQ (scan.slider.getTextFromValue (scan.slider.getValue()),
               processor.apvts.getParameter ("scanStyle")->getCurrentValueAsText());
}

TEST_F (QuandrelWidgetTest, LookAndFeelDefaultColours)
{
    // The values are ARGB with alpha in the top byte: 0xd9 is about 85 % opaque, 0x33 is 20 %, and
    // 0x00000000 makes the value box outline invisible.
    const struct { int id; juce::uint32 colour; } table[] = {
        { juce::Label::textColourId, 0xd9ffffff }, { juce::Slider::textBoxTextColourId, 0xb2ffffff },
        { juce::Slider::textBoxBackgroundColourId, 0x33000000 }, { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::TextButton::buttonColourId, 0xff3a1a6e }, { juce::TextButton::textColourOffId, 0xffff6ec7 },
        { juce::TextEditor::backgroundColourId, 0xff1a0a2e }, { juce::TextEditor::textColourId, 0xff6ec6ff },
        { juce::TextEditor::outlineColourId, 0xff6040a0 },
    };
    for (const auto& row : table)
        EXPECT_EQ (look.findColour (row.id).getARGB(), row.colour) << row.id;
    EXPECT_EQ (look.accentColour.getARGB(), 0xffff6ec7u);
    EXPECT_EQ (look.highlightColour.getARGB(), 0xff6ec6ffu);
    EXPECT_EQ (look.knobBodyColour.getARGB(), 0xff2a1a4au);
}

TEST_F (QuandrelWidgetTest, KnobRingRunsFromPinkToCyan)
{
    juce::Slider slider;
    // Each call paints a fresh image over black, so one position leaves no trace in the next. The
    // sampled point is fixed; a change in its colour comes from the position alone.
    auto ringPixel = [&] (float position)
    {
        const auto image = drawImage (60, 60, juce::Colours::black, [&] (juce::Graphics& g)
                                      { look.drawRotarySlider (g, 0, 0, 60, 60, position, 0.0f, 5.0f, slider); });
        return image.getPixelAt (4, 30); // the ring's left edge, away from the pointer
    };
    EXPECT_TRUE (pinkish (ringPixel (0.0f)));
    EXPECT_TRUE (cyanish (ringPixel (1.0f)));
    const auto half = ringPixel (0.5f);
    // The midpoint of the two red values is (255 + 110) / 2 = 182, so red from 158 to 206 is
    // accepted.
    EXPECT_NEAR (half.getRed(), (0xff + 0x6e) / 2, 24);

    // Radius 0 and a tiny area draw without faults.
    EXPECT_FALSE (paintRaisesFloatingPointFault ([&]
    {
        drawImage (10, 10, juce::Colours::black, [&] (juce::Graphics& g)
                   { look.drawRotarySlider (g, 0, 0, 6, 6, 0.5f, 0.0f, 5.0f, slider); });
    }));
}

TEST_F (QuandrelWidgetTest, KnobFromItsLayerImagesShowsTheSamePixelsAsDrawingIt)
{
    const struct { int w, h; float position; } cases[] = {
        { 70, 50, 0.0f }, { 70, 50, 0.37f }, { 35, 10, 1.0f }, { 28, 28, 0.5f }, { 141, 114, 0.81f }, { 7, 30, 0.2f },
        { 3, 3, 0.9f },
    };
    for (const auto& c : cases)
    {
        auto draw = [&] (bool fromLayers)
        {
            // Over a gradient, at an offset, as inside a window.
            return drawImage (c.w + 20, c.h + 20, juce::Colours::black, [&] (juce::Graphics& g)
                              {
                                  // The knob's soft and transparent parts let the background
                                  // through, so a layer blended wrongly shows up as a difference
                                  // against the varying colours.
                                  g.setGradientFill (juce::ColourGradient (juce::Colour (0xff120820), 0, 0, juce::Colour (0xff40a0ff),
                                                                           (float) c.w, (float) c.h, false));
                                  g.fillAll();
                                  look.drawKnob (g, 7, 9, c.w, c.h, c.position, 3.77f, 8.79f, fromLayers);
                              });
        };
        // A gradient drawn at another origin can look its colours up one step apart: the
        // layers may differ from drawing by one level in a channel, nowhere by more.
        for (int pass = 0; pass < 2; ++pass) // the first draw makes the layers, the second reuses them
        {
            // The declarators are evaluated from left to right, so the layered drawing comes first
            // in both passes.
            const auto cached = draw (true), direct = draw (false);
            int largest = 0, differing = 0;
            for (int y = 0; y < cached.getHeight(); ++y)
                for (int x = 0; x < cached.getWidth(); ++x)
                {
                    const auto a = cached.getPixelAt (x, y), b = direct.getPixelAt (x, y);
                    // The largest difference over the four channels stands for the pixel, so a
                    // pixel that is off in several channels still counts once in the total.
                    const int d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                              std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
                    largest = juce::jmax (largest, d);
                    differing += d > 0 ? 1 : 0;
                }
            EXPECT_LE (largest, 1) << c.w << " x " << c.h << " at " << c.position;
            // At most one pixel in a hundred may differ, rounded down: 63 of 90 x 70 for the 70 x
            // 50 knob, 5 of 23 x 23 for the 3 x 3 one.
            EXPECT_LE (differing, (c.w + 20) * (c.h + 20) / 100) << c.w << " x " << c.h;
        }
    }
}

TEST_F (QuandrelWidgetTest, ButtonBodyShowsToggleStateAndPress)
{
    juce::TextButton button ("X");
    button.setSize (100, 30);
    auto corner = [&] (bool on, bool down)
    {
        // Both states are set on every call, so the order of the three calls below does not
        // matter.
        button.setToggleState (on, juce::dontSendNotification);
        button.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto image = drawImage (100, 30, juce::Colours::black, [&] (juce::Graphics& g)
                                      { look.drawButtonBackground (g, button, {}, false, down); });
        return image.getPixelAt (6, 6);
    };
    const auto off = corner (false, false), on = corner (true, false), pressed = corner (false, true);
    EXPECT_TRUE (pinkish (off));
    EXPECT_TRUE (cyanish (on));
    // Over black, a channel of 255 comes out near 217 at 0.85, 128 at 0.5 and 242 at 0.95, which
    // leaves both margins well clear of rounding.
    EXPECT_GT (on.getBlue(), off.getRed() + 40); // 0.85 against 0.5
    EXPECT_GT (pressed.getRed(), off.getRed() + 60); // 0.95 against 0.5
}

TEST_F (QuandrelWidgetTest, LabelsDrawTheirTextAtElevenWhateverTheirFontAndShrinkOnlyToFit)
{
    juce::Label label ({}, "HHHH");
    label.setFont (QuandrelLookAndFeel::plainFont (30.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (200, 40);
    // Reads the label's size at the time of the call, so the same lambda serves again after the
    // label is made lower.
    auto inkHeight = [&]
    {
        const auto image = drawImage (label.getWidth(), label.getHeight(), juce::Colours::black,
                                      [&] (juce::Graphics& g) { look.drawLabel (g, label); });
        return inkBounds (image, isWhiteInk).getHeight();
    };
    const int designInk = inkHeight();
    EXPECT_GT (designInk, 5);
    // Capital H has no descender, so its ink is lower than the font's nominal height. Text drawn
    // at the label's own 30 would go far beyond 10 rows.
    EXPECT_LE (designInk, 10);

    label.setSize (200, 6); // too low for the 11 font: the text shrinks into the box
    EXPECT_LT (inkHeight(), designInk);
    EXPECT_LE (inkHeight(), 6);

    const auto font = QuandrelLookAndFeel::plainFont (11.0f);
    EXPECT_EQ (QuandrelLookAndFeel::fitFont (font, "Gain", 70.0f, 16.0f).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (QuandrelLookAndFeel::fitFont (font, "Gain", 70.0f, 7.0f).getHeight(), 7.0f);
    const auto narrow = QuandrelLookAndFeel::fitFont (font, "Pitch LFO Hz", 20.0f, 16.0f);
    EXPECT_LT (narrow.getHeight(), 11.0f);
    // Text may also be squeezed sideways, so the font only has to fit after that squeeze. With a
    // factor of 0.7, a text about 28 wide still fits the box of 20.
    EXPECT_LE (morvex::stringWidth (narrow, "Pitch LFO Hz") * juce::Font::getDefaultMinimumHorizontalScaleFactor(), 20.0f);
}

TEST_F (QuandrelWidgetTest, WavetableDisplaysMarkTheActiveSlotAndTheirState)
{
    WavetableDisplay a (processor, 0, "OSC A"), b (processor, 1, "OSC B");
    for (auto* d : { &a, &b })
        d->setSize (572, 82);

    setFromHost ("oscMix", 0.5f); // exactly half: slot A is the active one
    EXPECT_TRUE (a.isActive());
    EXPECT_FALSE (b.isActive());
    const auto imageA = renderComponent (a, juce::Colours::black), imageB = renderComponent (b, juce::Colours::black);
    // x = 286 is half of 572 and y = 0 the top row, so the sample lies on the top border away from
    // the corners.
    EXPECT_GT (imageA.getPixelAt (286, 0).getRed(), 0xa0);  // pink border
    EXPECT_LT (imageB.getPixelAt (286, 0).getRed(), 0x80);  // dim violet border
    EXPECT_TRUE (pinkish (imageA.getPixelAt (8, 12)));      // badge gradient starts pink
    // Fails only for a pixel that is both pink and bright; a dimmed pink badge is allowed on the
    // inactive display.
    EXPECT_FALSE (pinkish (imageB.getPixelAt (8, 12)) && imageB.getPixelAt (8, 12).getRed() > 0xa0);

    // An empty slot shows its hint in the middle; a loaded one its waveform through the middle.
    EXPECT_FALSE (inkBounds (imageA.getClippedImage ({ 150, 30, 272, 22 }),
                             [] (juce::Colour c) { return c.getRed() > 0x40 && c.getBlue() > 0x70; }).isEmpty());
    loadSine (0);
    const auto loaded = renderComponent (a, juce::Colours::black);
    // sin at phase 1/4 is 1: the curve passes y = 41 - 0.38 x 82 = 9.8 near x = 143.
    const auto crest = inkBounds (loaded.getClippedImage ({ 130, 5, 30, 20 }), pinkish);
    // An empty rectangle has no meaningful top, so the test stops before the position is used.
    ASSERT_FALSE (crest.isEmpty());
    // The crop starts at y = 5, which is added back to get display coordinates. The ink's top edge
    // sits slightly above the curve's centre at 9.8 because the line has thickness.
    EXPECT_NEAR (5 + crest.getY(), 9, 2);

    // A new wavetable shows its own counts at once (the drawing kept for the texts follows).
    auto countsArea = [] (const juce::Image& image) { return image.getClippedImage ({ 420, 5, 148, 14 }); };
    const auto before = countsArea (loaded);
    // The curve is the same with 16 frames as with 4, so it cannot account for a difference
    // between the two crops.
    loadSine (0, 16);
    const auto after = countsArea (renderComponent (a, juce::Colours::black));
    int changed = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 10);

    // Hovering with a file: the drop hint over a light veil, no waveform.
    a.hover = true;
    const auto hovered = renderComponent (a, juce::Colours::black);
    // At x = 30 the sine is still above the middle line, at y = 41, so the point at y = 60
    // compares background with background.
    EXPECT_GT (hovered.getPixelAt (30, 60).getBrightness(), loaded.getPixelAt (30, 60).getBrightness() + 0.1f);
    EXPECT_TRUE (inkBounds (hovered.getClippedImage ({ 130, 5, 30, 12 }), pinkish).isEmpty());
}

TEST_F (QuandrelWidgetTest, CurveEditorHasPlainButtonsAndSharesThePlayheadPhase)
{
    EvoCurveEditor a (processor, 0, "OSC A EVOLUTION CURVE"), b (processor, 1, "OSC B EVOLUTION CURVE");
    for (auto* e : { &a, &b })
        e->setSize (312, 300);
    for (auto* button : { a.flatButton.get(), a.rampButton.get(), a.stepButton.get() })
    {
        // Compares the exact dynamic type, so even a class derived from TextButton fails here.
        EXPECT_TRUE (typeid (*button) == typeid (juce::TextButton));
        EXPECT_FALSE (button->getClickingTogglesState());
    }
    EXPECT_EQ (a.flatButton->getButtonText(), "FLAT");
    // The buttons stand 6 apart: 6 + 70 + 6 = 82, then 82 + 70 + 6 = 158.
    EXPECT_EQ (a.flatButton->getBounds(), juce::Rectangle<int> (6, 24, 70, 20));
    EXPECT_EQ (a.rampButton->getBounds(), juce::Rectangle<int> (82, 24, 70, 20));
    EXPECT_EQ (a.stepButton->getBounds(), juce::Rectangle<int> (158, 24, 76, 20));

    // Both editors show the first voice's phase, whatever curve B's offset.
    processor.firstVoiceEvoPhase.store (0.5f);
    setFromHost ("evoBPhaseOff", 0.25f);
    for (auto* e : { &a, &b })
    {
        const auto image = renderComponent (*e, juce::Colours::black);
        // The plot runs from 4 to 308 in a width of 312, so phase 0.5 falls at x = 156. If B's
        // offset were added, its line would stand at phase 0.75, x = 232, and the comparison with
        // the pixel 6 to the left would fail.
        const int x = (int) (4.0f + 304.0f * 0.5f);
        EXPECT_GT (image.getPixelAt (x, 285).getBrightness(), image.getPixelAt (x - 6, 285).getBrightness() + 0.05f)
            << e->oscillator;
    }
}

TEST_F (QuandrelWidgetTest, DisplaysTooSmallToPlotDrawWithoutDividingByZero)
{
    // With the slot loaded, the display takes its waveform path instead of showing the hint of an
    // empty slot.
    loadSine (0);
    WavetableDisplay display (processor, 0, "OSC A");
    EvoCurveEditor curve (processor, 0, "OSC A EVOLUTION CURVE");

    // A normal size raises no fault either, so the check can see one.
    display.setSize (572, 82);
    curve.setSize (312, 300);
    EXPECT_FALSE (paintRaisesFloatingPointFault ([&] { renderComponent (display); renderComponent (curve); }));

    // The buttons end at y = 24 + 20 = 44, so a height of 40 leaves no room for a plot below them,
    // and a width of 8 is used up by a margin of 4 on either side.
    const struct { int w, h; } sizes[] = { { 1, 82 }, { 2, 1 }, { 1, 1 }, { 300, 40 }, { 5, 300 }, { 8, 54 } };
    for (const auto& size : sizes)
    {
        // Resizing happens before the flags are cleared, so only faults raised while rendering
        // count.
        display.setSize (size.w, size.h);
        curve.setSize (size.w, size.h);
        EXPECT_FALSE (paintRaisesFloatingPointFault ([&] { renderComponent (display); renderComponent (curve); }))
            << size.w << " x " << size.h;
    }

    // A curve plot without height draws no points.
    curve.setSize (300, 40);
    const auto flat = renderComponent (curve, juce::Colours::black);
    EXPECT_TRUE (inkBounds (flat.getClippedImage ({ 0, 40, 300, 0 }), isWhiteInk).isEmpty());
}
