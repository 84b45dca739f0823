/*
 * Runs EvoCurveEditor against a real MorvexAudioProcessor and checks both what the editor writes
 * and what it paints. Tests call the mouse handlers, button callbacks and timerCallback directly,
 * so nothing waits for a message loop. Edits go from the editor into the processor, where the
 * helpers read back both the parameters and the evoCurveA and evoCurveB mirrors. In the other
 * direction the tests set curve points, offsets and display phases in the processor and compare
 * pixels of a render. Most expected pixels rest on the 318 x 200 geometry, where neighbouring
 * points lie 10 pixels apart.
 */
#include "EvoCurveEditor.h"
#include "MoButton.h"
#include "MorvexAudioProcessor.h"
#include "ParameterHelpers.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
// 318 x 200: plot (4, 50, 310, 146), plot bottom 196.
constexpr int editorWidth = 318, editorHeight = 200;
// The point parameters keep values on a 0.001 grid, and the mirror follows the parameter.
constexpr float pointStep = 0.0005f;

// The position doubles as the mouse-down position and the component is its own originator, so x
// and y are in the component's coordinates and a drag event carries no distance from where the
// drag began.
juce::MouseEvent eventAt (juce::Component& component, int x, int y)
{
    const juce::Point<float> position ((float) x, (float) y);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f,
                             0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1, false);
}

// Records what a repaint invalidates instead of caching anything.
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++wholeRepaints; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++partialRepaints; return true; }
    void releaseResources() override {}
    int wholeRepaints = 0, partialRepaints = 0;
};

class EvoCurveEditorTest : public testing::Test
{
protected:
    // The editor works on the fixture's processor, so a test has to let go of it before the
    // fixture ends; a local unique_ptr does that.
    std::unique_ptr<EvoCurveEditor> makeEditor (int oscillator, int width = editorWidth, int height = editorHeight)
    {
        auto editor = std::make_unique<EvoCurveEditor> (processor, oscillator, oscillator == 1 ? "OSC 2 EVOLUTION" : "OSC 1 EVOLUTION");
        editor->setSize (width, height);
        return editor;
    }

    float point (int index, bool curveB) const
    {
        return (curveB ? processor.evoCurveB : processor.evoCurveA)[(size_t) index].load();
    }

    // Reads the parameter itself, where point reads the processor's mirror of it. Tests look at
    // both because an edit has to show up in both.
    float pointParameter (int index, bool curveB)
    {
        return processor.apvts.getRawParameterValue (morvex::evoPointIdentifier (index, curveB))->load();
    }

