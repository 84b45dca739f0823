// What the Quandrel window's file buttons and a dropped preset do: one dialog at a time (a
// new one replaces the open one), each answer handled only while the window still exists.

#include "TranswaveAudioProcessorEditor.h"

#include "TranswaveAudioProcessor.h"

namespace
{
// The dot belongs to this constant because getFileExtension() returns the extension with its dot
// and savePresetAs() compares the two directly.
constexpr const char* presetExtension = ".quand";
constexpr int defaultCycleSize = 2048;
} // namespace

void TranswaveAudioProcessorEditor::openDialog (const DialogRequest& request,
                                                std::function<void (TranswaveAudioProcessorEditor&, const juce::File&)> onAnswer)
{
    // The chooser is kept in a member because the dialog runs on after this method returns; a
    // local one would be destroyed at once and take the dialog with it.
    fileChooser = std::make_unique<juce::FileChooser> (request.title, request.startAt, request.patterns, true);
    // The SafePointer turns null when the editor is deleted, and the answer is then dropped.
    // Handlers get the editor as an argument for this reason and should not capture this
    // themselves.
    juce::Component::SafePointer<TranswaveAudioProcessorEditor> editor (this);
    launchDialog (*fileChooser, request,
                  [editor, onAnswer = std::move (onAnswer)] (const juce::File& result)
                  {
                      if (auto* e = editor.getComponent())
                          onAnswer (*e, result);
                  });
}

juce::File TranswaveAudioProcessorEditor::sampleFolder() const
{
    // Only an unset path falls back to the default folder; a path that is set is used without
    // checking that it still exists.
    const auto path = processor.getSampleFolder();
    return path.isNotEmpty() ? juce::File (path) : TranswaveAudioProcessor::getDefaultPresetFolder();
}

void TranswaveAudioProcessorEditor::browseForPresetToSave()
{
    // The overwrite question comes after the extension is applied, about the file written.
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    // The flags leave out warnAboutOverwriting, as savePresetAs() asks that question itself. It
    // also deals with an empty answer, so the handler passes the file straight on.
    openDialog ({ "Save preset as...", processor.getPresetFolder().getChildFile ("New Preset.quand"), "*.quand", flags },
                [] (TranswaveAudioProcessorEditor& e, const juce::File& file) { e.savePresetAs (file); });
}

void TranswaveAudioProcessorEditor::browseForPresetToLoad()
{
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    openDialog ({ "Open preset...", processor.getPresetFolder(), "*.quand", flags },
                [] (TranswaveAudioProcessorEditor& e, const juce::File& file)
                {
                    // An empty path means nothing was chosen, and existsAsFile() also turns away
                    // folders and names of files that are not there.
                    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
                        e.loadPreset (file);
                });
}

void TranswaveAudioProcessorEditor::browseForFolder()
{
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    openDialog ({ "Choose sample & preset folder...", sampleFolder(), {}, flags },
                [] (TranswaveAudioProcessorEditor& e, const juce::File& folder)
                {
                    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
                        return;
                    // One choice sets both folders, so the next sample dialog and the next preset
                    // dialog start in the same place.
                    e.processor.sampleFolder = folder.getFullPathName();
                    e.processor.presetFolder = folder.getFullPathName();
                    e.setDirButton.setTooltip (folder.getFullPathName());
                });
}

void TranswaveAudioProcessorEditor::chooseWavetableFile (int slot)
{
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    openDialog ({ "Select wavetable .wav", sampleFolder(), "*.wav", flags },
                [slot] (TranswaveAudioProcessorEditor& e, const juce::File& file)
                {
                    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
                        return;
                    // The size is read when the answer arrives, not when the dialog opens, so the
                    // number then in the field counts. An empty field reads as 0 and gives 2048.
                    int cycleSize = e.cycleFieldValue (slot);
                    if (cycleSize < 16)
                        cycleSize = defaultCycleSize;
                    e.processor.loadSlotFromFile (file, cycleSize, slot);
                    e.slotNameLabel (slot).setText (file.getFileName(), juce::dontSendNotification);
                });
}

