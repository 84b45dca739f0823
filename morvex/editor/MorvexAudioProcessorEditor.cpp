/*
 * Builds the editor window from a table: each row of controlTable names a widget kind, a caption
 * and a parameter, and createControl() turns it into the widget stored at the same index in
 * controls. The constructor creates the children back to front, connects their handlers, puts the
 * selections in a known state, and then starts the timer and sets the size. Children are added
 * through addCached(), which gives each an image of its last drawing that is renewed only after a
 * repaint request or a change of size or scale. The widgets are owned by the editor's members, not
 * by JUCE's child list, so member order decides how they are torn down.
 */
#include "MorvexAudioProcessorEditor.h"

#include "EvoCurveEditor.h"
#include "JuceCompat.h"
#include "MorvexAudioProcessor.h"
#include "MorvexFont.h"
#include "WavetableDisplay.h"

namespace
{
using Kind = MorvexAudioProcessorEditor::ControlKind;

// A child's last drawing, kept as an image. Any repaint the child asks for, of any part of
// it, draws the whole child again at its next paint: a drawing clipped to a part can differ
// from a whole one by a rounding step where gradients meet the clip, and what the window
// shows must be exactly what drawing it afresh gives.
class KeptDrawing : public juce::CachedComponentImage
{
public:
    // The component owns its cached image object, so this reference stays valid for as long as the
    // object exists.
    explicit KeptDrawing (juce::Component& c) : owner (c) {}

    void paint (juce::Graphics& g) override
    {
        // The image is held in physical pixels to stay sharp: at a scale of 2, a 100 x 40 child
        // gets a 200 x 80 image. A move to a display with another scale changes imageBounds and so
        // forces a new image, just as a resize does.
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto bounds = owner.getLocalBounds();
        const auto imageBounds = bounds * scale;
        if (image.isNull() || image.getBounds() != imageBounds)
        {
            // An image needs at least one pixel in each direction, hence the lower limit of 1.
            image = juce::Image (juce::Image::ARGB, juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()), true);
            valid = false;
        }
        if (! valid)
        {
            // Children have translucent and antialiased edges, so the old drawing has to be wiped
            // first or it would show through the new one.
            image.clear (image.getBounds());
            juce::Graphics imageGraphics (image);
            imageGraphics.addTransform (juce::AffineTransform::scale (scale));
            // The true tells JUCE to ignore the child's own alpha here. It is applied once, when
            // the image is drawn below; baking it in as well would fade the child twice.
            owner.paintEntireComponent (imageGraphics, true);
            valid = true;
        }
        g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
        // Scaling by the image's real pixel size, rather than by 1 / scale, makes the image cover
        // the child's bounds exactly even where the pixel size had to be a whole number.
        g.drawImageTransformed (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) image.getWidth(),
                                                                     (float) bounds.getHeight() / (float) image.getHeight()),
                                false);
    }

    // Returning true lets the repaint request travel on to the window; with false it would stop
    // here and the new drawing would not be shown.
    bool invalidateAll() override { valid = false; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { valid = false; return true; }
    // Dropping the image is enough, because paint() finds it null, makes a new one and clears
    // valid itself.
    void releaseResources() override { image = {}; }

private:
    juce::Component& owner;
    juce::Image image;
    // False while the image is out of date. paint() sets it after drawing, and both invalidate
    // methods clear it.
    bool valid = false;
};

// Every child keeps its last drawing and draws again only after it has asked for a repaint
// (a value, text, LED, hover or size change), so a repaint of the window mostly copies images.
void addCached (juce::Component& parent, juce::Component& child)
{
    // Ownership of the new object passes to the child, which deletes it.
    child.setCachedComponentImage (new KeptDrawing (child));
    parent.addAndMakeVisible (child);
}
} // namespace

// In pixels of the 1536 x 1024 artwork. The strip ends at x = 1400 and y = 591, inside the image,
// so clipping to it keeps its full size.
const juce::Rectangle<int> MorvexAudioProcessorEditor::logoStrip { 143, 405, 1257, 186 };

// These five knobs have empty captions in controlTable. Entry i belongs to control 69 + i, so
// control 72 has the letter "E".
const char* const MorvexAudioProcessorEditor::macroLetters[5] = { "Mo", "R", "V", "E", "X" };

