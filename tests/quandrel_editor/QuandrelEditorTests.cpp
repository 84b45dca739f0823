/*
 * Checks how the window opens, lays itself out, binds its controls, keeps its width parameter and
 * paints, against expectations written out for the design size of 1190 x 804. designTable pairs
 * each child with its unscaled rectangle, and expectLayout scales those rectangles to the current
 * size and compares them with the real bounds. Knobs are looked up by parameter id through
 * knobFor, so the layout does not lean on how they are numbered. backgroundAt recomputes the
 * gradient for single pixels, which the paint test compares with a rendered image. The tables hold
 * plain pointers into one editor, so they are valid only while that editor lives.
 */
#include "QuandrelEditorTesting.h"

#include <cfenv>
#include <map>

using namespace editor_testing;
using namespace quandrel_editor_testing;

namespace
{
// The knob table: caption and parameter, knobs 1 to 60.
const struct
{
    // Row i is compared with getKnob (i), so the order of rows is the editor's own knob numbering.
    // The child order test counts the same rows from 1: its n = 35 is row 34, "F. Att".
    const char* caption;
    // Knobs are found by this id and the first match wins, so the 60 ids have to be distinct.
    const char* parameterId;
} expectedKnobs[60] = {
    { "Gain", "gain" }, { "Evo Time", "evoTime" }, { "Evo LFO Hz", "evoLFORate" }, { "Evo LFO Dpt", "evoLFODepth" },
    { "Pos LFO Hz", "posLFORate" }, { "Pos LFO Dpt", "posLFODepth" }, { "Detune ct", "detune" },
    { "Pitch LFO", "pitchLFO" }, { "Pitch LFO Hz", "pitchLFORate" }, { "P. Env Amt", "pitchEnvAmt" },
    { "P. Env Att", "pitchEnvAtt" }, { "P. Env Dec", "pitchEnvDec" }, { "TW Att", "twAtt" }, { "TW Dec", "twDec" },
    { "TW Sus", "twSus" }, { "TW Rel", "twRel" }, { "TW Amt", "twAmt" }, { "TW Vel", "twVelAmt" },
    { "Frm Snap", "frameSnap" }, { "TW>Filt", "twToFilter" }, { "B Ph.Off", "evoBPhaseOff" }, { "Keytrack", "keytrack" },
    { "Evo T. B", "evoTimeB" }, { "Restart", "evoRestart" }, { "Osc 1 Att", "attack" }, { "Osc 1 Dec", "decay" },
    { "Osc 1 Sus", "sustain" }, { "Osc 1 Rel", "release" }, { "Bit Depth", "bitCrush" }, { "Grit", "grit" },
    { "Scan Dir", "scanStyle" }, { "Rnd Jump", "jumpProb" }, { "Cutoff", "filterFreq" }, { "Resonance", "filterQ" },
    { "F. Att", "filterAtt" }, { "F. Dec", "filterDec" }, { "F. Sus", "filterSus" }, { "F. Rel", "filterRel" },
    { "F. Env Amt", "filterEnvAmt" }, { "F. LFO", "filterLFODep" }, { "Osc 2 Att", "attack2" }, { "Osc 2 Dec", "decay2" },
    { "Osc 2 Sus", "sustain2" }, { "Osc 2 Rel", "release2" }, { "Oct Osc 1", "octaveA" }, { "Oct Osc 2", "octaveB" },
    { "Glide", "glide" }, { "Mono", "mono" }, { "Spread ct", "spread" }, { "Width", "stereoWidth" },
    { "Uni Detune", "uniDetune" }, { "B Phase", "stereoPhase" }, { "A/B Mix", "oscMix" }, { "Chr Rate", "chorusRate" },
    { "Chr Depth", "chorusDepth" }, { "Ring Mod", "ringMod" }, { "Rvb Size", "reverbSize" }, { "Rvb Damp", "reverbDamp" },
    { "Rvb Wet", "reverbWet" }, { "Noise", "noiseLevel" },
};

// The knob grid by parameter: row r, column c at x = 12 + 70 c, y = 70 + 124 r, 70 x 80.
const char* const knobGridIds[5][12] = {
    { "gain", "evoTime", "evoLFORate", "evoLFODepth", "posLFORate", "posLFODepth", "detune", "pitchLFO",
      "pitchLFORate", "pitchEnvAmt", "pitchEnvAtt", "pitchEnvDec" },
    { "frameSnap", "twToFilter", "evoBPhaseOff", "keytrack", "evoTimeB", "evoRestart", "twAtt", "twDec", "twSus",
      "twRel", "twAmt", "twVelAmt" },
    { "attack", "decay", "sustain", "release", "bitCrush", "grit", "scanStyle", "jumpProb", "filterFreq", "filterQ",
      "filterEnvAmt", "filterLFODep" },
    { "attack2", "decay2", "sustain2", "release2", "octaveA", "octaveB", "glide", "mono", "filterAtt", "filterDec",
      "filterSus", "filterRel" },
    { "spread", "stereoWidth", "uniDetune", "stereoPhase", "oscMix", "chorusRate", "chorusDepth", "ringMod",
      "reverbSize", "reverbDamp", "reverbWet", "noiseLevel" },
};

// One row of designTable. It does not own the child, so a table is built afresh from the editor
// under test.
struct Placement
{
    juce::Component* child;
    // In design units, relative to the window. Floats let the scale be applied first and the
    // rounding to pixels happen once.
    juce::Rectangle<float> design;
    // Used in failure messages alone, so it need not equal the component's own name.
    juce::String name;
};

// Searches by the bound parameter, so the result does not change if the knobs are renumbered. The
// editor keeps ownership of the knob.
QuandrelKnob* knobFor (TranswaveAudioProcessorEditor& e, const juce::String& id)
{
    for (int i = 0; i < 60; ++i)
        if (e.getKnob (i).parameterID == id)
            return &e.getKnob (i);
    // Null rather than a failure here: designTable passes it on, and expectLayout then reports the
    // missing knob by its id.
    return nullptr;
}

// Every child of the window with its design rectangle.
std::vector<Placement> designTable (TranswaveAudioProcessorEditor& e)
{
    // The section titles follow the knob grid: a title over n knobs from column c in row r has x =
    // 17 + 70 c, y = 54 + 124 r and width 70 n - 5. FX starts at column 5 and spans 7 knobs, which
    // gives x = 367 and width 485. The strip of slot B is that of slot A moved right by 584. A
    // section that gains or loses a knob needs its title changed along with knobGridIds.
    std::vector<Placement> t = {
        { &e.interpButton, { 200, 9, 72, 26 }, "INTERP" },
        { &e.perVoiceFilterButton, { 278, 9, 72, 26 }, "PV FILT" },
        { &e.velToFrameButton, { 356, 9, 72, 26 }, "VEL>FRM" },
        { &e.evoCarryButton, { 434, 9, 84, 26 }, "EVO CARRY" },
        { &e.setDirButton, { 522, 9, 90, 26 }, "SET DIR" },
        { &e.presetLabel, { 618, 9, 230, 26 }, "preset" },
        { &e.subtitleLabel, { 858, 13, 168, 18 }, "subtitle" },
        { &e.loadButton, { 1034, 9, 64, 26 }, "LOAD" },
        { &e.saveButton, { 1104, 9, 64, 26 }, "SAVE" },
        { &e.evoEditorA, { 866, 52, 312, 300 }, "evoEditorA" },
        { &e.evoEditorB, { 866, 362, 312, 300 }, "evoEditorB" },
        { &e.loadAButton, { 12, 674, 84, 28 }, "LOAD A" },
        { &e.cycleLabelA, { 102, 678, 40, 20 }, "cycleLabelA" },
        { &e.cycleEditorA, { 146, 674, 56, 28 }, "cycleEditorA" },
        { &e.smoothLabelA, { 212, 678, 50, 20 }, "smoothLabelA" },
        { &e.smoothSliderA, { 266, 674, 28, 28 }, "smoothSliderA" },
        { &e.slotNameLabelA, { 302, 678, 282, 20 }, "slotNameLabelA" },
        { &e.loadBButton, { 596, 674, 84, 28 }, "LOAD B" },
        { &e.cycleLabelB, { 686, 678, 40, 20 }, "cycleLabelB" },
        { &e.cycleEditorB, { 730, 674, 56, 28 }, "cycleEditorB" },
        { &e.smoothLabelB, { 796, 678, 50, 20 }, "smoothLabelB" },
        { &e.smoothSliderB, { 850, 674, 28, 28 }, "smoothSliderB" },
        { &e.slotNameLabelB, { 886, 678, 282, 20 }, "slotNameLabelB" },
        { &e.waveDisplayA, { 12, 710, 572, 82 }, "waveDisplayA" },
        { &e.waveDisplayB, { 596, 710, 572, 82 }, "waveDisplayB" },
        { &e.wavetableTitle, { 17, 54, 65, 14 }, "WAVETABLE" },
        { &e.evolutionTitle, { 87, 54, 345, 14 }, "EVOLUTION" },
        { &e.pitchTitle, { 437, 54, 415, 14 }, "PITCH" },
        { &e.miscTitle, { 17, 178, 415, 14 }, "MISC" },
        { &e.transwaveEnvelopeTitle, { 437, 178, 415, 14 }, "TRANSWAVE ENVELOPE" },
        { &e.osc1EnvelopeTitle, { 17, 302, 275, 14 }, "OSC 1 ENVELOPE" },
        { &e.characterTitle, { 297, 302, 135, 14 }, "CHARACTER" },
        { &e.scanTitle, { 437, 302, 135, 14 }, "SCAN" },
        { &e.filterTitle, { 577, 302, 275, 14 }, "FILTER" },
        { &e.osc2EnvelopeTitle, { 17, 426, 275, 14 }, "OSC 2 ENVELOPE" },
        { &e.octaveTitle, { 297, 426, 135, 14 }, "OCTAVE" },
        { &e.glideTitle, { 437, 426, 135, 14 }, "GLIDE" },
        { &e.filterEnvelopeTitle, { 577, 426, 275, 14 }, "FILTER ENVELOPE" },
        { &e.stereoTitle, { 17, 550, 345, 14 }, "STEREO" },
        { &e.fxTitle, { 367, 550, 485, 14 }, "FX" },
    };
    // For example filterFreq, in row 2 and column 8, lands at x = 12 + 560 = 572 and y = 70 + 248
    // = 318, just below the FILTER title, which ends at 316.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 12; ++column)
            t.push_back ({ knobFor (e, knobGridIds[row][column]),
                           { 12.0f + 70.0f * (float) column, 70.0f + 124.0f * (float) row, 70.0f, 80.0f },
                           knobGridIds[row][column] });
    return t;
}

// Checks that the table names every child once (the corner resizer aside) and that every
// child sits at its design rectangle scaled by width / 1190 and height / 804.
void expectLayout (TranswaveAudioProcessorEditor& e)
{
    // Two separate factors, since a size set by code need not keep the design's proportions: 1000
    // x 804 scales x by 0.84 and leaves y alone.
    const float sx = (float) e.getWidth() / 1190.0f, sy = (float) e.getHeight() / 804.0f;
    const auto table = designTable (e);
    std::map<juce::Component*, int> seen;
    for (const auto& p : table)
    {
        // A fatal assertion returns from this function at once, which keeps a null child from
        // being used below. It also requires the function to return void.
        ASSERT_NE (p.child, nullptr) << p.name;
        ++seen[p.child];
        // Position and size are rounded separately, not the two edges. At 1000 wide cycleLabelA
        // has x = 85.7, so 86, and width 33.6, so 34. Rounding its edges would give 86 to 119, a
        // width of 33, and fail here.
        const juce::Rectangle<int> expected (juce::roundToInt (p.design.getX() * sx), juce::roundToInt (p.design.getY() * sy),
                                             juce::roundToInt (p.design.getWidth() * sx),
                                             juce::roundToInt (p.design.getHeight() * sy));
        EXPECT_EQ (p.child->getBounds(), expected) << p.name << " at " << e.getWidth() << " x " << e.getHeight();
        EXPECT_TRUE (p.child->isVisible()) << p.name;
    }
    int corners = 0;
    for (auto* child : e.getChildren())
    {
        // The framework adds the corner for a resizable window and it has no design rectangle, so
        // it is counted apart.
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
        {
            ++corners;
            continue;
        }
        // Looking up a child that the table lacks inserts a 0, so 0 means missing and 2 means
        // named twice.
        EXPECT_EQ (seen[child], 1) << "child " << child->getName() << " missing from the table or named twice";
    }
    EXPECT_EQ (corners, 1);
    // 40 fixed entries and 60 knobs. With the corner the window has 101 children, and as the other
    // 100 were each seen once, table and children match one to one.
    EXPECT_EQ ((int) table.size(), 100);
    EXPECT_EQ (e.getNumChildComponents(), 101);
}

// The background gradient's colour at pixel (x, y) of a window of size w x h.
juce::Colour backgroundAt (int x, int y, float w, float h)
{
    // A gradient is sampled at the centre of a pixel, hence the half.
    const float px = (float) x + 0.5f, py = (float) y + 0.5f;
    // The pixel centre projected on the diagonal from the top left to the bottom right corner, as
    // a fraction of its length. At 1190 x 804, pixel (860, 400) gives 1345997 / 2062516, about
    // 0.65.
    const float t = (px * w + py * h) / (w * w + h * h);
    return juce::Colour (0xff120820).interpolatedWith (juce::Colour (0xff051030), t);
}
} // namespace

