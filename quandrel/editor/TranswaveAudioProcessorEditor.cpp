/*
 * Builds the synthesizer's window and wires it to the processor. Constant tables name each knob's
 * caption and parameter, its grid cell and the framed sections, and two arrays of member pointers
 * turn a table index into the knob or label member it stands for. The constructor ties each knob
 * to its parameter through the processor's apvts, sets the window's size rules, then adds titles,
 * buttons, slot controls, displays and knobs as children, and last starts the refresh timer and
 * sets the ready flag. Buttons and dialogs work through callbacks that lead back to the editor's
 * file methods. Several lists share one index order and have to be changed together.
 */
#include "TranswaveAudioProcessorEditor.h"

#include "TranswaveAudioProcessor.h"

// An entry's position is its identity: knob n is entry n - 1 here, in knobMembers and in the
// constructor's initialisers. Knob 33, for example, is entry 32, "Cutoff" with "filterFreq", and
// belongs to filterFreqKnob. Inserting an entry in the middle shifts all later ones, so both other
// lists and the numbers in knobGrid must shift too. A list shorter than numKnobs still compiles
// and leaves null captions and IDs at the end.
const std::array<TranswaveAudioProcessorEditor::KnobSpec, TranswaveAudioProcessorEditor::numKnobs>
    TranswaveAudioProcessorEditor::knobTable { {
    KnobSpec { "Gain", "gain" },
    KnobSpec { "Evo Time", "evoTime" },
    KnobSpec { "Evo LFO Hz", "evoLFORate" },
    KnobSpec { "Evo LFO Dpt", "evoLFODepth" },
    KnobSpec { "Pos LFO Hz", "posLFORate" },
    KnobSpec { "Pos LFO Dpt", "posLFODepth" },
    KnobSpec { "Detune ct", "detune" },
    KnobSpec { "Pitch LFO", "pitchLFO" },
    KnobSpec { "Pitch LFO Hz", "pitchLFORate" },
    KnobSpec { "P. Env Amt", "pitchEnvAmt" },
    KnobSpec { "P. Env Att", "pitchEnvAtt" },
    KnobSpec { "P. Env Dec", "pitchEnvDec" },
    KnobSpec { "TW Att", "twAtt" },
    KnobSpec { "TW Dec", "twDec" },
    KnobSpec { "TW Sus", "twSus" },
    KnobSpec { "TW Rel", "twRel" },
    KnobSpec { "TW Amt", "twAmt" },
    KnobSpec { "TW Vel", "twVelAmt" },
    KnobSpec { "Frm Snap", "frameSnap" },
    KnobSpec { "TW>Filt", "twToFilter" },
    KnobSpec { "B Ph.Off", "evoBPhaseOff" },
    KnobSpec { "Keytrack", "keytrack" },
    KnobSpec { "Evo T. B", "evoTimeB" },
    KnobSpec { "Restart", "evoRestart" },
    KnobSpec { "Osc 1 Att", "attack" },
    KnobSpec { "Osc 1 Dec", "decay" },
    KnobSpec { "Osc 1 Sus", "sustain" },
    KnobSpec { "Osc 1 Rel", "release" },
    KnobSpec { "Bit Depth", "bitCrush" },
    KnobSpec { "Grit", "grit" },
    KnobSpec { "Scan Dir", "scanStyle" },
    KnobSpec { "Rnd Jump", "jumpProb" },
    KnobSpec { "Cutoff", "filterFreq" },
    KnobSpec { "Resonance", "filterQ" },
    KnobSpec { "F. Att", "filterAtt" },
    KnobSpec { "F. Dec", "filterDec" },
    KnobSpec { "F. Sus", "filterSus" },
    KnobSpec { "F. Rel", "filterRel" },
    KnobSpec { "F. Env Amt", "filterEnvAmt" },
    KnobSpec { "F. LFO", "filterLFODep" },
    KnobSpec { "Osc 2 Att", "attack2" },
    KnobSpec { "Osc 2 Dec", "decay2" },
    KnobSpec { "Osc 2 Sus", "sustain2" },
    KnobSpec { "Osc 2 Rel", "release2" },
    KnobSpec { "Oct Osc 1", "octaveA" },
    KnobSpec { "Oct Osc 2", "octaveB" },
    KnobSpec { "Glide", "glide" },
    KnobSpec { "Mono", "mono" },
    KnobSpec { "Spread ct", "spread" },
    KnobSpec { "Width", "stereoWidth" },
    KnobSpec { "Uni Detune", "uniDetune" },
    KnobSpec { "B Phase", "stereoPhase" },
    KnobSpec { "A/B Mix", "oscMix" },
    KnobSpec { "Chr Rate", "chorusRate" },
    KnobSpec { "Chr Depth", "chorusDepth" },
    KnobSpec { "Ring Mod", "ringMod" },
    KnobSpec { "Rvb Size", "reverbSize" },
    KnobSpec { "Rvb Damp", "reverbDamp" },
    KnobSpec { "Rvb Wet", "reverbWet" },
    KnobSpec { "Noise", "noiseLevel" }
} };

