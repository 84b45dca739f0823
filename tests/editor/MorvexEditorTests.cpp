/*
 * Checks the plugin window from the outside: its size and scaling, its child controls and their
 * parameter links, and the pixels it paints itself. One table of expected controls, indexed by
 * control number, drives both the check of kinds and captions and the check of parameter
 * following. Tests open a window on the fixture's processor, then change parameters or size and
 * read the children back without running a message loop. The paint tests call the editor's own
 * paint into an image and compare it with a separately drawn gradient. Widget scaling goes through
 * the shared global uiScale, which is why it is reset after each test.
 */
#include "EvoCurveEditor.h"
#include "MorvexAudioProcessor.h"
#include "MorvexAudioProcessorEditor.h"
#include "WavetableDisplay.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
// The control table as the window's users know it: kind (k knob, l LED button, t toggle,
// p plain button, c curve editor, w wavetable display), initial caption and the parameter
// the control is bound to when the window opens (Sound 1, oscillator 1).
struct ExpectedControl
{
    // Decides which checks a row gets: 'l' and 't' must have an LED, but only 't' flips its own
    // state on a click; 'p' must have neither.
    char kind;
    // Compared with the label, button text or curve title, depending on the kind; for 'w' rows it
    // is not compared and only tells a reader which display is meant.
    const char* caption;
    // Empty where no parameter is bound. Only 'k' and 't' rows have theirs looked up, so each of
    // those needs a real id.
    const char* parameterId;
};

// The position in this array is the control number that getControl takes, so a row inserted in the
// middle shifts all later ones and breaks the numbers written out in the tests, such as 75 and 76
// for the curves. A row left out at the end would be zero-filled and reach the default case of the
// kind switch. The five knobs from 69 on have empty captions because the editor paints their
// letters beside them.
const ExpectedControl expectedControls[MorvexAudioProcessorEditor::numControls] = {
    { 'l', "1", "" }, { 'l', "2", "" }, { 'l', "3", "" }, { 'l', "4", "" },
    { 't', "1", "soundOn0" }, { 't', "2", "soundOn1" }, { 't', "3", "soundOn2" }, { 't', "4", "soundOn3" },
    { 't', "ON", "oscAOn" }, { 't', "ON", "oscBOn" },
    { 'k', "LOW KEY", "soundLow0" }, { 'k', "HIGH KEY", "soundHigh0" }, { 'k', "V.LEVEL", "soundGain0" },
    { 'k', "CURVE", "velCurve" }, { 'k', "BEND", "bendRange" },
    { 'l', "OSC 1", "" }, { 'l', "OSC 2", "" },
    { 'k', "TUNE", "tuneA" }, { 'k', "FINE", "fineA" }, { 'k', "LFO", "pitchLFO" }, { 'k', "AMOUNT", "pitchModAmtA" },
    { 'p', "LFO", "" }, { 'p', "LFO", "" }, { 'p', "LFO", "" },
    { 't', "MONO", "mono" }, { 'k', "TIME", "glide" },
    { 'p', "SELECT", "" }, { 'p', "MODE", "" },
    { 'k', "ATTACK", "attack" }, { 'k', "DECAY", "decay" }, { 'k', "SUSTAIN", "sustain" }, { 'k', "RELEASE", "release" },
    { 'k', "VELOCITY", "ampVelAmt" }, { 'k', "LEVEL", "levelA" }, { 'k', "PAN", "panA" },
    { 'k', "MOD", "waveModA" }, { 'k', "AMOUNT", "waveStartA" },
    { 'p', "LP4", "" },
    { 'k', "CUTOFF", "filterFreq" }, { 'k', "RESON.", "filterQ" }, { 'k', "LFO", "filterLFODep" },
    { 'k', "AMOUNT", "filtModAmtA" }, { 'k', "KEYBD", "filterKeytrack" },
    { 't', "LFO", "modSelect" },
    { 'k', "SHAPE", "lfoShape" }, { 'k', "SPEED", "lfoSpeed" }, { 'k', "SYNC", "lfoSync" },
    { 'k', "SPEED", "noiseRate" }, { 'k', "SYNC", "noiseSync" },
    { 'k', "NOISE", "noiseLevel" }, { 'k', "N.FREQ", "noiseFreq" }, { 'k', "N.RESO", "noiseQ" },
    { 'k', "N.TYPE", "noiseFilterType" },
    { 'k', "EVO LFO", "evoLFORate" }, { 'k', "LFO AMT", "evoLFODepth" },
    { 'p', "INSERT", "" }, { 'l', "WET", "" },
    { 'k', "EFFECT", "fxAlgo" }, { 'k', "DEPTH", "fxVariation" }, { 'k', "MIX", "fxMix" },
    { 'k', "REVERB", "revVariation" }, { 'k', "AMOUNT", "revAmount" },
    { 't', "OFF", "arpOn" }, { 't', "KEYBD", "arpKeyboard" },
    { 'k', "RANGE", "arpRange" }, { 'k', "MODE", "arpMode" }, { 'k', "RATE", "arpRate" },
    { 'p', "TAP", "" }, { 'k', "TEMPO", "tempo" },
    { 'k', "", "morvM" }, { 'k', "", "morvR" }, { 'k', "", "morvV" }, { 'k', "", "morvE" }, { 'k', "", "morvX" },
    { 'k', "X DEST", "morvXDest" },
    { 'c', "OSC 1 EVOLUTION", "" }, { 'c', "OSC 2 EVOLUTION", "" },
    { 'w', "OSC1", "" }, { 'w', "OSC2", "" },
    { 'p', "LOAD", "" }, { 'p', "LOAD", "" },
    { 'k', "EVO", "evoTime" }, { 'k', "SCAN", "scanStyle" }, { 'k', "A/B MIX", "oscMix" }, { 'k', "SPREAD", "spread" },
    { 'k', "OFS", "evoPhaseOff" }, { 'k', "OFS", "evoBPhaseOff" }, { 'k', "SLW", "evoSlew" }, { 'k', "SLW", "evoSlewB" },
    { 'k', "F.ENV", "filterEnvAmt" }, { 'k', "DETUNE", "detune" }, { 'k', "KEY TRK", "keytrack" },
    { 'k', "TW AMT", "twAmt" }, { 'k', "TW ATT", "twAtt" }, { 'k', "TW DEC", "twDec" }, { 'k', "TW>FLT", "twToFilter" },
    { 'k', "TW VEL", "twVelAmt" },
    { 'k', "SNAP", "frameSnap" }, { 'k', "GRIT", "grit" }, { 'k', "JUMP", "jumpProb" }, { 'k', "RING", "ringMod" },
    { 'k', "WIDTH", "stereoWidth" }, { 'k', "UNISON", "uniDetune" }, { 'k', "POS LFO", "posLFORate" },
    { 'k', "POS AMT", "posLFODepth" },
    { 'p', "Oct 0", "" }, { 't', "VEL>FR", "velToFrame" },
};