TEST_F (QuandrelEditorTest, OpensAtTheRememberedWidthWithTheDesignHeight)
{
    // Widths outside 595 to 2380 open at the nearer limit. The height follows from the width: 800
    // * 804 / 1190 = 540.5, just above the half, so 541.
    const struct { int guiWidth, width, height; } table[] = {
        { 1190, 1190, 804 }, { 800, 800, 541 }, { 595, 595, 402 }, { 2380, 2380, 1608 }, { 100, 595, 402 },
        { 5000, 2380, 1608 },
    };
    for (const auto& row : table)
    {
        auto editor = openEditor (row.guiWidth);
        EXPECT_EQ (editor->getWidth(), row.width) << row.guiWidth;
        EXPECT_EQ (editor->getHeight(), row.height) << row.guiWidth;
        EXPECT_TRUE (editor->isReady());
    }

    // A default processor opens the design size.
    TranswaveAudioProcessor fresh;
    // The caller owns the editor it gets here. It is declared after the processor and so destroyed
    // before it, which matters because an editor refers to its processor.
    std::unique_ptr<juce::AudioProcessorEditor> created (fresh.createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<TranswaveAudioProcessorEditor*> (created.get()), nullptr);
    EXPECT_EQ (created->getWidth(), 1190);
    EXPECT_EQ (created->getHeight(), 804);

    auto editor = openEditor();
    EXPECT_TRUE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are half and twice the design size, so both ends have the same proportions as the
    // design.
    EXPECT_EQ (constrainer->getMinimumWidth(), 595);
    EXPECT_EQ (constrainer->getMinimumHeight(), 402);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2380);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1608);
    // Resizing keeps the design's proportions, 1190 x 804.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1190.0 / 804.0);
    EXPECT_NE (dynamic_cast<QuandrelLookAndFeel*> (&editor->getLookAndFeel()), nullptr);
}

