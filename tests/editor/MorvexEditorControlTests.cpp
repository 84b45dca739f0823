// The Morvex window driven through its own buttons: what each click selects or writes, and
// what the 50 ms refresh shows afterwards.

#include "MorvexAudioProcessor.h"
#include "MorvexAudioProcessorEditor.h"
#include "WavetableDisplay.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
// Runs a real processor and editor without a message loop. Tests address controls by index, click
// them, and call tick when the result appears only at the refresh. Parameter values are read back
// from the processor, so a check covers the whole way from the control to the parameter.
class MorvexEditorControlTest : public testing::Test
{
protected:
    // uiScale is shared by the whole program, so a value left over from one window would carry
    // into later tests that depend on font sizes.
    void TearDown() override { uiScale = 1.0f; }

    void open (int guiWidth = 1300)
    {
        // The width must be set first, because the editor takes its opening size from the
        // processor while it is being constructed.
        processor.setGuiWidth (guiWidth);
        editor = std::make_unique<MorvexAudioProcessorEditor> (processor);
    }

    MoButton& button (int index)
    {
        auto* b = dynamic_cast<MoButton*> (editor->getControl (index));
        EXPECT_NE (b, nullptr) << index;
        return *b;
    }

    MoKnob& knob (int index)
    {
        auto* k = dynamic_cast<MoKnob*> (editor->getControl (index));
        EXPECT_NE (k, nullptr) << index;
        return *k;
    }

