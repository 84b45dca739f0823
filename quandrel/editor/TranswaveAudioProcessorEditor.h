#pragma once

// The one window of the Quandrel instrument: 60 knobs in five rows of twelve, four toggles,
// the preset buttons and name, per wavetable slot a LOAD button, a Cycle field, a Smooth knob,
// a file-name label and a display, and the two evo-curve editors. Everything is laid out on a
// 1190 x 804 design grid stretched to the window, x and y scaled separately.

#include "EvoCurveEditor.h"
#include "QuandrelKnob.h"
#include "QuandrelLookAndFeel.h"
#include "WavetableDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class TranswaveAudioProcessor;

class TranswaveAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::Timer,
                                      public juce::FileDragAndDropTarget
{
public:
    static constexpr float designWidth = 1190.0f;
    static constexpr float designHeight = 804.0f;
    // 804 / 1190 in single precision: a width w opens the window roundToInt (w x heightPerWidth) high.
    static constexpr float heightPerWidth = 0.6756303f;
    static constexpr int minimumWidth = 595, minimumHeight = 402;
    static constexpr int maximumWidth = 2380, maximumHeight = 1608;
    static constexpr int refreshIntervalMs = 50;
    static constexpr int numKnobs = 60;
    static constexpr int knobRows = 5, knobColumns = 12;
    static constexpr int numSections = 15;

    struct KnobSpec
    {
        const char* caption;
        const char* parameterId;
    };
    // The knobs in declaration order (knob n of the window is entry n - 1).
    static const std::array<KnobSpec, numKnobs> knobTable;
    // The knob number (1 .. 60) in each cell of the knob grid.
    static const int knobGrid[knobRows][knobColumns];

    // A painted section frame (114 design units high) and its title label.
    struct Section
    {
        const char* title;
        float x, y, w;
    };
    // In painting order.
    static const std::array<Section, numSections> sections;
    static constexpr float sectionHeight = 114.0f;

    // The Cycle fields' text: the framework's height, smaller where six digits would not fit
    // inside the field's indents and border.
    static constexpr float cycleFieldFontHeight = 14.0f;
    static constexpr juce::Point<float> cycleFieldMargin { 8.0f, 6.0f };

    // A file dialog as the editor asks for it.
    struct DialogRequest
    {
        juce::String title;
        juce::File startAt;
        juce::String patterns;
        int flags = 0;
    };
    // Shows the chooser the editor made from the request and calls the answer with the chosen
    // file (the empty File when cancelled). The default launches the chooser asynchronously;
    // tests put their own here.
    using DialogAnswer = std::function<void (const juce::File&)>;
    std::function<void (juce::FileChooser&, const DialogRequest&, DialogAnswer)> launchDialog;
    // Asks whether an existing preset file may be replaced and answers true for yes. The
    // default shows an asynchronous question box; tests put their own here.
    std::function<void (const juce::File&, std::function<void (bool)>)> askToOverwrite;

    explicit TranswaveAudioProcessorEditor (TranswaveAudioProcessor&);
    ~TranswaveAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void timerCallback() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The design rectangle scaled to the current size, each number rounded by itself.
    juce::Rectangle<int> scaledRect (float x, float y, float w, float h) const;

    // Everything paint shows behind the children, drawn directly; paint shows a copy of it
    // made once per size.
    void paintBackground (juce::Graphics&) const;

    // Knob 1 .. 60 of the knob table, by its index 0 .. 59.
    QuandrelKnob& getKnob (int index);
    // The title label of a section, by its index in the sections table.
    juce::Label& getSectionTitle (int index);

    bool isReady() const { return ready; }
    bool isDialogOpen() const { return fileChooser != nullptr; }

    // The file operations behind the buttons and a dropped preset.
    void browseForPresetToSave();
    void browseForPresetToLoad();
    void browseForFolder();
    void chooseWavetableFile (int slot);
    void loadPreset (const juce::File&);
    void savePresetAs (const juce::File&);
    void refreshSlotLabels();

    // The Cycle field of slot 0 or 1: commit (return key, focus loss), revert (escape), value.
    void commitCycleField (int slot);
    void revertCycleField (int slot);
    int cycleFieldValue (int slot) const;

private:
    void setupSectionTitle (juce::Label&, const juce::String& text);
    void setupToggle (juce::TextButton&, const juce::String& parameterID);
    void onToggleClicked (juce::TextButton&, const juce::String& parameterID);
    void setupCycleField (juce::TextEditor&, int slot);
    void setupSmoothSlider (juce::Slider&, juce::Label&, const juce::String& labelText);
    void setSetDirTooltip();
    juce::TextEditor& cycleEditor (int slot);
    const juce::TextEditor& cycleEditor (int slot) const;
    juce::Label& slotNameLabel (int slot);
    int currentCycleSize (int slot) const;
    juce::File sampleFolder() const;
    void writePreset (const juce::File& target);
    void openDialog (const DialogRequest&, std::function<void (TranswaveAudioProcessorEditor&, const juce::File&)> onAnswer);
    void drawSection (juce::Graphics&, float x, float y, float w) const;

    TranswaveAudioProcessor& processor;

public:
    // Children, in construction order; public for the code that addresses them and for tests.
    QuandrelLookAndFeel customLook;
    QuandrelKnob gainKnob, evoTimeKnob, evoLFORateKnob, evoLFODepthKnob, posLFORateKnob, posLFODepthKnob,
        detuneKnob, pitchLFOKnob, pitchLFORateKnob, pitchEnvAmtKnob, pitchEnvAttKnob, pitchEnvDecKnob,
        twAttKnob, twDecKnob, twSusKnob, twRelKnob, twAmtKnob, twVelAmtKnob;
    juce::Label transwaveEnvelopeTitle;
    QuandrelKnob frameSnapKnob, twToFilterKnob, evoBPhaseOffKnob, keytrackKnob, evoTimeBKnob, evoRestartKnob;
    juce::Label miscTitle;
    QuandrelKnob attackKnob, decayKnob, sustainKnob, releaseKnob, bitCrushKnob, gritKnob, scanStyleKnob,
        jumpProbKnob, filterFreqKnob, filterQKnob, filterAttKnob, filterDecKnob, filterSusKnob,
        filterRelKnob, filterEnvAmtKnob, filterLFODepKnob, attack2Knob, decay2Knob, sustain2Knob,
        release2Knob, octaveAKnob, octaveBKnob, glideKnob, monoKnob, spreadKnob, stereoWidthKnob,
        uniDetuneKnob, stereoPhaseKnob, oscMixKnob, chorusRateKnob, chorusDepthKnob, ringModKnob,
        reverbSizeKnob, reverbDampKnob, reverbWetKnob, noiseLevelKnob;
    EvoCurveEditor evoEditorA, evoEditorB;
    juce::Label wavetableTitle, evolutionTitle, pitchTitle, osc1EnvelopeTitle, characterTitle, scanTitle, filterTitle,
        osc2EnvelopeTitle, octaveTitle, glideTitle, filterEnvelopeTitle, stereoTitle, fxTitle;
    WavetableDisplay waveDisplayA, waveDisplayB;
    juce::TextButton loadAButton;
    juce::Label slotNameLabelA, cycleLabelA;
    juce::TextEditor cycleEditorA;
    juce::TextButton loadBButton;
    juce::Label slotNameLabelB, cycleLabelB;
    juce::TextEditor cycleEditorB;
    juce::Slider smoothSliderA, smoothSliderB;
    juce::Label smoothLabelA, smoothLabelB;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> smoothAttachmentA, smoothAttachmentB;
    juce::TextButton saveButton, loadButton;
    juce::Label presetLabel, subtitleLabel;
    juce::TextButton interpButton { "INTERP" }, perVoiceFilterButton { "PV FILT" }, velToFrameButton { "VEL>FRM" },
        evoCarryButton { "EVO CARRY" };
    juce::TextButton setDirButton { "SET DIR" };

private:
    std::unique_ptr<juce::FileChooser> fileChooser;
    bool ready = false;

    // What paint draws behind the children depends on the size alone: drawn once per size.
    mutable juce::Image backgroundCache;
    mutable float backgroundCacheScale = 0.0f;

    static QuandrelKnob TranswaveAudioProcessorEditor::* const knobMembers[numKnobs];
    static juce::Label TranswaveAudioProcessorEditor::* const sectionTitleMembers[numSections];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TranswaveAudioProcessorEditor)
};