TEST_F (QuandrelEditorTest, EveryChildSitsAtItsScaledDesignRectangle)
{
    auto editor = openEditor();
    {
        SCOPED_TRACE ("1190 x 804");
        expectLayout (*editor);
        // At the design size every rectangle is its design value.
        for (const auto& p : designTable (*editor))
            EXPECT_EQ (p.child->getBounds(), p.design.toNearestInt()) << p.name;
    }

    const struct { int w, h; } sizes[] = { { 595, 402 }, { 1000, 804 }, { 2380, 1608 }, { 700, 1500 } };
    // One editor goes through all the sizes, so a layout worked out from the previous bounds
    // instead of the design would pile up rounding errors and fail. Two of the sizes are out of
    // proportion, which setSize allows because it does not consult the constrainer.
    for (const auto& size : sizes)
    {
        SCOPED_TRACE (juce::String (size.w) + " x " + juce::String (size.h));
        editor->setSize (size.w, size.h);
        expectLayout (*editor);
    }

    editor->setSize (595, 402);
    auto& gain = editor->getKnob (0);
    // Exactly half of the design rectangle (12, 70, 70, 80). These fixed numbers check the layout
    // without the arithmetic of expectLayout.
    EXPECT_EQ (gain.getBounds(), juce::Rectangle<int> (6, 35, 35, 40));
    // Relative to the knob. Slider and label share its 40 rows without a gap: 0 to 24, then 24 to
    // 40.
    EXPECT_EQ (gain.slider.getBounds(), juce::Rectangle<int> (0, 0, 35, 24));
    EXPECT_EQ (gain.label.getBounds(), juce::Rectangle<int> (0, 24, 35, 16));

    editor->setSize (1000, 804);
    auto& evoTime = editor->getKnob (1);
    // x = 82 * 1000 / 1190 = 68.9 and width = 70 * 1000 / 1190 = 58.8, both rounded up; y and
    // height stay at their design values.
    EXPECT_EQ (evoTime.getBounds(), juce::Rectangle<int> (69, 70, 59, 80));
}

