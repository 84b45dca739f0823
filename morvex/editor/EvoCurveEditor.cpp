/*
 * Turns mouse positions into curve points and draws the curve, its handles and the moving marker.
 * A mouse event passes through pointIndexAtX and valueAtY and reaches the curve through the
 * binding's setPoint; painting reads the points back and places them with the inverse mappings
 * xForPoint and yForValue. The two directions must change together, or handles will no longer sit
 * under the mouse. No copy of the curve is kept here, so the timer's repaints also show changes
 * made elsewhere.
 */
#include "EvoCurveEditor.h"

#include "MoButton.h"
#include "MorvexAudioProcessor.h"
#include "MorvexFont.h"

#include <cmath>

namespace
{
// Returns the processor's own array, not a copy; any oscillator number other than 1 selects curve
// A.
EvoCurveEditor::Curve& curveOf (MorvexAudioProcessor& p, int oscillator)
{
    return oscillator == 1 ? p.evoCurveB : p.evoCurveA;
}

// The edited Sound's slot of this oscillator, whose scan phase the renderer last left.
float editedSlotPhase (const MorvexAudioProcessor& p, int oscillator)
{
    // Slots lie in pairs, one pair per Sound: Sound 2 with oscillator 1 gives slot 5. The limit
    // keeps an unexpected Sound number inside the slot range.
    const int slot = juce::jlimit (0, MorvexAudioProcessor::numSlots - 1, 2 * p.getEditSound() + oscillator);
    return p.getSlotEvoPhase (slot);
}
} // namespace

// The binding holds references to the processor's curve and state, and its lambdas capture the
// processor by reference, so the processor must outlive the editor.
EvoCurveEditor::EvoCurveEditor (MorvexAudioProcessor& p, int osc, const juce::String& curveTitle)
    : EvoCurveEditor (p,
                      { curveOf (p, osc), p.apvts,
                        [&p, curveB = osc == 1] (int index, float value) { p.setEvoPoint (index, value, curveB); },
                        [&p, osc] { return editedSlotPhase (p, osc); } },
                      osc, curveTitle, std::make_unique<MoButton> ("FLAT"), std::make_unique<MoButton> ("RAMP"),
                      std::make_unique<MoButton> ("STEP"))
{
}

// All three buttons must be non-null, since they are dereferenced right away. Their callbacks
// capture `this`, which holds because the editor owns them.
EvoCurveEditor::EvoCurveEditor (juce::AudioProcessor& p, CurveBinding curveBinding, int osc, const juce::String& curveTitle,
                                std::unique_ptr<juce::TextButton> flat, std::unique_ptr<juce::TextButton> ramp,
                                std::unique_ptr<juce::TextButton> step)
    : processor (p), oscillator (osc), title (curveTitle), flatButton (std::move (flat)), rampButton (std::move (ramp)),
      stepButton (std::move (step)), binding (std::move (curveBinding))
{
    startTimer (refreshIntervalMs);

    flatButton->onClick = [this] { setFlat(); };
    rampButton->onClick = [this] { setRamp(); };
    stepButton->onClick = [this] { toggleStepped(); };

    for (auto* button : { flatButton.get(), rampButton.get(), stepButton.get() })
    {
        // A click must not flip the button's own toggle state; whether the curve is stepped is
        // held by the parameter alone.
        button->setClickingTogglesState (false);
        addAndMakeVisible (*button);
    }
}

EvoCurveEditor::~EvoCurveEditor()
{
    // Stopped first, so that no timer callback reaches an editor that is being taken apart.
    stopTimer();
    stepButton.reset();
    rampButton.reset();
    flatButton.reset();
}

void EvoCurveEditor::timerCallback()
{
    repaint();
}

//==============================================================================
float EvoCurveEditor::xForPoint (int index) const
{
    // 32 points span 31 intervals, so point 0 sits on the left margin and point 31 on the right
    // edge. With a plot 310 pixels wide, point 10 is at 4 + 100 = 104.
    return (float) plotMargin + (float) getPlotWidth() * (float) index / 31.0f;
}

float EvoCurveEditor::yForValue (float value) const
{
    // Pixel y grows downwards, so value 1 maps to plotTop and 0 to the plot bottom. With a height
    // of 200, 0.25 gives 250 - 50 = 200.
    const auto plotHeight = (float) getPlotHeight();
    return (float) plotTop + plotHeight - plotHeight * value;
}