// A title's position is its panel's index, so reordering the titles would rename panels without
// moving them.
const char* const MorvexAudioProcessorEditor::panelTitles[numPanels] = {
    "GLOBAL REVERB", "GLOBAL",      "PRESET",           "EDIT / ON  VOICE",   "VOICE NOISE",
    "GLOBAL KEYBOARD", "EDIT / ON  OSC", "OSC PITCH",   "GLIDE",              "OSC ENVELOPE",
    "OSC AMPLITUDE", "TEMPO",       "GLOBAL ARPEGGIATOR", "GLOBAL EFFECTS",   "OSC WAVE",
    "OSC FILTER",    "OSC MODULATION (LFO)", "TRANSWAVE ENV", "REALTIME  CONTROL", "TRANSWAVES"
};

// Knobs and toggles carry the parameter they are bound to when the window opens: the
// per-Sound ones that of Sound 1, the per-oscillator ones that of oscillator 1.
const std::array<MorvexAudioProcessorEditor::ControlSpec, MorvexAudioProcessorEditor::numControls>
    MorvexAudioProcessorEditor::controlTable { {
        { Kind::ledButton, "1", "" },                 // 0
        { Kind::ledButton, "2", "" },
        { Kind::ledButton, "3", "" },
        { Kind::ledButton, "4", "" },
        { Kind::toggle, "1", "soundOn0" },            // 4
        { Kind::toggle, "2", "soundOn1" },
        { Kind::toggle, "3", "soundOn2" },
        { Kind::toggle, "4", "soundOn3" },
        { Kind::toggle, "ON", "oscAOn" },             // 8
        { Kind::toggle, "ON", "oscBOn" },
        { Kind::knob, "LOW KEY", "soundLow0" },       // 10
        { Kind::knob, "HIGH KEY", "soundHigh0" },
        { Kind::knob, "V.LEVEL", "soundGain0" },
        { Kind::knob, "CURVE", "velCurve" },
        { Kind::knob, "BEND", "bendRange" },
        { Kind::ledButton, "OSC 1", "" },             // 15
        { Kind::ledButton, "OSC 2", "" },
        { Kind::knob, "TUNE", "tuneA" },
        { Kind::knob, "FINE", "fineA" },
        { Kind::knob, "LFO", "pitchLFO" },
        { Kind::knob, "AMOUNT", "pitchModAmtA" },     // 20
        { Kind::plainButton, "LFO", "" },
        { Kind::plainButton, "LFO", "" },
        { Kind::plainButton, "LFO", "" },
        { Kind::toggle, "MONO", "mono" },
        { Kind::knob, "TIME", "glide" },              // 25
        { Kind::plainButton, "SELECT", "" },
        { Kind::plainButton, "MODE", "" },
        { Kind::knob, "ATTACK", "attack" },
        { Kind::knob, "DECAY", "decay" },
        { Kind::knob, "SUSTAIN", "sustain" },         // 30
        { Kind::knob, "RELEASE", "release" },
        { Kind::knob, "VELOCITY", "ampVelAmt" },
        { Kind::knob, "LEVEL", "levelA" },
        { Kind::knob, "PAN", "panA" },
        { Kind::knob, "MOD", "waveModA" },            // 35
        { Kind::knob, "AMOUNT", "waveStartA" },
        { Kind::plainButton, "LP4", "" },
        { Kind::knob, "CUTOFF", "filterFreq" },
        { Kind::knob, "RESON.", "filterQ" },
        { Kind::knob, "LFO", "filterLFODep" },        // 40
        { Kind::knob, "AMOUNT", "filtModAmtA" },
        { Kind::knob, "KEYBD", "filterKeytrack" },
        { Kind::toggle, "LFO", "modSelect" },
        { Kind::knob, "SHAPE", "lfoShape" },
        { Kind::knob, "SPEED", "lfoSpeed" },          // 45
        { Kind::knob, "SYNC", "lfoSync" },
        { Kind::knob, "SPEED", "noiseRate" },
        { Kind::knob, "SYNC", "noiseSync" },
        { Kind::knob, "NOISE", "noiseLevel" },
        { Kind::knob, "N.FREQ", "noiseFreq" },        // 50
        { Kind::knob, "N.RESO", "noiseQ" },
        { Kind::knob, "N.TYPE", "noiseFilterType" },
        { Kind::knob, "EVO LFO", "evoLFORate" },
        { Kind::knob, "LFO AMT", "evoLFODepth" },
        { Kind::plainButton, "INSERT", "" },          // 55
        { Kind::ledButton, "WET", "" },
        { Kind::knob, "EFFECT", "fxAlgo" },
        { Kind::knob, "DEPTH", "fxVariation" },
        { Kind::knob, "MIX", "fxMix" },
        { Kind::knob, "REVERB", "revVariation" },     // 60
        { Kind::knob, "AMOUNT", "revAmount" },
        { Kind::toggle, "OFF", "arpOn" },
        { Kind::toggle, "KEYBD", "arpKeyboard" },
        { Kind::knob, "RANGE", "arpRange" },
        { Kind::knob, "MODE", "arpMode" },            // 65
        { Kind::knob, "RATE", "arpRate" },
        { Kind::plainButton, "TAP", "" },
        { Kind::knob, "TEMPO", "tempo" },
        { Kind::knob, "", "morvM" },
        { Kind::knob, "", "morvR" },                  // 70
        { Kind::knob, "", "morvV" },
        { Kind::knob, "", "morvE" },
        { Kind::knob, "", "morvX" },
        { Kind::knob, "X DEST", "morvXDest" },
        { Kind::curveEditor, "OSC 1 EVOLUTION", "" }, // 75
        { Kind::curveEditor, "OSC 2 EVOLUTION", "" },
        { Kind::wavetableDisplay, "OSC1", "" },
        { Kind::wavetableDisplay, "OSC2", "" },
        { Kind::plainButton, "LOAD", "" },
        { Kind::plainButton, "LOAD", "" },            // 80
        { Kind::knob, "EVO", "evoTime" },
        { Kind::knob, "SCAN", "scanStyle" },
        { Kind::knob, "A/B MIX", "oscMix" },
        { Kind::knob, "SPREAD", "spread" },
        { Kind::knob, "OFS", "evoPhaseOff" },         // 85
        { Kind::knob, "OFS", "evoBPhaseOff" },
        { Kind::knob, "SLW", "evoSlew" },
        { Kind::knob, "SLW", "evoSlewB" },
        { Kind::knob, "F.ENV", "filterEnvAmt" },
        { Kind::knob, "DETUNE", "detune" },           // 90
        { Kind::knob, "KEY TRK", "keytrack" },
        { Kind::knob, "TW AMT", "twAmt" },
        { Kind::knob, "TW ATT", "twAtt" },
        { Kind::knob, "TW DEC", "twDec" },
        { Kind::knob, "TW>FLT", "twToFilter" },       // 95
        { Kind::knob, "TW VEL", "twVelAmt" },
        { Kind::knob, "SNAP", "frameSnap" },
        { Kind::knob, "GRIT", "grit" },
        { Kind::knob, "JUMP", "jumpProb" },
        { Kind::knob, "RING", "ringMod" },            // 100
        { Kind::knob, "WIDTH", "stereoWidth" },
        { Kind::knob, "UNISON", "uniDetune" },
        { Kind::knob, "POS LFO", "posLFORate" },
        { Kind::knob, "POS AMT", "posLFODepth" },
        { Kind::plainButton, "Oct 0", "" },           // 105
        { Kind::toggle, "VEL>FR", "velToFrame" },
    } };

