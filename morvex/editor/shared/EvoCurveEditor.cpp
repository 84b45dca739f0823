/*
 * Edits a curve of evenly spaced points with the mouse or with the flat, ramp and step buttons.
 * Points live behind the binding and the stepped flag is a parameter, so the editor holds no copy
 * except the snapshot it last painted. A timer compares that snapshot with the current state and
 * asks for a repaint, and paint takes a new one and hands the drawing to the painter function. The
 * coordinate helpers are shared by mouse handling and curve building, so changes to them must keep
 * both directions matching.
 */
#include "EvoCurveEditor.h"

#include <cmath>

// Takes ownership of the three buttons, which must not be null because they are used right away.
// The painter may be null; paint then draws nothing.
EvoCurveEditor::EvoCurveEditor (juce::AudioProcessor& p, CurveBinding curveBinding, Painter paintFunction, int osc,
                                const juce::String& curveTitle, std::unique_ptr<juce::TextButton> flat,
                                std::unique_ptr<juce::TextButton> ramp, std::unique_ptr<juce::TextButton> step)
    : processor (p), oscillator (osc), title (curveTitle), flatButton (std::move (flat)), rampButton (std::move (ramp)),
      stepButton (std::move (step)), binding (std::move (curveBinding)), painter (paintFunction)
{
    startTimer (refreshIntervalMs);

    flatButton->onClick = [this] { setFlat(); };
    rampButton->onClick = [this] { setRamp(); };
    stepButton->onClick = [this] { toggleStepped(); };

    for (auto* button : { flatButton.get(), rampButton.get(), stepButton.get() })
    {
        // The stepped state lives in the parameter, so a click must not also flip a toggle state
        // inside the button.
        button->setClickingTogglesState (false);
        addAndMakeVisible (*button);
    }
}

EvoCurveEditor::~EvoCurveEditor()
{
    // No timer callback may arrive while the members are being taken down.
    stopTimer();
    stepButton.reset();
    rampButton.reset();
    flatButton.reset();
}

// With repaintOnlyOnChange off, every tick repaints; otherwise a tick without any visible change
// costs one comparison.
void EvoCurveEditor::timerCallback()
{
    if (! repaintOnlyOnChange || takeSnapshot() != shown)
        repaint();
}

// Whatever the painter shows must be compared here, or a change to it would not trigger a repaint.
bool EvoCurveEditor::Snapshot::operator== (const Snapshot& other) const
{
    return width == other.width && height == other.height && layoutScale == other.layoutScale
           && points == other.points && stepped == other.stepped && phase == other.phase
           && draggedPoint == other.draggedPoint;
}

// The points are loaded one after another, so a simultaneous change may be caught half-way. The
// next timer tick sees the difference and corrects the picture.
EvoCurveEditor::Snapshot EvoCurveEditor::takeSnapshot() const
{
    Snapshot s;
    s.width = getWidth();
    s.height = getHeight();
    s.layoutScale = getLayoutScale();
    for (int i = 0; i < numPoints; ++i)
        s.points[(size_t) i] = pointValue (i);
    s.stepped = isStepped();
    s.phase = playheadPhase();
    s.draggedPoint = draggedPoint;
    return s;
}

float EvoCurveEditor::getLayoutScale() const
{
    const float scale = binding.layoutScale ? binding.layoutScale() : 1.0f;
    // A scale that is zero, negative or not finite would break the layout, so it is replaced by 1.
    return std::isfinite (scale) && scale > 0.0f ? scale : 1.0f;
}

//==============================================================================
float EvoCurveEditor::xForPoint (int index) const
{
    // Point 0 lies on the left edge of the plot and point 31 on the right, with 31 equal gaps
    // between them.
    return (float) plotMargin + (float) getPlotWidth() * (float) index / 31.0f;
}

float EvoCurveEditor::yForValue (float value) const
{
    const auto plotHeight = (float) getPlotHeight();
    // Value 1 is at the top and 0 at the bottom. With the plot top at 30 and a height of 100,
    // value 0.25 lies at y = 105.
    return (float) getPlotTop() + plotHeight - plotHeight * value;
}

int EvoCurveEditor::pointIndexAtX (int x) const
{
    const int plotWidth = getPlotWidth();
    if (plotWidth <= 0)
        return 0;
    // Multiplied before dividing, so positions that fall exactly half-way stay exact halves.
    const double position = (double) (x - plotMargin) * 31.0 / (double) plotWidth;
    return juce::jlimit (0, numPoints - 1, (int) std::round (position));
}

