/*
 * Checks MoKnob against a real MorvexAudioProcessor: the caption and slider a new knob starts
 * with, how it divides its height under different UI scales, and the link between slider and
 * parameter. Knobs come from MoKnob::create with the fixture's parameter tree and look-and-feel; a
 * test then moves one side, slider or parameter, and reads the other. Notifications are
 * synchronous, so results can be read on the next line. The layout and drawing tests fix the
 * global UI scale first, because the caption height depends on it.
 */
#include "MoKnob.h"
#include "MorvexAudioProcessor.h"
#include "MorvexLookAndFeel.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor_testing;

namespace
{
class MoKnobTest : public testing::Test
{
protected:
    // Returns the value in the parameter's own units, such as 200 for a tempo, not the 0 to 1
    // form. The ID must exist, since the tree gives a null pointer for an unknown one.
    float raw (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }

    // Moves the knob as a drag would: listeners hear it at once.
    static void turn (MoKnob& knob, double value) { knob.slider.setValue (value, juce::sendNotificationSync); }

    // Declared before the look-and-feel and destroyed after the test body's locals, so a knob can
    // still detach from the parameter tree when it goes.
    MorvexAudioProcessor processor;
    MorvexLookAndFeel lookAndFeel; // outlives the knobs that use it
};

TEST_F (MoKnobTest, FactoryMakesAPinkRotaryKnobWithItsCaption)
{
    const auto knob = MoKnob::create (processor.apvts, "TEMPO", "tempo", lookAndFeel);
    const auto& slider = knob->slider;
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (slider.isTextBoxEditable());
    EXPECT_EQ (slider.getTextBoxWidth(), 0);
    EXPECT_EQ (slider.getTextBoxHeight(), 0);
    EXPECT_EQ (slider.findColour (juce::Slider::rotarySliderFillColourId).getARGB(), 0xffff2e93u);
    EXPECT_EQ (&slider.getLookAndFeel(), &lookAndFeel);
    EXPECT_TRUE (slider.isVisible());
    EXPECT_EQ (slider.getParentComponent(), knob.get());

    const auto rotary = slider.getRotaryParameters();
    // Angles run clockwise from twelve o'clock. The sweep is 1.6 pi and its middle, 2 pi, points
    // straight up, which leaves a gap of 0.4 pi at the bottom.
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.2f * juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.8f * juce::MathConstants<float>::pi);

    const auto& label = knob->label;
    EXPECT_EQ (label.getText(), "TEMPO");
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (&label.getLookAndFeel(), &lookAndFeel);
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getParentComponent(), knob.get());
    EXPECT_TRUE (knob->isAttached());
}

TEST_F (MoKnobTest, UnboundKnobKeepsTheSliderDefaults)
{
    const auto knob = MoKnob::create (processor.apvts, "", "", lookAndFeel);
    EXPECT_FALSE (knob->isAttached());
    // 0 to 10 is the range a juce::Slider has before anything is attached, so these values show
    // that an empty ID set up no range.
    EXPECT_DOUBLE_EQ (knob->slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob->slider.getMaximum(), 10.0);
}

TEST_F (MoKnobTest, CaptionTakesFifteenScaledUnitsWithinLimits)
{
    // The caption height is 15 x scale, held between 11 and 40 and then to the knob's own height.
    // Scale 0.5 gives 7.5, raised to 11; scale 3 gives 45, cut to 40, and to 30 in a knob 30 high.
    const struct { float scale; int height; int labelHeight; } table[] = {
        { 1.0f, 60, 15 }, { 1.0f, 20, 15 }, { 1.0f, 9, 9 }, { 0.7f, 60, 11 },
        { 0.5f, 60, 11 }, { 2.0f, 90, 30 }, { 3.0f, 100, 40 }, { 3.0f, 30, 30 },
    };
    const auto knob = MoKnob::create (processor.apvts, "GAIN", "gain", lookAndFeel);
    for (const auto& c : table)
    {
        const ScopedUiScale scale (c.scale);
        knob->setBounds (10, 20, 70, c.height);
        knob->resized(); // same size twice in a row would not lay out again
        // Child bounds are relative to the knob, so its origin (10, 20) must not appear in them.
        // The slider takes the rest above the caption, which is nothing at all when a knob 9 high
        // is filled by its caption.
        EXPECT_EQ (knob->label.getBounds(), juce::Rectangle<int> (0, c.height - c.labelHeight, 70, c.labelHeight))
            << "scale " << c.scale << ", height " << c.height;
        EXPECT_EQ (knob->slider.getBounds(), juce::Rectangle<int> (0, 0, 70, c.height - c.labelHeight))
            << "scale " << c.scale << ", height " << c.height;
    }
}