// Holds each number from 1 to 60 exactly once. These are knob numbers, not table indices, so
// subtract 1 before calling getKnob. The numbers do not simply run on: row 2 puts 19-24 before
// 13-18, and knobs 39 and 40 end row 3 while 35-38 end row 4, so that every section's knobs stand
// side by side.
const int TranswaveAudioProcessorEditor::knobGrid[knobRows][knobColumns] = {
    { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 },
    { 19, 20, 21, 22, 23, 24, 13, 14, 15, 16, 17, 18 },
    { 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 39, 40 },
    { 41, 42, 43, 44, 45, 46, 47, 48, 35, 36, 37, 38 },
    { 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60 },
};

// Positions and widths are in design units. Each row of frames runs without a gap from x = 12 to
// 852, which is 840 units or 70 for each of the 12 grid columns, so a width tells how many knobs a
// frame spans. FILTER starts at 572, column (572 - 12) / 70 = 8 counted from 0, and is 280 / 70 =
// 4 columns wide: knobs 33, 34, 39 and 40 in row 3 of knobGrid. Rows start 124 units apart, the
// frame height of 114 plus a gap of 10. Moving a knob to another section means changing both
// tables.
const std::array<TranswaveAudioProcessorEditor::Section, TranswaveAudioProcessorEditor::numSections>
    TranswaveAudioProcessorEditor::sections { {
    { "WAVETABLE", 12.0f, 52.0f, 70.0f },
    { "EVOLUTION", 82.0f, 52.0f, 350.0f },
    { "PITCH", 432.0f, 52.0f, 420.0f },
    { "MISC", 12.0f, 176.0f, 420.0f },
    { "TRANSWAVE ENVELOPE", 432.0f, 176.0f, 420.0f },
    { "OSC 1 ENVELOPE", 12.0f, 300.0f, 280.0f },
    { "CHARACTER", 292.0f, 300.0f, 140.0f },
    { "SCAN", 432.0f, 300.0f, 140.0f },
    { "FILTER", 572.0f, 300.0f, 280.0f },
    { "OSC 2 ENVELOPE", 12.0f, 424.0f, 280.0f },
    { "OCTAVE", 292.0f, 424.0f, 140.0f },
    { "GLIDE", 432.0f, 424.0f, 140.0f },
    { "FILTER ENVELOPE", 572.0f, 424.0f, 280.0f },
    { "STEREO", 12.0f, 548.0f, 350.0f },
    { "FX", 362.0f, 548.0f, 490.0f },
} };