// GoogleTest builds a new fixture for each test, so parameter values and the remembered width
// start afresh every time; only globals carry over.
class MorvexEditorTest : public testing::Test
{
protected:
    // uiScale outlives the window that set it: after a test at width 2600 it would stay at 2.0 and
    // the next test in the process would start with it.
    void TearDown() override { uiScale = 1.0f; }

    // The width has to be stored in the processor before the editor is constructed, because that
    // is where the window takes its opening size from. The caller owns the result and must drop it
    // before the fixture's processor goes away.
    std::unique_ptr<MorvexAudioProcessorEditor> openEditor (int guiWidth)
    {
        processor.setGuiWidth (guiWidth);
        return std::make_unique<MorvexAudioProcessorEditor> (processor);
    }

    // The id is streamed into the failure so that a misspelt one is named. An ASSERT macro cannot
    // stand here, as it returns void and this function returns a reference.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // As a fixture member it outlives the editors, which are locals of the test bodies and hold on
    // to it.
    MorvexAudioProcessor processor;
};

TEST_F (MorvexEditorTest, OpensAtTheRememberedWidthWithTheDesignAspect)
{
    // Heights are the width times 714 / 1300, rounded: 1777 gives 975.98 and so 976, 900 gives
    // 494.3 and so 494.
    const struct { int guiWidth, width, height; } table[] = {
        { 1200, 1200, 659 }, { 1300, 1300, 714 }, { 900, 900, 494 }, { 2600, 2600, 1428 }, { 1777, 1777, 976 },
    };
    for (const auto& row : table)
    {
        // Each row's editor is destroyed at the end of its pass, so no two windows compete for
        // uiScale while it is being checked.
        auto editor = openEditor (row.guiWidth);
        EXPECT_EQ (editor->getWidth(), row.width) << row.guiWidth;
        EXPECT_EQ (editor->getHeight(), row.height) << row.guiWidth;
        EXPECT_EQ (editor->getHeight(), processor.getGuiHeight()) << row.guiWidth;
        EXPECT_FLOAT_EQ (uiScale, (float) row.width / 1300.0f) << row.guiWidth;
        EXPECT_TRUE (editor->isReady());
    }

    auto editor = openEditor (1300);
    EXPECT_TRUE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The ratio must be that of the design size in full precision. One taken from a rounded size
    // would differ: 900 / 494 is 1.8219, while 1300 / 714 is 1.8207.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1300.0 / 714.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 900);
    EXPECT_EQ (constrainer->getMinimumHeight(), 494);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2600);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1428);
    EXPECT_EQ (editor->getEditedOsc(), 0);
    EXPECT_EQ (editor->getEnvelopePage(), 2);
    EXPECT_EQ (editor->getLcd().getText(), "MRVX");

    // The wavetable menu's colours, and the look-and-feel every widget inherits.
    auto& laf = editor->getLookAndFeel();
    EXPECT_NE (dynamic_cast<MorvexLookAndFeel*> (&laf), nullptr);
    const struct { int id; juce::uint32 colour; } menuColours[] = {
        { juce::PopupMenu::backgroundColourId, 0xff8fd8ff },
        { juce::PopupMenu::textColourId, 0xff0c1424 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff3f9fd6 },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::PopupMenu::headerTextColourId, 0xff0c1424 },
    };
    for (const auto& row : menuColours)
        EXPECT_EQ (laf.findColour (row.id).getARGB(), row.colour) << row.id;
    // Compares addresses, not colours: the display must find the editor's own look-and-feel
    // through its parent, which stops working if a child sets another one or is moved out of the
    // window.
    EXPECT_EQ (&editor->getControl (77)->getLookAndFeel(), &laf);
}

