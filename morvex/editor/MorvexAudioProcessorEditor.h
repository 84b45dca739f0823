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

    // One star of the background: its bounding box and colour.
    struct Star
    {
        float x, y, size;
        juce::Colour colour;
    };

    // Calls drawStar for every star of a window of width w and height h, in drawing order;
    // the same stars on every call.
    static void forEachStar (float w, float h, const std::function<void (const Star&)>& drawStar);

    // The logo artwork drawn in code: a 1536 x 1024 image whose strip at logoStrip holds the
    // wordmark.
    static juce::Image createLogoArtwork();

private:
    std::unique_ptr<MoKnob> createKnob (const juce::String& caption, const juce::String& parameterId);
    std::unique_ptr<MoButton> createButton (const juce::String& text, bool togglesOnClick);
    std::unique_ptr<MoButton> createPlainButton (const juce::String& text);
    void createControl (int index);
    void placeChildren (float scale);
    void drawGroupLabel (juce::Graphics&, const juce::String& text, float designX, float designW) const;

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
    [[maybe_unused]] double lastTapMs = 0.0; // milliseconds of the last TAP press, for the TAP handler
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvexAudioProcessorEditor)
};