// Pointers to members, not to objects, so one constant array serves every editor instance and
// getKnob applies it to its own. The order must be that of knobTable. The compiler checks neither
// the order nor the count: a swapped pair would make getKnob return the wrong knob, and a left-out
// entry would leave a null member pointer at the end.
QuandrelKnob TranswaveAudioProcessorEditor::* const TranswaveAudioProcessorEditor::knobMembers[numKnobs] = {
    &TranswaveAudioProcessorEditor::gainKnob, &TranswaveAudioProcessorEditor::evoTimeKnob,
    &TranswaveAudioProcessorEditor::evoLFORateKnob, &TranswaveAudioProcessorEditor::evoLFODepthKnob,
    &TranswaveAudioProcessorEditor::posLFORateKnob, &TranswaveAudioProcessorEditor::posLFODepthKnob,
    &TranswaveAudioProcessorEditor::detuneKnob, &TranswaveAudioProcessorEditor::pitchLFOKnob,
    &TranswaveAudioProcessorEditor::pitchLFORateKnob, &TranswaveAudioProcessorEditor::pitchEnvAmtKnob,
    &TranswaveAudioProcessorEditor::pitchEnvAttKnob, &TranswaveAudioProcessorEditor::pitchEnvDecKnob,
    &TranswaveAudioProcessorEditor::twAttKnob, &TranswaveAudioProcessorEditor::twDecKnob,
    &TranswaveAudioProcessorEditor::twSusKnob, &TranswaveAudioProcessorEditor::twRelKnob,
    &TranswaveAudioProcessorEditor::twAmtKnob, &TranswaveAudioProcessorEditor::twVelAmtKnob,
    &TranswaveAudioProcessorEditor::frameSnapKnob, &TranswaveAudioProcessorEditor::twToFilterKnob,
    &TranswaveAudioProcessorEditor::evoBPhaseOffKnob, &TranswaveAudioProcessorEditor::keytrackKnob,
    &TranswaveAudioProcessorEditor::evoTimeBKnob, &TranswaveAudioProcessorEditor::evoRestartKnob,
    &TranswaveAudioProcessorEditor::attackKnob, &TranswaveAudioProcessorEditor::decayKnob,
    &TranswaveAudioProcessorEditor::sustainKnob, &TranswaveAudioProcessorEditor::releaseKnob,
    &TranswaveAudioProcessorEditor::bitCrushKnob, &TranswaveAudioProcessorEditor::gritKnob,
    &TranswaveAudioProcessorEditor::scanStyleKnob, &TranswaveAudioProcessorEditor::jumpProbKnob,
    &TranswaveAudioProcessorEditor::filterFreqKnob, &TranswaveAudioProcessorEditor::filterQKnob,
    &TranswaveAudioProcessorEditor::filterAttKnob, &TranswaveAudioProcessorEditor::filterDecKnob,
    &TranswaveAudioProcessorEditor::filterSusKnob, &TranswaveAudioProcessorEditor::filterRelKnob,
    &TranswaveAudioProcessorEditor::filterEnvAmtKnob, &TranswaveAudioProcessorEditor::filterLFODepKnob,
    &TranswaveAudioProcessorEditor::attack2Knob, &TranswaveAudioProcessorEditor::decay2Knob,
    &TranswaveAudioProcessorEditor::sustain2Knob, &TranswaveAudioProcessorEditor::release2Knob,
    &TranswaveAudioProcessorEditor::octaveAKnob, &TranswaveAudioProcessorEditor::octaveBKnob,
    &TranswaveAudioProcessorEditor::glideKnob, &TranswaveAudioProcessorEditor::monoKnob,
    &TranswaveAudioProcessorEditor::spreadKnob, &TranswaveAudioProcessorEditor::stereoWidthKnob,
    &TranswaveAudioProcessorEditor::uniDetuneKnob, &TranswaveAudioProcessorEditor::stereoPhaseKnob,
    &TranswaveAudioProcessorEditor::oscMixKnob, &TranswaveAudioProcessorEditor::chorusRateKnob,
    &TranswaveAudioProcessorEditor::chorusDepthKnob, &TranswaveAudioProcessorEditor::ringModKnob,
    &TranswaveAudioProcessorEditor::reverbSizeKnob, &TranswaveAudioProcessorEditor::reverbDampKnob,
    &TranswaveAudioProcessorEditor::reverbWetKnob, &TranswaveAudioProcessorEditor::noiseLevelKnob
};