TEST_F (MorvexEditorTest, ControlsHaveTheirKindsCaptionsAndPanelsTheirTitles)
{
    auto editor = openEditor (1300);

    for (int i = 0; i < MorvexAudioProcessorEditor::numControls; ++i)
    {
        // Adds the control number to each failure in this pass; the line number alone would be the
        // same for all controls of a kind.
        SCOPED_TRACE (i);
        const auto& expected = expectedControls[i];
        auto* control = editor->getControl (i);
        switch (expected.kind)
        {
            case 'k':
            {
                auto* knob = dynamic_cast<MoKnob*> (control);
                // An ASSERT ends the whole test, not just this pass, so after a control of the
                // wrong kind the later ones are not looked at. It has to come before the pointer
                // is used.
                ASSERT_NE (knob, nullptr);
                EXPECT_EQ (knob->label.getText(), expected.caption);
                EXPECT_EQ (knob->getParentComponent(), editor.get());
                break;
            }
            case 'l':
            case 't':
            case 'p':
            {
                auto* button = dynamic_cast<MoButton*> (control);
                ASSERT_NE (button, nullptr);
                EXPECT_EQ (button->getButtonText(), expected.caption);
                // An 'l' button has an LED but must not toggle by itself: its lamp is set by the
                // window, for instance to show which sound is being edited.
                EXPECT_EQ (button->hasLed, expected.kind != 'p');
                EXPECT_EQ (button->getClickingTogglesState(), expected.kind == 't');
                EXPECT_EQ (button->getParentComponent(), editor.get());
                break;
            }
            case 'w':
                ASSERT_NE (dynamic_cast<WavetableDisplay*> (control), nullptr);
                EXPECT_EQ (control->getParentComponent(), editor.get());
                break;
            case 'c':
            {
                auto* curve = dynamic_cast<EvoCurveEditor*> (control);
                ASSERT_NE (curve, nullptr);
                // Controls 75 and 76 map to oscillators 0 and 1, so the two curve editors must
                // stay next to each other in the numbering.
                EXPECT_EQ (curve->oscillator, i - 75);
                EXPECT_EQ (curve->title, expected.caption);
                break;
            }
            default:
                FAIL();
        }
    }
    // Numbers outside the table must give null instead of reading past it. The valid ones run from
    // 0 to 106, so 107 is the first one too high.
    EXPECT_EQ (editor->getControl (-1), nullptr);
    EXPECT_EQ (editor->getControl (107), nullptr);

    // In panel number order. The loop below runs to numPanels while this array takes its size from
    // the list, so a new panel needs its title added here. The double spaces are part of the
    // titles.
    const char* titles[] = { "GLOBAL REVERB", "GLOBAL", "PRESET", "EDIT / ON  VOICE", "VOICE NOISE",
                             "GLOBAL KEYBOARD", "EDIT / ON  OSC", "OSC PITCH", "GLIDE", "OSC ENVELOPE",
                             "OSC AMPLITUDE", "TEMPO", "GLOBAL ARPEGGIATOR", "GLOBAL EFFECTS", "OSC WAVE",
                             "OSC FILTER", "OSC MODULATION (LFO)", "TRANSWAVE ENV", "REALTIME  CONTROL", "TRANSWAVES" };
    for (int i = 0; i < MorvexAudioProcessorEditor::numPanels; ++i)
    {
        EXPECT_EQ (editor->getPanel (i).getTitle(), titles[i]) << i;
        EXPECT_TRUE (editor->getPanel (i).isVisible()) << i;
    }

    EXPECT_EQ (editor->getVolumeKnob()->label.getText(), "VOLUME");
    EXPECT_TRUE (editor->getVolumeKnob()->isAttached());
    EXPECT_EQ (editor->getPresetLoadButton()->getButtonText(), "LOAD");
    EXPECT_EQ (editor->getPresetSaveButton()->getButtonText(), "SAVE");
    EXPECT_FALSE (editor->getPresetLoadButton()->hasLed);

    // Children added later sit above earlier ones: the wavetable LOAD buttons above their
    // displays, the SLW/OFS knobs above the panels.
    auto indexOf = [&editor] (juce::Component* c) { return editor->getIndexOfChildComponent (c); };
    // In JUCE a child with a higher index is drawn later and is hit first by the mouse. A LOAD
    // button below its display would be covered and could not be clicked, since their bounds
    // overlap.
    EXPECT_GT (indexOf (editor->getControl (79)), indexOf (editor->getControl (77)));
    EXPECT_GT (indexOf (editor->getControl (80)), indexOf (editor->getControl (78)));
    EXPECT_GT (indexOf (editor->getControl (85)), indexOf (editor->getControl (75)));
    EXPECT_GT (indexOf (editor->getControl (88)), indexOf (editor->getControl (76)));
    EXPECT_GT (indexOf (&editor->getLcd()), indexOf (&editor->getPanel (0)));
    // Panel 0 lies in front of panel 19, so the stacking runs against the panel numbers here.
    EXPECT_GT (indexOf (&editor->getPanel (0)), indexOf (&editor->getPanel (19)));
}

