/*
 * Supplies default widget colours and draws captions and rotary knobs for components that use this
 * style. Captions take their font from getLabelFont at paint time and shrink to their label, so
 * they follow the current interface scale. A knob is built in layers from back to front: shadow,
 * arcs, bezel, ticks, body, highlight, pointer. All of them derive from one centre, one radius and
 * one value angle, and later layers cover parts of earlier ones, so the drawing order matters.
 */
#include "MorvexLookAndFeel.h"

#include "MorvexFont.h"

namespace
{
// The point at angle (clockwise from twelve o'clock) and radius around the centre.
juce::Point<float> pointAt (float cx, float cy, float radius, float angle)
{
    // Sine and cosine are swapped against the usual formula, and y is subtracted because it grows
    // downwards. Angle 0 therefore points up and a quarter turn points right.
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

// Both radii are measured from the centre along the same angle, so ticks and pointer share this
// code.
void strokeRadialLine (juce::Graphics& g, float cx, float cy, float angle, float fromRadius, float toRadius,
                       const juce::PathStrokeType& stroke)
{
    juce::Path line;
    line.startNewSubPath (pointAt (cx, cy, fromRadius, angle));
    line.lineTo (pointAt (cx, cy, toRadius, angle));
    g.strokePath (line, stroke);
}
} // namespace

MorvexLookAndFeel::MorvexLookAndFeel()
{
    setColour (juce::Label::textColourId, juce::Colour (0xe6ffffff));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xbfffffff));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x33000000));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2a1638));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xd9ffffff));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a0a2e));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffff8ad4));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff6040a0));
}

// The empty override suppresses the default button background of LookAndFeel_V4, which would
// otherwise appear.
void MorvexLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void MorvexLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

juce::Font MorvexLookAndFeel::getLabelFont (juce::Label&)
{
    return makeFont (12.0f, true);
}

void MorvexLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::textColourId));
    // A caption wider than its knob (at some window widths) is drawn smaller, never cut.
    g.setFont (fitFontToWidth (getLabelFont (label), label.getText(), (float) label.getWidth()));
    // The minimum horizontal scale of 1 forbids squeezing the glyphs; the fitted font above has
    // already dealt with the width.
    g.drawFittedText (label.getText(), label.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

void MorvexLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // The knob is the largest centred square with a margin of 7 pixels. An area of 80 x 60 gives m
    // = 60, r = 23 and a centre 40 across and 30 down. The margin holds the widest layer, the
    // glow, which reaches r + 6.
    const auto m = (float) juce::jmin (width, height);
    const float r = juce::jmax (0.0f, m - 14.0f) / 2.0f;
    const float cx = (float) x + ((float) width - m) / 2.0f + 7.0f + r;
    const float cy = (float) y + ((float) height - m) / 2.0f + 7.0f + r;
    // sliderPos runs from 0 to 1, so 0.5 points half-way between the two end angles.
    const float a = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // Radius of the body; the ring between b and r is left for the ticks.
    const float b = 0.78f * r;

    const juce::PathStrokeType roundStroke3 (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // Drop shadow, offset downwards.
    g.setColour (juce::Colour (0x73000000));
    g.fillEllipse (cx - 0.96f * r, cy - 0.96f * r + 0.1f * r, 1.92f * r, 1.92f * r);

    // Track and value arcs just outside the bezel.
    const float arcRadius = r + 2.5f;
    juce::Path track;
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (juce::Colour (0x80000000));
    g.strokePath (track, roundStroke3);

    // Starts where the track starts and ends at the pointer's angle, so it covers the track up to
    // the current value.
    juce::Path valueArc;
    valueArc.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, a, true);
    g.setColour (juce::Colour (accentPink));
    g.strokePath (valueArc, roundStroke3);
    // A wider translucent stroke over the same path gives the arc its glow.
    g.setColour (juce::Colour (0x40ff2e93));
    g.strokePath (valueArc, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Bezel.
    g.setColour (juce::Colour (0xff17131c));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    // Tick ring, turning with the value; brightest facing angle 2.4.
    const juce::PathStrokeType tickStroke (juce::jmax (1.0f, 0.1f * r), juce::PathStrokeType::mitered,
                                           juce::PathStrokeType::butt);
    constexpr int numTicks = 22;
    for (int i = 0; i < numTicks; ++i)
    {
        // Counting from a makes the ring turn together with the pointer.
        const float theta = a + (float) i * juce::MathConstants<float>::twoPi / (float) numTicks;
        // Opacity runs from 0.03 to 0.12. It depends on the final angle, so the bright side stays
        // in place while the ticks turn through it.
        g.setColour (juce::Colours::white.withAlpha (0.03f + 0.09f * (0.5f + 0.5f * std::cos (theta - 2.4f))));
        strokeRadialLine (g, cx, cy, theta, b, r, tickStroke);
    }

    // Outer ring.
    g.setColour (juce::Colour (0x1affffff));
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.0f);

    // Body with its light from the upper left.
    const juce::Point<float> lightCentre (cx - 0.42f * r, cy - 0.55f * r);
    // A radial gradient: the second point sets where the darkest colour is reached, towards the
    // lower right.
    juce::ColourGradient bodyGradient (juce::Colour (0xff4a4152), lightCentre, juce::Colour (0xff08060c),
                                       { cx + 0.45f * r, cy + 0.6f * r }, true);
    bodyGradient.addColour (0.55, juce::Colour (0xff1c1722));
    g.setGradientFill (bodyGradient);
    g.fillEllipse (cx - b, cy - b, 2.0f * b, 2.0f * b);

    // Highlight and body rim.
    g.setColour (juce::Colour (0x21ffffff));
    g.fillEllipse (cx - 0.62f * b, cy - 0.8f * b, 1.05f * b, 0.62f * b);
    g.setColour (juce::Colour (0x0fffffff));
    g.drawEllipse (cx - b, cy - b, 2.0f * b, 2.0f * b, 1.0f);

    // Pointer: a dark shadow stroke under the white one.
    g.setColour (juce::Colour (0x8c000000));
    // The line stops 1.5 pixels short of the body's edge. At r = 23 this stroke is 5.8 wide and
    // the white one 3.9, which leaves a dark rim of nearly one pixel on each side.
    strokeRadialLine (g, cx, cy, a, 0.1f * b, b - 1.5f,
                      juce::PathStrokeType (0.2f * r + 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xf5ffffff));
    strokeRadialLine (g, cx, cy, a, 0.1f * b, b - 1.5f,
                      juce::PathStrokeType (juce::jmax (0.17f * r, 1.8f), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}