float EvoCurveEditor::valueAtY (int y) const
{
    const int plotHeight = getPlotHeight();
    if (plotHeight <= 0)
        return 0.0f;
    // Inverse of yForValue; dragging above or below the plot holds the value at 1 or 0.
    return juce::jlimit (0.0f, 1.0f, (float) (getPlotTop() + plotHeight - y) / (float) plotHeight);
}

float EvoCurveEditor::pointValue (int index) const
{
    // Relaxed loading is enough for a single value but promises no order between different points.
    return binding.points[(size_t) juce::jlimit (0, numPoints - 1, index)].load (std::memory_order_relaxed);
}

bool EvoCurveEditor::isStepped() const
{
    const auto* value = binding.state.getRawParameterValue (getSteppedParameterId());
    return value != nullptr && value->load() > 0.5f;
}

// Evaluates the current points with the caller's choice of stepped or smooth, whatever the
// parameter says.
float EvoCurveEditor::curveValueAt (float phase, bool stepped) const
{
    auto snapshot = takeSnapshot();
    snapshot.stepped = stepped;
    return curveValueAt (snapshot, phase);
}

float EvoCurveEditor::curveValueAt (const Snapshot& snapshot, float phase)
{
    // Phase 0.5 gives position 15.5, half-way between points 15 and 16. Phases outside 0 to 1 are
    // held at the ends, and at the last point i1 is clamped to i0.
    const float position = phase < 0.0f ? 0.0f : juce::jmin (phase, 1.0f) * 31.0f;
    const int i0 = juce::jmin ((int) position, numPoints - 1);
    const int i1 = juce::jmin (i0 + 1, numPoints - 1);
    const float a = snapshot.points[(size_t) i0];
    // In stepped mode a point's value holds until the next point is reached.
    if (snapshot.stepped)
        return a;
    return a + (position - (float) i0) * (snapshot.points[(size_t) i1] - a);
}

float EvoCurveEditor::playheadPhase() const
{
    float phase = binding.scanPhase ? binding.scanPhase() : 0.0f;
    if (! std::isfinite (phase))
        phase = 0.0f;
    if (const auto* offset = binding.state.getRawParameterValue (getPhaseOffsetParameterId()))
    {
        // Adds the offset and wraps into one cycle: 0.75 + 0.5 becomes 0.25. Using floor also
        // wraps negative sums upwards, so -0.25 becomes 0.75.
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
    // Kept for the snapshot, so the painter can tell which point is being dragged.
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
    // -1 means that no point is being dragged.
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
    // Works on the normalised value, where 0 is smooth and 1 is stepped, and informs the host of
    // the change.
    if (auto* parameter = binding.state.getParameter (getSteppedParameterId()))
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    repaint();
}

//==============================================================================
void EvoCurveEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const float scale = getLayoutScale();
    // At a width of 400, c is 92 and d is 8: the buttons start at 8, 108 and 208, and the last one
    // is d wider.
    const int c = juce::jmax (40, w / 4 - 8);
    const int d = juce::jmax (2, w / 50);
    const int bh = juce::jmax (juce::roundToInt ((float) minButtonHeight * scale), h / 15);
    const int top = juce::roundToInt ((float) buttonTop * scale);

    flatButton->setBounds (d, top, c, bh);
    rampButton->setBounds (c + 2 * d, top, c, bh);
    stepButton->setBounds (2 * c + 3 * d, top, c + d, bh);
}

// Builds either the open line for stroking or, with closedArea, the same line joined to the bottom
// of the plot for filling.
juce::Path EvoCurveEditor::curvePath (const Snapshot& snapshot, bool closedArea) const
{
    const auto plotBottom = (float) getPlotBottom();
    const auto yOf = [this, &snapshot] (int j) { return yForValue (snapshot.points[(size_t) j]); };
    juce::Path path;
    if (closedArea)
        path.startNewSubPath ((float) plotMargin, plotBottom);
    else
        path.startNewSubPath (xForPoint (0), yOf (0));

    float previousY = yOf (0);
    // The open line already starts at point 0. The closed shape starts at the bottom left corner,
    // so it still has to rise to that point.
    for (int j = closedArea ? 0 : 1; j < numPoints; ++j)
    {
        const float x = xForPoint (j);
        const float y = yOf (j);
        // Runs level to the new x before the jump, which gives the staircase; point 0 has no
        // predecessor to run from.
        if (snapshot.stepped && j > 0)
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
    // A partial repaint keeps the old snapshot, so the redrawn part matches the rest of the
    // picture. The timer still finds the difference and requests a full repaint. A new size needs
    // a fresh snapshot in any case.
    if (g.getClipBounds().contains (getLocalBounds()) || shown.width != getWidth() || shown.height != getHeight())
        shown = takeSnapshot();
    if (painter != nullptr)
        painter (*this, g);
}
