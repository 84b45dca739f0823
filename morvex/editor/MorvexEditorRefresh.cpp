// Switching what the window edits (Sound, oscillator, envelope page) and the 50 ms refresh
// that keeps button texts, LEDs, the LCD and the remembered window width in step with the
// processor. Every text or LED that changes repaints its own widget; nothing else repaints.

#include "MorvexAudioProcessorEditor.h"

#include "MorvexAudioProcessor.h"
#include "WavetableDisplay.h"

// Indexed by the raw value of "fxAlgo", so the order of the names is fixed by that parameter. If
// numEffects grows without a new name, the extra entries are null pointers.
const char* const MorvexAudioProcessorEditor::effectNames[numEffects] = {
    "Para", "HALL", "Lroo", "Sroo", "LPLt", "SPlt", "nLr1", "nLr2", "GatE", "Cho",  "8Cho", "rCho", "rFLG", "rPHS",
    "Chor", "FLGr", "PHSr", "Eqr",  "SPin", "dCho", "dFLG", "dPha", "dEq",  "taP",  "dStC", "dStF", "dStP", "dCry",
    "rEsd", "drES", "Pitc", "CHat", "ForF", "roTS", "tunE", "Gutr", "trLo", "cdSt", "qCGt", "qChd", "Codr",
};

// Indexed by the modulation source parameters; entry 0 is the one refreshModSourceButton shows
// unlit.
const char* const MorvexAudioProcessorEditor::modSourceNames[numModSources] = {
    "OFF",  "FULL", "LFO",  "noiS", "LPF",  "En1",  "En2",  "En3",  "tch",  "tPrS", "notE", "BrD", "PrS",
    "Ptch", "CtL1", "CtPr", "Foot", "SuSt", "SOSt", "SYS1", "SYS2", "SYS3", "SYS4", "PSEL", "GLFO",
};

const char* const MorvexAudioProcessorEditor::filterTypeNames[3] = { "LP4", "BP", "HP" };
const char* const MorvexAudioProcessorEditor::envelopePageNames[3] = { "PITCH", "FILTER", "AMP" };
const char* const MorvexAudioProcessorEditor::envModeNames[3] = { "nor", "fin", "rPt" };

namespace
{
// One knob's assignment on one envelope page: the parameter it is attached to and the caption
// beside it.
struct EnvelopeKnob
{
    const char* parameterId;
    const char* caption;
};

// Knobs 28 to 31 on each envelope page; the pitch envelope has no release.
constexpr EnvelopeKnob envelopePages[3][4] = {
    { { "pitchEnvAtt", "ATTACK" }, { "pitchEnvDec", "DECAY" }, { "pitchEnvAmt", "AMOUNT" }, { "", "--" } },
    { { "filterAtt", "ATTACK" }, { "filterDec", "DECAY" }, { "filterSus", "SUSTAIN" }, { "filterRel", "RELEASE" } },
    { { "attack", "ATTACK" }, { "decay", "DECAY" }, { "sustain", "SUSTAIN" }, { "release", "RELEASE" } },
};

// Per-oscillator knobs and the parameter family each follows ("tune" -> tuneA / tuneB).
constexpr std::pair<int, const char*> oscillatorKnobs[] = {
    { 17, "tune" }, { 18, "fine" }, { 33, "level" }, { 34, "pan" },
    { 35, "waveMod" }, { 36, "waveStart" }, { 20, "pitchModAmt" }, { 41, "filtModAmt" },
};

// The raw value of a parameter as an integer (truncated), or the fallback when it is missing.
int rawInt (juce::AudioProcessorValueTreeState& state, const juce::String& id, int fallback)
{
    if (const auto* value = state.getRawParameterValue (id))
        return (int) value->load();
    return fallback;
}

// Accepts null, so the result of getButton can be passed straight in when a control does not
// exist.
void setLit (MoButton* button, bool lit)
{
    if (button != nullptr)
        button->setLit (lit);
}

void setText (MoButton* button, const juce::String& text)
{
    if (button != nullptr)
        button->setButtonText (text);
}
} // namespace

// Every value other than 1 gives "A". The suffix completes parameter ids, as in "octave" + "B".
juce::String MorvexAudioProcessorEditor::oscillatorSuffix (int oscillator)
{
    return oscillator == 1 ? "B" : "A";
}

// Takes the first four characters in upper case: "warm pad" becomes "WARM", and an unnamed preset
// shows "MRVX".
juce::String MorvexAudioProcessorEditor::lcdTextFor (const juce::String& presetName)
{
    // Characters of a juce::String are code points.
    return (presetName.isEmpty() ? juce::String ("MRVX") : presetName).substring (0, 4).toUpperCase();
}

