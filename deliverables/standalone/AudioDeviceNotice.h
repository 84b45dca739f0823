#pragma once

// What a standalone application says when it has no audio device open, and the settings
// dialog that says it above the framework's device selector.

#include <juce_audio_utils/juce_audio_utils.h>

namespace standalone
{
// Empty while the manager has an audio device open; otherwise one sentence saying that no
// device could be opened and which output devices the device types found.
juce::String describeMissingAudioDevice (juce::AudioDeviceManager& manager);

// What to do about it; whereToChoose completes "then choose the device ...".
juce::String missingAudioDeviceAdvice (const juce::String& whereToChoose);

// The "Audio/MIDI Settings" content: the notice (shown only while no device is open,
// updated as the device changes) above the device and MIDI input selector.
class AudioSettingsComponent : public juce::Component,
                               private juce::ChangeListener
{
public:
    AudioSettingsComponent (juce::AudioDeviceManager& manager, int maxInputChannels, int maxOutputChannels,
                            bool showMidiOutput);
    ~AudioSettingsComponent() override;

    // The notice as shown (the description and the advice); empty while a device is open.
    juce::String getNoticeText() const { return notice.isVisible() ? notice.getText() : juce::String(); }

    // Takes the height the selector and the notice need, at the current width.
    void fitHeight();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void childBoundsChanged (juce::Component* child) override;
    void updateNotice();
    int noticeHeight() const;

    juce::AudioDeviceManager& manager;
    juce::Label notice;
    juce::AudioDeviceSelectorComponent selector;
    bool isResizing = false;
};

// Opens the settings dialog for the manager, as the framework's standalone window does.
void showAudioSettingsDialog (juce::AudioDeviceManager& manager, int maxInputChannels, int maxOutputChannels,
                              bool showMidiOutput);
} // namespace standalone
