#pragma once

// The one window of the Morvex instrument. Everything is laid out in a 1300 x 714 design
// space scaled to the window width; the children are 20 section panels, the LCD, the preset
// buttons, the VOLUME knob and a fixed table of 107 controls that the rest of the editor
// refers to by index.

#include <juce_audio_processors/juce_audio_processors.h>

#include "LCDDisplay.h"
#include "MoButton.h"
#include "MoKnob.h"
#include "MorvexLookAndFeel.h"
#include "SectionPanel.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class MorvexAudioProcessor;

class MorvexAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer,
                                   public juce::FileDragAndDropTarget
{
public:
    static constexpr int numPanels = 20;
    static constexpr int numControls = 107;

    static constexpr float designWidth = 1300.0f;
    static constexpr float designHeight = 714.0f;
    // 714 / 1300 held in single precision: height = roundToInt (width x heightPerWidth).
    static constexpr float heightPerWidth = 0.54923075f;
    static constexpr double aspectRatio = 1300.0 / 714.0;
    static constexpr int minimumWidth = 900, minimumHeight = 494;
    static constexpr int maximumWidth = 2600, maximumHeight = 1428;

    // The logo artwork and the strip of it that the window shows.
    static constexpr int logoArtworkWidth = 1536, logoArtworkHeight = 1024;
    static const juce::Rectangle<int> logoStrip;

    // The macro knobs' letters, for controls 69 to 73.
    static const char* const macroLetters[5];

    enum class ControlKind
    {
        knob,
        ledButton,
        toggle,
        plainButton,
        curveEditor,
        wavetableDisplay
    };

    struct ControlSpec
    {
        ControlKind kind;
        const char* caption;
        // The parameter a knob or toggle is bound to when the window opens; empty for the rest.
        const char* parameterId;
    };

    // Indexed by control number 0 to 106.
    static const std::array<ControlSpec, numControls> controlTable;
    static const char* const panelTitles[numPanels];

    // The short texts the buttons show for choice parameters, indexed by the choice.
    static constexpr int numEffects = 41, numModSources = 25;
    static const char* const effectNames[numEffects];
    static const char* const modSourceNames[numModSources];
    static const char* const filterTypeNames[3];
    static const char* const envelopePageNames[3];
    static const char* const envModeNames[3];

    explicit MorvexAudioProcessorEditor (MorvexAudioProcessor&);
    ~MorvexAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Children, for the parts of the editor that address them by index (and for tests).
    // getControl returns nullptr for a table entry that has no widget.
    juce::Component* getControl (int index) const;
    SectionPanel& getPanel (int index) { return panels[(size_t) juce::jlimit (0, numPanels - 1, index)]; }
    LCDDisplay& getLcd() { return lcd; }
    MoKnob* getVolumeKnob() const { return volumeKnob.get(); }
    MoButton* getPresetLoadButton() const { return presetLoadButton.get(); }
    MoButton* getPresetSaveButton() const { return presetSaveButton.get(); }
    const juce::Image& getLogo() const { return logo; }
    int getEditedOsc() const { return editedOsc; }
    int getEnvelopePage() const { return envelopePage; }
    bool isReady() const { return ready; }

    // What is edited: the Sound (clamped to 0 .. 3; switches the processor's edit Sound and
    // moves the per-Sound knobs and the wavetable displays to it), the oscillator (0 .. 1)
    // and the envelope page shown on the four envelope knobs (0 pitch, 1 filter, 2 amplitude).
    void selectSound (int sound);
    void selectOsc (int oscillator);
    void selectEnvelopePage (int page);

    // LEDs and texts from the current state.
    void refreshOscButtons();
    void refreshSoundButtons();
    void refreshOctaveButton();
    void refreshModSourceButton (juce::Component* button, const juce::String& baseId);

    // Click handlers that are more than a selection.
    void stepModSource (const juce::String& baseId);
    void tapTempo();

    // Preset files: ".morvex" archives in the preset folder, chosen in a dialog or dropped on
    // the window. One dialog at a time: while one is open the LOAD and SAVE buttons and the
    // wavetable dialog do nothing.
    void browseForPresetToLoad();
    void browseForPresetToSave();
    // Saves under the chosen file with the extension made ".morvex"; an empty file is a
    // cancelled dialog. "ERR" on the LCD when the save fails.
    void savePresetAs (const juce::File& chosen);
    // Restores the preset and shows the Sound it restored; a failed load shows nothing.
    void loadPreset (const juce::File& file);

    // Wavetable files for one slot: the menu of the wavetable folder's .wav files with a
    // "Load from file..." entry, or the dialog when the folder holds none.
    void showWavetableMenu (int slot);
    void chooseWavetableFile (int slot);
    bool isDialogOpen() const { return fileChooser != nullptr; }

    static constexpr int browseItemId = 9000;
    static constexpr int wavetableFrameSize = 2048;
    // How long a failed save's "ERR" stays on the LCD unless another preset action comes first.
    static constexpr double errorHoldMs = 3000.0;

    // What a file dialog asks for, and how dialogs and menus are shown. The defaults launch
    // the framework's asynchronous dialog and menu; a test answers them itself. Every answer
    // reaches the window only while it still exists.
    struct FileDialog
    {
        juce::String title;
        juce::File start;
        juce::String pattern;
        int flags = 0;
    };
    using DialogLauncher = std::function<void (juce::FileChooser&, const FileDialog&, std::function<void (const juce::File&)> answer)>;
    using MenuLauncher = std::function<void (juce::PopupMenu, juce::Component* target, std::function<void (int)> answer)>;
    // Asked before a save replaces an existing file the dialog did not ask about.
    using Question = std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool yes)> answer)>;
    DialogLauncher launchDialog;
    MenuLauncher launchMenu;
    Question askQuestion;

    // The LCD's text for a preset name: its first four characters in upper case, "MRVX"
    // for an empty name.
    static juce::String lcdTextFor (const juce::String& presetName);
    // "A" for the first oscillator, "B" for the second: the suffix of per-oscillator IDs.
    static juce::String oscillatorSuffix (int oscillator);

    // Milliseconds of a steady clock, read by TAP and by the hold of a failed save's "ERR";
    // tests set their own.
    std::function<double()> clock { [] { return juce::Time::getMillisecondCounterHiRes(); } };

    // One star of the background: its bounding box and colour.
    struct Star
    {
        float x, y, size;
        juce::Colour colour;
    };

    // Calls drawStar for every star of a window of width w and height h, in drawing order;
    // the same stars on every call.
    static void forEachStar (float w, float h, const std::function<void (const Star&)>& drawStar);

    // The width a macro knob's letter may take: its box, cut at the next macro knob (the
    // letter's font shrinks to it).
    float macroLetterSpace (int macro, juce::Rectangle<float> box) const;

    // The logo artwork drawn in code: a 1536 x 1024 image whose strip at logoStrip holds the
    // wordmark.
    static juce::Image createLogoArtwork();