TEST_F (MoKnobTest, BoundKnobTakesTheParameterRangeValueAndDefault)
{
    // Set before the knob exists and different from the default of 120, so the slider can show 90
    // only by reading the current value when it is bound.
    processor.setParameterValue ("tempo", 90.0f);
    const auto tempo = MoKnob::create (processor.apvts, "TEMPO", "tempo", lookAndFeel);
    EXPECT_DOUBLE_EQ (tempo->slider.getMinimum(), 25.0);
    EXPECT_DOUBLE_EQ (tempo->slider.getMaximum(), 320.0);
    EXPECT_DOUBLE_EQ (tempo->slider.getInterval(), 1.0);
    EXPECT_DOUBLE_EQ (tempo->slider.getValue(), 90.0);
    EXPECT_TRUE (tempo->slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (tempo->slider.getDoubleClickReturnValue(), 120.0);

    // A skewed range reaches the knob's travel: its proportion is the parameter's normalised value.
    processor.setParameterValue ("filterFreq", 1000.0f);
    const auto cutoff = MoKnob::create (processor.apvts, "CUTOFF", "filterFreq", lookAndFeel);
    // Parameter ranges hold their skew as a float while the slider uses double, so 0.3 comes back
    // slightly off and needs the tolerance.
    EXPECT_NEAR (cutoff->slider.getSkewFactor(), 0.3, 1.0e-6);
    EXPECT_NEAR (cutoff->slider.valueToProportionOfLength (cutoff->slider.getValue()), parameter ("filterFreq").getValue(), 1.0e-5);
    EXPECT_LT (parameter ("filterFreq").getValue(), 0.5f);
}

TEST_F (MoKnobTest, KnobAndParameterFollowEachOther)
{
    const auto knob = MoKnob::create (processor.apvts, "TEMPO", "tempo", lookAndFeel);
    turn (*knob, 200.0);
    EXPECT_FLOAT_EQ (raw ("tempo"), 200.0f);

    auto& tempo = parameter ("tempo");
    // The attachment passes on a change at once when it is made on the message thread and defers
    // it otherwise, so the slider can be read straight away only if the test runs on that thread.
    tempo.setValueNotifyingHost (tempo.convertTo0to1 (64.0f));
    EXPECT_DOUBLE_EQ (knob->slider.getValue(), 64.0);
}

// The drawn pointer stands at start + normalised value x (end - start) of the bound parameter.
TEST_F (MoKnobTest, PointerShowsTheParameterValue)
{
    const ScopedUiScale scale (1.0f);
    const auto knob = MoKnob::create (processor.apvts, "", "tempo", lookAndFeel);
    knob->setBounds (0, 0, 100, 115); // slider 100 x 100: centre (50, 50), body radius 33.54
    auto& tempo = parameter ("tempo");
    const auto rotary = knob->slider.getRotaryParameters();

    // 25 and 320 are the ends of the tempo range, so the pointer is checked at both stops as well
    // as in between.
    for (const float bpm : { 25.0f, 100.0f, 172.0f, 320.0f })
    {
        tempo.setValueNotifyingHost (tempo.convertTo0to1 (bpm));
        const auto image = renderComponent (*knob, juce::Colours::black);
        const float angle = rotary.startAngleRadians + tempo.getValue() * (rotary.endAngleRadians - rotary.startAngleRadians);
        // Reads the pixel 18 from the centre, well inside the body. Image y grows downwards, hence
        // the minus before the cosine.
        const auto at = [&image] (float a)
        { return image.getPixelAt ((int) std::floor (50.0f + 18.0f * std::sin (a)), (int) std::floor (50.0f - 18.0f * std::cos (a))); };
        EXPECT_GE (at (angle).getBrightness(), 0.94f) << bpm << " bpm";
        // Half a radian at radius 18 is about 9 pixels to the side, where the dark body must show.
        // This fails if the bright spot is not the narrow pointer.
        EXPECT_LT (at (angle + 0.5f).getBrightness(), 0.4f) << bpm << " bpm";
        EXPECT_LT (at (angle - 0.5f).getBrightness(), 0.4f) << bpm << " bpm";
    }
}

TEST_F (MoKnobTest, ReattachingMovesTheKnobToTheNewParameterOnly)
{
    const auto knob = MoKnob::create (processor.apvts, "TUNE", "tuneA", lookAndFeel);
    knob->attachToParameter ("tuneB");
    turn (*knob, 7.0);
    EXPECT_FLOAT_EQ (raw ("tuneB"), 7.0f);
    // Had the first attachment survived, tuneA would have followed the knob to 7 as well.
    EXPECT_FLOAT_EQ (raw ("tuneA"), 0.0f);

    // An unknown ID unbinds: the slider keeps range and value and moves nothing.
    knob->attachToParameter ("noSuchParameter");
    EXPECT_FALSE (knob->isAttached());
    EXPECT_DOUBLE_EQ (knob->slider.getMinimum(), -24.0);
    EXPECT_DOUBLE_EQ (knob->slider.getValue(), 7.0);
    // The slider can still be turned while unbound; both earlier parameters must keep their
    // values.
    turn (*knob, -5.0);
    EXPECT_FLOAT_EQ (raw ("tuneB"), 7.0f);
    EXPECT_FLOAT_EQ (raw ("tuneA"), 0.0f);

    // A later known ID binds again, taking that parameter's range and value.
    knob->attachToParameter ("tempo");
    EXPECT_TRUE (knob->isAttached());
    EXPECT_DOUBLE_EQ (knob->slider.getMaximum(), 320.0);
    EXPECT_DOUBLE_EQ (knob->slider.getValue(), 120.0);
    turn (*knob, 150.0);
    EXPECT_FLOAT_EQ (raw ("tempo"), 150.0f);
    EXPECT_FLOAT_EQ (raw ("tuneB"), 7.0f);

    // An empty ID unbinds in the same way as an unknown one.
    knob->attachToParameter ({});
    EXPECT_FALSE (knob->isAttached());
    turn (*knob, 60.0);
    EXPECT_FLOAT_EQ (raw ("tempo"), 150.0f);
}
} // namespace
