#pragma once

// Shows and edits one oscillator's evolution curve: its 32 breakpoints drawn as a line the
// user paints with the mouse, three header buttons (FLAT, RAMP, STEP) and a marker at the
// current scan position, repainted about 30 times a second. The widget reads and writes
// the curve only through a small binding to its processor: each instrument binds its own
// processor, buttons and painting through the public constructor for that processor,
// defined in the instrument's editor library.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class MorvexAudioProcessor;
class TranswaveAudioProcessor;

class EvoCurveEditor : public juce::Component,
                       public juce::Timer
{
public:
    static constexpr int refreshIntervalMs = 33;
    static constexpr int numPoints = 32;
    static constexpr int plotTop = 50;  // pixels at layout scale 1 (see getPlotTop)
    static constexpr int plotMargin = 4; // left, right and bottom, pixels, never scaled
    static constexpr int buttonTop = 24, minButtonHeight = 16; // header buttons at layout scale 1

    using Curve = std::array<std::atomic<float>, numPoints>;

    // oscillator 0 edits curve A (evoPoint_00 .. 31), 1 edits curve B (evoPointB_00 .. 31).
    EvoCurveEditor (MorvexAudioProcessor& processor, int oscillator, const juce::String& title);
    EvoCurveEditor (TranswaveAudioProcessor& processor, int oscillator, const juce::String& title);
    ~EvoCurveEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Writes the one point under the event's position.
    void editPointAt (const juce::MouseEvent&);

    // The button actions: all points 0.5; point i at i / 31; stepped on <-> off.
    void setFlat();
    void setRamp();
    void toggleStepped();

    // The factor the header (title strip, buttons, plot top) grows with: the binding's, else 1.
    float getLayoutScale() const;
    // roundToInt (plotTop x layout scale): 50 pixels at scale 1.
    int getPlotTop() const { return juce::roundToInt ((float) plotTop * getLayoutScale()); }
    int getPlotWidth() const { return juce::jmax (0, getWidth() - 2 * plotMargin); }
    int getPlotHeight() const { return juce::jmax (0, juce::jmax (0, getHeight() - getPlotTop()) - plotMargin); }
    int getPlotBottom() const { return getPlotTop() + getPlotHeight(); }
    juce::Rectangle<int> getPlotArea() const { return { plotMargin, getPlotTop(), getPlotWidth(), getPlotHeight() }; }
    float xForPoint (int index) const;
    float yForValue (float value) const;
    // 0 .. 31; every x gives point 0 on a plot of zero width.
    int pointIndexAtX (int x) const;
    // 0 .. 1; 0 on a plot of zero height, where no y position stands for a value.
    float valueAtY (int y) const;
    juce::String getSteppedParameterId() const { return oscillator == 1 ? "evoSteppedB" : "evoStepped"; }
    juce::String getPhaseOffsetParameterId() const { return oscillator == 1 ? "evoBPhaseOff" : "evoPhaseOff"; }

    // True when the stepped parameter exists and its value is above 0.5.
    bool isStepped() const;
    // Linear or stepped reading of the curve at phase 0 .. 1 (outside values clamp).
    float curveValueAt (float phase, bool stepped) const;

    juce::AudioProcessor& processor;
    const int oscillator;
    const juce::String title;
    int draggedPoint = -1; // the point last written by the mouse, -1 while no button is held
    // MoButtons in Morvex (LED shown, never lit, not toggling); plain text buttons elsewhere.
    std::unique_ptr<juce::TextButton> flatButton, rampButton, stepButton;

    float pointValue (int index) const;
    // The playhead's phase: the scan phase moved by the offset parameter when there is one,
    // wrapped into 0 .. 1.
    float playheadPhase() const;
    // Everything a painting shows, taken at one moment.
    struct Snapshot
    {
        int width = 0, height = 0;
        float layoutScale = 1.0f;
        std::array<float, numPoints> points {};
        bool stepped = false;
        float phase = 0.0f;
        int draggedPoint = -1;

        bool operator== (const Snapshot& other) const;
        bool operator!= (const Snapshot& other) const { return ! operator== (other); }
    };
    Snapshot takeSnapshot() const;
    // What the painting in progress (or the last one) shows. A painting of the whole editor
    // takes a fresh snapshot first; one of a part (a header button's) keeps the snapshot the
    // rest shows, so the editor never shows two moments at once; the timer then repaints the
    // whole when the curve has moved on.
    const Snapshot& getShownSnapshot() const { return shown; }
    // The curve through a snapshot's points (stairs when stepped), closed down to the plot
    // bottom for the area under it; and its value at a phase.
    juce::Path curvePath (const Snapshot&, bool closedArea) const;
    static float curveValueAt (const Snapshot&, float phase);

    // Off (the default): the timer repaints the editor on every tick. On: only when what it
    // would show differs from what the last painting showed.
    void setRepaintOnlyOnChange (bool onlyOnChange) { repaintOnlyOnChange = onlyOnChange; }

protected:
    // What the editor uses of the processor that owns the curve.
    struct CurveBinding
    {
        Curve& points;
        juce::AudioProcessorValueTreeState& state;
        std::function<void (int index, float value)> setPoint; // clamps, mirrors and notifies the host
        std::function<float()> scanPhase;                       // the playhead's phase before any offset
        std::function<float()> layoutScale {};                  // header growth; empty: 1
    };
    using Painter = void (*) (EvoCurveEditor&, juce::Graphics&);

    // Takes over the buttons (captions FLAT, RAMP, STEP) and adds them; starts the timer.
    EvoCurveEditor (juce::AudioProcessor& processor, CurveBinding binding, Painter painter, int oscillator,
                    const juce::String& title, std::unique_ptr<juce::TextButton> flat,
                    std::unique_ptr<juce::TextButton> ramp, std::unique_ptr<juce::TextButton> step);

    CurveBinding binding;
    Painter painter;

private:
    bool repaintOnlyOnChange = false;
    Snapshot shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EvoCurveEditor)
};