void TranswaveAudioProcessorEditor::savePresetAs (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty())
        return;

    // "Pad.QUAND" is kept as typed, "Pad" becomes "Pad.quand" and "Pad.txt" becomes "Pad.quand"
    // too, since withFileExtension() replaces an existing extension. The check for an existing
    // file has to use this final name.
    const auto target = chosen.getFileExtension().toLowerCase() == presetExtension ? chosen
                                                                                   : chosen.withFileExtension (presetExtension);
    if (! target.exists())
    {
        writePreset (target);
        return;
    }
    // The answer may come after this method has returned and the window has closed, hence the
    // SafePointer and the copy of target in the lambda.
    juce::Component::SafePointer<TranswaveAudioProcessorEditor> editor (this);
    askToOverwrite (target, [editor, target] (bool overwrite)
                    {
                        if (auto* e = editor.getComponent(); e != nullptr && overwrite)
                            e->writePreset (target);
                    });
}

void TranswaveAudioProcessorEditor::writePreset (const juce::File& target)
{
    // The name and the label get the same text, so the timer finds them equal and leaves the label
    // alone.
    const auto name = processor.savePresetFile (target) ? target.getFileNameWithoutExtension() : juce::String ("Save failed!");
    processor.presetName = name;
    presetLabel.setText (name, juce::dontSendNotification);
}

void TranswaveAudioProcessorEditor::loadPreset (const juce::File& file)
{
    // A failed load returns before presetName and the slot labels are touched. After a successful
    // one the slots may hold other files and sizes, so their labels and Cycle fields are read
    // again.
    if (! processor.loadPresetFile (file))
    {
        presetLabel.setText ("Load failed!", juce::dontSendNotification);
        return;
    }
    processor.presetName = file.getFileNameWithoutExtension();
    presetLabel.setText (processor.presetName, juce::dontSendNotification);
    refreshSlotLabels();
}

void TranswaveAudioProcessorEditor::refreshSlotLabels()
{
    for (int slot = 0; slot < TranswaveAudioProcessor::numSlots; ++slot)
    {
        auto& record = processor.slots[(size_t) slot];
        juce::String text ("No file loaded");
        {
            // The lock is held just long enough to copy the name. The label is updated after its
            // release, so no interface work runs while another thread waits for the slot.
            const juce::ScopedLock sl (record.lock);
            if (record.loaded)
                text = record.displayName;
        }
        slotNameLabel (slot).setText (text, juce::dontSendNotification);
    }
    // Unlike the timer, this also overwrites a field that has the focus. A half-typed number would
    // otherwise be committed over the loaded size when the field is left.
    for (int slot = 0; slot < TranswaveAudioProcessor::numSlots; ++slot)
        cycleEditor (slot).setText (juce::String (processor.getCycleSize (slot)), juce::dontSendNotification);
    if (processor.presetName.isNotEmpty())
        presetLabel.setText (processor.presetName, juce::dontSendNotification);
}

bool TranswaveAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One matching path is enough to accept the drag. Only the name is tested here; whether the
    // file exists is checked on the drop.
    for (const auto& path : files)
        if (path.endsWithIgnoreCase (presetExtension))
            return true;
    return false;
}

void TranswaveAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // The first existing preset wins and the rest are ignored: of a.wav, b.quand and c.quand,
    // b.quand is loaded. If that load fails, the next one is not tried.
    for (const auto& path : files)
    {
        const juce::File file (path);
        if (file.hasFileExtension ("quand") && file.existsAsFile())
        {
            loadPreset (file);
            return;
        }
    }
}

juce::Label& TranswaveAudioProcessorEditor::slotNameLabel (int slot)
{
    return slot == 0 ? slotNameLabelA : slotNameLabelB;
}

void TranswaveAudioProcessorEditor::setSetDirTooltip()
{
    // With no sample folder set, the tooltip shows the preset folder, whereas sampleFolder() falls
    // back to the default preset folder.
    const auto samples = processor.getSampleFolder();
    setDirButton.setTooltip (samples.isNotEmpty() ? samples : processor.getPresetFolderPath());
}