// In the order of the sections table.
juce::Label TranswaveAudioProcessorEditor::* const TranswaveAudioProcessorEditor::sectionTitleMembers[numSections] = {
    &TranswaveAudioProcessorEditor::wavetableTitle,      &TranswaveAudioProcessorEditor::evolutionTitle,
    &TranswaveAudioProcessorEditor::pitchTitle,          &TranswaveAudioProcessorEditor::miscTitle,
    &TranswaveAudioProcessorEditor::transwaveEnvelopeTitle, &TranswaveAudioProcessorEditor::osc1EnvelopeTitle,
    &TranswaveAudioProcessorEditor::characterTitle,      &TranswaveAudioProcessorEditor::scanTitle,
    &TranswaveAudioProcessorEditor::filterTitle,         &TranswaveAudioProcessorEditor::osc2EnvelopeTitle,
    &TranswaveAudioProcessorEditor::octaveTitle,         &TranswaveAudioProcessorEditor::glideTitle,
    &TranswaveAudioProcessorEditor::filterEnvelopeTitle, &TranswaveAudioProcessorEditor::stereoTitle,
    &TranswaveAudioProcessorEditor::fxTitle,
};

// Members are built in the order the header declares them, whatever the order of this list. That
// is why customLook is declared ahead of the knobs: each of them receives its address and must get
// a finished object. The indices into knobTable are written out by hand and have to match
// knobMembers. Both dialog hooks start with their asynchronous defaults and can be replaced once
// the editor exists.
TranswaveAudioProcessorEditor::TranswaveAudioProcessorEditor (TranswaveAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      launchDialog ([] (juce::FileChooser& chooser, const DialogRequest& request, DialogAnswer answer)
                    { chooser.launchAsync (request.flags, [answer] (const juce::FileChooser& fc) { answer (fc.getResult()); }); }),
      askToOverwrite ([] (const juce::File& file, std::function<void (bool)> answer)
                      {
                          // The box is shown without waiting, so the call returns before the user
                          // has chosen, and the callback keeps its own copy of the answer function
                          // until then. The alert window reports its first button as 1 and Cancel
                          // as 0, so the order of the two withButton calls matters: swapped,
                          // Cancel would mean yes.
                          juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                                            .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                                            .withTitle ("Save preset as...")
                                                            .withMessage (file.getFileName() + " already exists. Replace it?")
                                                            .withButton ("Replace")
                                                            .withButton ("Cancel"),
                                                        [answer] (int button) { answer (button == 1); });
                      }),
      processor (p),
      gainKnob (knobTable[0].caption, p.apvts, knobTable[0].parameterId, &customLook),
      evoTimeKnob (knobTable[1].caption, p.apvts, knobTable[1].parameterId, &customLook),
      evoLFORateKnob (knobTable[2].caption, p.apvts, knobTable[2].parameterId, &customLook),
      evoLFODepthKnob (knobTable[3].caption, p.apvts, knobTable[3].parameterId, &customLook),
      posLFORateKnob (knobTable[4].caption, p.apvts, knobTable[4].parameterId, &customLook),
      posLFODepthKnob (knobTable[5].caption, p.apvts, knobTable[5].parameterId, &customLook),
      detuneKnob (knobTable[6].caption, p.apvts, knobTable[6].parameterId, &customLook),
      pitchLFOKnob (knobTable[7].caption, p.apvts, knobTable[7].parameterId, &customLook),
      pitchLFORateKnob (knobTable[8].caption, p.apvts, knobTable[8].parameterId, &customLook),
      pitchEnvAmtKnob (knobTable[9].caption, p.apvts, knobTable[9].parameterId, &customLook),
      pitchEnvAttKnob (knobTable[10].caption, p.apvts, knobTable[10].parameterId, &customLook),
      pitchEnvDecKnob (knobTable[11].caption, p.apvts, knobTable[11].parameterId, &customLook),
      twAttKnob (knobTable[12].caption, p.apvts, knobTable[12].parameterId, &customLook),
      twDecKnob (knobTable[13].caption, p.apvts, knobTable[13].parameterId, &customLook),
      twSusKnob (knobTable[14].caption, p.apvts, knobTable[14].parameterId, &customLook),
      twRelKnob (knobTable[15].caption, p.apvts, knobTable[15].parameterId, &customLook),
      twAmtKnob (knobTable[16].caption, p.apvts, knobTable[16].parameterId, &customLook),
      twVelAmtKnob (knobTable[17].caption, p.apvts, knobTable[17].parameterId, &customLook),
      frameSnapKnob (knobTable[18].caption, p.apvts, knobTable[18].parameterId, &customLook),
      twToFilterKnob (knobTable[19].caption, p.apvts, knobTable[19].parameterId, &customLook),
      evoBPhaseOffKnob (knobTable[20].caption, p.apvts, knobTable[20].parameterId, &customLook),
      keytrackKnob (knobTable[21].caption, p.apvts, knobTable[21].parameterId, &customLook),
      evoTimeBKnob (knobTable[22].caption, p.apvts, knobTable[22].parameterId, &customLook),
      evoRestartKnob (knobTable[23].caption, p.apvts, knobTable[23].parameterId, &customLook),
      attackKnob (knobTable[24].caption, p.apvts, knobTable[24].parameterId, &customLook),
      decayKnob (knobTable[25].caption, p.apvts, knobTable[25].parameterId, &customLook),
      sustainKnob (knobTable[26].caption, p.apvts, knobTable[26].parameterId, &customLook),
      releaseKnob (knobTable[27].caption, p.apvts, knobTable[27].parameterId, &customLook),
      bitCrushKnob (knobTable[28].caption, p.apvts, knobTable[28].parameterId, &customLook),
      gritKnob (knobTable[29].caption, p.apvts, knobTable[29].parameterId, &customLook),
      scanStyleKnob (knobTable[30].caption, p.apvts, knobTable[30].parameterId, &customLook),
      jumpProbKnob (knobTable[31].caption, p.apvts, knobTable[31].parameterId, &customLook),
      filterFreqKnob (knobTable[32].caption, p.apvts, knobTable[32].parameterId, &customLook),
      filterQKnob (knobTable[33].caption, p.apvts, knobTable[33].parameterId, &customLook),
      filterAttKnob (knobTable[34].caption, p.apvts, knobTable[34].parameterId, &customLook),
      filterDecKnob (knobTable[35].caption, p.apvts, knobTable[35].parameterId, &customLook),
      filterSusKnob (knobTable[36].caption, p.apvts, knobTable[36].parameterId, &customLook),
      filterRelKnob (knobTable[37].caption, p.apvts, knobTable[37].parameterId, &customLook),
      filterEnvAmtKnob (knobTable[38].caption, p.apvts, knobTable[38].parameterId, &customLook),
      filterLFODepKnob (knobTable[39].caption, p.apvts, knobTable[39].parameterId, &customLook),
      attack2Knob (knobTable[40].caption, p.apvts, knobTable[40].parameterId, &customLook),
      decay2Knob (knobTable[41].caption, p.apvts, knobTable[41].parameterId, &customLook),
      sustain2Knob (knobTable[42].caption, p.apvts, knobTable[42].parameterId, &customLook),
      release2Knob (knobTable[43].caption, p.apvts, knobTable[43].parameterId, &customLook),
      octaveAKnob (knobTable[44].caption, p.apvts, knobTable[44].parameterId, &customLook),
      octaveBKnob (knobTable[45].caption, p.apvts, knobTable[45].parameterId, &customLook),
      glideKnob (knobTable[46].caption, p.apvts, knobTable[46].parameterId, &customLook),
      monoKnob (knobTable[47].caption, p.apvts, knobTable[47].parameterId, &customLook),
      spreadKnob (knobTable[48].caption, p.apvts, knobTable[48].parameterId, &customLook),
      stereoWidthKnob (knobTable[49].caption, p.apvts, knobTable[49].parameterId, &customLook),
      uniDetuneKnob (knobTable[50].caption, p.apvts, knobTable[50].parameterId, &customLook),
      stereoPhaseKnob (knobTable[51].caption, p.apvts, knobTable[51].parameterId, &customLook),
      oscMixKnob (knobTable[52].caption, p.apvts, knobTable[52].parameterId, &customLook),
      chorusRateKnob (knobTable[53].caption, p.apvts, knobTable[53].parameterId, &customLook),
      chorusDepthKnob (knobTable[54].caption, p.apvts, knobTable[54].parameterId, &customLook),
      ringModKnob (knobTable[55].caption, p.apvts, knobTable[55].parameterId, &customLook),
      reverbSizeKnob (knobTable[56].caption, p.apvts, knobTable[56].parameterId, &customLook),
      reverbDampKnob (knobTable[57].caption, p.apvts, knobTable[57].parameterId, &customLook),
      reverbWetKnob (knobTable[58].caption, p.apvts, knobTable[58].parameterId, &customLook),
      noiseLevelKnob (knobTable[59].caption, p.apvts, knobTable[59].parameterId, &customLook),
      evoEditorA (p, 0, "OSC A EVOLUTION CURVE"),
      evoEditorB (p, 1, "OSC B EVOLUTION CURVE"),
      waveDisplayA (p, 0, "OSC A"),
      waveDisplayB (p, 1, "OSC B")
{
    // Children without a look of their own take their parent's, so this one call styles the labels
    // and other plain children added below.
    setLookAndFeel (&customLook);
    // The first flag lets the host resize the window, the second adds the drag corner.
    setResizable (true, true);
    // The limits are half and twice the 1190 x 804 design (595 x 402 and 2380 x 1608), so both
    // ends have the design's proportions and do not conflict with the fixed ratio. This call also
    // installs the editor's default constrainer, so it has to come before getConstrainer is asked
    // for it.
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    // Resizing by the corner or by a host keeps the design's proportions.
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    // A change of size calls resized() at once, before the code below has added any child. By then
    // all members are constructed, but ready is still false and texts, fonts and the smoothing
    // attachments are not yet set, so resized() must not rely on them.
    setSize (processor.getGuiWidth(), processor.getGuiHeight());

    // The sections table in the order the titles are set up: TRANSWAVE ENVELOPE before MISC.
    for (int index : { 0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 })
        setupSectionTitle (getSectionTitle (index), sections[(size_t) index].title);

    subtitleLabel.setText ("2-Oscillator Transwave Synthesizer", juce::dontSendNotification);
    // Colours are written as alpha, red, green, blue. This is the look's pink with alpha 0xaa, 170
    // of 255 or about two thirds opaque, so the subtitle stays fainter than the section titles.
    subtitleLabel.setColour (juce::Label::textColourId, juce::Colour (0xaaff6ec7));
    subtitleLabel.setFont (QuandrelLookAndFeel::plainFont (10.5f));
    subtitleLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (subtitleLabel);

    presetLabel.setText ("- init -", juce::dontSendNotification);
    presetLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb0d0ff));
    // White at alpha 0x22, about 13 percent, so the background shows through the name box; the
    // pink outline below has 0x33, 20 percent.
    presetLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0x22ffffff));
    presetLabel.setColour (juce::Label::outlineColourId, juce::Colour (0x33ff6ec7));
    presetLabel.setFont (QuandrelLookAndFeel::plainFont (12.0f));
    presetLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (presetLabel);

    saveButton.setButtonText ("SAVE");
    // The button now holds its own pointer to customLook, which the destructor does not reset.
    // This works because the buttons are declared after customLook and are therefore destroyed
    // before it; keep that order in the header.
    saveButton.setLookAndFeel (&customLook);
    // Capturing this is enough for the click handlers, since the buttons are members and cannot
    // outlive the editor.
    saveButton.onClick = [this] { browseForPresetToSave(); };
    addAndMakeVisible (saveButton);

    loadButton.setButtonText ("LOAD");
    loadButton.setLookAndFeel (&customLook);
    loadButton.onClick = [this] { browseForPresetToLoad(); };
    addAndMakeVisible (loadButton);

    // The captions of these four come from the member initialisers in the header, so here each
    // button is only paired with the ID of its parameter.
    setupToggle (interpButton, "frameInterp");
    setupToggle (perVoiceFilterButton, "filterPerVoice");
    setupToggle (velToFrameButton, "velToFrame");
    setupToggle (evoCarryButton, "evoPhaseCarry");

    setDirButton.setLookAndFeel (&customLook);
    setDirButton.onClick = [this] { browseForFolder(); };
    setSetDirTooltip();
    addAndMakeVisible (setDirButton);

    // One row per wavetable slot, so that both strips are set up by the same code. The row's index
    // is the slot number handed to the file chooser and the Cycle field, so A must stay first. The
    // struct holds references: the rows are const, yet the controls they refer to can still be
    // changed. A plain copy would not work, as components cannot be copied.
    const struct
    {
        juce::TextButton& load;
        juce::Label& cycleLabel;
        juce::TextEditor& cycleField;
        juce::Label& nameLabel;
        const char* loadText;
        juce::uint32 nameColour;
    } slotStrips[] = {
        { loadAButton, cycleLabelA, cycleEditorA, slotNameLabelA, "LOAD A", 0x88ff6ec7 },
        { loadBButton, cycleLabelB, cycleEditorB, slotNameLabelB, "LOAD B", 0x886ec6ff },
    };
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto& strip = slotStrips[slot];
        strip.load.setButtonText (strip.loadText);
        strip.load.setLookAndFeel (&customLook);
        // The slot is captured by value because the click comes long after the loop variable is
        // gone. A reference here would dangle.
        strip.load.onClick = [this, slot] { chooseWavetableFile (slot); };
        addAndMakeVisible (strip.load);

        strip.cycleLabel.setText ("Cycle:", juce::dontSendNotification);
        strip.cycleLabel.setColour (juce::Label::textColourId, juce::Colour (QuandrelLookAndFeel::cyan));
        strip.cycleLabel.setFont (QuandrelLookAndFeel::plainFont (10.5f));
        addAndMakeVisible (strip.cycleLabel);

        setupCycleField (strip.cycleField, slot);

        strip.nameLabel.setText ("No file loaded", juce::dontSendNotification);
        // The name takes its slot's colour, pink for A and cyan for B, at alpha 0x88, a little
        // over half opaque.
        strip.nameLabel.setColour (juce::Label::textColourId, juce::Colour (strip.nameColour));
        strip.nameLabel.setFont (QuandrelLookAndFeel::plainFont (10.5f));
        strip.nameLabel.setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (strip.nameLabel);
    }

    // The sliders are set up before they are attached, because an attachment takes over the
    // slider's range, text conversion and value from the parameter. A range set afterwards would
    // override the parameter's.
    setupSmoothSlider (smoothSliderA, smoothLabelA, "Smooth:");
    setupSmoothSlider (smoothSliderB, smoothLabelB, "Smooth:");
    // Slot A uses "wtSmooth" without a letter, slot B "wtSmoothB". An attachment refers to its
    // slider and has to be destroyed first, which the header ensures by declaring the attachments
    // after the sliders.
    smoothAttachmentA = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (p.apvts, "wtSmooth", smoothSliderA);
    smoothAttachmentB = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (p.apvts, "wtSmoothB", smoothSliderB);

    // The displays draw the window's background under their rounded corners themselves.
    for (juce::Component* display : { (juce::Component*) &evoEditorA, (juce::Component*) &evoEditorB,
                                      (juce::Component*) &waveDisplayA, (juce::Component*) &waveDisplayB })
    {
        // An opaque component promises to fill its whole area, and the framework then skips
        // painting the parent behind it. A pixel left unpainted, such as one outside a rounded
        // corner, would show stale content, so a display that stops drawing its own corners must
        // lose this flag as well.
        display->setOpaque (true);
        addAndMakeVisible (display);
    }

    // The displays get the cycle length by calling back, so they see the Cycle field's value at
    // the moment they ask and need no copy kept in step. The number passed must be the slot the
    // display was constructed with: 0 for A, 1 for B.
    waveDisplayA.frameSizeProvider = [this] { return cycleFieldValue (0); };
    waveDisplayB.frameSizeProvider = [this] { return cycleFieldValue (1); };

    // Knobs 1-34, 39-48, 35-38, 49-60: the filter-envelope knobs follow Mono in the child list.
    const std::pair<int, int> knobChildOrder[] = { { 1, 34 }, { 39, 48 }, { 35, 38 }, { 49, 60 } };
    // The ranges are inclusive and in knob numbers, hence the n - 1 for getKnob. They hold 34 + 10
    // + 4 + 12 = 60 knobs, each once; a number listed twice or left out would change the child
    // order or leave a knob invisible. Child order is also painting order, with later children on
    // top.
    for (const auto& [first, last] : knobChildOrder)
        for (int n = first; n <= last; ++n)
            addAndMakeVisible (getKnob (n - 1));

    // One callback every 50 ms, so about 20 a second. They arrive on the message thread, the one
    // that builds the window, so timerCallback first runs after the constructor has finished.
    startTimer (refreshIntervalMs);
    // Set last, so isReady() returns true only when every child and attachment is in place.
    ready = true;
}

