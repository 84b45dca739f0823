// Presets and wavetables from the window: the preset LOAD and SAVE dialogs, preset files
// dropped on the window, and the wavetable LOAD buttons' menu and dialog. The dialogs and
// the menu run asynchronously; their answers hold the window only through a safe pointer,
// so closing the window while one is open drops the answer.

#include "MorvexAudioProcessorEditor.h"

#include "MorvexAudioProcessor.h"
#include "Platform.h"

namespace
{
const juce::String presetExtension (".morvex");
const juce::String presetPattern ("*.morvex");

bool isPresetPath (const juce::String& path)
{
    return path.endsWithIgnoreCase (presetExtension);
}
} // namespace

void MorvexAudioProcessorEditor::installDefaultLaunchers()
{
    launchDialog = [] (juce::FileChooser& chooser, const FileDialog& dialog, std::function<void (const juce::File&)> answer)
    {
        chooser.launchAsync (dialog.flags, [answer = std::move (answer)] (const juce::FileChooser& c) { answer (c.getResult()); });
    };

    launchMenu = [] (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer)
    {
        // At the mouse, as a menu with default options; tied to its button, so the menu goes
        // away (answering 0) when the window and the button do.
        const auto mouse = juce::Desktop::getMousePosition();
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target).withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 }),
                            std::move (answer));
    };

    // Not tied to the window, which may close while the question is open.
    askQuestion = [] (const juce::String& title, const juce::String& message, std::function<void (bool)> answer)
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, "Replace", "Cancel", nullptr,
                                            juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result)
                                                                                 { answer (result != 0); }));
    };
}

void MorvexAudioProcessorEditor::openDialog (const FileDialog& dialog,
                                             std::function<void (MorvexAudioProcessorEditor&, const juce::File&)> handle)
{
    fileChooser = std::make_unique<juce::FileChooser> (dialog.title, dialog.start, dialog.pattern);
    juce::Component::SafePointer<MorvexAudioProcessorEditor> window (this);
    launchDialog (*fileChooser, dialog, [window, handle = std::move (handle)] (const juce::File& chosen)
                  {
                      if (auto* editor = window.getComponent())
                          handle (*editor, chosen);
                  });
}

//==============================================================================
void MorvexAudioProcessorEditor::showPresetName (const juce::String& name)
{
    errorShownUntilMs = 0.0;
    processor.presetName = name;
    lcd.setText (lcdTextFor (name));
}

void MorvexAudioProcessorEditor::browseForPresetToLoad()
{
    if (fileChooser != nullptr)
        return;

    errorShownUntilMs = 0.0;
    openDialog ({ "Open preset...", processor.getPresetFolder(), presetPattern,
                  juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles },
                [] (MorvexAudioProcessorEditor& editor, const juce::File& chosen)
                {
                    if (chosen != juce::File() && chosen.existsAsFile())
                        editor.loadPreset (chosen);
                    editor.fileChooser.reset();
                });
}

void MorvexAudioProcessorEditor::browseForPresetToSave()
{
    if (fileChooser != nullptr)
        return;

    errorShownUntilMs = 0.0;
    openDialog ({ "Save preset as...", processor.getPresetFolder().getChildFile ("New Preset" + presetExtension), presetPattern,
                  juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::warnAboutOverwriting },
                [] (MorvexAudioProcessorEditor& editor, const juce::File& chosen) { editor.savePresetAs (chosen); });
}

void MorvexAudioProcessorEditor::savePresetAs (const juce::File& chosen)
{
    if (chosen == juce::File())
    {
        fileChooser.reset();
        return;
    }

    // Everything from the last dot of the name on is the extension: "My.Preset" is saved as
    // "My.morvex", "Bass.MORVEX" keeps its name.
    const auto target = chosen.getFileExtension().toLowerCase() == presetExtension ? chosen
                                                                                  : chosen.withFileExtension (presetExtension);

    auto save = [target] (MorvexAudioProcessorEditor& editor)
    {
        if (editor.processor.savePresetFile (target))
        {
            editor.showPresetName (target.getFileNameWithoutExtension());
        }
        else
        {
            editor.lcd.setText ("ERR");
            editor.errorShownUntilMs = editor.clock() + errorHoldMs;
        }
        editor.fileChooser.reset();
    };

    // The dialog asked about the file it showed; a file that exists only under the
    // extension given here has not been asked about yet.
    if (target != chosen && target.existsAsFile())
    {
        juce::Component::SafePointer<MorvexAudioProcessorEditor> window (this);
        askQuestion ("Replace preset?", "\"" + target.getFileName() + "\" already exists. Replace it?",
                     [window, save] (bool replace)
                     {
                         if (auto* editor = window.getComponent())
                         {
                             if (replace)
                                 save (*editor);
                             else
                                 editor->fileChooser.reset();
                         }
                     });
        return;
    }

    save (*this);
}

void MorvexAudioProcessorEditor::loadPreset (const juce::File& file)
{
    errorShownUntilMs = 0.0;
    {
        juce::FileInputStream stream (file);
        if (stream.failedToOpen() || ! processor.readStateArchive (stream, false))
            return;
    }
    showPresetName (file.getFileNameWithoutExtension());

    // The knobs, displays and LOAD buttons go to the Sound the preset restored; the
    // oscillator and envelope page stay, bound again to the restored parameters.
    selectSound (processor.getEditSound());
    selectOsc (editedOsc);
    selectEnvelopePage (envelopePage);
}

bool MorvexAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (isPresetPath (path))
            return true;
    return false;
}

void MorvexAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
        if (isPresetPath (path))
        {
            loadPreset (juce::File (path));
            return;
        }
}

//==============================================================================
void MorvexAudioProcessorEditor::showWavetableMenu (int slot)
{
    const auto folder = MorvexAudioProcessor::getDefaultWavetableFolder();
    if (! platform::isExistingDirectory (folder))
    {
        chooseWavetableFile (slot);
        return;
    }

    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    if (files.isEmpty())
    {
        chooseWavetableFile (slot);
        return;
    }

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    for (int i = 0; i < files.size(); ++i)
        menu.addItem (i + 1, files[i].getFileNameWithoutExtension());
    menu.addSeparator();
    menu.addItem (browseItemId, "Load from file...");

    juce::Component::SafePointer<MorvexAudioProcessorEditor> window (this);
    launchMenu (menu, getControl (79 + (slot & 1)), [window, files, slot] (int result)
                {
                    auto* editor = window.getComponent();
                    if (editor == nullptr)
                        return;
                    if (result >= 1 && result <= files.size())
                        editor->processor.loadSlotFromFile (files[result - 1], wavetableFrameSize, slot);
                    else if (result == browseItemId)
                        editor->chooseWavetableFile (slot);
                });
}

void MorvexAudioProcessorEditor::chooseWavetableFile (int slot)
{
    const auto folder = MorvexAudioProcessor::getDefaultSampleFolder(); // created when missing
    if (fileChooser != nullptr)
        return;

    openDialog ({ "Select wavetable .wav", folder, "*.wav",
                  juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles },
                [slot] (MorvexAudioProcessorEditor& editor, const juce::File& chosen)
                {
                    if (chosen != juce::File() && chosen.existsAsFile())
                        editor.processor.loadSlotFromFile (chosen, wavetableFrameSize, slot);
                    editor.fileChooser.reset();
                });
}