namespace
{
// The order in which the controls are made, which is also their stacking order: the
// wavetable LOAD buttons and the SLW/OFS knobs come after the displays and curve editors
// they sit in.
constexpr int creationOrder[] = {
    0,  4,  1,  5,  2,  6,  3,  7,  10, 11, 12, 13, 14, 15, 16, 8,  9,  21, 22, 23, 17, 18,
    19, 20, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 67, 68, 62, 63, 64, 65, 66, 55, 57,
    58, 59, 60, 61, 56, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
    52, 53, 54, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 85, 86, 87, 88, 81, 82, 83,
    84, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106
};
// This checks the count only. Each index from 0 to 106 must also appear exactly once: a repeated
// one would replace a widget already made and leave another slot null, and the constructor uses
// some slots without testing them.
static_assert (sizeof (creationOrder) / sizeof (creationOrder[0]) == MorvexAudioProcessorEditor::numControls);
} // namespace

// The order of the steps matters: the widgets must exist before handlers are connected and
// selections made, and setting the size comes late because it calls resized() straight away.
MorvexAudioProcessorEditor::MorvexAudioProcessorEditor (MorvexAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    installDefaultLaunchers();
    setLookAndFeel (&lookAndFeel);

    // The clipped image refers to the artwork's pixels instead of copying them. If the artwork is
    // not valid, logo stays a null image.
    if (auto artwork = createLogoArtwork(); artwork.isValid())
        logo = artwork.getClippedImage (logoStrip);

    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff8fd8ff));
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xff0c1424));
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3f9fd6));
    lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    lookAndFeel.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff0c1424));

    // Later children lie in front of earlier ones. Panel 0 is added last of the panels and so lies
    // above the other 19, while the LCD, knobs and buttons that follow lie above all panels.
    for (int i = 1; i < numPanels; ++i)
        addCached (*this, panels[(size_t) i]);
    addCached (*this, panels[0]);
    addCached (*this, lcd);

    volumeKnob = createKnob ("VOLUME", "gain");
    presetLoadButton = createPlainButton ("LOAD");
    presetSaveButton = createPlainButton ("SAVE");

    for (int index : creationOrder)
        createControl (index);
    connectHandlers();

    // Always open on Sound 1, oscillator 1 and the amplitude envelope, whatever Sound the
    // processor was editing.
    selectSound (0);
    selectOsc (0);
    selectEnvelopePage (2);
    refreshOscButtons();
    // Controls 45 and 46 (LFO speed and sync) share a role with 47 and 48 (noise rate and sync),
    // and modSelect decides which pair is seen. All four were made visible when added, so one pair
    // has to be hidden here: a value of 1.0 hides 47 and 48. The parameter must exist in the
    // state, since the pointer is used untested.
    const bool lfoShown = processor.apvts.getRawParameterValue ("modSelect")->load() >= 0.5f;
    controls[45]->setVisible (lfoShown);
    controls[46]->setVisible (lfoShown);
    controls[47]->setVisible (! lfoShown);
    controls[48]->setVisible (! lfoShown);

    // Twenty callbacks a second. They arrive on the message thread, so none can run until the
    // constructor has returned.
    startTimer (50);

    // Promises JUCE that paint() covers the whole window, so nothing behind it is drawn.
    setOpaque (true);
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio (aspectRatio);
    // The remembered width may lie below the window's minimum (the parameter allows it).
    const int width = juce::jlimit (minimumWidth, maximumWidth, processor.getGuiWidth());
    // A remembered width of 700 becomes 900 and gives a height of 494; a width of 1300 gives 714.
    setSize (width, juce::roundToInt ((float) width * heightPerWidth));

    // Set last, so isReady() is false during the selections and resizes made while the window is
    // being built.
    ready = true;
}

