// The two display widgets bound to the Quandrel processor and drawn in the Quandrel style.
// A plot without room (a waveform narrower than two columns, a curve plot of no width or
// height) is left out instead of being computed from a zero span.

#include "EvoCurveEditor.h"
#include "QuandrelLookAndFeel.h"
#include "TranswaveAudioProcessor.h"
#include "TranswaveAudioProcessorEditor.h"
#include "WavetableDisplay.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
const juce::Colour pink (QuandrelLookAndFeel::pink);
const juce::Colour cyan (QuandrelLookAndFeel::cyan);

// The cast is unchecked. It holds because the curve painter is installed only by the constructor
// below, which takes a TranswaveAudioProcessor.
TranswaveAudioProcessor& transwave (juce::AudioProcessor& p)
{
    return static_cast<TranswaveAudioProcessor&> (p);
}

// The evo phase of the first sounding voice, 0 when the engine left no finite one.
float firstVoicePhase (const TranswaveAudioProcessor& p)
{
    // The phase becomes pixel coordinates that are cast to int, so a NaN must not get through.
    const float phase = p.firstVoiceEvoPhase.load();
    return std::isfinite (phase) ? phase : 0.0f;
}

// The part of a widget's drawing that changes only with the key (size, state, texts): drawn
// into an image kept with the widget, and copied while the key stays the same. The copy shows
// what drawing gives, but for gradient colours looked up one step apart where the widget's
// origin moves a coordinate's rounding. An opaque widget in the Quandrel window draws the
// window's background under it first, so the window need not paint behind it.
struct LayerImage : juce::ReferenceCountedObject
{
    // Describes what the image currently holds. It starts empty, and a full key contains at least
    // the size, so the first paint always draws.
    juce::String key;
    juce::Image image;
};

// Null for a widget that is not opaque or whose direct parent is not the Quandrel window; callers
// then draw no background and leave what lies beneath to show through.
TranswaveAudioProcessorEditor* windowBehind (juce::Component& widget)
{
    return widget.isOpaque() ? dynamic_cast<TranswaveAudioProcessorEditor*> (widget.getParentComponent()) : nullptr;
}

void drawWindowBehind (juce::Component& widget, juce::Graphics& g)
{
    if (auto* window = windowBehind (widget))
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // Moves the origin so that the window's coordinates line up with the widget's: for a
        // widget at (40, 300), the window's point (40, 300) lands on the widget's (0, 0). The
        // saved state puts the origin back before the widget draws itself.
        g.setOrigin (-widget.getPosition());
        window->paint (g);
    }
}

// Draws through the cached image when one image pixel equals one screen pixel, and directly
// otherwise. The key must name everything that draw reads apart from size and position, which are
// added here; a value left out would keep showing its old state.
void drawCachedLayer (juce::Component& widget, juce::Graphics& g, const juce::String& key,
                      const std::function<void (juce::Graphics&)>& draw)
{
    const int w = widget.getWidth(), h = widget.getHeight();
    // At a scale of 2, a 200 x 100 image would be stretched over 400 x 200 pixels and blur, so
    // scaled output is drawn afresh on each paint. An empty widget has no image to make and takes
    // the same path.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || w <= 0 || h <= 0)
    {
        drawWindowBehind (widget, g);
        draw (g);
        return;
    }

    static const juce::Identifier property ("quandrelLayerImage");
    // Before the first paint the property is missing and getObject gives null, which the cast
    // passes on, so the layer is created below.
    auto* layer = dynamic_cast<LayerImage*> (widget.getProperties()[property].getObject());
    if (layer == nullptr)
    {
        layer = new LayerImage();
        // The var takes a counted reference, so the property set owns the layer and frees it with
        // the widget. The raw pointer stays usable here because that reference is held.
        widget.getProperties().set (property, juce::var (layer));
    }
    auto* window = windowBehind (widget);
    auto fullKey = key + "|" + juce::String (w) + "x" + juce::String (h);
    // The copied background depends on where the widget sits and how large the window is, so
    // moving the widget or resizing the window must redraw the layer. Without a window behind it,
    // position does not matter.
    if (window != nullptr)
        fullKey << "|" << widget.getX() << "," << widget.getY() << " in " << window->getWidth() << "x" << window->getHeight();
    if (layer->key != fullKey || ! layer->image.isValid())
    {
        // Over the window's background the layer covers every pixel: no alpha to blend.
        layer->image = juce::Image (window != nullptr ? juce::Image::RGB : juce::Image::ARGB, w, h, true);
        juce::Graphics layerGraphics (layer->image);
        drawWindowBehind (widget, layerGraphics);
        draw (layerGraphics);
        // Stored only once the drawing is done, so the key never describes an image that was not
        // finished.
        layer->key = fullKey;
    }
    g.drawImageAt (layer->image, 0, 0);
}

