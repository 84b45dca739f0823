// The two display widgets bound to the Morvex processor and drawn in the Morvex style.

#include "EvoCurveEditor.h"
#include "MoButton.h"
#include "MorvexAudioProcessor.h"
#include "MorvexFont.h"
#include "WavetableDisplay.h"

#include <cmath>

namespace
{
// Binds the two widgets to the processor and paints them. Each constructor at the end delegates to
// a more general one, passing it the data to show, lambdas that reach the processor, and a paint
// function from this namespace. The lambdas capture the processor by reference, so it must outlive
// them. The paint functions keep no state between calls: they read what they need through the
// widget they are given, and the wavetable one takes the slot's lock for each read of its record.
// Oscillator 1 means the second curve, any other index the first.
EvoCurveEditor::Curve& curveOf (MorvexAudioProcessor& p, int oscillator)
{
    return oscillator == 1 ? p.evoCurveB : p.evoCurveA;
}

// The edited Sound's slot of this oscillator, whose scan phase the renderer last left.
float editedSlotPhase (const MorvexAudioProcessor& p, int oscillator)
{
    // Each Sound owns two neighbouring slots, so Sound 2 with oscillator 1 gives slot 5. The
    // edited Sound is read on every call, which lets the playhead follow a change of selection.
    const int slot = juce::jlimit (0, MorvexAudioProcessor::numSlots - 1, 2 * p.getEditSound() + oscillator);
    return p.getSlotEvoPhase (slot);
}
// Paints back to front, so the order matters: background, border, title, grid, filled area, curve
// line, point handles, then the playhead over them.
void paintMorvexCurveEditor (EvoCurveEditor& e, juce::Graphics& g)
{
    using Editor = EvoCurveEditor;
    const auto w = (float) e.getWidth();
    const auto h = (float) e.getHeight();
    const int plotWidth = e.getPlotWidth();
    const int plotHeight = e.getPlotHeight();
    const auto plotBottom = (float) e.getPlotBottom();
    const auto left = (float) Editor::plotMargin;
    const auto top = (float) Editor::plotTop;
    const juce::Colour pink (0xffff2e93);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0520), 0.0f, 0.0f, juce::Colour (0xff051030), w, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    g.setColour (juce::Colour (0x806040a0));
    // The half-pixel inset keeps the one-pixel stroke inside the bounds, and jmax stops a tiny
    // widget from producing a negative size.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.0f, 1.0f);

    g.setColour (juce::Colour (0xd9ff2e93));
    g.setFont (makeFont (12.0f, true));
    g.drawText (e.title, juce::Rectangle<int> (6, 2, juce::roundToInt (juce::jmax (0.0f, w - 12.0f)), 16),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0x0fffffff));
    // Five lines at quarters of the height, counted up from the bottom: a bottom of 120 and a
    // height of 100 put them at 120, 95, 70, 45 and 20.
    if (plotWidth > 0)
        for (int i = 0; i <= 4; ++i)
            g.fillRect (Editor::plotMargin, (int) (plotBottom - (float) i * 0.25f * (float) plotHeight), plotWidth, 1);
    // The x positions come from the same mapping as the point handles, so these lines stay aligned
    // with points 0, 8, 16 and 24.
    if (plotHeight > 0)
        for (int i : { 0, 8, 16, 24 })
            g.fillRect ((int) e.xForPoint (i), Editor::plotTop, 1, plotHeight);

    const bool stepped = e.isStepped();

    // Gradients between coincident points are undefined; on a collapsed plot the area is
    // empty and the line gets the gradient's start colour.
    if (plotHeight > 0)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x2eff2e93), 0.0f, top, juce::Colour (0x0a8a5bff), 0.0f, plotBottom, false));
        g.fillPath (e.curvePath (stepped, true));
    }

    if (plotWidth > 0)
        g.setGradientFill (juce::ColourGradient (pink, left, top, juce::Colour (0xff8a5bff), left + (float) plotWidth, top, false));
    else
        g.setColour (pink);
    g.strokePath (e.curvePath (stepped, false),
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Handles are centred on their points by subtracting half the diameter; the dragged one turns
    // pink and gets an extra ring.
    for (int j = 0; j < Editor::numPoints; ++j)
    {
        const float x = e.xForPoint (j);
        const float y = e.yForValue (e.pointValue (j));
        g.setColour (j == e.draggedPoint ? pink : juce::Colour (0x8cffffff));
        g.fillEllipse (x - 3.5f, y - 3.5f, 7.0f, 7.0f);
        if (j == e.draggedPoint)
        {
            g.setColour (juce::Colour (0x99ff2e93));
            g.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 1.5f);
        }
    }

    // The phase is read once, so the vertical line and the dot agree even if the renderer moves on
    // during painting. The dot's height uses the same stepped flag as the drawn curve. On a
    // 200-pixel plot, phase 0.25 lies 50 pixels right of the left edge.
    const float phase = e.playheadPhase();
    const float px = left + (float) plotWidth * phase;
    const float py = e.yForValue (e.curveValueAt (phase, stepped));
    if (plotHeight > 0)
    {
        g.setColour (juce::Colour (0x59ffffff));
        g.fillRect ((int) px, Editor::plotTop, 1, plotHeight);
    }
    g.setColour (pink);
    g.fillEllipse (px - 4.0f, py - 4.0f, 8.0f, 8.0f);

    g.setColour (juce::Colour (0x4cffffff));
    g.setFont (makeFont (11.0f, false));
    g.drawText ("1.0", juce::Rectangle<int> (2, Editor::plotTop, 26, 12), juce::Justification::centredRight, true);
    g.drawText ("0.0", juce::Rectangle<int> (2, (int) plotBottom - 12, 26, 12), juce::Justification::centredRight, true);
}