TEST_F (QuandrelEditorTest, KnobsAndTogglesAreBoundToTheirParameters)
{
    // Distinct toggle states before the window opens, to see that each reads its own.
    setFromHost ("frameInterp", 1.0f);
    setFromHost ("filterPerVoice", 0.0f);
    setFromHost ("velToFrame", 1.0f);
    setFromHost ("evoPhaseCarry", 0.0f);
    // The window has to be opened after the four values are set, since the toggle states are
    // checked without any later change or timer tick.
    auto editor = openEditor();

    for (int i = 0; i < 60; ++i)
    {
        SCOPED_TRACE (expectedKnobs[i].parameterId);
        auto& knob = editor->getKnob (i);
        EXPECT_EQ (knob.label.getText(), expectedKnobs[i].caption);
        EXPECT_EQ (knob.parameterID, expectedKnobs[i].parameterId);
        EXPECT_EQ (knob.getParentComponent(), editor.get());
        EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);

        auto& p = parameter (expectedKnobs[i].parameterId);
        const auto range = p.getNormalisableRange();
        EXPECT_DOUBLE_EQ (knob.slider.getMinimum(), range.start);
        EXPECT_DOUBLE_EQ (knob.slider.getMaximum(), range.end);

        // The host moves the parameter: the knob follows.
        p.setValueNotifyingHost (0.75f);
        // No messages are pumped in this loop, so the knob has to follow within the call. The
        // expected value is read back from the parameter, which may have snapped 0.75 to a step.
        // The tolerance grows with the range: over a range of 1000 it is 0.1.
        EXPECT_NEAR (knob.slider.getValue(), p.convertFrom0to1 (p.getValue()), 1e-4 * (range.end - range.start));
        // The knob moves: the parameter follows.
        knob.slider.setValue (range.start, juce::sendNotificationSync);
        EXPECT_NEAR (raw (expectedKnobs[i].parameterId), range.start, 1e-6);
    }

    // None of these ids is in expectedKnobs, so the loop above, which leaves its parameters at the
    // start of their ranges, has not touched them.
    const struct { juce::TextButton* button; const char* text; const char* parameterId; bool on; } toggles[] = {
        { &editor->interpButton, "INTERP", "frameInterp", true },
        { &editor->perVoiceFilterButton, "PV FILT", "filterPerVoice", false },
        { &editor->velToFrameButton, "VEL>FRM", "velToFrame", true },
        { &editor->evoCarryButton, "EVO CARRY", "evoPhaseCarry", false },
    };
    for (const auto& t : toggles)
    {
        EXPECT_EQ (t.button->getButtonText(), t.text);
        EXPECT_TRUE (t.button->getClickingTogglesState()) << t.text;
        EXPECT_EQ (t.button->getToggleState(), t.on) << t.text;
    }

    const struct { juce::Slider* slider; const char* parameterId; } smooth[] = {
        { &editor->smoothSliderA, "wtSmooth" }, { &editor->smoothSliderB, "wtSmoothB" },
    };
    for (const auto& s : smooth)
    {
        // As with the knobs, both directions are checked without pumping messages.
        setFromHost (s.parameterId, 0.5f);
        EXPECT_NEAR (s.slider->getValue(), 0.5, 1e-6) << s.parameterId;
        s.slider->setValue (0.0, juce::sendNotificationSync);
        EXPECT_NEAR (raw (s.parameterId), 0.0f, 1e-6) << s.parameterId;
        EXPECT_EQ (s.slider->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE (s.slider->getTooltip().startsWith ("Smooth: fade in/out at cycle edges")) << s.parameterId;
        // The explicit UTF-8 pointer is needed because juce::String takes a plain char literal to
        // be ASCII.
        EXPECT_TRUE (s.slider->getTooltip().contains (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"))));
    }
}

TEST_F (QuandrelEditorTest, TextsAndTheChildOrderAreThoseOfConstruction)
{
    auto editor = openEditor();
    EXPECT_EQ (editor->presetLabel.getText(), "- init -");
    EXPECT_EQ (editor->subtitleLabel.getText(), "2-Oscillator Transwave Synthesizer");
    EXPECT_EQ (editor->slotNameLabelA.getText(), "No file loaded");
    EXPECT_EQ (editor->slotNameLabelB.getText(), "No file loaded");
    EXPECT_EQ (editor->cycleLabelA.getText(), "Cycle:");
    EXPECT_EQ (editor->smoothLabelB.getText(), "Smooth:");
    EXPECT_EQ (editor->loadAButton.getButtonText(), "LOAD A");
    EXPECT_EQ (editor->loadBButton.getButtonText(), "LOAD B");
    EXPECT_EQ (editor->saveButton.getButtonText(), "SAVE");
    EXPECT_EQ (editor->loadButton.getButtonText(), "LOAD");
    EXPECT_EQ (editor->setDirButton.getButtonText(), "SET DIR");
    EXPECT_EQ (editor->cycleEditorA.getText(), "2048");
    EXPECT_EQ (editor->cycleEditorA.getFont().getHeight(), juce::TextEditor().getFont().getHeight()); // the framework's
    EXPECT_EQ (editor->evoEditorA.title, "OSC A EVOLUTION CURVE");
    EXPECT_EQ (editor->evoEditorB.oscillator, 1);
    EXPECT_EQ (editor->waveDisplayB.title, "OSC B");
    EXPECT_EQ (editor->waveDisplayB.slot, 1);

    const struct { juce::Label* label; juce::uint32 colour; } colours[] = {
        { &editor->subtitleLabel, 0xaaff6ec7 }, { &editor->presetLabel, 0xffb0d0ff }, { &editor->cycleLabelA, 0xff6ec6ff },
        { &editor->slotNameLabelA, 0x88ff6ec7 }, { &editor->slotNameLabelB, 0x886ec6ff }, { &editor->smoothLabelA, 0xff6ec6ff },
        { &editor->fxTitle, 0xffff6ec7 },
    };
    for (const auto& c : colours)
        EXPECT_EQ (c.label->findColour (juce::Label::textColourId).getARGB(), c.colour) << c.label->getText();

    // Titles, the top row, the slot strips, the smooth knobs, the displays, then the knobs
    // with the four filter-envelope knobs after Mono.
    std::vector<juce::Component*> expected = {
        &editor->wavetableTitle, &editor->evolutionTitle, &editor->pitchTitle, &editor->transwaveEnvelopeTitle,
        &editor->miscTitle, &editor->osc1EnvelopeTitle, &editor->characterTitle, &editor->scanTitle,
        &editor->filterTitle, &editor->osc2EnvelopeTitle, &editor->octaveTitle, &editor->glideTitle,
        &editor->filterEnvelopeTitle, &editor->stereoTitle, &editor->fxTitle, &editor->subtitleLabel,
        &editor->presetLabel, &editor->saveButton, &editor->loadButton, &editor->interpButton,
        &editor->perVoiceFilterButton, &editor->velToFrameButton, &editor->evoCarryButton, &editor->setDirButton,
        &editor->loadAButton, &editor->cycleLabelA, &editor->cycleEditorA, &editor->slotNameLabelA,
        &editor->loadBButton, &editor->cycleLabelB, &editor->cycleEditorB, &editor->slotNameLabelB,
        &editor->smoothSliderA, &editor->smoothLabelA, &editor->smoothSliderB, &editor->smoothLabelB,
        &editor->evoEditorA, &editor->evoEditorB, &editor->waveDisplayA, &editor->waveDisplayB,
    };
    // Numbers count from 1, as in expectedKnobs, hence the n - 1 below. Rows 35 to 38 are
    // filterAtt to filterRel and come after 48, mono, so creation order and numbering differ just
    // there.
    for (int n : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                   27, 28, 29, 30, 31, 32, 33, 34, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 35, 36, 37, 38, 49, 50,
                   51, 52, 53, 54, 55, 56, 57, 58, 59, 60 })
        expected.push_back (knobFor (*editor, expectedKnobs[n - 1].parameterId));

    std::vector<juce::Component*> actual;
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
            actual.push_back (child);
    // Compares pointers in sequence, so a child that is missing, extra or moved fails. The order
    // matters on screen too, as later children are drawn over earlier ones.
    EXPECT_EQ (actual, expected);
}

TEST_F (QuandrelEditorTest, ResizesWriteTheWidthAndTheHostsWidthResizesTheWindow)
{
    auto editor = openEditor();
    editor->setSize (1000, 700);
    EXPECT_EQ (processor.getGuiWidth(), 1000);
    // Called directly, so a tick is certain to have run. The parameter already equals the width,
    // so the tick must not pull the height back to the proportional 676.
    editor->timerCallback();
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 700); // the window's own aspect stays until the width changes elsewhere

    setFromHost ("guiWidth", 800.0f);
    // Here the real timer has to notice the change, so the message loop runs until it does. The
    // height is again 800 * 804 / 1190, rounded to 541.
    EXPECT_TRUE (waitUntil ([&] { return editor->getWidth() == 800; }));
    EXPECT_EQ (editor->getHeight(), 541);
    EXPECT_EQ (processor.getGuiWidth(), 800);

    // The resize in the constructor writes nothing.
    setFromHost ("guiWidth", 900.0f);
    // Writes are counted because comparing values would not reveal a constructor that writes the
    // same 900 again.
    int writes = 0;
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        // Refers to the local count above, so the listener must not outlive this test's body.
        int& n;
        explicit Counter (int& count) : n (count) {}
        void parameterValueChanged (int, float) override { ++n; }
        void parameterGestureChanged (int, bool) override {}
    } counter (writes);
    // Added after the host's change to 900, so that change is not counted.
    parameter ("guiWidth").addListener (&counter);
    {
        TranswaveAudioProcessorEditor second (processor);
        EXPECT_EQ (writes, 0);
        EXPECT_EQ (second.getWidth(), 900);
    }
    // The parameter belongs to the processor, which outlives the counter, so the listener has to
    // be taken off before the counter goes out of scope.
    parameter ("guiWidth").removeListener (&counter);
}