TEST_F (MorvexEditorTest, EveryKnobAndToggleFollowsItsParameter)
{
    auto editor = openEditor (1300);

    int toggles = 0;
    for (int i = 0; i < MorvexAudioProcessorEditor::numControls; ++i)
    {
        const auto& expected = expectedControls[i];
        if (expected.kind != 'k' && expected.kind != 't')
            continue;
        SCOPED_TRACE (testing::Message() << i << " " << expected.parameterId);
        auto& p = parameter (expected.parameterId);

        if (expected.kind == 'k')
        {
            auto* knob = dynamic_cast<MoKnob*> (editor->getControl (i));
            ASSERT_NE (knob, nullptr);
            EXPECT_TRUE (knob->isAttached());
            const double before = knob->slider.getValue();
            // Jumps to the other side of the middle, so the value moves by at least 0.3 whatever
            // the default is: 0.5 goes to 0.2, 0.49 to 0.8. A fixed target could equal the current
            // value and change nothing, and a stepped parameter could round a small move back to
            // the same step.
            p.setValueNotifyingHost (p.getValue() < 0.5f ? 0.8f : 0.2f);
            EXPECT_NE (knob->slider.getValue(), before);
            // Expects the value read back from the parameter, not 0.8 or 0.2, because a stepped
            // parameter may have snapped to its nearest step. The knob must already have followed,
            // as nothing dispatches messages in between.
            EXPECT_NEAR (knob->slider.getValue(), p.convertFrom0to1 (p.getValue()), 1.0e-6);
        }
        else
        {
            auto* button = dynamic_cast<MoButton*> (editor->getControl (i));
            ASSERT_NE (button, nullptr);
            ++toggles;
            // Writes both states because the toggle may start in either one; whichever it starts
            // in, at least one of the two writes is a real change.
            p.setValueNotifyingHost (1.0f);
            EXPECT_TRUE (button->getToggleState());
            p.setValueNotifyingHost (0.0f);
            EXPECT_FALSE (button->getToggleState());
        }
    }
    // Shows that the loop really reached the toggles: four sounds, two oscillators, MONO, the LFO
    // switch, two for the arpeggiator and VEL>FR.
    EXPECT_EQ (toggles, 11);

    auto& gain = parameter ("gain");
    gain.setValueNotifyingHost (0.25f);
    EXPECT_NEAR (editor->getVolumeKnob()->slider.getValue(), gain.convertFrom0to1 (0.25f), 1.0e-6);

    // And back: moving a toggle writes its parameter.
    auto* mono = dynamic_cast<MoButton*> (editor->getControl (24));
    // The loop above left this toggle off, so setting it is a real change; JUCE sends nothing when
    // the state stays the same. The synchronous notification makes the parameter follow before the
    // next line reads it.
    mono->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (parameter ("mono").getValue(), 1.0f);
}

