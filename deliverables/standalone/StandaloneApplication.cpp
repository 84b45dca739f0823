// The application around each instrument's processor: the framework's standalone window and
// settings file, and besides them what a Linux session expects of a desktop program. The
// JACK client carries the product's name (see the module build); the MIDI inputs open by
// themselves until the user picks some; SIGTERM and SIGINT quit as the close button does,
// saving the state and the window position and closing the audio device; and a start
// without an audio device says so on standard error and in the settings dialog.
//
// Compiled into each deliverable, whose product definitions it takes.

#include "AudioDeviceNotice.h"
#include "MidiInputAutoOpen.h"
#include "QuitSignals.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdio>

#if JucePlugin_Build_Standalone

namespace
{
int defaultLayoutSize (juce::AudioProcessor& processor, bool isInput)
{
    auto* bus = processor.getBus (isInput, 0);
    return bus != nullptr ? juce::jmax (0, bus->getDefaultLayout().size()) : 0;
}

class InstrumentWindow final : public juce::StandaloneFilterWindow
{
public:
    InstrumentWindow (const juce::String& title, juce::PropertySet* settings)
        : StandaloneFilterWindow (title,
                                  juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                  settings, false, {}, nullptr, {}, false)
    {
    }

private:
    // The framework's options menu, with its own settings dialog in the first item.
    void buttonClicked (juce::Button*) override
    {
        juce::PopupMenu m;
        m.addItem (1, TRANS ("Audio/MIDI Settings..."));
        m.addSeparator();
        m.addItem (2, TRANS ("Save current state..."));
        m.addItem (3, TRANS ("Load a saved state..."));
        m.addSeparator();
        m.addItem (4, TRANS ("Reset to default state"));

        m.showMenuAsync (juce::PopupMenu::Options(), [safeThis = juce::Component::SafePointer<InstrumentWindow> (this)] (int result)
        {
            if (safeThis == nullptr || result == 0)
                return;
            if (result == 1)
                safeThis->showSettings();
            else
                safeThis->handleMenuResult (result);
        });
    }

    void showSettings()
    {
        auto& processor = *getAudioProcessor();
        standalone::showAudioSettingsDialog (getDeviceManager(),
                                             defaultLayoutSize (processor, true),
                                             defaultLayoutSize (processor, false),
                                             processor.producesMidi());
    }
};

class InstrumentApplication final : public juce::JUCEApplication
{
public:
    InstrumentApplication()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Taken first, so a signal that arrives while the window and the audio device start is
        // handled as a quit once the message loop runs, never by the default action.
        quitSignals = std::make_unique<standalone::QuitSignals> ([this] { systemRequestedQuit(); });

        auto* settings = appProperties.getUserSettings();
        mainWindow = std::make_unique<InstrumentWindow> (getApplicationName(), settings);

        auto& devices = mainWindow->getDeviceManager();
        midiInputs = std::make_unique<standalone::MidiInputFollower> (devices, settings);

        if (const auto problem = standalone::describeMissingAudioDevice (devices); problem.isNotEmpty())
        {
            const auto line = getApplicationName() + ": " + problem + " "
                            + standalone::missingAudioDeviceAdvice ("under Options > Audio/MIDI Settings");
            std::fprintf (stderr, "%s\n", line.toRawUTF8());
        }

        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        quitSignals = nullptr;
        midiInputs = nullptr;
        // The window saves its position and closes the audio device as it goes.
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    // The close button, a desktop session's quit and SIGTERM or SIGINT all end here.
    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<InstrumentWindow> mainWindow;
    std::unique_ptr<standalone::MidiInputFollower> midiInputs;
    std::unique_ptr<standalone::QuitSignals> quitSignals;
};
} // namespace

JUCE_CREATE_APPLICATION_DEFINE (InstrumentApplication)

#endif