    void clickControl (int index) { click (button (index)); }
    // Runs one refresh directly, so a test decides exactly when it happens and can also check the
    // state before it.
    void tick() { editor->timerCallback(); }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Parameters hold normalised values from 0 to 1; this converts back to the parameter's own
    // units, such as BPM for tempo or a choice's index.
    float plain (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setPlain (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // True when moving the knob's slider writes the parameter (and only then).
    bool knobDrives (int index, const juce::String& id)
    {
        auto& p = parameter (id);
        auto& slider = knob (index).slider;
        // The target lies in the other half of the range, at least 0.25 from the current value, so
        // a parameter that did not move cannot fall within the 0.02 tolerance. Each call therefore
        // leaves the parameter changed when the knob is bound to it.
        const float target = p.getValue() < 0.5f ? 0.75f : 0.25f;
        // The synchronous notification makes the slider's listeners run before the comparison on
        // the next line.
        slider.setValue (p.convertFrom0to1 (target), juce::sendNotificationSync);
        return std::abs (p.getValue() - target) < 0.02f;
    }

    const WavetableDisplay& display (int index) { return *dynamic_cast<WavetableDisplay*> (editor->getControl (index)); }

    MorvexAudioProcessor processor;
    // Declared after the processor so that it is destroyed first: the editor is built on a
    // reference to the processor.
    std::unique_ptr<MorvexAudioProcessorEditor> editor;
};

TEST_F (MorvexEditorControlTest, OpensOnSoundOneWhateverSoundTheProcessorEdited)
{
    for (const int held : { 2, 3 })
    {
        SCOPED_TRACE (held);
        // On the second pass this closes the previous window before the processor's state is
        // prepared again.
        editor.reset();
        // Sound 1 has to be the edited one while -5 is written, because tuneA always stands for
        // the Sound being edited. Switching to the held Sound then stores the -5 with Sound 1.
        processor.setEditSound (0);
        setPlain ("tuneA", -5.0f);
        processor.setEditSound (held);
        setPlain ("tuneA", 7.0f); // the held Sound's own value, not yet stored

        open();
        EXPECT_EQ (processor.getEditSound(), 0);
        EXPECT_FLOAT_EQ (plain ("tuneA"), -5.0f);                              // Sound 1's values in the parameters
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (button (i).lit, i == 0) << i;
        EXPECT_TRUE (button (15).lit);
        EXPECT_FALSE (button (16).lit);
        // Each Sound owns two neighbouring slots, one per oscillator, so Sound 1 shows 0 and 1.
        EXPECT_EQ (display (77).slot, 0);
        EXPECT_EQ (display (78).slot, 1);
        EXPECT_TRUE (knobDrives (12, "soundGain0"));
        EXPECT_TRUE (knobDrives (17, "tuneA"));
        // Page 2 is the amplitude envelope, the one opened first; 0 is pitch and 1 is filter.
        EXPECT_EQ (editor->getEnvelopePage(), 2);
        EXPECT_EQ (knob (31).label.getText(), "RELEASE");

        // Going back to the held Sound brings its stored value back.
        clickControl (held);
        // knobDrives has moved tuneA for Sound 1 in the meantime, so 7 can come back only if
        // opening the window stored the held Sound's values before loading Sound 1.
        EXPECT_FLOAT_EQ (plain ("tuneA"), 7.0f);
    }
}

TEST_F (MorvexEditorControlTest, SoundSelectionClampsAndMovesKnobsAndDisplays)
{
    open();
    // Indices outside 0 to 3 go to the nearest end: 7 selects 3 and -1 selects 0.
    editor->selectSound (7);
    EXPECT_EQ (processor.getEditSound(), 3);
    editor->selectSound (-1);
    EXPECT_EQ (processor.getEditSound(), 0);

    clickControl (3);
    EXPECT_EQ (processor.getEditSound(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (button (i).lit, i == 3) << i;
    EXPECT_TRUE (knobDrives (12, "soundGain3"));
    EXPECT_TRUE (knobDrives (10, "soundLow3"));
    // Taken after the knob has moved to Sound 4, so the second move shows that it no longer writes
    // Sound 1's gain as well.
    const float gain0 = parameter ("soundGain0").getValue();
    EXPECT_TRUE (knobDrives (12, "soundGain3"));
    EXPECT_EQ (parameter ("soundGain0").getValue(), gain0);
    // The first slot is twice the Sound's index: 2 x 3 = 6, with 7 for the second oscillator.
    EXPECT_EQ (display (77).slot, 6);
    EXPECT_EQ (display (78).slot, 7);
    EXPECT_EQ (display (78).getShownSnapshot().slot, -1); // nothing painted yet

    // The displays read the slots they were moved to.
    EXPECT_EQ (&display (78).getSlotRecord(), &processor.getSlot (7));
}

TEST_F (MorvexEditorControlTest, SecondOscillatorMovesItsKnobsAndSteppers)
{
    open();
    clickControl (16);
    EXPECT_EQ (editor->getEditedOsc(), 1);
    EXPECT_TRUE (button (16).lit);
    EXPECT_FALSE (button (15).lit);

    // These are the same knobs that serve oscillator 1; selecting oscillator 2 only changes which
    // parameter each one writes.
    const struct { int index; const char* id; } bindings[] = {
        { 17, "tuneB" }, { 18, "fineB" }, { 33, "levelB" }, { 34, "panB" }, { 35, "waveModB" },
        { 36, "waveStartB" }, { 20, "pitchModAmtB" }, { 41, "filtModAmtB" }, { 81, "evoTimeB" }, { 82, "scanStyleB" },
    };
    for (const auto& b : bindings)
        EXPECT_TRUE (knobDrives (b.index, b.id)) << b.id;
    // The knob does move here, but it writes tuneB, so tuneA stays at least 0.25 away from the
    // target.
    EXPECT_FALSE (knobDrives (17, "tuneA"));

    // The octave button steps octaveB only, wrapping from +2 to -2, and shows it at once.
    setPlain ("octaveB", 1.0f);
    setPlain ("octaveA", 0.0f);
    const struct { float after; const char* text; } steps[] = { { 2.0f, "Oct +2" }, { -2.0f, "Oct -2" }, { -1.0f, "Oct -1" } };
    for (const auto& step : steps)
    {
        clickControl (105);
        EXPECT_FLOAT_EQ (plain ("octaveB"), step.after);
        EXPECT_EQ (button (105).getButtonText(), step.text);
    }
    EXPECT_FLOAT_EQ (plain ("octaveA"), 0.0f);

    // The pitch mod-source button steps pitchModSrcB only; the text follows at the tick.
    setPlain ("pitchModSrcA", 0.0f);
    // 24 is the last source, so the first click wraps to 0 and the second goes on to 1.
    setPlain ("pitchModSrcB", 24.0f);
    clickControl (21);
    EXPECT_FLOAT_EQ (plain ("pitchModSrcB"), 0.0f);
    EXPECT_FLOAT_EQ (plain ("pitchModSrcA"), 0.0f);
    clickControl (21);
    tick();
    EXPECT_FLOAT_EQ (plain ("pitchModSrcB"), 1.0f);
    EXPECT_EQ (button (21).getButtonText(), "FULL");
    EXPECT_TRUE (button (21).lit);

    // Back on oscillator 1 the same buttons show oscillator 1's values.
    clickControl (15);
    tick();
    EXPECT_EQ (button (21).getButtonText(), "OFF");
    EXPECT_FALSE (button (21).lit);
    // octaveA was set to 0 above and never stepped. Zero is shown without a sign, unlike +2.
    EXPECT_EQ (button (105).getButtonText(), "Oct 0");
    EXPECT_TRUE (knobDrives (17, "tuneA"));
}

TEST_F (MorvexEditorControlTest, ChoiceSteppersWrapAndTheTickShowsTheirTexts)
{
    open();
    // A click adds one and goes from the last choice back to 0. Rows starting at 40, 2 or 24 test
    // that wrap, and the others an ordinary step.
    const struct
    {
        int control;
        const char* id;
        float from, to;
        const char* textBefore;
        const char* textAfter;
    } table[] = {
        { 55, "fxAlgo", 40.0f, 0.0f, "Codr", "Para" },
        { 55, "fxAlgo", 9.0f, 10.0f, "Cho", "8Cho" },
        { 27, "envMode", 2.0f, 0.0f, "rPt", "nor" },
        { 27, "envMode", 0.0f, 1.0f, "nor", "fin" },
        { 37, "filterType", 2.0f, 0.0f, "HP", "LP4" },
        { 37, "filterType", 0.0f, 1.0f, "LP4", "BP" },
        { 22, "waveModSrcA", 24.0f, 0.0f, "GLFO", "OFF" },
        { 23, "filtModSrcA", 13.0f, 14.0f, "Ptch", "CtL1" },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.id);
        setPlain (row.id, row.from);
        // setPlain changes only the parameter, so the button needs a refresh before its starting
        // text can be checked.
        tick();
        EXPECT_EQ (button (row.control).getButtonText(), row.textBefore);
        clickControl (row.control);
        EXPECT_FLOAT_EQ (plain (row.id), row.to);
        tick();
        EXPECT_EQ (button (row.control).getButtonText(), row.textAfter);
    }
}

TEST_F (MorvexEditorControlTest, SelectWalksTheEnvelopePages)
{
    open();
    tick();
    EXPECT_EQ (button (26).getButtonText(), "AMP");

    clickControl (26); // AMP -> PITCH
    tick();
    EXPECT_EQ (editor->getEnvelopePage(), 0);
    EXPECT_EQ (button (26).getButtonText(), "PITCH");
    // The pitch page has no release stage, so this knob is disabled and detached. Were it still
    // attached, moving it would go on writing the release of the page just left.
    EXPECT_FALSE (knob (31).slider.isEnabled());
    EXPECT_EQ (knob (31).label.getText(), "--");
    EXPECT_FALSE (knob (31).isAttached());
    EXPECT_EQ (knob (30).label.getText(), "AMOUNT");
    EXPECT_TRUE (knobDrives (28, "pitchEnvAtt"));
    EXPECT_TRUE (knobDrives (30, "pitchEnvAmt"));

    clickControl (26); // PITCH -> FILTER
    tick();
    EXPECT_EQ (button (26).getButtonText(), "FILTER");
    // Leaving the pitch page has to undo the disabling and bring the caption back as well as
    // attach a new parameter.
    EXPECT_TRUE (knob (31).slider.isEnabled());
    EXPECT_EQ (knob (31).label.getText(), "RELEASE");
    EXPECT_TRUE (knobDrives (31, "filterRel"));
    EXPECT_TRUE (knobDrives (30, "filterSus"));

    clickControl (26); // FILTER -> AMP
    // No tick comes before this: knob bindings and captions change with the click itself, and the
    // ticks above serve the button's text.
    EXPECT_TRUE (knobDrives (31, "release"));
    EXPECT_EQ (knob (30).label.getText(), "SUSTAIN");
}

TEST_F (MorvexEditorControlTest, WetSwitchesTheEditedOscillatorsBusOfTheEditedSound)
{
    open();
    for (int k = 0; k < 4; ++k)
    {
        // Bus value 0 is the insert effect, shown as a lit WET, and 1 shows as an unlit DRY. All
        // eight start at 0, so one wrong write stands out.
        parameter ("fxBusA" + juce::String (k)).setValueNotifyingHost (0.0f);
        parameter ("fxBusB" + juce::String (k)).setValueNotifyingHost (0.0f);
    }
    clickControl (2); // Sound 3, oscillator 1
    tick();
    EXPECT_EQ (button (56).getButtonText(), "WET");
    EXPECT_TRUE (button (56).lit);

    clickControl (56);
    EXPECT_EQ (parameter ("fxBusA2").getValue(), 1.0f);
    // Only the bus of Sound 3's oscillator 1 may have changed, so the other seven must still read
    // 0.
    for (int k = 0; k < 4; ++k)
    {
        if (k != 2)
            EXPECT_EQ (parameter ("fxBusA" + juce::String (k)).getValue(), 0.0f) << k;
        EXPECT_EQ (parameter ("fxBusB" + juce::String (k)).getValue(), 0.0f) << k;
    }
    tick();
    EXPECT_EQ (button (56).getButtonText(), "DRY");
    EXPECT_FALSE (button (56).lit);

    // Oscillator 2 of the same Sound has its own bus, still on the insert effect.
    clickControl (16);
    tick();
    EXPECT_EQ (button (56).getButtonText(), "WET");
    // Oscillator 2 is already selected, and choosing it again must not toggle anything. Button 15
    // then returns to oscillator 1, where the next click takes fxBusA2 from 1 back to 0.
    clickControl (16);
    clickControl (15);
    clickControl (56);
    EXPECT_EQ (parameter ("fxBusA2").getValue(), 0.0f);
}

TEST_F (MorvexEditorControlTest, TapTempoFromTheIntervalBetweenTaps)
{
    open();
    double now = 10000.0;
    // The editor reads the time through this function, so advancing now sets the interval between
    // taps exactly, without waiting.
    editor->clock = [&now] { return now; };

    // Each row: taps at these offsets (ms after the previous), the tempo after the last.
    const struct { std::vector<double> gaps; float tempo; } table[] = {
        { { 0.0, 500.0 }, 120.0f },
        { { 0.0, 200.0 }, 77.0f },   // exactly 200 ms: ignored
        { { 0.0, 3000.0 }, 77.0f },  // exactly 3000 ms: ignored
        { { 0.0, 2500.0 }, 25.0f },  // 24 BPM, clamped
        { { 0.0, 333.0 }, 180.0f },  // 180.18 BPM, stored as 180
        { { 0.0, 500.0, 5000.0 }, 120.0f },
        { { 0.0, 500.0, 5000.0, 400.0 }, 150.0f }, // the long gap still moved the last tap
        { { 0.0, 200.0, 250.0 }, 240.0f },         // an ignored interval still moves the last tap
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.tempo);
        // No valid row yields 77, so reading it afterwards means that no tap wrote the tempo.
        setPlain ("tempo", 77.0f);
        // The jump exceeds 3000 ms, so the first tap of a row never pairs with the last tap of the
        // row before.
        now += 10000.0;
        for (double gap : row.gaps)
        {
            now += gap;
            clickControl (67);
        }
        EXPECT_FLOAT_EQ (plain ("tempo"), row.tempo);
    }
}

TEST_F (MorvexEditorControlTest, FirstTapOnlyRecordsTheTime)
{
    open();
    double now = 10000.0;
    editor->clock = [&now] { return now; };
    setPlain ("tempo", 77.0f);
    // A freshly opened editor has no earlier tap to measure from, so there is no interval and the
    // tempo has to stay.
    clickControl (67);
    EXPECT_FLOAT_EQ (plain ("tempo"), 77.0f);
}

TEST_F (MorvexEditorControlTest, LcdShowsTheFirstFourLettersOfThePresetName)
{
    open();
    // Letters are counted as characters, not bytes: the euro sign takes three bytes in UTF-8 yet
    // fills one place. A space counts too, and a shorter name is not padded.
    const struct { const char* name; const char* shown; } table[] = {
        { "bass lead", "BASS" }, { "Pad", "PAD" }, { "", "MRVX" }, { "Pad One", "PAD " }, { "\xe2\x82\xacuros", "\xe2\x82\xacURO" },
    };
    for (const auto& row : table)
    {
        processor.presetName = juce::String::fromUTF8 (row.name);
        tick();
        EXPECT_EQ (editor->getLcd().getText(), juce::String::fromUTF8 (row.shown)) << row.name;
    }
}

TEST_F (MorvexEditorControlTest, TogglesShowTheirStateAndLfoOrNoiseSwapsKnobs)
{
    // 1 selects the LFO with controls 45 and 46, and 0 the noise with 47 and 48. It is set before
    // opening so that the first refresh starts from a known side.
    parameter ("modSelect").setValueNotifyingHost (1.0f);
    open();
    tick();
    EXPECT_EQ (button (43).getButtonText(), "LFO");
    EXPECT_TRUE (editor->getControl (45)->isVisible());
    EXPECT_FALSE (editor->getControl (47)->isVisible());

    clickControl (43);
    EXPECT_EQ (parameter ("modSelect").getValue(), 0.0f);
    tick();
    EXPECT_EQ (button (43).getButtonText(), "NOISE");
    EXPECT_FALSE (button (43).lit);
    EXPECT_FALSE (editor->getControl (45)->isVisible());
    EXPECT_FALSE (editor->getControl (46)->isVisible());
    EXPECT_TRUE (editor->getControl (47)->isVisible());
    EXPECT_TRUE (editor->getControl (48)->isVisible());

    clickControl (43);
    tick();
    EXPECT_TRUE (editor->getControl (45)->isVisible());
    EXPECT_TRUE (editor->getControl (46)->isVisible());
    EXPECT_FALSE (editor->getControl (48)->isVisible());

    // The arpeggiator toggle reads ON while on; MONO lights while on.
    parameter ("arpOn").setValueNotifyingHost (0.0f);
    tick();
    EXPECT_EQ (button (62).getButtonText(), "OFF");
    clickControl (62);
    EXPECT_EQ (parameter ("arpOn").getValue(), 1.0f);
    tick();
    EXPECT_EQ (button (62).getButtonText(), "ON");
    EXPECT_TRUE (button (62).lit);
    // One click is enough to light MONO only because its parameter starts switched off.
    clickControl (24);
    tick();
    EXPECT_TRUE (button (24).lit);

    // Sound on LEDs follow their parameters.
    parameter ("soundOn2").setValueNotifyingHost (1.0f);
    parameter ("soundOn3").setValueNotifyingHost (0.0f);
    tick();
    // The LED for soundOnK is button 4 + K, so soundOn2 lights 6 and soundOn3 leaves 7 dark.
    EXPECT_TRUE (button (6).lit);
    EXPECT_FALSE (button (7).lit);
}

TEST_F (MorvexEditorControlTest, WindowWidthIsRememberedAfterOneTick)
{
    open (1300);
    editor->setSize (1500, juce::roundToInt (1500 * 0.54923075f));
    // Resizing alone does not reach the processor; the width is handed over at the next refresh.
    EXPECT_EQ (processor.getGuiWidth(), 1300);
    tick();
    EXPECT_EQ (processor.getGuiWidth(), 1500);
}

TEST_F (MorvexEditorControlTest, WindowNeverOpensBelowItsMinimum)
{
    // Widths below 900 open at 900, so 899 is raised by one and 900 is kept, while 2600 shows that
    // a large width is not cut down.
    const struct { int guiWidth, width; } table[] = { { 650, 900 }, { 899, 900 }, { 900, 900 }, { 2600, 2600 } };
    for (const auto& row : table)
    {
        // Assigning a new editor would construct it before the old one was destroyed, so the old
        // one is closed first.
        editor.reset();
        open (row.guiWidth);
        EXPECT_EQ (editor->getWidth(), row.width) << row.guiWidth;
        EXPECT_EQ (editor->getHeight(), juce::roundToInt ((float) row.width * 0.54923075f)) << row.guiWidth;
        tick();
        // The width actually used replaces the requested one, so a stored 650 becomes 900 after
        // one refresh.
        EXPECT_EQ (processor.getGuiWidth(), row.width) << row.guiWidth;
    }
}
} // namespace