    float rawValue (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    void setParameter (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Writes through the processor, past the editor's own handlers, which lets a test change the
    // curve without the repaint that an edit would bring.
    void setCurve (bool curveB, const std::function<float (int)>& value)
    {
        for (int i = 0; i < EvoCurveEditor::numPoints; ++i)
            processor.setEvoPoint (i, value (i), curveB);
    }

    MorvexAudioProcessor processor;
    ScopedUiScale scale { 1.0f };
};

// The curve line's horizontal gradient at pixel column x of a 310-pixel plot.
juce::uint32 curveLineColourAt (int x)
{
    const float t = ((float) x + 0.5f - 4.0f) / 310.0f;
    return juce::Colour (0xffff2e93).interpolatedWith (juce::Colour (0xff8a5bff), t).getARGB();
}

TEST_F (EvoCurveEditorTest, GeometryFollowsTheComponentSize)
{
    // The plot leaves out 8 pixels of width and 54 of height: 318 - 8 = 310, 200 - 54 = 146. Its
    // 32 points span 31 gaps of 10 pixels, so point i lies at x 4 + 10 i.
    auto editor = makeEditor (0);
    EXPECT_EQ (editor->getPlotArea(), juce::Rectangle<int> (4, 50, 310, 146));
    EXPECT_EQ (editor->getPlotBottom(), 196);
    EXPECT_FLOAT_EQ (editor->xForPoint (0), 4.0f);
    EXPECT_FLOAT_EQ (editor->xForPoint (31), 314.0f);
    EXPECT_FLOAT_EQ (editor->yForValue (1.0f), 50.0f);
    EXPECT_FLOAT_EQ (editor->yForValue (0.0f), 196.0f);
    EXPECT_EQ (editor->getSteppedParameterId(), "evoStepped");
    EXPECT_EQ (makeEditor (1)->getSteppedParameterId(), "evoSteppedB");

    // 6 - 8 and 30 - 54 are negative; the plot has to shrink to zero size and not turn inside out.
    editor->setSize (6, 30);
    EXPECT_EQ (editor->getPlotArea(), juce::Rectangle<int> (4, 50, 0, 0));
}

TEST_F (EvoCurveEditorTest, MouseDownWritesThePointUnderTheMouseClampedToThePlot)
{
    // The index is (x - 4) / 10 rounded and the value (196 - y) / 146, both clamped: x 84 gives 8,
    // y 159 gives 37 / 146 = 0.2534. On the 0.001 grid that becomes 0.253, which is still within
    // pointStep.
    const struct { int x, y, index; float value; } table[] = {
        { 0, 123, 0, 0.5f },      // left of the plot
        { 9, 123, 1, 0.5f },      // 5 / 310 x 31 = 0.5 rounds away from zero
        { 8, 123, 0, 0.5f },
        { 84, 10, 8, 1.0f },      // above the plot
        { 84, 199, 8, 0.0f },     // below the plot bottom
        { 164, 50, 16, 1.0f },
        { 164, 196, 16, 0.0f },
        { 314, 159, 31, 37.0f / 146.0f },
        { 400, 123, 31, 0.5f },   // right of the plot
        { -30, -30, 0, 1.0f },
    };

    for (int oscillator : { 0, 1 })
    {
        const bool curveB = oscillator == 1;
        auto editor = makeEditor (oscillator);
        for (const auto& c : table)
        {
            // Both curves start at a value no row expects, so a missed write shows as well as a
            // stray one. The nearest expected value, 0.2534, is 0.0034 away, well beyond the
            // tolerance.
            setCurve (false, [] (int) { return 0.25f; });
            setCurve (true, [] (int) { return 0.25f; });

            editor->mouseDown (eventAt (*editor, c.x, c.y));
            const auto where = testing::Message() << "oscillator " << oscillator << " at (" << c.x << ", " << c.y << ")";
            EXPECT_EQ (editor->draggedPoint, c.index) << where;
            EXPECT_NEAR (point (c.index, curveB), c.value, pointStep) << where;
            EXPECT_NEAR (pointParameter (c.index, curveB), c.value, pointStep) << where;
            for (int i = 0; i < EvoCurveEditor::numPoints; ++i)
            {
                if (i != c.index)
                    EXPECT_EQ (point (i, curveB), 0.25f) << where << ", point " << i;
                EXPECT_EQ (point (i, ! curveB), 0.25f) << where << ", other curve point " << i;
            }
            editor->mouseUp (eventAt (*editor, c.x, c.y));
            EXPECT_EQ (editor->draggedPoint, -1);
        }
    }
}

TEST_F (EvoCurveEditorTest, DragWritesOnlyThePointsItsEventsLandOn)
{
    auto editor = makeEditor (0);
    setCurve (false, [] (int) { return 0.25f; });

    editor->mouseDown (eventAt (*editor, 24, 50));  // point 2 -> 1.0
    // The jump from point 2 to point 10 leaves 3 to 9 at 0.25: the editor does not fill in points
    // the mouse passed between two events. The second event on point 10 replaces the value of the
    // first.
    editor->mouseDrag (eventAt (*editor, 104, 123)); // point 10 -> 0.5
    EXPECT_EQ (editor->draggedPoint, 10);
    editor->mouseDrag (eventAt (*editor, 104, 196)); // point 10 again -> 0.0
    EXPECT_EQ (editor->draggedPoint, 10);

    for (int i = 0; i < EvoCurveEditor::numPoints; ++i)
    {
        const float expected = i == 2 ? 1.0f : (i == 10 ? 0.0f : 0.25f);
        EXPECT_FLOAT_EQ (point (i, false), expected) << "point " << i;
        EXPECT_FLOAT_EQ (pointParameter (i, false), expected) << "point " << i;
    }

    editor->mouseUp (eventAt (*editor, 104, 196));
    EXPECT_EQ (editor->draggedPoint, -1);
}

TEST_F (EvoCurveEditorTest, PlotsWithoutWidthOrHeightNeverWriteAnInvalidValue)
{
    // Without width x has no meaning, so the editor falls back to point 0 but still takes the
    // value from y: 120 - 54 leaves 66 pixels of height, and y 50 is the top, 1.0.
    auto editor = makeEditor (0, 8, 120); // plot width 0
    setCurve (false, [] (int) { return 0.25f; });
    editor->mouseDown (eventAt (*editor, 7, 50));
    EXPECT_EQ (editor->pointIndexAtX (100), 0);
    EXPECT_EQ (editor->draggedPoint, 0);
    EXPECT_FLOAT_EQ (point (0, false), 1.0f);

    // Without height there is no value to take from y, so the mouse events write nothing at all:
    // the 0 that valueAtY returns must not reach the curve, which stays at 0.25.
    for (int height : { 54, 30, 0 }) // plot height 0
    {
        editor->setSize (318, height);
        // The mouse down above had no mouse up, so point 0 would still count as dragged.
        editor->draggedPoint = -1;
        setCurve (false, [] (int) { return 0.25f; });
        for (int y : { 0, 50, 54, 100 })
        {
            EXPECT_EQ (editor->valueAtY (y), 0.0f) << "height " << height << ", y " << y;
            editor->mouseDown (eventAt (*editor, 84, y));
            editor->mouseDrag (eventAt (*editor, 84, y));
        }
        EXPECT_EQ (editor->draggedPoint, -1);
        for (int i = 0; i < EvoCurveEditor::numPoints; ++i)
            EXPECT_EQ (point (i, false), 0.25f) << "height " << height << ", point " << i;
        // Painting the collapsed plot must not trip over the zero-sized gradients.
        if (height > 0)
            EXPECT_FALSE (renderComponent (*editor).isNull());
    }
}

TEST_F (EvoCurveEditorTest, FlatAndRampButtonsSetTheirOscillatorsCurve)
{
    for (int oscillator : { 0, 1 })
    {
        const bool curveB = oscillator == 1;
        auto editor = makeEditor (oscillator);
        setCurve (! curveB, [] (int) { return 0.9f; });

        editor->rampButton->onClick();
        for (int i = 0; i < EvoCurveEditor::numPoints; ++i)
        {
            EXPECT_NEAR (point (i, curveB), (float) i / 31.0f, pointStep) << "ramp point " << i;
            EXPECT_NEAR (pointParameter (i, curveB), (float) i / 31.0f, pointStep) << "ramp point " << i;
        }

        // Pressed after the ramp, where no point is at 0.5 (15 / 31 = 0.484, 16 / 31 = 0.516), so
        // flat has to write each of them. 0.5 lies on the parameter grid, hence the exact
        // comparison.
        editor->flatButton->onClick();
        for (int i = 0; i < EvoCurveEditor::numPoints; ++i)
        {
            EXPECT_FLOAT_EQ (point (i, curveB), 0.5f) << "flat point " << i;
            EXPECT_FLOAT_EQ (pointParameter (i, curveB), 0.5f) << "flat point " << i;
            EXPECT_FLOAT_EQ (point (i, ! curveB), 0.9f) << "other curve point " << i;
        }
    }
}

TEST_F (EvoCurveEditorTest, StepButtonTogglesOnlyItsOscillatorsSteppedParameter)
{
    // Both editors share one processor, so each has to read and flip its own parameter. The last
    // click switches the first oscillator back while the second stays stepped.
    auto editorA = makeEditor (0);
    auto editorB = makeEditor (1);
    ASSERT_EQ (rawValue ("evoStepped"), 0.0f);
    ASSERT_EQ (rawValue ("evoSteppedB"), 0.0f);

    editorA->stepButton->onClick();
    EXPECT_EQ (rawValue ("evoStepped"), 1.0f);
    EXPECT_EQ (rawValue ("evoSteppedB"), 0.0f);
    EXPECT_TRUE (editorA->isStepped());
    EXPECT_FALSE (editorB->isStepped());

    editorB->stepButton->onClick();
    EXPECT_EQ (rawValue ("evoSteppedB"), 1.0f);
    editorA->stepButton->onClick();
    EXPECT_EQ (rawValue ("evoStepped"), 0.0f);
    EXPECT_EQ (rawValue ("evoSteppedB"), 1.0f);
}

TEST_F (EvoCurveEditorTest, ButtonsAreUnlitLedButtonsThatDoNotToggle)
{
    auto editor = makeEditor (0);
    const std::pair<juce::TextButton*, const char*> buttons[] = {
        { editor->flatButton.get(), "FLAT" }, { editor->rampButton.get(), "RAMP" }, { editor->stepButton.get(), "STEP" }
    };
    for (int i = 0; i < 3; ++i)
    {
        auto* button = dynamic_cast<MoButton*> (buttons[i].first);
        ASSERT_NE (button, nullptr) << buttons[i].second;
        EXPECT_EQ (button->getButtonText(), buttons[i].second);
        EXPECT_TRUE (button->hasLed);
        EXPECT_FALSE (button->isLedOn());
        EXPECT_FALSE (button->getClickingTogglesState());
        EXPECT_TRUE (button->isVisible());
        EXPECT_EQ (editor->getChildComponent (i), button) << "child order";
        EXPECT_EQ (&button->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel()) << "no look-and-feel of its own";
    }
}

TEST_F (EvoCurveEditorTest, ButtonLayoutFollowsTheWidthAndHeight)
{
    // In each row the first button's x is also the gap: with 6, RAMP starts at 6 + 71 + 6 = 83 and
    // STEP at 83 + 71 + 6 = 160, and STEP is one gap wider than the others. The last row shows
    // that the buttons keep a minimum size even where they run past the component's edge, at 86 +
    // 42 = 128 of 50 pixels.
    const struct { int w, h; juce::Rectangle<int> flat, ramp, step; } table[] = {
        { 160, 150, { 3, 24, 40, 16 }, { 46, 24, 40, 16 }, { 89, 24, 43, 16 } },
        { 1000, 150, { 20, 24, 242, 16 }, { 282, 24, 242, 16 }, { 544, 24, 262, 16 } },
        { 318, 300, { 6, 24, 71, 20 }, { 83, 24, 71, 20 }, { 160, 24, 77, 20 } },
        { 50, 10, { 2, 24, 40, 16 }, { 44, 24, 40, 16 }, { 86, 24, 42, 16 } },
    };
    auto editor = makeEditor (0);
    for (const auto& c : table)
    {
        editor->setSize (c.w, c.h);
        EXPECT_EQ (editor->flatButton->getBounds(), c.flat) << c.w << " x " << c.h;
        EXPECT_EQ (editor->rampButton->getBounds(), c.ramp) << c.w << " x " << c.h;
        EXPECT_EQ (editor->stepButton->getBounds(), c.step) << c.w << " x " << c.h;
    }
}

TEST_F (EvoCurveEditorTest, SteppedCurveIsDrawnAsStairs)
{
    auto editor = makeEditor (0);
    // Points 0.5 (y 123) except point 16 at 1.0 (x 164, y 50); point 15 sits at x 154.
    setCurve (false, [] (int i) { return i == 16 ? 1.0f : 0.5f; });
    // The gradient runs from pink to violet, near (0xc4, 0x44, 0xc9) at the middle of the plot;
    // the limit on green keeps white from counting as line.
    const auto isLine = [] (juce::Colour c) { return c.getRed() > 0x90 && c.getBlue() > 0x90 && c.getGreen() < 0x90; };

    // Linear, the segment from (154, 123) to (164, 50) passes x 159 at about y 86. Stepped, the
    // line stays at y 123 until x 164 and then goes straight up, so the probes swap their answers.
    const auto linear = renderComponent (*editor);
    EXPECT_FALSE (isLine (linear.getPixelAt (159, 122))) << "the linear curve rises from point 15";
    EXPECT_FALSE (isLine (linear.getPixelAt (164, 90)));
    EXPECT_TRUE (isLine (linear.getPixelAt (159, 86))) << "half-way up the rising segment";

    editor->stepButton->onClick();
    const auto stepped = renderComponent (*editor);
    EXPECT_TRUE (colourNear (stepped.getPixelAt (159, 122), curveLineColourAt (159), 3)) << "flat tread at point 15's level";
    EXPECT_TRUE (isLine (stepped.getPixelAt (163, 90))) << "riser at point 16's x";
    EXPECT_FALSE (isLine (stepped.getPixelAt (159, 86)));
}

TEST_F (EvoCurveEditorTest, PointsAreWhiteExceptTheDraggedOneWhichIsPink)
{
    auto editor = makeEditor (0);
    editor->flatButton->onClick();

    auto image = renderComponent (*editor);
    EXPECT_TRUE (colourNear (image.getPixelAt (84, 122), over (curveLineColourAt (84), 0x8cffffff), 3));

    const auto ringPixel = [] (const juce::Image& i) { return i.getPixelAt (84, 117); }; // 5.5 above the centre
    const auto withoutRing = ringPixel (image);

    // Row 123 means 0.5, the value the point already has, so it does not move and only its colour
    // and ring can change.
    editor->mouseDown (eventAt (*editor, 84, 123)); // point 8, value 0.5
    image = renderComponent (*editor);
    EXPECT_TRUE (colourNear (image.getPixelAt (84, 122), 0xffff2e93));
    EXPECT_GT (ringPixel (image).getRed(), withoutRing.getRed() + 0x40) << "pink ring round the dragged point";
    EXPECT_GT (ringPixel (image).getBlue(), withoutRing.getBlue() + 0x20);
    EXPECT_TRUE (colourNear (image.getPixelAt (104, 122), over (curveLineColourAt (104), 0x8cffffff), 3)) << "point 10";

    editor->mouseUp (eventAt (*editor, 84, 123));
    image = renderComponent (*editor);
    EXPECT_TRUE (colourNear (image.getPixelAt (84, 122), over (curveLineColourAt (84), 0x8cffffff), 3));
}

TEST_F (EvoCurveEditorTest, PlayheadShowsTheEditedSoundsPhaseMovedByTheOffset)
{
    // The playhead stands at x 4 + 310 x the fraction of phase plus offset, with the phase taken
    // from slot 2 x Sound + oscillator. A sum of 1.125 wraps to 0.125 and gives 42.75, looked up
    // in column 42; 0.8 gives 252.
    const struct { int oscillator, editSound; float phase, offset; int px; } table[] = {
        { 0, 0, 0.875f, 0.25f, 42 }, // (0.25 + 0.875) wraps to 0.125
        { 1, 0, 0.5f, 0.0f, 159 },
        { 1, 2, 0.25f, 0.25f, 159 }, // Sound 3, oscillator 2: slot 5
        { 0, 3, 0.8f, 0.0f, 252 },   // slot 6
    };
    for (const auto& c : table)
    {
        processor.setEditSound (c.editSound);
        auto editor = makeEditor (c.oscillator);
        editor->flatButton->onClick(); // marker on y 123
        // Both offsets are cleared first because the processor keeps the previous row's value;
        // then only the row's own oscillator gets one.
        setParameter ("evoPhaseOff", 0.0f);
        setParameter ("evoBPhaseOff", 0.0f);
        setParameter (c.oscillator == 1 ? "evoBPhaseOff" : "evoPhaseOff", c.offset);
        for (int slot = 0; slot < MorvexAudioProcessor::numSlots; ++slot)
            processor.evoPhaseDisplay[(size_t) slot].store (0.97f); // marker at x 304 unless the right slot is read
        processor.evoPhaseDisplay[(size_t) (2 * c.editSound + c.oscillator)].store (c.phase);

        const auto image = renderComponent (*editor);
        const auto where = testing::Message() << "oscillator " << c.oscillator << ", Sound " << c.editSound;
        // Two columns to the right is clear of the playhead but has nearly the same background, so
        // the playhead can be checked as translucent white over it.
        const auto background = image.getPixelAt (c.px + 2, 60).getARGB();
        EXPECT_TRUE (colourNear (image.getPixelAt (c.px, 60), over (background, 0x59ffffff))) << where;
        EXPECT_TRUE (colourNear (image.getPixelAt (c.px, 190), over (image.getPixelAt (c.px + 2, 190).getARGB(), 0x59ffffff), 3)) << where;
        EXPECT_TRUE (colourNear (image.getPixelAt (c.px, 120), 0xffff2e93)) << where << ": marker on the curve";
        EXPECT_TRUE (colourNear (image.getPixelAt (304, 60), image.getPixelAt (306, 60).getARGB())) << where << ": no marker at x 304";
    }
}

TEST_F (EvoCurveEditorTest, PlayheadMarkerFollowsTheCurveValueAtItsPhase)
{
    auto editor = makeEditor (0);
    setCurve (false, [] (int i) { return i < 16 ? 0.0f : 1.0f; }); // 0 .. 15 at 0, 16 .. 31 at 1
    const float phase = 15.5f / 31.0f;                                // half-way from point 15 to 16
    processor.evoPhaseDisplay[0].store (phase);
    // Phase 0.5 x 31 = 15.5 falls between point 15 at 0 and point 16 at 1: interpolated that is
    // 0.5, while stepped it holds point 15. Phases outside 0 to 1 are clamped here, not wrapped:
    // 1.5 gives the last point's 1.0, where wrapping would give 0.5.
    EXPECT_FLOAT_EQ (editor->curveValueAt (phase, false), 0.5f);
    EXPECT_FLOAT_EQ (editor->curveValueAt (phase, true), 0.0f);
    EXPECT_FLOAT_EQ (editor->curveValueAt (-0.2f, false), 0.0f);
    EXPECT_FLOAT_EQ (editor->curveValueAt (1.5f, false), 1.0f);

    // px = 4 + 310 x 0.5 = 159; y 123 linear, 196 stepped.
    const auto linear = renderComponent (*editor);
    EXPECT_TRUE (colourNear (linear.getPixelAt (159, 120), 0xffff2e93));
    editor->stepButton->onClick();
    const auto stepped = renderComponent (*editor);
    EXPECT_FALSE (colourNear (stepped.getPixelAt (159, 120), 0xffff2e93, 20));
    EXPECT_TRUE (colourNear (stepped.getPixelAt (161, 194), 0xffff2e93));
}

TEST_F (EvoCurveEditorTest, BackgroundBorderGridAndTitle)
{
    auto editor = makeEditor (0);
    setCurve (false, [] (int) { return 0.0f; }); // the curve lies on the plot bottom
    processor.evoPhaseDisplay[0].store (0.5f);   // playhead at x 159, away from the labels
    const auto image = renderComponent (*editor);
    const juce::ColourGradient background (juce::Colour (0xff0d0520), 0.0f, 0.0f, juce::Colour (0xff051030), 318.0f, 200.0f, false);
    const auto backgroundAt = [&background] (int x, int y)
    {
        // The gradient runs along the diagonal, so a pixel's place in it is its projection on the
        // line from (0, 0) to (318, 200): (200, 140) gives (63600 + 28000) / 141124 = 0.65.
        const float t = ((float) x * 318.0f + (float) y * 200.0f) / (318.0f * 318.0f + 200.0f * 200.0f);
        return background.getColourAtPosition (t).getARGB();
    };

    EXPECT_TRUE (colourNear (image.getPixelAt (200, 140), backgroundAt (200, 140), 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (160, 0), over (backgroundAt (160, 0), 0x806040a0), 3)) << "top border";
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 100), over (backgroundAt (0, 100), 0x806040a0), 3)) << "left border";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";

    // Horizontal grid lines at values 0.75 (y 86), 0.5 (y 123) and 0.25 (y 159); vertical ones
    // at points 8, 16 and 24 (x 84, 164, 244), none at point 31.
    for (const auto& p : { juce::Point<int> (200, 86), { 200, 123 }, { 200, 159 }, { 84, 140 }, { 164, 140 }, { 244, 140 } })
        EXPECT_TRUE (colourNear (image.getPixelAt (p.x, p.y), over (image.getPixelAt (p.x + 1, p.y + 1).getARGB(), 0x0fffffff), 2))
            << "grid at " << p.toString();
    // A grid line would be brighter than its diagonal neighbour, which lies off both the
    // horizontal and the vertical lines; at the plot's right edge the two have to match.
    EXPECT_TRUE (colourNear (image.getPixelAt (314, 140), image.getPixelAt (313, 141).getARGB(), 1)) << "no line at point 31";

    // Axis labels, right-aligned in (2, 50, 26, 12) and (2, 184, 26, 12); the lower one is
    // looked at only above the points that sit on the plot bottom.
    const auto isLabel = [] (juce::Colour c)
    {
        // A label is grey: its darkest channel is above 0x40 and the others lie close to it, which
        // rules out the curve's pink and violet with their low green.
        const int lo = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
        return lo > 0x40 && juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) - lo < 0x30;
    };
    for (int top : { 50, 184 })
    {
        // The lower label is searched in 8 rows, 184 to 191, which end above the dots centred on y
        // 196. Its ink has to end near x 28, the right edge of the label area (2 + 26), which
        // shows the right alignment.
        const auto ink = inkBounds (image.getClippedImage ({ 0, top, 40, top == 50 ? 12 : 8 }), isLabel);
        ASSERT_FALSE (ink.isEmpty()) << "label at y " << top;
        EXPECT_LE (ink.getRight(), 28) << "label at y " << top;
        EXPECT_GE (ink.getRight(), 25) << "label at y " << top;
        EXPECT_GE (ink.getX(), 8) << "label at y " << top;
    }

    // Rows 0 to 19 end above the buttons, which start at y 24, so the pink found here is the
    // title's.
    const auto titleInk = inkBounds (image.getClippedImage ({ 0, 0, 318, 20 }),
                                     [] (juce::Colour c) { return c.getRed() > 0xa0 && c.getGreen() < 0x60; });
    ASSERT_FALSE (titleInk.isEmpty());
    EXPECT_GE (titleInk.getX(), 6);
    EXPECT_LT (titleInk.getX(), 10);
    EXPECT_GE (titleInk.getY(), 2);
    EXPECT_LE (titleInk.getBottom(), 18);
}