int EvoCurveEditor::pointIndexAtX (int x) const
{
    const int plotWidth = getPlotWidth();
    if (plotWidth <= 0)
        return 0;
    // Multiplied before dividing, so positions that fall exactly half-way stay exact halves.
    const double position = (double) (x - plotMargin) * 31.0 / (double) plotWidth;
    // Picks the nearest point, halves rounding up: at width 310, x = 19 gives 1.5 and so point 2.
    // Positions beyond either side clamp to the end points, so a drag may leave the plot.
    return juce::jlimit (0, numPoints - 1, (int) std::round (position));
}

float EvoCurveEditor::valueAtY (int y) const
{
    const int plotHeight = getPlotHeight();
    if (plotHeight <= 0)
        return 0.0f;
    // At height 200, y = 100 gives (250 - 100) / 200 = 0.75. Positions above the plot give 1,
    // those below it 0.
    return juce::jlimit (0.0f, 1.0f, (float) (plotTop + plotHeight - y) / (float) plotHeight);
}

float EvoCurveEditor::pointValue (int index) const
{
    // Relaxed order is enough because each point is read as an independent value; a repaint during
    // an edit may mix old and new points until the next one.
    return binding.points[(size_t) juce::jlimit (0, numPoints - 1, index)].load (std::memory_order_relaxed);
}

bool EvoCurveEditor::isStepped() const
{
    const auto* value = binding.state.getRawParameterValue (getSteppedParameterId());
    return value != nullptr && value->load() > 0.5f;
}

float EvoCurveEditor::curveValueAt (float phase, bool stepped) const
{
    // Phase 0.5 gives position 15.5, halfway between points 15 and 16; stepped reading holds point
    // 15. At phase 1 both indices are 31, so the last point is returned without reading past the
    // array.
    const float position = phase < 0.0f ? 0.0f : juce::jmin (phase, 1.0f) * 31.0f;
    const int i0 = juce::jmin ((int) position, numPoints - 1);
    const int i1 = juce::jmin (i0 + 1, numPoints - 1);
    const float a = pointValue (i0);
    if (stepped)
        return a;
    return a + (position - (float) i0) * (pointValue (i1) - a);
}

float EvoCurveEditor::playheadPhase() const
{
    // An empty std::function throws when called, hence the test. A non-finite phase becomes 0
    // before it can reach the index and pixel conversions.
    float phase = binding.scanPhase ? binding.scanPhase() : 0.0f;
    if (! std::isfinite (phase))
        phase = 0.0f;
    if (const auto* offset = binding.state.getRawParameterValue (getPhaseOffsetParameterId()))
    {
        // Subtracting the floor wraps both ways: 1.25 becomes 0.25 and -0.25 becomes 0.75.
        const float shifted = offset->load() + phase;
        phase = shifted - std::floor (shifted);
    }
    return phase;
}

//==============================================================================
void EvoCurveEditor::editPointAt (const juce::MouseEvent& e)
{
    // A plot of zero height has no value for any y; such an edit writes nothing.
    if (getPlotHeight() <= 0)
        return;

    const int index = pointIndexAtX (e.x);
    const float value = valueAtY (e.y);
    draggedPoint = index;
    binding.setPoint (index, value);
    repaint();
}

void EvoCurveEditor::mouseDown (const juce::MouseEvent& e)
{
    editPointAt (e);
}

void EvoCurveEditor::mouseDrag (const juce::MouseEvent& e)
{
    editPointAt (e);
}

void EvoCurveEditor::mouseUp (const juce::MouseEvent&)
{
    // No point has index -1, so the next paint draws no highlighted handle.
    draggedPoint = -1;
    repaint();
}

void EvoCurveEditor::setFlat()
{
    for (int i = 0; i < numPoints; ++i)
        binding.setPoint (i, 0.5f);
    repaint();
}

void EvoCurveEditor::setRamp()
{
    for (int i = 0; i < numPoints; ++i)
        binding.setPoint (i, (float) i / 31.0f);
    repaint();
}

void EvoCurveEditor::toggleStepped()
{
    // Both calls use the parameter's normalised 0 to 1 range, and the host is told of the change.
    // Without such a parameter only the repaint remains.
    if (auto* parameter = binding.state.getParameter (getSteppedParameterId()))
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    repaint();
}

//==============================================================================
void EvoCurveEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // At width 400, c is 92 and d is 8: the buttons start at 8, 108 and 208, and the last is d
    // wider. The minimum sizes keep them from vanishing in a small editor.
    const int c = juce::jmax (40, w / 4 - 8);
    const int d = juce::jmax (2, w / 50);
    const int bh = juce::jmax (16, h / 15);

    flatButton->setBounds (d, 24, c, bh);
    rampButton->setBounds (c + 2 * d, 24, c, bh);
    stepButton->setBounds (2 * c + 3 * d, 24, c + d, bh);
}

