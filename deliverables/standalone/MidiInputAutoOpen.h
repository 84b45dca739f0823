#pragma once

// Which MIDI inputs a standalone application opens by itself. As long as the user has made
// no choice of their own, every input present is open, and inputs that appear later open
// too; once the user turns an input on or off in the settings dialog, their choice stands
// and nothing is opened or closed for them any more, in this run and the following ones.

#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

namespace standalone
{
// The MIDI inputs as the policy sees them: the application hands over the framework's
// device manager (deviceManagerMidiInputs), a test a list of its own.
struct MidiInputPorts
{
    virtual ~MidiInputPorts() = default;
    virtual juce::Array<juce::MidiDeviceInfo> available() = 0;
    virtual bool isEnabled (const juce::String& identifier) = 0;
    virtual void setEnabled (const juce::String& identifier, bool shouldBeEnabled) = 0;
};

std::unique_ptr<MidiInputPorts> deviceManagerMidiInputs (juce::AudioDeviceManager& manager);

class MidiInputAutoOpen
{
public:
    // The settings value that records whether the inputs still follow the devices present.
    static constexpr const char* settingsKey = "openAllMidiInputs";

    // settings may be null. Where they hold no record yet, the inputs follow the devices
    // unless the device setup the settings keep ("audioSetup") names a MIDI input, which
    // only a user's choice can have put there. Opens the inputs present at once.
    MidiInputAutoOpen (MidiInputPorts& ports, juce::PropertySet* settings);

    // One look at the inputs: notices a change the user made, else opens the inputs that
    // have appeared and closes those that have gone.
    void refresh();

    bool isFollowingDevices() const noexcept { return following; }

private:
    void stopFollowing();

    MidiInputPorts& ports;
    juce::PropertySet* settings;
    bool following = true;
    juce::Array<juce::MidiDeviceInfo> seen; // every input present at the last look
    juce::StringArray opened;               // the identifiers of those this object keeps open
};

// Runs a MidiInputAutoOpen on the framework's device manager, looking twice a second.
class MidiInputFollower : private juce::Timer
{
public:
    MidiInputFollower (juce::AudioDeviceManager& manager, juce::PropertySet* settings);
    ~MidiInputFollower() override;

    bool isFollowingDevices() const noexcept { return policy.isFollowingDevices(); }

private:
    void timerCallback() override;

    std::unique_ptr<MidiInputPorts> ports;
    MidiInputAutoOpen policy;
};
} // namespace standalone