// errorShownUntilMs is a deadline on the scale of clock(), and zero means that no error is
// showing. Once it has passed it is cleared, and the preset name returns in the same call.
void MorvexAudioProcessorEditor::refreshLcd()
{
    // A failed save's "ERR" stays readable for a while; a preset action ends it sooner.
    if (errorShownUntilMs > 0.0)
    {
        if (clock() < errorShownUntilMs)
            return;
        errorShownUntilMs = 0.0;
    }

    const auto text = lcdTextFor (processor.presetName);
    if (lcd.getText() != text)
        lcd.setText (text);
}

// Null when the control is missing or is not a MoButton, so callers must check the result.
MoButton* MorvexAudioProcessorEditor::getButton (int index) const
{
    return dynamic_cast<MoButton*> (getControl (index));
}

MoKnob* MorvexAudioProcessorEditor::getKnob (int index) const
{
    return dynamic_cast<MoKnob*> (getControl (index));
}

// Moves the whole window to another sound while keeping the edited oscillator. Out-of-range
// numbers are clamped to 0 to 3.
void MorvexAudioProcessorEditor::selectSound (int sound)
{
    const int n = juce::jlimit (0, 3, sound);
    // Must come before the refreshes, because refreshSoundButtons reads the edited sound back from
    // the processor.
    processor.setEditSound (n);

    const juce::String index (n);
    if (auto* knob = getKnob (10)) knob->attachToParameter ("soundLow" + index);
    if (auto* knob = getKnob (11)) knob->attachToParameter ("soundHigh" + index);
    if (auto* knob = getKnob (12)) knob->attachToParameter ("soundGain" + index);

    // Each sound owns two neighbouring wavetable slots: sound 0 has 0 and 1, sound 3 has 6 and 7.
    for (int k = 0; k < 2; ++k)
        if (auto* display = dynamic_cast<WavetableDisplay*> (getControl (77 + k)))
            display->setSlot (2 * n + k);

    selectOsc (editedOsc);
    refreshSoundButtons();
    refreshOscButtons();
}

// Reattaches the per-oscillator knobs by joining family and suffix, so knob 17 follows "tuneB" for
// oscillator 1. The octave button is refreshed at once rather than on the next timer tick.
void MorvexAudioProcessorEditor::selectOsc (int oscillator)
{
    editedOsc = juce::jlimit (0, 1, oscillator);
    const auto suffix = oscillatorSuffix (editedOsc);

    for (const auto& [index, family] : oscillatorKnobs)
        if (auto* knob = getKnob (index))
            knob->attachToParameter (family + suffix);
    // These two parameters carry no suffix for the first oscillator, so they cannot go into the
    // oscillatorKnobs table.
    if (auto* knob = getKnob (81)) knob->attachToParameter (editedOsc == 0 ? "evoTime" : "evoTimeB");
    if (auto* knob = getKnob (82)) knob->attachToParameter (editedOsc == 0 ? "scanStyle" : "scanStyleB");

    refreshOctaveButton();
    refreshOscButtons();
}

// Knobs 28 to 31 are shared by the three pages and are given new parameters and captions here.
void MorvexAudioProcessorEditor::selectEnvelopePage (int page)
{
    envelopePage = juce::jlimit (0, 2, page);

    // Undoes the disabling that page 0 applies at the end; without it the release knob would stay
    // dead after a visit to the pitch page.
    if (auto* release = getKnob (31))
        release->slider.setEnabled (true);

    for (int i = 0; i < 4; ++i)
        if (auto* knob = getKnob (28 + i))
        {
            const auto& entry = envelopePages[envelopePage][i];
            knob->attachToParameter (entry.parameterId);
            knob->label.setText (entry.caption, juce::dontSendNotification);
        }

    if (envelopePage == 0)
        if (auto* release = getKnob (31))
            release->slider.setEnabled (false);

    refreshOscButtons();
}

// Exactly one of the two buttons is lit. The timer does not call this, so its repaint of the whole
// window is tied to a selection and not to every tick.
void MorvexAudioProcessorEditor::refreshOscButtons()
{
    setLit (getButton (15), editedOsc == 0);
    setLit (getButton (16), editedOsc == 1);
    repaint();
}