// Kept as an image that redraws only the parts asked for, the editor draws such a part
// from the moment the rest of it shows, never a newer curve beside an older one.
TEST_F (EvoCurveEditorTest, PartialRepaintDrawsTheMomentTheRestShows)
{
    juce::Component parent;
    parent.setSize (editorWidth, editorHeight);
    auto editor = makeEditor (0);
    editor->setBufferedToImage (true);
    parent.addAndMakeVisible (*editor);
    setCurve (false, [] (int) { return 0.2f; });
    const auto before = renderComponent (parent, juce::Colours::black);

    // The new curve goes into the processor without a repaint, then one button asks for its own
    // area. The editor paints that area with the new curve already in place, yet the whole picture
    // still has to match the old one.
    setCurve (false, [] (int i) { return i % 2 == 0 ? 1.0f : 0.0f; });
    editor->flatButton->repaint();
    const auto partial = renderComponent (parent, juce::Colours::black);
    for (int y = 0; y < editorHeight; ++y)
        for (int x = 0; x < editorWidth; ++x)
            ASSERT_TRUE (colourNear (partial.getPixelAt (x, y), before.getPixelAt (x, y).getARGB(), 2)) << x << ", " << y;

    // The timer sees the curve has moved on and repaints the whole.
    editor->setRepaintOnlyOnChange (true);
    editor->timerCallback();
    const auto whole = renderComponent (parent, juce::Colours::black);
    // The old curve was a flat line and the new one zigzags over the full height between
    // neighbouring points, so a real redraw changes far more than a few stray pixels.
    int differing = 0;
    for (int y = 0; y < editorHeight; ++y)
        for (int x = 0; x < editorWidth; ++x)
            differing += whole.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 500);

    // Nothing changed since: the next tick repaints nothing.
    auto* recorder = new RepaintRecorder();
    // The recorder takes the place of the image that setBufferedToImage made, and the editor owns
    // and deletes it. Installing it repaints, so the starting count is read afterwards.
    editor->setCachedComponentImage (recorder);
    const int start = recorder->wholeRepaints;
    editor->timerCallback();
    EXPECT_EQ (recorder->wholeRepaints, start);
}

TEST_F (EvoCurveEditorTest, TimerRepaintsTheWholeComponent)
{
    auto editor = makeEditor (0);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 33);

    // JUCE drops repaints of an invisible component before they reach the cached image, so the
    // recorder would count nothing.
    editor->setVisible (true);
    auto* recorder = new RepaintRecorder(); // owned by the editor
    editor->setCachedComponentImage (recorder);
    const int before = recorder->wholeRepaints; // installing the image repaints as well

    // Without setRepaintOnlyOnChange a tick repaints even though nothing has changed since the
    // last one.
    editor->timerCallback();
    EXPECT_EQ (recorder->wholeRepaints, before + 1);
    editor->timerCallback();
    EXPECT_EQ (recorder->wholeRepaints, before + 2);
    EXPECT_EQ (recorder->partialRepaints, 0);

    // Every edit repaints at once too, without waiting for the timer.
    editor->mouseDown (eventAt (*editor, 84, 123));
    editor->mouseUp (eventAt (*editor, 84, 123));
    editor->stepButton->onClick();
    // Two ticks plus mouse down, mouse up and the step click make five; an edit that repainted
    // twice would break the count.
    EXPECT_EQ (recorder->wholeRepaints, before + 5);
}
} // namespace