MorvexAudioProcessorEditor::~MorvexAudioProcessorEditor()
{
    // Stopped first, so that no callback can reach widgets that are being destroyed.
    stopTimer();
    // The lookAndFeel member is destroyed before the Component base class, which must not be left
    // pointing at it.
    setLookAndFeel (nullptr);
    // The members then go in reverse order: the attachments before their buttons, every
    // widget before the look-and-feel they draw with.
}

std::unique_ptr<MoKnob> MorvexAudioProcessorEditor::createKnob (const juce::String& caption,
                                                                const juce::String& parameterId)
{
    auto knob = MoKnob::create (processor.apvts, caption, parameterId, lookAndFeel);
    // The window's child list does not own the knob. The caller has to keep the returned pointer,
    // because a component that is destroyed removes itself from its parent.
    addCached (*this, *knob);
    return knob;
}

// Makes no parameter binding; createControl() adds one for toggles.
std::unique_ptr<MoButton> MorvexAudioProcessorEditor::createButton (const juce::String& text, bool togglesOnClick)
{
    auto button = MoButton::create (text, togglesOnClick, lookAndFeel);
    addCached (*this, *button);
    return button;
}

std::unique_ptr<MoButton> MorvexAudioProcessorEditor::createPlainButton (const juce::String& text)
{
    auto button = MoButton::createPlain (text, lookAndFeel);
    addCached (*this, *button);
    return button;
}