TEST_F (MorvexEditorTest, LfoOrNoiseKnobsShownByModSelect)
{
    for (const bool lfo : { false, true })
    {
        SCOPED_TRACE (lfo);
        // Set before the window opens, so this checks the visibility chosen while the window is
        // built, not the reaction to a later change.
        parameter ("modSelect").setValueNotifyingHost (lfo ? 1.0f : 0.0f);
        auto editor = openEditor (1300);
        EXPECT_EQ (editor->getControl (45)->isVisible(), lfo);
        EXPECT_EQ (editor->getControl (46)->isVisible(), lfo);
        EXPECT_EQ (editor->getControl (47)->isVisible(), ! lfo);
        EXPECT_EQ (editor->getControl (48)->isVisible(), ! lfo);
        // Both pairs occupy the same places, so with both visible one would cover the other, and
        // with neither there would be a hole.
        EXPECT_EQ (editor->getControl (45)->getBounds(), editor->getControl (47)->getBounds());
        EXPECT_EQ (editor->getControl (46)->getBounds(), editor->getControl (48)->getBounds());
    }
}

// Child bounds at three widths; the expected pixels are worked out by hand from the design
// rectangles (each edge scaled and rounded, so neighbours meet without overlapping: at 900
// the LCD spans 59.5 .. 120.4, 60 wide, where rounding its width alone would give 61).
TEST_F (MorvexEditorTest, ChildrenSitAtTheirScaledDesignRectangles)
{
    auto editor = openEditor (1300);
    auto* e = editor.get();
    const struct
    {
        const char* what;
        // Looks the child up when the row is checked, through the plain pointer e, so the table
        // must not be used after the editor is gone.
        std::function<juce::Component*()> child;
        // Each rectangle is x, y, width, height. Doubling the 1300 column does not always give the
        // 2600 one, since the design edges can be fractional. A left edge of 1127.6 fits all of
        // macro 5: it rounds to 1128, doubles to 2255.2 and so 2255, and at 900 becomes 780.6 and
        // so 781. The right edge, 1183.6, falls on 819 there, which leaves a width of 38 where the
        // other macros have 39.
        juce::Rectangle<int> at1300, at2600, at900;
    } table[] = {
        { "VOLUME", [e] { return e->getVolumeKnob(); }, { 15, 42, 56, 68 }, { 30, 84, 112, 136 }, { 10, 29, 39, 47 } },
        { "LCD", [e] { return &e->getLcd(); }, { 86, 42, 88, 34 }, { 172, 84, 176, 68 }, { 60, 29, 60, 24 } },
        { "preset SAVE", [e] { return e->getPresetSaveButton(); }, { 86, 106, 88, 20 }, { 172, 212, 176, 40 }, { 60, 73, 60, 14 } },
        { "panel 19", [e] { return &e->getPanel (19); }, { 10, 360, 1280, 348 }, { 20, 720, 2560, 696 }, { 7, 249, 886, 241 } },
        { "panel 0", [e] { return &e->getPanel (0); }, { 191, 140, 124, 108 }, { 382, 280, 248, 216 }, { 132, 97, 86, 75 } },
        { "Sound edit 3", [e] { return e->getControl (3); }, { 314, 56, 26, 20 }, { 628, 112, 52, 40 }, { 217, 39, 18, 14 } },
        { "Sound on 2", [e] { return e->getControl (6); }, { 284, 82, 26, 20 }, { 568, 164, 52, 40 }, { 197, 57, 18, 14 } },
        { "OSC 2", [e] { return e->getControl (16); }, { 422, 56, 60, 20 }, { 844, 112, 120, 40 }, { 292, 39, 42, 14 } },
        { "pitch mod source", [e] { return e->getControl (21); }, { 612, 112, 112, 18 }, { 1224, 224, 224, 36 }, { 424, 78, 77, 12 } },
        { "octave", [e] { return e->getControl (105); }, { 500, 112, 56, 18 }, { 1000, 224, 112, 36 }, { 346, 78, 39, 12 } },
        { "filter type", [e] { return e->getControl (37); }, { 445, 170, 66, 20 }, { 890, 340, 132, 40 }, { 308, 118, 46, 14 } },
        { "F.ENV", [e] { return e->getControl (89); }, { 795, 158, 56, 68 }, { 1590, 316, 112, 136 }, { 550, 109, 39, 47 } },
        { "TW VEL", [e] { return e->getControl (96); }, { 706, 274, 50, 68 }, { 1412, 548, 100, 136 }, { 489, 190, 34, 47 } },
        { "macro 1", [e] { return e->getControl (69); }, { 782, 274, 56, 68 }, { 1564, 548, 112, 136 }, { 541, 190, 39, 47 } },
        { "macro 2", [e] { return e->getControl (70); }, { 868, 274, 56, 68 }, { 1737, 548, 112, 136 }, { 601, 190, 39, 47 } },
        { "macro 3", [e] { return e->getControl (71); }, { 955, 274, 56, 68 }, { 1910, 548, 112, 136 }, { 661, 190, 39, 47 } },
        { "macro 4", [e] { return e->getControl (72); }, { 1041, 274, 56, 68 }, { 2082, 548, 112, 136 }, { 721, 190, 39, 47 } },
        { "macro 5", [e] { return e->getControl (73); }, { 1128, 274, 56, 68 }, { 2255, 548, 112, 136 }, { 781, 190, 38, 47 } },
        { "X DEST", [e] { return e->getControl (74); }, { 1212, 274, 60, 68 }, { 2424, 548, 120, 136 }, { 839, 190, 42, 47 } },
        { "display OSC2", [e] { return e->getControl (78); }, { 658, 380, 618, 82 }, { 1316, 760, 1236, 164 }, { 456, 263, 427, 57 } },
        { "LOAD OSC2", [e] { return e->getControl (80); }, { 1204, 436, 66, 20 }, { 2408, 872, 132, 40 }, { 834, 302, 45, 14 } },
        { "curve OSC2", [e] { return e->getControl (76); }, { 658, 470, 618, 150 }, { 1316, 940, 1236, 300 }, { 456, 325, 427, 104 } },
        { "SLW OSC2", [e] { return e->getControl (88); }, { 1176, 473, 46, 46 }, { 2352, 946, 92, 92 }, { 814, 327, 32, 32 } },
        { "OFS OSC1", [e] { return e->getControl (85); }, { 584, 473, 46, 46 }, { 1168, 946, 92, 92 }, { 404, 327, 32, 32 } },
        { "POS AMT", [e] { return e->getControl (104); }, { 1076, 636, 56, 68 }, { 2152, 1272, 112, 136 }, { 745, 440, 39, 47 } },
        { "V.LEVEL", [e] { return e->getControl (12); }, { 530, 636, 56, 68 }, { 1060, 1272, 112, 136 }, { 367, 440, 39, 47 } },
    };

    // The first pass keeps the opening size and so checks the layout as constructed; the next two
    // check that one window can grow and then shrink without keeping anything of the earlier size.
    for (const int width : { 1300, 2600, 900 })
    {
        editor->setSize (width, juce::roundToInt ((float) width * 0.54923075f));
        EXPECT_FLOAT_EQ (uiScale, (float) width / 1300.0f);
        for (const auto& row : table)
        {
            const auto expected = width == 1300 ? row.at1300 : width == 2600 ? row.at2600 : row.at900;
            EXPECT_EQ (row.child()->getBounds(), expected) << row.what << " at " << width;
        }
    }
}