TEST_F (QuandrelEditorTest, DoubleClickOnTheTitleZoneRestoresTheDesignSize)
{
    auto editor = openEditor (1600);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Hands the window a finished event with a click count of 2, so the result does not depend on
    // the real pointer or on click timing. The position is relative to the editor.
    auto doubleClickAt = [&] (int x, int y)
    {
        const juce::Point<float> at ((float) x, (float) y);
        const juce::MouseEvent e (source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, editor.get(), editor.get(),
                                  juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 2, false);
        editor->mouseDoubleClick (e);
    };

    // Out of proportion on purpose: x scales by 1.34 and y by 1.24, so a zone that used one factor
    // for both would come out wrong.
    editor->setSize (1600, 1000);
    const auto zone = editor->scaledRect (18, 8, 280, 28);
    EXPECT_EQ (zone, juce::Rectangle<int> (24, 10, 376, 35));
    // getRight() is exclusive: 24 + 376 = 400 is the first column outside, and 399 the last
    // inside. Likewise row 45 is outside and row 44 inside.
    doubleClickAt (zone.getRight(), zone.getY() + 3);  // one pixel right of the zone
    doubleClickAt (zone.getX() + 3, zone.getBottom()); // one pixel below it
    EXPECT_EQ (editor->getWidth(), 1600);
    EXPECT_EQ (editor->getHeight(), 1000);

    doubleClickAt (zone.getRight() - 1, zone.getBottom() - 1);
    EXPECT_EQ (editor->getWidth(), 1190);
    EXPECT_EQ (editor->getHeight(), 804);
    // The restored width is also written to the parameter, so the next window opens at the design
    // size.
    EXPECT_EQ (processor.getGuiWidth(), 1190);
}