// Background, border and badge are drawn in every state. After them a hovering drag or an empty
// slot shows a prompt and returns early; only a loaded slot reaches the name, counts and waveform.
void paintMorvexWavetableDisplay (WavetableDisplay& d, juce::Graphics& g)
{
    const auto w = (float) d.getWidth();
    const auto h = (float) d.getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0520), 0.0f, 0.0f, juce::Colour (0xff051030), w, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    const bool active = d.isActive();
    const juce::Rectangle<float> borderArea (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
    if (active)
    {
        g.setColour (juce::Colour (0xe6ff6ec7));
        g.drawRoundedRectangle (borderArea, 6.0f, 1.5f);
    }
    else
    {
        g.setColour (juce::Colour (0x806040a0));
        g.drawRoundedRectangle (borderArea, 6.0f, 1.0f);
    }

    const juce::Rectangle<float> badge (6.0f, 5.0f, 58.0f, 15.0f);
    // The gradient's end points are the badge's own corners (6 + 58 = 64, 5 + 15 = 20), so moving
    // or resizing the badge means changing them too.
    g.setGradientFill (active ? juce::ColourGradient (juce::Colour (0xffff6ec7), 6.0f, 5.0f, juce::Colour (0xff6ec6ff), 64.0f, 20.0f, false)
                              : juce::ColourGradient (juce::Colour (0xff6040a0), 6.0f, 5.0f, juce::Colour (0xff2a1060), 64.0f, 20.0f, false));
    g.fillRoundedRectangle (badge, 3.0f);
    g.setColour (juce::Colour (0xf2ffffff));
    g.setFont (makeFont (12.0f, true));
    g.drawText (WavetableDisplay::badgeText (d.slot), badge, juce::Justification::centred, true);

    const juce::Rectangle<float> whole (0.0f, 0.0f, w, h);
    if (d.hover)
    {
        g.setColour (juce::Colour (0x44ffffff));
        g.fillRoundedRectangle (2.0f, 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f), 6.0f);
        g.setColour (juce::Colour (0xffff2e93));
        g.drawRoundedRectangle (1.5f, 1.5f, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, h - 3.0f), 6.0f, 2.0f);
        g.setColour (juce::Colour (0xe6ffffff));
        g.setFont (makeFont (13.0f, true));
        g.drawText ("Drop .wav here", whole, juce::Justification::centred, true);
        return;
    }

    auto& s = d.getSlotRecord();
    bool loaded;
    {
        // The flag is copied under the lock and tested afterwards, so no text is drawn while the
        // lock is held.
        const juce::ScopedLock sl (s.lock);
        loaded = s.loaded;
    }
    if (! loaded)
    {
        g.setColour (juce::Colour (0xb26040a0));
        g.setFont (makeFont (12.0f, true));
        g.drawText ("Drop .wav  or  LOAD", whole, juce::Justification::centred, true);
        return;
    }

    // Name and counts in one lock entry, so a load in between cannot mix two wavetables.
    juce::String name;
    int frameCount, cycleSize;
    {
        const juce::ScopedLock sl (s.lock);
        name = s.displayName;
        frameCount = s.frameCount;
        cycleSize = s.cycleSize;
    }

    g.setColour (juce::Colour (0xaaff6ec7));
    g.setFont (makeFont (12.0f, true));
    // The name starts 8 pixels right of the badge and ends 8 before the widget's edge: a width of
    // 300 leaves 220. Below 80 the width is clamped to zero.
    g.drawText (name, juce::Rectangle<int> { 72, 5, juce::roundToInt (juce::jmax (0.0f, juce::jmax (0.0f, w - 72.0f) - 8.0f)), 15 },
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xaa6ec6ff));
    g.setFont (makeFont (11.0f, false));
    g.drawText (juce::String (frameCount) + " fr  " + juce::String (cycleSize) + " smp",
                juce::Rectangle<int> { 4, 5, juce::roundToInt (juce::jmax (0.0f, w - 8.0f)), 14 }, juce::Justification::topRight, true);

    const int columns = (int) w;
    if (frameCount <= 0 || columns <= 0)
        return;

    // Scales the slot's position to a fractional frame index: 8 frames at 0.5 give 3.5, and a
    // single frame gives 0.
    const float framePosition = (float) (frameCount - 1) * d.getFramePosition();

    // A single column has no span to spread phases over; it shows phase 0.
    const double lastColumn = columns > 1 ? (double) (columns - 1) : 1.0;
    juce::Path wave;
    for (int x = 0; x < columns; ++x)
    {
        float v;
        {
            // The lock covers one sample read at a time; building and stroking the path happen
            // outside it.
            const juce::ScopedLock sl (s.lock);
            v = readFrameSample (s, framePosition, (double) x / lastColumn, false, 0.0f);
        }
        // Pixel y grows downwards, so the sample is subtracted from the middle. At a height of
        // 100, +1 lands at 12 and -1 at 88, which leaves a margin above and below.
        const juce::Point<float> point ((float) x, h / 2.0f - 0.38f * h * v);
        if (x == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }

    if (active)
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffff6ec7), 0.0f, 0.0f, juce::Colour (0xff6ec6ff), w, h, false));
    else
        g.setColour (juce::Colour (0x996040a0));
    g.strokePath (wave, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace

// The setter's curveB flag follows the same rule as curveOf, so edits go to the curve being shown.
// The three buttons are handed over as unique pointers, their ownership with them.
EvoCurveEditor::EvoCurveEditor (MorvexAudioProcessor& p, int osc, const juce::String& curveTitle)
    : EvoCurveEditor (p,
                      { curveOf (p, osc), p.apvts,
                        [&p, curveB = osc == 1] (int index, float value) { p.setEvoPoint (index, value, curveB); },
                        [&p, osc] { return editedSlotPhase (p, osc); } },
                      paintMorvexCurveEditor, osc, curveTitle, std::make_unique<MoButton> ("FLAT"), std::make_unique<MoButton> ("RAMP"),
                      std::make_unique<MoButton> ("STEP"))
{
}

// The slot is fixed at construction: the record shown, the target of a dropped file and the frame
// position all use the same slotIndex.
WavetableDisplay::WavetableDisplay (MorvexAudioProcessor& p, int slotIndex, const juce::String& displayTitle)
    : WavetableDisplay (p,
                        { p.getSlot (slotIndex), p.apvts.getRawParameterValue ("oscMix"),
                          [&p, slotIndex] (const juce::File& file, int frameSize) { p.loadSlotFromFile (file, frameSize, slotIndex); },
                          [&p, slotIndex] {
                              // Clamped before the cast, because a negative index would become a
                              // huge size_t.
                              return p.framePositionDisplay[(size_t) juce::jlimit (0, MorvexAudioProcessor::numSlots - 1, slotIndex)].load();
                          } },
                        paintMorvexWavetableDisplay, slotIndex, displayTitle)
{
}