class MorvexEditorPaintTest : public MorvexEditorTest
{
protected:
    // Only what the editor itself paints, without its children.
    static juce::Image paintEditorOnly (MorvexAudioProcessorEditor& editor)
    {
        // Calling paint directly bypasses the component tree, so knobs and panels cannot hide the
        // pixels the tests look at.
        return drawImage (editor.getWidth(), editor.getHeight(), juce::Colours::black,
                          [&editor] (juce::Graphics& g) { editor.paint (g); });
    }

    // The background gradient alone, at the editor's size.
    static juce::Image paintBackground (int w, int h)
    {
        // Runs from the top right corner to the bottom left with one stop in between. The tests
        // compare many pixels with it for exact equality, so a change to the editor's gradient has
        // to be made here as well.
        return drawImage (w, h, juce::Colours::black, [w, h] (juce::Graphics& g)
                          {
                              juce::ColourGradient gradient (juce::Colour (0xff7a1470), (float) w, 0.0f,
                                                             juce::Colour (0xff2d0b46), 0.0f, (float) h, false);
                              gradient.addColour (0.45, juce::Colour (0xff5a1060));
                              g.setGradientFill (gradient);
                              g.fillRect (0, 0, w, h);
                          });
    }
};

TEST_F (MorvexEditorPaintTest, MacroBackingOutlineAndLetterAtTwoWidths)
{
    const struct { int width; juce::Point<int> inside, outline, letterBand; int letterStart; } table[] = {
        // Backing (760, 254, 534, 100) at 1300; doubled, less the doubled grow, at 2600.
        { 1300, { 770, 345 }, { 760, 300 }, { 800, 300 }, 840 },
        { 2600, { 1540, 690 }, { 1520, 600 }, { 1600, 600 }, 1680 },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.width);
        auto editor = openEditor (row.width);
        const auto image = paintEditorOnly (*editor);
        EXPECT_TRUE (colourNear (image.getPixelAt (row.inside.x, row.inside.y), 0xff08060c, 0));
        EXPECT_TRUE (colourNear (image.getPixelAt (row.outline.x, row.outline.y), 0xff3a2a48, 0));

        // The first macro letter ("Mo") starts right of its knob, nothing of it to the left.
        const auto k = editor->getControl (69)->getBounds();
        // The middle half of the knob's height, starting at the knob's left edge. At 1300 that is
        // x 782 to 902 and y 291 to 325, which ends before the second macro's knob at 868 has room
        // for its letter to its right.
        const auto band = juce::Rectangle<int> (k.getX(), k.getY() + k.getHeight() / 4, 120 * row.width / 1300,
                                                k.getHeight() / 2);
        const auto ink = inkBounds (image.getClippedImage (band), isWhiteInk);
        // Without any ink there would be no left edge to measure, and the position checks below
        // would judge an empty rectangle.
        ASSERT_FALSE (ink.isEmpty());
        // Ink is measured inside the clipped image, whose left edge is 0, so the band's x is added
        // to get window pixels. At 1300 the knob ends at 838 and the letter may start from 840 to
        // 844.
        EXPECT_GE (band.getX() + ink.getX(), row.letterStart);
        EXPECT_LE (band.getX() + ink.getX(), row.letterStart + 4 * row.width / 1300);
        EXPECT_TRUE (colourNear (image.getPixelAt (row.letterBand.x, row.letterBand.y), 0xff08060c, 0));
    }
}