// The exact bits of the values, as a key: equal keys, equal values.
juce::String bitsKey (const std::vector<float>& values)
{
    // Each float becomes eight hex digits without separators. Comparing bits instead of rounded
    // text means that even the smallest change of a sample redraws; 0.0 and -0.0 count as
    // different, which costs only a redraw.
    return juce::String::toHexString (values.data(), (int) (values.size() * sizeof (float)), 0);
}

void fillPanelBackground (juce::Graphics& g, float w, float h)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0520), 0.0f, 0.0f, juce::Colour (0xff051030), w, h, false));
    // The rounded corners leave the outermost pixels untouched, so whatever lies behind the panel
    // has to be there already.
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
}

void paintQuandrelWavetableDisplay (WavetableDisplay& d, juce::Graphics& g)
{
    const auto w = (float) d.getWidth();
    const auto h = (float) d.getHeight();
    const auto font = QuandrelLookAndFeel::plainFont;
    const bool active = d.isActive();

    // What the painting shows, read in one entry of the slot's lock just before it.
    const auto& shown = d.getShownSnapshot();
    const bool loaded = shown.loaded;
    const auto& name = shown.name;
    const int frameCount = shown.frameCount;
    const int cycleSize = shown.cycleSize;
    // Static, so that the choice below can bind a reference to either vector without copying the
    // samples.
    static const std::vector<float> noSamples;
    const int columns = (int) w;
    // The samples stay empty in the states that show no waveform: a file hovering, nothing loaded,
    // no frames, or fewer than two columns. This keeps them out of the key there, so a change of
    // samples does not redraw a panel that never shows them.
    const auto& samples = ! d.hover && loaded && frameCount > 0 && columns >= 2 ? shown.samples : noSamples;

    // Carries all the state the drawing below reads. An active, loaded display without a hovering
    // file starts with "AhL", followed by title, name, counts and sample bits.
    const auto key = juce::String (active ? "A" : "a") + (d.hover ? "H" : "h") + (loaded ? "L" : "l") + d.title + "|"
                     + name + "|" + juce::String (frameCount) + "|" + juce::String (cycleSize) + "|" + bitsKey (samples);
    drawCachedLayer (d, g, key, [&] (juce::Graphics& lg)
    {
        fillPanelBackground (lg, w, h);

        // The half-pixel inset centres a one-pixel stroke on the pixel row instead of spreading it
        // over two. jmax keeps the size from going negative in a tiny widget.
        const juce::Rectangle<float> border (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
        lg.setColour (active ? pink.withAlpha (0.9f) : juce::Colour (0xff6040a0).withAlpha (0.5f));
        lg.drawRoundedRectangle (border, 6.0f, active ? 1.5f : 1.0f);

        const juce::Rectangle<float> badge (6.0f, 5.0f, 42.0f, 15.0f);
        // The gradient runs between the badge's corners: 6 + 42 = 48 across and 5 + 15 = 20 down.
        // Moving the badge means changing these numbers too.
        lg.setGradientFill (active ? juce::ColourGradient (pink, 6.0f, 5.0f, cyan, 48.0f, 20.0f, false)
                                   : juce::ColourGradient (juce::Colour (0xff6040a0), 6.0f, 5.0f, juce::Colour (0xff2a1060), 48.0f, 20.0f, false));
        lg.fillRoundedRectangle (badge, 3.0f);
        lg.setColour (juce::Colours::white.withAlpha (0.95f));
        lg.setFont (font (10.5f));
        lg.drawText (d.title, badge, juce::Justification::centred, true);

        const juce::Rectangle<float> whole (0.0f, 0.0f, w, h);
        if (d.hover)
        {
            lg.setColour (juce::Colour (0x44ffffff));
            lg.fillRoundedRectangle (2.0f, 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f), 6.0f);
            lg.setColour (pink);
            lg.drawRoundedRectangle (1.5f, 1.5f, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, h - 3.0f), 6.0f, 2.0f);
            lg.setColour (juce::Colours::white.withAlpha (0.9f));
            lg.setFont (font (13.0f));
            lg.drawText ("Drop .wav here", whole, juce::Justification::centred, true);
            // Leaves only the lambda; the hover panel drawn so far is still cached and shown.
            return;
        }
        if (! loaded)
        {
            lg.setColour (juce::Colour (0xff6040a0).withAlpha (0.7f));
            lg.setFont (font (12.0f));
            lg.drawText ("Drop .wav  or  LOAD", whole, juce::Justification::centred, true);
            return;
        }

        lg.setColour (juce::Colour (0xaaff6ec7));
        lg.setFont (font (11.0f));
        // The name starts right of the badge, which ends at 48, and keeps 54 pixels free on the
        // right too: a width of 300 gives it 54 to 246. The counts below are right-aligned over
        // nearly the full width, so a long count can reach into the name's area.
        lg.drawText (name, juce::Rectangle<int> (54, 5, juce::roundToInt (juce::jmax (0.0f, w - 108.0f)), 15),
                     juce::Justification::centredLeft, true);

        lg.setColour (juce::Colour (0xaa6ec6ff));
        lg.setFont (font (10.0f));
        lg.drawText (juce::String (frameCount) + " fr  " + juce::String (cycleSize) + " smp",
                     juce::Rectangle<int> (4, 5, juce::roundToInt (juce::jmax (0.0f, w - 8.0f)), 14),
                     juce::Justification::topRight, true);

        // Reached with a loaded slot that has no frames or too little width; the panel and its
        // texts remain, only the wave is left out.
        if (samples.empty())
            return;
        const auto& wave = d.waveformPath (shown, 0.38f);
        if (active)
            lg.setGradientFill (juce::ColourGradient (pink, 0.0f, 0.0f, cyan, w, h, false));
        else
            lg.setColour (juce::Colour (0xff6040a0).withAlpha (0.6f));
        lg.strokePath (wave, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}

void paintQuandrelCurveEditor (EvoCurveEditor& e, juce::Graphics& g)
{
    using Editor = EvoCurveEditor;
    auto& p = transwave (e.processor);
    const auto w = (float) e.getWidth();
    const auto h = (float) e.getHeight();
    const int plotWidth = e.getPlotWidth();
    const int plotHeight = e.getPlotHeight();
    const auto bottom = (float) e.getPlotBottom();
    const auto left = (float) Editor::plotMargin;
    const auto top = (float) Editor::plotTop;

    const bool plotted = plotWidth > 0 && plotHeight > 0;
    const auto& shown = e.getShownSnapshot();
    // Held false without a plot, so the mode does not change the key of a panel that shows no
    // curve.
    const bool stepped = plotted && shown.stepped;
    std::vector<float> points;
    // A copy of the snapshot's points serves both the key and the handles, so the cached image
    // matches its key. It stays empty without a plot, and the drawing returns before it indexes
    // the points.
    if (plotted)
        points.assign (shown.points.begin(), shown.points.end());

    // Everything but the playhead and the axis labels over it.
    const auto key = e.title + (stepped ? "|S|" : "|s|") + juce::String (shown.draggedPoint) + "|" + bitsKey (points);
    drawCachedLayer (e, g, key, [&] (juce::Graphics& lg)
    {
        fillPanelBackground (lg, w, h);

        lg.setColour (juce::Colour (0xff6040a0).withAlpha (0.5f));
        lg.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.0f, 1.0f);

        lg.setColour (pink.withAlpha (0.85f));
        lg.setFont (QuandrelLookAndFeel::plainFont (11.5f));
        lg.drawText (e.title, juce::Rectangle<int> (6, 2, juce::roundToInt (juce::jmax (0.0f, w - 12.0f)), 16),
                     juce::Justification::centredLeft, true);

        lg.setColour (juce::Colours::white.withAlpha (0.06f));
        if (plotWidth > 0)
            for (int k = 0; k <= 4; ++k)
                lg.fillRect (Editor::plotMargin, (int) (bottom - 0.25f * (float) k * (float) plotHeight), plotWidth, 1);
        if (plotHeight > 0)
            for (int i : { 0, 8, 16, 24 })
                lg.fillRect ((int) e.xForPoint (i), Editor::plotTop, 1, plotHeight);

        if (! plotted)
            return;

        // The faint fill goes first, then the curve, then the handles, so that each stays visible
        // over the one before.
        lg.setGradientFill (juce::ColourGradient (pink.withAlpha (0.18f), 0.0f, top, cyan.withAlpha (0.04f), 0.0f, bottom, false));
        lg.fillPath (e.curvePath (shown, true));

        lg.setGradientFill (juce::ColourGradient (pink, left, top, cyan, left + (float) plotWidth, top, false));
        lg.strokePath (e.curvePath (shown, false),
                       juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        for (int i = 0; i < Editor::numPoints; ++i)
        {
            // The handles use the same index-to-x and value-to-y mapping as the grid and the
            // playhead, so the three stay aligned.
            const float x = e.xForPoint (i);
            const float y = e.yForValue (points[(size_t) i]);
            lg.setColour (i == shown.draggedPoint ? pink : juce::Colours::white.withAlpha (0.55f));
            lg.fillEllipse (x - 3.5f, y - 3.5f, 7.0f, 7.0f);
            if (i == shown.draggedPoint)
            {
                lg.setColour (pink.withAlpha (0.6f));
                lg.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 1.5f);
            }
        }
    });

    // Drawn straight to the screen on every paint, over the cached layer. The phase scales the
    // plot width, so 0.5 on a plot 310 wide lies 155 pixels from its left edge. The height is
    // asked of the processor and not taken from the snapshot, with oscillator 1 selecting curve B.
    if (plotted)
    {
        const float phase = firstVoicePhase (p);
        const float px = left + (float) plotWidth * phase;
        const float py = e.yForValue (p.evoCurveValue (phase, e.oscillator == 1));
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRect ((int) px, Editor::plotTop, 1, plotHeight);
        g.setColour (pink);
        g.fillEllipse (px - 4.0f, py - 4.0f, 8.0f, 8.0f);
    }

    // The labels come last so that the playhead cannot cover them, and they are drawn even when
    // there is no plot.
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.setFont (QuandrelLookAndFeel::plainFont (10.0f));
    g.drawText ("1.0", juce::Rectangle<int> (2, Editor::plotTop, 26, 12), juce::Justification::centredRight, true);
    g.drawText ("0.0", juce::Rectangle<int> (2, (int) bottom - 12, 26, 12), juce::Justification::centredRight, true);
}
} // namespace