// The open path starts on point 0, so its loop begins at 1. The closed one starts at the bottom
// left corner and needs point 0 as its first line.
juce::Path EvoCurveEditor::curvePath (bool stepped, bool closedArea) const
{
    const auto plotBottom = (float) getPlotBottom();
    juce::Path path;
    if (closedArea)
        path.startNewSubPath ((float) plotMargin, plotBottom);
    else
        path.startNewSubPath (xForPoint (0), yForValue (pointValue (0)));

    float previousY = yForValue (pointValue (0));
    for (int j = closedArea ? 0 : 1; j < numPoints; ++j)
    {
        const float x = xForPoint (j);
        const float y = yForValue (pointValue (j));
        // A stair runs level at the old height to the new x, and the next line then goes straight
        // up or down. This matches curveValueAt, which holds the left point's value.
        if (stepped && j > 0)
            path.lineTo (x, previousY);
        path.lineTo (x, y);
        previousY = y;
    }

    if (closedArea)
    {
        path.lineTo ((float) (plotMargin + getPlotWidth()), plotBottom);
        path.closeSubPath();
    }
    return path;
}

void EvoCurveEditor::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const int plotWidth = getPlotWidth();
    const int plotHeight = getPlotHeight();
    const auto plotBottom = (float) getPlotBottom();
    const auto left = (float) plotMargin;
    const auto top = (float) plotTop;
    const juce::Colour pink (0xffff2e93);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0520), 0.0f, 0.0f, juce::Colour (0xff051030), w, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    g.setColour (juce::Colour (0x806040a0));
    // The half-pixel inset keeps the one-pixel stroke inside the component, and the lower limit of
    // 0 prevents negative sizes.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.0f, 1.0f);

    g.setColour (juce::Colour (0xd9ff2e93));
    g.setFont (makeFont (12.0f, true));
    g.drawText (title, juce::Rectangle<int> (6, 2, juce::roundToInt (juce::jmax (0.0f, w - 12.0f)), 16),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0x0fffffff));
    if (plotWidth > 0)
        for (int i = 0; i <= 4; ++i)
            g.fillRect (plotMargin, (int) (plotBottom - (float) i * 0.25f * (float) plotHeight), plotWidth, 1);
    if (plotHeight > 0)
        for (int i : { 0, 8, 16, 24 })
            g.fillRect ((int) xForPoint (i), plotTop, 1, plotHeight);

    // Read once, so the area, the line and the marker agree within one paint even if the parameter
    // changes meanwhile.
    const bool stepped = isStepped();

    // Gradients between coincident points are undefined; on a collapsed plot the area is
    // empty and the line gets the gradient's start colour.
    if (plotHeight > 0)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x2eff2e93), 0.0f, top, juce::Colour (0x0a8a5bff), 0.0f, plotBottom, false));
        g.fillPath (curvePath (stepped, true));
    }

    if (plotWidth > 0)
        g.setGradientFill (juce::ColourGradient (pink, left, top, juce::Colour (0xff8a5bff), left + (float) plotWidth, top, false));
    else
        g.setColour (pink);
    g.strokePath (curvePath (stepped, false),
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (int j = 0; j < numPoints; ++j)
    {
        const float x = xForPoint (j);
        const float y = yForValue (pointValue (j));
        g.setColour (j == draggedPoint ? pink : juce::Colour (0x8cffffff));
        g.fillEllipse (x - 3.5f, y - 3.5f, 7.0f, 7.0f);
        if (j == draggedPoint)
        {
            g.setColour (juce::Colour (0x99ff2e93));
            g.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 1.5f);
        }
    }

    // Phase i / 31 falls on the x of point i, and the height comes from the same stepped or linear
    // reading as the line, so the marker rides on the drawn curve.
    const float phase = playheadPhase();
    const float px = left + (float) plotWidth * phase;
    const float py = yForValue (curveValueAt (phase, stepped));
    if (plotHeight > 0)
    {
        g.setColour (juce::Colour (0x59ffffff));
        g.fillRect ((int) px, plotTop, 1, plotHeight);
    }
    g.setColour (pink);
    g.fillEllipse (px - 4.0f, py - 4.0f, 8.0f, 8.0f);

    g.setColour (juce::Colour (0x4cffffff));
    g.setFont (makeFont (11.0f, false));
    g.drawText ("1.0", juce::Rectangle<int> (2, plotTop, 26, 12), juce::Justification::centredRight, true);
    g.drawText ("0.0", juce::Rectangle<int> (2, (int) plotBottom - 12, 26, 12), juce::Justification::centredRight, true);
}