TEST_F (MorvexEditorPaintTest, StarsOnlyInTheLeftPartAndTheSameEveryFrame)
{
    auto editor = openEditor (1300);
    const auto image = paintEditorOnly (*editor);
    const auto background = paintBackground (1300, 714);

    // Right of 0.55 W (715) and above the macro backing nothing but the gradient is painted
    // (the frame is 3 pixels wide).
    int differing = 0;
    // Keeps 4 pixels from the window edge to miss the frame, stops above the backing at y 254, and
    // starts 4 pixels right of 715 because a star placed just left of the limit can reach over it.
    for (int y = 4; y < 250; ++y)
        for (int x = 719; x < 1296; ++x)
            differing += image.getPixelAt (x, y) != background.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);

    // The first star drawn: about (175.56, 441.59), 1.72 pixels, light blue at alpha 110.
    const auto star = image.getPixelAt (176, 442);
    const auto plain = background.getPixelAt (176, 442);
    // Light blue has green 216; at alpha 110 over a background green of about 13 a fully covered
    // pixel rises to about 100, so 40 also leaves room for a softened edge.
    EXPECT_GT (star.getGreen(), plain.getGreen() + 40);
    EXPECT_GT (star.getBlue(), plain.getBlue() + 40);
    EXPECT_LT (star.getRed(), 143 + 10);

    int starPixels = 0;
    for (int y = 4; y < 350; ++y)
        for (int x = 4; x < 715; ++x)
            starPixels += image.getPixelAt (x, y) != background.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (starPixels, 100);

    // Stars must come out of the same sequence on each paint. If state carried on from one paint
    // to the next, they would jump whenever the window is redrawn.
    const auto again = paintEditorOnly (*editor);
    for (int y = 0; y < 714; y += 3)
        for (int x = 0; x < 715; x += 1)
            ASSERT_EQ (again.getPixelAt (x, y), image.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (MorvexEditorPaintTest, StarFieldCountsColoursAndPlacesAtEveryWidth)
{
    struct Field
    {
        std::vector<MorvexAudioProcessorEditor::Star> stars;
        int blue = 0;
    };
    auto field = [] (int w)
    {
        Field f;
        MorvexAudioProcessorEditor::forEachStar ((float) w, (float) juce::roundToInt ((float) w * 0.54923075f),
                                                 [&f] (const MorvexAudioProcessorEditor::Star& star)
                                                 {
                                                     f.stars.push_back (star);
                                                     // Tells the two star colours apart by red alone: 143
                                                     // is the red of the light blue.
                                                     f.blue += star.colour.getRed() == 143 ? 1 : 0;
                                                 });
        return f;
    };

    const auto reference = field (1300);
    // Must hold before front() is used below. Of the 664 stars 333 are blue, which leaves 331 in
    // other colours.
    ASSERT_EQ (reference.stars.size(), 664u);
    EXPECT_EQ (reference.blue, 333);
    const auto& first = reference.stars.front();
    EXPECT_NEAR (first.x, 175.56f, 0.01f);
    EXPECT_NEAR (first.y, 441.59f, 0.01f);
    EXPECT_NEAR (first.size, 1.7206f, 0.0001f);
    EXPECT_EQ (first.colour.getARGB(), 0x6e8fd8ffu); // (143, 216, 255) at alpha byte 110

    for (const int w : { 900, 1200, 2600 })
    {
        SCOPED_TRACE (w);
        const auto other = field (w);
        ASSERT_EQ (other.stars.size(), reference.stars.size());
        const float h = (float) juce::roundToInt ((float) w * 0.54923075f);
        // Stars are compared pairwise by index, so the order must be the same at each width too.
        // Positions are taken relative to the window and sizes relative to its width: the first
        // star, at x 175.56 and 1.72 wide at 1300, belongs at 351.12 and 3.44 wide at 2600.
        for (size_t i = 0; i < other.stars.size(); ++i)
        {
            EXPECT_NEAR (other.stars[i].x / (float) w, reference.stars[i].x / 1300.0f, 1.0e-5f);
            // Divides by the rounded height, the one passed to forEachStar; the unrounded 494.3 at
            // width 900 would shift the ratio by more than the tolerance allows.
            EXPECT_NEAR (other.stars[i].y / h, reference.stars[i].y / 714.0f, 1.0e-5f);
            EXPECT_NEAR (other.stars[i].size * 1300.0f / (float) w, reference.stars[i].size, 1.0e-4f);
            EXPECT_EQ (other.stars[i].colour, reference.stars[i].colour);
            EXPECT_LT (other.stars[i].x, 0.55f * (float) w);
        }
    }
}

TEST_F (MorvexEditorPaintTest, FrameSeparatorsAndLogo)
{
    auto editor = openEditor (1300);
    const auto image = paintEditorOnly (*editor);
    const auto background = paintBackground (1300, 714);

    // The frame: black at alpha 46 over the gradient, 3 pixels wide, here at the right edge.
    EXPECT_TRUE (colourNear (image.getPixelAt (1298, 300), over (background.getPixelAt (1298, 300).getARGB(), 0x2e000000)));
    // Column 1294 lies just inside the 3 pixel frame, which covers 1297 to 1299, and must be bare
    // gradient.
    EXPECT_EQ (image.getPixelAt (1294, 300), background.getPixelAt (1294, 300));

    // A separator at x 772 is a one-pixel line centred on the pixel edge: half white alpha 46
    // on each neighbouring column, nothing beyond.
    for (const int x : { 771, 772 })
        EXPECT_TRUE (colourNear (image.getPixelAt (x, 660), over (background.getPixelAt (x, 660).getARGB(), 0x17ffffff), 2)) << x;
    // Bare gradient to the left of the line, and at y 636 in the line's own column, so the
    // separator does not run the full height.
    EXPECT_EQ (image.getPixelAt (769, 660), background.getPixelAt (769, 660));
    EXPECT_EQ (image.getPixelAt (772, 636), background.getPixelAt (772, 636));

    // The logo strip: 1257 x 186 pixels of the artwork, drawn over (1140, 645.3, 144, 21.3).
    ASSERT_TRUE (editor->getLogo().isValid());
    // The strip keeps its proportions when drawn: 144 wide times 186 / 1257 gives the height of
    // 21.3.
    EXPECT_EQ (editor->getLogo().getBounds(), juce::Rectangle<int> (0, 0, 1257, 186));
    int logoPixels = 0;
    // Stays inside the logo's rectangle, whose top and bottom edges fall between pixels. The later
    // check at x 1139 shows that nothing spills out on the left.
    for (int y = 646; y < 666; ++y)
        for (int x = 1141; x < 1283; ++x)
            logoPixels += image.getPixelAt (x, y) != background.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (logoPixels, 200);
    EXPECT_EQ (image.getPixelAt (1139, 656), background.getPixelAt (1139, 656));
}

TEST_F (MorvexEditorTest, CreatedAndDestroyedTwiceWhileTheProcessorLives)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        // The caller owns the editor that createEditorIfNeeded returns; the processor only
        // remembers it as the active one.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<MorvexAudioProcessorEditor*> (editor.get()), nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());
        editor.reset();
        // Nothing but reset() ran in between, so the editor's destruction must itself clear the
        // processor's pointer. Otherwise the second round would be handed the deleted window, as
        // createEditorIfNeeded returns the active editor when there is one.
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
    // The parameters still answer after both windows are gone.
    parameter ("gain").setValueNotifyingHost (0.5f);
    // Writing a parameter calls its listeners, so an attachment left behind by a destroyed window
    // would be called here. The raw value is in the parameter's own units, and for gain the middle
    // of the range is also 0.5.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("gain")->load(), 0.5f);
}
} // namespace