// The timer is stopped first, so timerCallback is not called while the editor is being taken
// apart. The look must be cleared here because customLook is a member and is destroyed before the
// Component base, which would otherwise still refer to it.
TranswaveAudioProcessorEditor::~TranswaveAudioProcessorEditor()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

// Looks the member pointer up by index and applies it to this editor. An index out of range is
// clamped and not reported: -1 gives the Gain knob and 60 gives Noise, the last one. A caller that
// passes a knob number without subtracting 1 therefore gets the neighbouring knob and no error.
QuandrelKnob& TranswaveAudioProcessorEditor::getKnob (int index)
{
    return this->*knobMembers[juce::jlimit (0, numKnobs - 1, index)];
}

// Clamps like getKnob, so 15 or more gives the FX title. The index follows the sections table, not
// the order in which the labels are declared or added.
juce::Label& TranswaveAudioProcessorEditor::getSectionTitle (int index)
{
    return this->*sectionTitleMembers[juce::jlimit (0, numSections - 1, index)];
}

// Gives a title its text and style and adds it as a child, so the order of the calls fixes the
// titles' order in the child list. It sets no bounds, and the text is set without notifying
// listeners. The label is not owned by the child list, so it has to be a member that lives as long
// as the editor.
void TranswaveAudioProcessorEditor::setupSectionTitle (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (QuandrelLookAndFeel::plainFont (11.5f));
    label.setColour (juce::Label::textColourId, juce::Colour (QuandrelLookAndFeel::pink));
    label.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (label);
}