// Buttons 0 to 3 mark the edited sound, 4 to 7 the sounds that are switched on. Where an on/off
// parameter is missing, sound 0 counts as on and the others as off.
void MorvexAudioProcessorEditor::refreshSoundButtons()
{
    const int edited = processor.getEditSound();
    for (int i = 0; i < 4; ++i)
    {
        setLit (getButton (i), edited == i);
        const auto* on = processor.apvts.getRawParameterValue ("soundOn" + juce::String (i));
        setLit (getButton (4 + i), on != nullptr ? on->load() > 0.5f : i == 0);
    }
}

void MorvexAudioProcessorEditor::refreshOctaveButton()
{
    auto* button = getButton (105);
    if (button == nullptr)
        return;

    int v = 0;
    // getValue is normalised to 0 to 1, so it is converted to the parameter's own range and
    // rounded before display. The results read "Oct +2", "Oct 0" or "Oct -1".
    if (auto* octave = processor.apvts.getParameter ("octave" + oscillatorSuffix (editedOsc)))
        v = juce::roundToInt (octave->convertFrom0to1 (octave->getValue()));
    button->setButtonText ("Oct " + (v > 0 ? "+" + juce::String (v) : juce::String (v)));
}

// Shows the source of the edited oscillator: baseId "pitchModSrc" reads "pitchModSrcB" for
// oscillator 1. The index is clamped to the name table, and a missing parameter reads as 0, which
// leaves the button unlit.
void MorvexAudioProcessorEditor::refreshModSourceButton (juce::Component* component, const juce::String& baseId)
{
    auto* button = dynamic_cast<MoButton*> (component);
    if (button == nullptr)
        return;

    const int v = rawInt (processor.apvts, baseId + oscillatorSuffix (editedOsc), 0);
    button->setButtonText (modSourceNames[juce::jlimit (0, numModSources - 1, v)]);
    button->setLit (v != 0);
}

// Polls the state instead of listening for changes, so automation and preset loads show up on the
// next tick.
void MorvexAudioProcessorEditor::timerCallback()
{
    auto& state = processor.apvts;

    refreshSoundButtons();
    refreshOctaveButton();

    // Without the parameter the button keeps its present text. The clamp keeps an out-of-range
    // value inside the name table.
    if (state.getRawParameterValue ("fxAlgo") != nullptr)
        setText (getButton (55), effectNames[juce::jlimit (0, numEffects - 1, rawInt (state, "fxAlgo", 0))]);

    if (auto* wet = getButton (56))
    {
        // The id joins oscillator and sound, such as "fxBusB2" for oscillator 1 of sound 2. Bus 0,
        // also assumed when the parameter is missing, shows as a lit "WET".
        const bool insert = rawInt (state, (editedOsc == 0 ? "fxBusA" : "fxBusB") + juce::String (processor.getEditSound()), 0) == 0;
        wet->setButtonText (insert ? "WET" : "DRY");
        wet->setLit (insert);
    }

    refreshModSourceButton (getControl (21), "pitchModSrc");
    refreshModSourceButton (getControl (22), "waveModSrc");
    refreshModSourceButton (getControl (23), "filtModSrc");

    if (auto* arp = getButton (62))
    {
        arp->setLit (arp->getToggleState());
        arp->setButtonText (arp->getToggleState() ? "ON" : "OFF");
    }

    if (auto* mono = getButton (24))
        mono->setLit (mono->getToggleState());

    // The toggle chooses which pair of controls is visible: 45 and 46 when on, 47 and 48 when off.
    if (auto* lfo = getButton (43))
    {
        const bool on = lfo->getToggleState();
        lfo->setLit (on);
        lfo->setButtonText (on ? "LFO" : "NOISE");
        for (int index : { 45, 46 })
            if (auto* knob = getControl (index))
                knob->setVisible (on);
        for (int index : { 47, 48 })
            if (auto* knob = getControl (index))
                knob->setVisible (! on);
    }

    if (state.getRawParameterValue ("filterType") != nullptr)
        setText (getButton (37), filterTypeNames[juce::jlimit (0, 2, rawInt (state, "filterType", 0))]);

    // The page belongs to the editor and not to a parameter, so it needs no existence check.
    setText (getButton (26), envelopePageNames[juce::jlimit (0, 2, envelopePage)]);

    if (state.getRawParameterValue ("envMode") != nullptr)
        setText (getButton (27), envModeNames[juce::jlimit (0, 2, rawInt (state, "envMode", 0))]);

    refreshLcd();

    // Until ready is set, the width is not written back, so sizes passed through earlier cannot
    // replace the stored one.
    if (ready)
    {
        const int w = getWidth();
        if (w > 0 && w != processor.getGuiWidth())
            processor.setGuiWidth (w);
    }
}