TEST_F (QuandrelEditorTest, PaintsItsBackgroundBarsScanLinesAndSectionsAtDesignPoints)
{
    auto editor = openEditor();
    const auto image = renderComponent (*editor, juce::Colours::black);
    const float W = 1190.0f, H = 804.0f;

    // Accent bars: pink at the left end, cyan at the right, three rows at top and bottom.
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 0), 0xffff6ec7, 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 803), 0xffff6ec7, 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (1189, 2), 0xff6ec6ff, 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (1189, 801), 0xff6ec6ff, 3));

    // A scan line every third row over the gradient, none in between.
    const auto scanLine = backgroundAt (5, 6, W, H).overlaidWith (juce::Colour (0x12000000));
    // Row 6 is a multiple of 3 and carries a scan line. The other background points in this test
    // lie on rows that are not, such as 7, 160, 295 and 400, so the line's tint does not enter
    // their expected colours.
    EXPECT_TRUE (colourNear (image.getPixelAt (5, 6), scanLine.getARGB(), 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (5, 7), backgroundAt (5, 7, W, H).getARGB(), 3));
    // Column 860 lies in the gap between the knob grid, which ends at 852, and the evolution
    // editors, which start at 866.
    EXPECT_TRUE (colourNear (image.getPixelAt (860, 400), backgroundAt (860, 400, W, H).getARGB(), 3));

    // Inside the WAVETABLE frame under its knob, and on the row separator at 295.
    const auto inFrame = backgroundAt (14, 160, W, H).overlaidWith (juce::Colour (0x22ffffff));
    // The knob ends at row 150, so row 160 shows the frame's tint with no child on top.
    EXPECT_TRUE (colourNear (image.getPixelAt (14, 160), inFrame.getARGB(), 3));
    const auto separator = backgroundAt (400, 295, W, H).overlaidWith (juce::Colour (0x22ff6ec7));
    // Row 295 lies between the second row of knobs, which ends at 274, and the titles at 302.
    EXPECT_TRUE (colourNear (image.getPixelAt (400, 295), separator.getARGB(), 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (8, 295), backgroundAt (8, 295, W, H).getARGB(), 3));

    // The display of slot A: its own gradient, inactive border; the slot is empty.
    const float dw = 572.0f, dh = 82.0f;
    // The same projection as in backgroundAt, but in the display's own 572 x 82 box: pixel (288,
    // 70) has its centre at (288.5, 70.5), which gives t = 170803 / 333908, about 0.51.
    const float t = (288.5f * dw + 70.5f * dh) / (dw * dw + dh * dh);
    const auto display = juce::Colour (0xff0d0520).interpolatedWith (juce::Colour (0xff051030), t);
    EXPECT_TRUE (colourNear (image.getPixelAt (12 + 288, 710 + 70), display.getARGB(), 3));
    // Outside its rounded corner the window's background shows, drawn by the display itself.
    EXPECT_TRUE (editor->waveDisplayA.isOpaque());
    EXPECT_TRUE (colourNear (image.getPixelAt (12, 710), backgroundAt (12, 710, W, H).getARGB(), 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (866, 52), backgroundAt (866, 52, W, H).getARGB(), 3));

    // The title's pink-to-cyan text lies in the title zone, starting at its left edge.
    const auto title = inkBounds (image.getClippedImage ({ 0, 4, 200, 40 }), [] (juce::Colour c)
                                  { return c.getRed() > 0x90 && c.getBlue() > 0x90 && c.getGreen() < 0xd0; });
    // The clip starts at row 4 because the pink accent bar in rows 0 to 2 would pass the colour
    // test as well. It ends at column 200, where INTERP begins, and starts at column 0, so its x
    // values are also window x values.
    ASSERT_FALSE (title.isEmpty());
    EXPECT_NEAR (title.getX(), 18, 3);
    EXPECT_GT (title.getWidth(), 60);
    EXPECT_LT (title.getRight(), 200);
}