private:
    std::unique_ptr<MoKnob> createKnob (const juce::String& caption, const juce::String& parameterId);
    std::unique_ptr<MoButton> createButton (const juce::String& text, bool togglesOnClick);
    std::unique_ptr<MoButton> createPlainButton (const juce::String& text);
    void createControl (int index);
    void connectHandlers();
    void installDefaultLaunchers();
    void placeChildren (float scale);
    void paintBackground (juce::Graphics&);
    void drawGroupLabel (juce::Graphics&, const juce::String& text, float designX, float designW) const;
    // Writes the choice after the current one of a parameter with `count` choices, wrapping.
    void stepChoice (const juce::String& parameterId, int count);
    void toggleWetBus();
    void refreshLcd();
    void showPresetName (const juce::String& name);
    // Opens the one dialog; `handle` runs with the answer only if the window still exists,
    // and frees the dialog slot when it is done with it.
    void openDialog (const FileDialog&, std::function<void (MorvexAudioProcessorEditor&, const juce::File&)> handle);
    void stepOctave();
    MoButton* getButton (int index) const;
    MoKnob* getKnob (int index) const;

    MorvexAudioProcessor& processor;
    MorvexLookAndFeel lookAndFeel;
    int editedOsc = 0;
    int envelopePage = 2;
    LCDDisplay lcd;
    juce::Image logo;
    std::array<SectionPanel, numPanels> panels { SectionPanel { panelTitles[0] },
                                                    SectionPanel { panelTitles[1] },
                                                    SectionPanel { panelTitles[2] },
                                                    SectionPanel { panelTitles[3] },
                                                    SectionPanel { panelTitles[4] },
                                                    SectionPanel { panelTitles[5] },
                                                    SectionPanel { panelTitles[6] },
                                                    SectionPanel { panelTitles[7] },
                                                    SectionPanel { panelTitles[8] },
                                                    SectionPanel { panelTitles[9] },
                                                    SectionPanel { panelTitles[10] },
                                                    SectionPanel { panelTitles[11] },
                                                    SectionPanel { panelTitles[12] },
                                                    SectionPanel { panelTitles[13] },
                                                    SectionPanel { panelTitles[14] },
                                                    SectionPanel { panelTitles[15] },
                                                    SectionPanel { panelTitles[16] },
                                                    SectionPanel { panelTitles[17] },
                                                    SectionPanel { panelTitles[18] },
                                                    SectionPanel { panelTitles[19] } };
    std::unique_ptr<MoKnob> volumeKnob;
    std::unique_ptr<MoButton> presetLoadButton, presetSaveButton;
    std::array<std::unique_ptr<juce::Component>, numControls> controls;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::unique_ptr<juce::FileChooser> fileChooser;
    double lastTapMs = 0.0; // milliseconds of the last TAP press
    double errorShownUntilMs = 0.0; // the refresh leaves a failed save's "ERR" until then
    bool ready = false;
    // Everything the editor paints itself depends only on its size: drawn once per size.
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvexAudioProcessorEditor)
};