// Fills one slot from its table row. The index is not range-checked, so it must lie in 0 to 106;
// the constructor takes it from creationOrder.
void MorvexAudioProcessorEditor::createControl (int index)
{
    const auto& spec = controlTable[(size_t) index];
    auto& slot = controls[(size_t) index];

    switch (spec.kind)
    {
        case Kind::knob:
            slot = createKnob (spec.caption, spec.parameterId);
            break;

        case Kind::ledButton:
            // A click does not change the toggle state of these buttons, so their LED follows what
            // the editor sets.
            slot = createButton (spec.caption, false);
            break;

        case Kind::toggle:
        {
            auto button = createButton (spec.caption, true);
            // When the state has no such parameter, the toggle gets no attachment but still flips
            // on a click.
            if (processor.apvts.getParameter (spec.parameterId) != nullptr)
                buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                    processor.apvts, spec.parameterId, *button));
            // The attachment holds a reference to the button itself. Moving the unique_ptr leaves
            // the button at the same address, but empties the local pointer, so the move has to
            // come after the attachment is made.
            slot = std::move (button);
            break;
        }

        case Kind::plainButton:
            slot = createPlainButton (spec.caption);
            break;

        // The displays' timers repaint them only when what they show has changed.
        case Kind::curveEditor:
        {
            // Controls 75 and 76 map to 0 and 1. Shifting these rows in controlTable means
            // changing this offset too.
            auto curve = std::make_unique<EvoCurveEditor> (processor, index - 75, spec.caption);
            // Without this, regular repaints from the display's timer would discard the kept image
            // each time and caching would gain nothing.
            curve->setRepaintOnlyOnChange (true);
            addCached (*this, *curve);
            slot = std::move (curve);
            break;
        }

        case Kind::wavetableDisplay:
        {
            // The same mapping as for the curve editors, with 77 and 78 giving 0 and 1.
            auto display = std::make_unique<WavetableDisplay> (processor, index - 77, spec.caption);
            display->setRepaintOnlyOnChange (true);
            addCached (*this, *display);
            slot = std::move (display);
            break;
        }
    }
}

// An index outside 0 to 106 gives nullptr. The pointer returned is still owned by controls and
// must not be deleted.
juce::Component* MorvexAudioProcessorEditor::getControl (int index) const
{
    return juce::isPositiveAndBelow (index, numControls) ? controls[(size_t) index].get() : nullptr;
}

juce::Image MorvexAudioProcessorEditor::createLogoArtwork()
{
    // Starts fully transparent, so the window's background shows around the emblem and letters.
    juce::Image artwork (juce::Image::ARGB, logoArtworkWidth, logoArtworkHeight, true);
    juce::Graphics g (artwork);

    const auto strip = logoStrip.toFloat();
    // All sizes below are fractions of the strip's height, 186, so the logo scales with logoStrip.
    // The emblem is a square of 148.8 px that starts 18.6 px inside the strip.
    const float h = strip.getHeight();

    // A ringed emblem at the left, the wordmark in a blue-to-pink gradient beside it.
    const auto emblem = juce::Rectangle<float> (strip.getX() + 0.1f * h, strip.getY() + 0.1f * h, 0.8f * h, 0.8f * h);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8fd8ff), emblem.getX(), emblem.getY(),
                                             juce::Colour (0xffff2e93), emblem.getRight(), emblem.getBottom(), false));
    // The line is 0.1 h thick and centred on the ellipse. Pulling the ellipse in by 0.06 h
    // therefore keeps the outer edge of the ring 0.01 h inside the emblem's square.
    g.drawEllipse (emblem.reduced (0.06f * h), 0.1f * h);
    g.fillEllipse (emblem.reduced (0.3f * h));

    // The word begins at x = 338.3, about 28 px right of the emblem's edge at 310.4.
    const auto wordArea = strip.withTrimmedLeft (1.05f * h);
    // Replaces the emblem's gradient, so the emblem has to be drawn first. Both points have y = 0,
    // which makes the colour change from left to right only.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8fd8ff), wordArea.getX(), 0.0f,
                                             juce::Colour (0xffff2e93), wordArea.getRight(), 0.0f, false));
    g.setFont (juce::FontOptions (0.8f * h, juce::Font::bold));
    // The text may be squeezed to half its width before it is cut short, so a wide default font
    // still fits on one line.
    g.drawFittedText ("MORVEX", wordArea.toNearestInt(), juce::Justification::centred, 1, 0.5f);
    return artwork;
}