// Oscillator 1 edits curve B and any other value curve A. The mirror and the setter apply the same
// test, so the curve shown is the one changed. The callbacks keep a reference to the processor,
// which must outlive the widget.
EvoCurveEditor::EvoCurveEditor (TranswaveAudioProcessor& p, int osc, const juce::String& curveTitle)
    : EvoCurveEditor (p,
                      { osc == 1 ? p.evoCurveB : p.evoCurveA, p.apvts,
                        [&p, curveB = osc == 1] (int index, float value) { p.setEvoPoint (index, value, curveB); },
                        [&p] { return firstVoicePhase (p); } },
                      paintQuandrelCurveEditor, osc, curveTitle, std::make_unique<juce::TextButton> ("FLAT"),
                      std::make_unique<juce::TextButton> ("RAMP"), std::make_unique<juce::TextButton> ("STEP"))
{
}

// The index is clamped for the array access only: 5 would show slot 1, while loading passes 5 on
// unchanged and so loads nothing. The last callback gives the height of an evo curve at the first
// voice's phase, using curve B for slot 1. These callbacks also need the processor to outlive the
// widget.
WavetableDisplay::WavetableDisplay (TranswaveAudioProcessor& p, int slotIndex, const juce::String& displayTitle)
    : WavetableDisplay (p,
                        { p.slots[(size_t) juce::jlimit (0, TranswaveAudioProcessor::numSlots - 1, slotIndex)],
                          p.apvts.getRawParameterValue ("oscMix"),
                          [&p, slotIndex] (const juce::File& file, int frameSize) { p.loadSlotFromFile (file, frameSize, slotIndex); },
                          [&p, slotIndex] { return p.evoCurveValue (firstVoicePhase (p), slotIndex == 1); } },
                        paintQuandrelWavetableDisplay, slotIndex, displayTitle)
{
}
