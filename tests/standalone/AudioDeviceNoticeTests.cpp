// The notice for a start without an audio device, on a device manager whose only device type
// is the test's own: its one device opens or fails as the test says.

#include "AudioDeviceNotice.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for real hardware: it reports fixed capabilities and tracks only whether it is open
// and who its callback is. No thread runs behind it, so the callback hears about starting and
// stopping but never gets an audio block.
struct FakeDevice final : juce::AudioIODevice
{
    FakeDevice (const juce::String& name, const bool& opens) : AudioIODevice (name, "Fake"), opens (opens) {}
    // Closing here tells a callback still attached that the device has stopped before the object
    // goes.
    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }

    // An empty string means success, and other text is the error. The refusal returns before any
    // state changes, so a failed open leaves isOpen() false.
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
    {
        if (! opens)
            return "the fake device refuses";
        isOpenNow = true;
        activeOutputs = outputs;
        return {};
    }
    void close() override { stop(); isOpenNow = false; }
    bool isOpen() override { return isOpenNow; }
    void start (juce::AudioIODeviceCallback* cb) override
    {
        callback = cb;
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
    }
    void stop() override
    {
        // The exchange empties the pointer before the call, so the callback hears of the stop once
        // even when stop(), close() and the destructor follow one another.
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // Refers to the flag FakeType was given, read at each open, so a test can change the outcome
    // after the type is registered.
    const bool& opens;
    bool isOpenNow = false;
    juce::BigInteger activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
};

// Offers the listed names as outputs and no inputs. Every device it makes shares the same flag.
struct FakeType final : juce::AudioIODeviceType
{
    FakeType (juce::StringArray names, const bool& opens) : AudioIODeviceType ("Fake"), names (std::move (names)), opens (opens) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return wantInputNames ? juce::StringArray() : names; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool asInput) const override
    {
        // An input query gives -1, as does a device whose name is not in the list.
        return d != nullptr && ! asInput ? names.indexOf (d->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        // The caller owns the returned device. An unlisted name, the empty one included unless
        // listed, gives null.
        return names.contains (outputName) ? new FakeDevice (outputName, opens) : nullptr;
    }

    juce::StringArray names;
    const bool& opens;
};

// Looks at direct children only, and gives null when none of them is a selector.
juce::AudioDeviceSelectorComponent* findSelector (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*> (child))
            return selector;
    return nullptr;
}

struct AudioDeviceNotice : testing::Test
{
    // Only the fake type: the manager adds the machine's own types only to an empty list.
    void useDevices (juce::StringArray names)
    {
        // The type has to be registered before initialise, which looks for a device among the
        // types it knows. It asks for no inputs and two outputs, with no saved settings.
        manager.addAudioDeviceType (std::make_unique<FakeType> (std::move (names), deviceOpens));
        manager.initialise (0, 2, nullptr, false);
    }

    // Declared before the manager, so it is destroyed after it: the manager's type and devices
    // hold references to this flag.
    bool deviceOpens = false;
    juce::AudioDeviceManager manager;
};

// The flag is still false, so the listed device refuses to open. The text then names the type
// followed by its device, "Fake: Fake Out".
TEST_F (AudioDeviceNotice, DescribesWhatWasFoundWhenNothingOpened)
{
    useDevices ({ "Fake Out" });
    ASSERT_EQ (manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (standalone::describeMissingAudioDevice (manager),
               "No audio device could be opened (available: Fake: Fake Out).");
}

TEST_F (AudioDeviceNotice, SaysWhenNoDeviceWasFoundAtAll)
{
    // With no names there is nothing to try, and the message gives the type's name instead of a
    // list.
    useDevices ({});
    EXPECT_EQ (standalone::describeMissingAudioDevice (manager),
               "No audio device could be opened: no Fake output device was found.");
}

TEST_F (AudioDeviceNotice, SettingsDialogShowsTheNoticeUntilADeviceOpens)
{
    useDevices ({ "Fake Out" });
    standalone::AudioSettingsComponent settings (manager, 0, 2, false);
    settings.setSize (500, 550);
    // The height now follows the content instead of the 550 set above, so it equals the selector's
    // bottom edge.
    settings.fitHeight();
    auto* selector = findSelector (settings);
    ASSERT_NE (selector, nullptr);
    EXPECT_GT (selector->getY(), 0) << "the notice stands above the selector";
    EXPECT_EQ (settings.getHeight(), selector->getBottom());

    EXPECT_EQ (settings.getNoticeText(), standalone::describeMissingAudioDevice (manager) + " "
                                         + standalone::missingAudioDeviceAdvice ("below"));

    // The registered type sees this through its reference, so the next open succeeds without a new
    // manager.
    deviceOpens = true;
    // Starts from the current setup and changes only the output name. The empty string expected
    // below means no error.
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = "Fake Out";
    ASSERT_EQ (manager.setAudioDeviceSetup (setup, true), juce::String());
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    // The manager announces changes asynchronously. Delivering them here lets the dialog update
    // before the checks.
    manager.dispatchPendingMessages();

    EXPECT_EQ (standalone::describeMissingAudioDevice (manager), juce::String());
    EXPECT_EQ (settings.getNoticeText(), juce::String());
    EXPECT_EQ (selector->getY(), 0) << "the notice's room goes with it";
    EXPECT_EQ (settings.getHeight(), selector->getBottom());

    // Losing the device must bring the notice back, again only once the pending change message is
    // delivered.
    manager.closeAudioDevice();
    manager.dispatchPendingMessages();
    EXPECT_TRUE (settings.getNoticeText().startsWith ("No audio device could be opened"));
}
} // namespace