TEST_F (QuandrelEditorTest, PaintShowsTheSamePixelsAsDrawingTheBackgroundDirectly)
{
    auto editor = openEditor();
    // The second size comes after the cache was filled for the first, so a cache that is not
    // renewed on a resize shows up as differing pixels.
    for (const auto& size : { juce::Point<int> (1190, 804), juce::Point<int> (777, 1300) })
    {
        editor->setSize (size.x, size.y);
        for (int pass = 0; pass < 2; ++pass) // the first paint fills the cache, the second reuses it
        {
            const auto cached = drawImage (size.x, size.y, juce::Colours::black, [&] (juce::Graphics& g) { editor->paint (g); });
            const auto direct = drawImage (size.x, size.y, juce::Colours::black,
                                           [&] (juce::Graphics& g) { editor->paintBackground (g); });
            // Counted first and checked once, so a mismatch gives one message instead of up to
            // 956760. The comparison is exact, with no tolerance.
            int differing = 0;
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    differing += cached.getPixelAt (x, y) != direct.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0) << size.x << " x " << size.y << " pass " << pass;
        }
    }
}

TEST_F (QuandrelEditorTest, NoTextIsCutAtTheSmallestAndNarrowestSizes)
{
    auto editor = openEditor();
    // The narrow, tall size makes the width the limit for texts, and the wide, flat one makes it
    // the height. The smallest size tightens both.
    const struct { int w, h; } sizes[] = { { 595, 402 }, { 595, 1608 }, { 2380, 402 }, { 1190, 804 } };
    for (const auto& size : sizes)
    {
        editor->setSize (size.w, size.h);
        SCOPED_TRACE (juce::String (size.w) + " x " + juce::String (size.h));

        // Every label and button text fits its box in one line at the font it draws with.
        auto check = [] (const juce::String& text, juce::Font font, juce::Rectangle<int> box, const juce::String& what)
        {
            // The starting sizes 11 and 11.5 passed in below are given here, not read from the
            // widgets, so they have to be changed together with the fonts the widgets draw with.
            const auto fitted = QuandrelLookAndFeel::fitFont (font, text, (float) box.getWidth(), (float) box.getHeight());
            EXPECT_LE (fitted.getHeight(), (float) box.getHeight() + 1e-3f) << what;
            // The framework may squeeze text sideways down to this factor before it shortens it.
            // With a factor of 0.7, a text 50 pixels wide still goes into a box of 35.
            EXPECT_LE (morvex::stringWidth (fitted, text) * juce::Font::getDefaultMinimumHorizontalScaleFactor(),
                       (float) box.getWidth() + 0.5f)
                << what;
        };
        for (auto* child : editor->getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
                check (label->getText(), QuandrelLookAndFeel::plainFont (11.0f), label->getLocalBounds(), label->getText());
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                check (button->getButtonText(), QuandrelLookAndFeel::plainFont (11.5f), button->getLocalBounds(),
                       button->getButtonText());
        }
        // getChildren() above goes one level deep, so the labels inside the knobs need a loop of
        // their own.
        for (int i = 0; i < 60; ++i)
        {
            auto& knob = editor->getKnob (i);
            check (knob.label.getText(), QuandrelLookAndFeel::plainFont (11.0f), knob.label.getLocalBounds(), knob.label.getText());
        }

        for (auto* field : { &editor->cycleEditorA, &editor->cycleEditorB })
        {
            const auto font = field->getFont();
            // Leaves 6 rows and 8 columns of the field free around the text. At 595 x 402 the
            // field is 28 x 14, so the font may be 8 high and six digits, the most the field
            // accepts, may be 20 wide.
            EXPECT_LE (font.getHeight(), (float) field->getHeight() - 6.0f + 1e-3f);
            EXPECT_LE (morvex::stringWidth (font, "999999"), (float) field->getWidth() - 8.0f + 0.5f);
            // Caps the font in large windows: at 1190 x 804 the field's height alone would allow
            // 22.
            EXPECT_LE (font.getHeight(), 14.0f);
        }

        // The title ends before the first toggle.
        const auto image = renderComponent (*editor, juce::Colours::black);
        // The toggle moves with the width, so the region searched for the title is taken from its
        // present position rather than from the design.
        const int toggleLeft = editor->interpButton.getX();
        const auto title = inkBounds (image.getClippedImage ({ 0, 4, toggleLeft, editor->interpButton.getBottom() }),
                                      [] (juce::Colour c) { return c.getRed() > 0x90 && c.getBlue() > 0x90 && c.getGreen() < 0xd0; });
        ASSERT_FALSE (title.isEmpty());
        EXPECT_LT (title.getRight(), toggleLeft);
    }
}
