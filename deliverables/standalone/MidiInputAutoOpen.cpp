/*
 * Keeps MIDI inputs open by comparing the ports present now with what the previous look saw and
 * opened. A timer drives refresh, which reaches the device manager through a small interface,
 * until a difference this code did not cause ends the following and is recorded in the settings.
 * The lists seen and opened carry the state between looks, so the check for a user's change must
 * come before either is altered.
 */
#include "MidiInputAutoOpen.h"

namespace standalone
{
namespace
{
struct DeviceManagerPorts final : MidiInputPorts
{
    explicit DeviceManagerPorts (juce::AudioDeviceManager& m) : manager (m) {}

    juce::Array<juce::MidiDeviceInfo> available() override { return juce::MidiInput::getAvailableDevices(); }
    bool isEnabled (const juce::String& identifier) override { return manager.isMidiInputDeviceEnabled (identifier); }
    void setEnabled (const juce::String& identifier, bool shouldBeEnabled) override
    {
        manager.setMidiInputDeviceEnabled (identifier, shouldBeEnabled);
    }

    juce::AudioDeviceManager& manager;
};

bool setupNamesMidiInput (juce::PropertySet& settings)
{
    // A missing or unparsable value gives null, which counts as no input named.
    const auto setup = settings.getXmlValue ("audioSetup");
    return setup != nullptr && setup->getChildByName ("MIDIINPUT") != nullptr;
}

bool containsIdentifier (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& identifier)
{
    for (const auto& d : devices)
        if (d.identifier == identifier)
            return true;
    return false;
}
} // namespace

std::unique_ptr<MidiInputPorts> deviceManagerMidiInputs (juce::AudioDeviceManager& manager)
{
    return std::make_unique<DeviceManagerPorts> (manager);
}

MidiInputAutoOpen::MidiInputAutoOpen (MidiInputPorts& p, juce::PropertySet* s)
    : ports (p), settings (s)
{
    if (settings != nullptr)
    {
        following = settings->containsKey (settingsKey) ? settings->getBoolValue (settingsKey)
                                                        : ! setupNamesMidiInput (*settings);
        // Stored at once, so the device setup is consulted for the first decision only; inputs
        // opened here may later be saved in that setup and would then look like a user's choice.
        settings->setValue (settingsKey, following);
    }
    refresh();
}

void MidiInputAutoOpen::refresh()
{
    if (! following)
        return;

    const auto present = ports.available();

    // An input this object opened that is present but closed, or one it did not open that
    // is open, was switched by the user.
    for (const auto& d : present)
    {
        // A newcomer has no earlier state to compare with, so finding it already open is no sign
        // of a user's change.
        if (! containsIdentifier (seen, d.identifier))
            continue;
        if (ports.isEnabled (d.identifier) != opened.contains (d.identifier))
        {
            stopFollowing();
            return;
        }
    }

    // Walks a copy, because the loop removes entries from opened.
    for (const auto& identifier : juce::StringArray (opened))
    {
        if (! containsIdentifier (present, identifier))
        {
            ports.setEnabled (identifier, false);
            opened.removeString (identifier);
        }
    }

    // An input that fails to open is not tried again until it has gone and come back.
    for (const auto& d : present)
    {
        if (containsIdentifier (seen, d.identifier))
            continue;
        if (! ports.isEnabled (d.identifier))
            ports.setEnabled (d.identifier, true);
        // Asks again after the attempt: an input that failed stays out of opened, so the next look
        // finds it closed and not listed, which agree, and following goes on.
        if (ports.isEnabled (d.identifier))
            opened.add (d.identifier);
    }

    // Replaced last, since the loops above need the previous look. A device that has gone drops
    // out and counts as new on its return.
    seen = present;
}

void MidiInputAutoOpen::stopFollowing()
{
    following = false;
    if (settings != nullptr)
        settings->setValue (settingsKey, false);
}

MidiInputFollower::MidiInputFollower (juce::AudioDeviceManager& manager, juce::PropertySet* settings)
    : ports (deviceManagerMidiInputs (manager)), policy (*ports, settings)
{
    // The policy's constructor has already made the first look, so following may have ended before
    // a timer is needed.
    if (policy.isFollowingDevices())
        startTimer (500);
}

MidiInputFollower::~MidiInputFollower()
{
    stopTimer();
}

void MidiInputFollower::timerCallback()
{
    policy.refresh();
    if (! policy.isFollowingDevices())
        stopTimer();
}
} // namespace standalone
