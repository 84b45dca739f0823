// The Quandrel window's own controls and file user interface, driven through its buttons and
// fields; the file dialogs answer through the window's dialog launcher.

#include "QuandrelEditorTesting.h"

#include "TestWavetables.h"

#include <cmath>

using namespace quandrel_editor_testing;
using Editor = TranswaveAudioProcessorEditor;

namespace
{
class QuandrelEditorBehaviour : public QuandrelEditorTest
{
protected:
    void SetUp() override
    {
        editor = openEditor();
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->launchDialog = [this] (juce::FileChooser&, const Editor::DialogRequest& request, Editor::DialogAnswer answer)
        {
            requests.push_back (request);
            pendingAnswer = std::move (answer);
        };
        editor->askToOverwrite = [this] (const juce::File& file, std::function<void (bool)> answer)
        {
            overwriteQuestions.add (file);
            answer (overwriteAnswer);
        };
    }

    void TearDown() override { editor.reset(); }

    // Clicks the button as the user does and lets the click message arrive.
    static void click (juce::Button& button)
    {
        button.triggerClick();
        pumpMessages (20);
    }

    // Clicks a file button and answers its dialog with the file (the empty File cancels).
    void clickAndAnswer (juce::Button& button, const juce::File& answer)
    {
        const auto before = requests.size();
        click (button);
        ASSERT_EQ (requests.size(), before + 1) << button.getButtonText();
        ASSERT_TRUE (pendingAnswer != nullptr);
        auto a = std::move (pendingAnswer);
        pendingAnswer = nullptr;
        a (answer);
    }

    static void type (juce::TextEditor& field, const juce::String& text)
    {
        field.grabKeyboardFocus();
        field.selectAll();
        field.insertTextAtCaret (text);
    }

    static void press (juce::TextEditor& field, int keyCode)
    {
        field.keyPressed (juce::KeyPress (keyCode));
        pumpMessages (10); // the field answers return and escape through a posted message
    }

    juce::File writeWav (const juce::String& name, int samples)
    {
        const auto data = testing_support::makeFrames (1, samples, [] (int, double p) { return (float) std::sin (6.283185307 * p); });
        return temp.write (name, testing_support::encodeAudio ({ data }, testing_support::AudioFileKind::wav));
    }

    // A preset written by another processor: slot A holds pad.wav, slot B is empty, cycleSizeB 512.
    juce::File writePreset (const juce::String& fileName)
    {
        TranswaveAudioProcessor source;
        source.loadSlotFromFile (writeWav ("pad.wav", 4096), 2048, 0);
        auto* p = source.apvts.getParameter ("cycleSizeB");
        p->setValueNotifyingHost (p->convertTo0to1 (512.0f));
        const auto file = temp.folder.getChildFile (fileName);
        EXPECT_TRUE (source.savePresetFile (file));
        return file;
    }

    testing_support::TemporaryFolder temp;
    std::unique_ptr<Editor> editor;
    std::vector<Editor::DialogRequest> requests;
    Editor::DialogAnswer pendingAnswer;
    juce::Array<juce::File> overwriteQuestions;
    bool overwriteAnswer = true;
};

// Cases that need the window's keyboard focus, which another window on the same display can
// take: CTest runs them alone.
using QuandrelEditorFocus = QuandrelEditorBehaviour;
} // namespace

TEST_F (QuandrelEditorFocus, CycleFieldsRevertSetAndClampTheCycleSize)
{
    auto& field = editor->cycleEditorA;
    EXPECT_EQ (field.getText(), "2048");

    // The field takes digits only, six at most.
    type (field, "12ab34567");
    EXPECT_EQ (field.getText(), "123456");

    const struct { const char* typed; int key; int parameter; const char* shown; } cases[] = {
        { "8", juce::KeyPress::returnKey, 2048, "2048" },    // too small: back to the current size
        { "", juce::KeyPress::returnKey, 2048, "2048" },     // empty counts as 0
        { "4096", juce::KeyPress::returnKey, 4096, "4096" }, // a legal size sets the parameter
        { "16", juce::KeyPress::returnKey, 16, "16" },
        { "999999", juce::KeyPress::returnKey, 65536, "999999" }, // too large: the parameter clamps
        { "300", juce::KeyPress::escapeKey, 65536, "65536" },     // escape restores the field
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        type (field, c.typed);
        press (field, c.key);
        EXPECT_EQ (processor.getCycleSize (0), c.parameter);
        EXPECT_EQ (field.getText(), c.shown);
        EXPECT_TRUE (field.hasKeyboardFocus (false));
    }
    EXPECT_EQ (field.getCaretPosition(), 5); // escape leaves the caret at the end

    // While it has the focus the typed text stays; after the focus leaves, the timer shows the
    // parameter.
    type (field, "999999");
    press (field, juce::KeyPress::returnKey);
    pumpMessages (120);
    EXPECT_EQ (field.getText(), "999999");
    editor->cycleEditorB.grabKeyboardFocus(); // the focus loss commits like return
    EXPECT_TRUE (waitUntil ([&] { return field.getText() == "65536"; }));

    // Focus loss commits; nothing of the loaded wavetable changes.
    processor.loadSlotFromFile (writeWav ("loaded.wav", 4096), 2048, 1);
    type (editor->cycleEditorB, "1024");
    field.grabKeyboardFocus();
    EXPECT_TRUE (waitUntil ([&] { return processor.getCycleSize (1) == 1024; })); // the focus loss arrives as a message
    EXPECT_EQ (processor.getSlotCycleSize (1), 2048);

    // The host moves cycleSizeB: the field follows within a tick unless it is being edited.
    setFromHost ("cycleSizeB", 777.0f);
    EXPECT_TRUE (waitUntil ([&] { return editor->cycleEditorB.getText() == "777"; }));
    type (editor->cycleEditorB, "55");
    setFromHost ("cycleSizeB", 888.0f);
    pumpMessages (120);
    EXPECT_EQ (editor->cycleEditorB.getText(), "55");
}

TEST_F (QuandrelEditorBehaviour, TogglesWriteTheirParametersAndFollowThem)
{
    const struct { juce::TextButton* button; const char* parameterId; } toggles[] = {
        { &editor->interpButton, "frameInterp" }, { &editor->perVoiceFilterButton, "filterPerVoice" },
        { &editor->velToFrameButton, "velToFrame" }, { &editor->evoCarryButton, "evoPhaseCarry" },
    };
    for (const auto& t : toggles)
    {
        SCOPED_TRACE (t.parameterId);
        const bool initially = raw (t.parameterId) > 0.5f;
        click (*t.button);
        EXPECT_EQ (t.button->getToggleState(), ! initially);
        EXPECT_EQ (raw (t.parameterId), initially ? 0.0f : 1.0f);
        click (*t.button);
        EXPECT_EQ (raw (t.parameterId), initially ? 1.0f : 0.0f);
    }

    // A change elsewhere (host, preset, state) shows on the button within a tick, and the next
    // click flips what the button then shows.
    for (const auto& t : toggles)
    {
        SCOPED_TRACE (t.parameterId);
        const bool shown = t.button->getToggleState();
        setFromHost (t.parameterId, shown ? 0.0f : 1.0f);
        pumpMessages (120);
        EXPECT_EQ (t.button->getToggleState(), ! shown);
        click (*t.button);
        EXPECT_EQ (raw (t.parameterId), shown ? 1.0f : 0.0f);
    }
}

TEST_F (QuandrelEditorBehaviour, PresetLabelFollowsAPresetNameThatIsSet)
{
    pumpMessages (120);
    EXPECT_EQ (editor->presetLabel.getText(), "- init -");
    processor.presetName = "Glass Pad";
    EXPECT_TRUE (waitUntil ([&] { return editor->presetLabel.getText() == "Glass Pad"; }));
}

TEST_F (QuandrelEditorBehaviour, SavingAppliesTheExtensionAndNamesThePreset)
{
    clickAndAnswer (editor->setDirButton, temp.folder);

    const struct { const char* chosen; const char* written; const char* name; } cases[] = {
        { "My Sound", "My Sound.quand", "My Sound" },
        { "My Sound.QUAND", "My Sound.QUAND", "My Sound" },
        { "bass.txt", "bass.quand", "bass" },
        { "Warm.Pad", "Warm.quand", "Warm" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        clickAndAnswer (editor->saveButton, temp.folder.getChildFile (c.chosen));
        const auto& request = requests.back();
        EXPECT_EQ (request.title, "Save preset as...");
        EXPECT_EQ (request.startAt, temp.folder.getChildFile ("New Preset.quand"));
        EXPECT_EQ (request.patterns, "*.quand");
        EXPECT_EQ (request.flags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles);
        EXPECT_TRUE (temp.folder.getChildFile (c.written).existsAsFile());
        EXPECT_EQ (editor->presetLabel.getText(), c.name);
        EXPECT_EQ (processor.presetName, c.name);
    }
    EXPECT_FALSE (temp.folder.getChildFile ("My Sound").exists());
    EXPECT_TRUE (overwriteQuestions.isEmpty());

    // A cancelled dialog changes nothing.
    clickAndAnswer (editor->saveButton, juce::File());
    EXPECT_EQ (processor.presetName, "Warm");
}

TEST_F (QuandrelEditorBehaviour, TheOverwriteQuestionConcernsTheFileWritten)
{
    // "bass" exists but is not what the save writes: no question, bass.quand is written.
    const auto other = temp.write ("bass", juce::MemoryBlock ("keep", 4));
    clickAndAnswer (editor->saveButton, other);
    EXPECT_TRUE (overwriteQuestions.isEmpty());
    EXPECT_EQ (other.getSize(), 4);
    const auto written = temp.folder.getChildFile ("bass.quand");
    ASSERT_TRUE (written.existsAsFile());

    // Choosing "bass" again asks about bass.quand; no keeps it, yes replaces it.
    written.replaceWithText ("old");
    processor.presetName = {};
    overwriteAnswer = false;
    clickAndAnswer (editor->saveButton, other);
    ASSERT_EQ (overwriteQuestions.size(), 1);
    EXPECT_EQ (overwriteQuestions[0], written);
    EXPECT_EQ (written.loadFileAsString(), "old");
    EXPECT_TRUE (processor.presetName.isEmpty());

    overwriteAnswer = true;
    clickAndAnswer (editor->saveButton, other);
    EXPECT_EQ (overwriteQuestions.size(), 2);
    EXPECT_NE (written.loadFileAsString(), "old");
    EXPECT_EQ (processor.presetName, "bass");
}

TEST_F (QuandrelEditorBehaviour, FailuresShowInThePresetLabel)
{
    // A save that cannot be written keeps "Save failed!" as the preset name.
    clickAndAnswer (editor->saveButton, temp.folder.getChildFile ("missing folder").getChildFile ("x.quand"));
    EXPECT_EQ (editor->presetLabel.getText(), "Save failed!");
    EXPECT_EQ (processor.presetName, "Save failed!");
    pumpMessages (120);
    EXPECT_EQ (editor->presetLabel.getText(), "Save failed!");

    // A load that fails shows "Load failed!" until the timer puts the set name back.
    const auto broken = temp.write ("broken.quand", juce::MemoryBlock ("not a preset", 12));
    processor.presetName = "Kept";
    clickAndAnswer (editor->loadButton, broken);
    EXPECT_EQ (editor->presetLabel.getText(), "Load failed!");
    EXPECT_EQ (processor.presetName, "Kept");
    // The next tick of the 50 ms timer puts it back.
    EXPECT_EQ (editor->getTimerInterval(), 50);
    editor->timerCallback();
    EXPECT_EQ (editor->presetLabel.getText(), "Kept");
    clickAndAnswer (editor->loadButton, broken);
    EXPECT_TRUE (waitUntil ([&] { return editor->presetLabel.getText() == "Kept"; }));

    // With no preset name the words stay.
    processor.presetName = {};
    clickAndAnswer (editor->loadButton, broken);
    pumpMessages (120);
    EXPECT_EQ (editor->presetLabel.getText(), "Load failed!");
}

TEST_F (QuandrelEditorBehaviour, LoadingAPresetShowsItsNameSlotsAndCycleSizes)
{
    const auto preset = writePreset ("Warm.Pad.quand");
    clickAndAnswer (editor->loadButton, preset);
    EXPECT_EQ (requests.back().title, "Open preset...");
    EXPECT_EQ (requests.back().patterns, "*.quand");
    EXPECT_EQ (requests.back().flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

    EXPECT_EQ (processor.presetName, "Warm.Pad");
    EXPECT_EQ (editor->presetLabel.getText(), "Warm.Pad");
    EXPECT_EQ (editor->slotNameLabelA.getText(), "pad");
    EXPECT_EQ (editor->slotNameLabelB.getText(), "No file loaded");
    EXPECT_EQ (editor->cycleEditorA.getText(), "2048");
    EXPECT_EQ (editor->cycleEditorB.getText(), "512");

    // A folder or a missing file as the answer loads nothing.
    processor.presetName = "Before";
    clickAndAnswer (editor->loadButton, temp.folder);
    clickAndAnswer (editor->loadButton, temp.folder.getChildFile ("gone.quand"));
    EXPECT_EQ (processor.presetName, "Before");
}

TEST_F (QuandrelEditorBehaviour, WavetableButtonsLoadWithTheCycleFieldsSize)
{
    const auto pad = writeWav ("pad.wav", 8192);
    editor->stopTimer(); // the fields hold what is typed in them here, as while being edited
    const struct { juce::TextButton* button; juce::TextEditor* field; juce::Label* label; int slot; const char* typed; int cycle; } cases[] = {
        { &editor->loadAButton, &editor->cycleEditorA, &editor->slotNameLabelA, 0, "", 2048 },
        { &editor->loadAButton, &editor->cycleEditorA, &editor->slotNameLabelA, 0, "8", 2048 },
        { &editor->loadAButton, &editor->cycleEditorA, &editor->slotNameLabelA, 0, "1024", 1024 },
        { &editor->loadBButton, &editor->cycleEditorB, &editor->slotNameLabelB, 1, "", 2048 },
        { &editor->loadBButton, &editor->cycleEditorB, &editor->slotNameLabelB, 1, "4096", 4096 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.slot) + " '" + c.typed + "'");
        c.field->setText (c.typed, juce::dontSendNotification);
        clickAndAnswer (*c.button, pad);
        EXPECT_EQ (requests.back().title, "Select wavetable .wav");
        EXPECT_EQ (requests.back().patterns, "*.wav");
        EXPECT_EQ (processor.getSlotCycleSize (c.slot), c.cycle);
        EXPECT_EQ (processor.getSlotFrameCount (c.slot), 8192 / c.cycle);
        EXPECT_EQ (c.label->getText(), "pad.wav");
    }
    EXPECT_EQ (processor.getCycleSize (0), 2048); // a load writes no cycle-size parameter

    // A wavetable dropped on a display loads into its slot without touching the label.
    editor->slotNameLabelA.setText ("before", juce::dontSendNotification);
    editor->cycleEditorA.setText ("512", juce::dontSendNotification);
    editor->waveDisplayA.filesDropped ({ writeWav ("drop.wav", 2048).getFullPathName() }, 5, 5);
    EXPECT_EQ (processor.getSlotName (0), "drop");
    EXPECT_EQ (processor.getSlotCycleSize (0), 512);
    EXPECT_EQ (editor->slotNameLabelA.getText(), "before");
}

TEST_F (QuandrelEditorBehaviour, AllFourDialogsStartInTheChosenFolder)
{
    const auto defaultFolder = TranswaveAudioProcessor::getDefaultPresetFolder();
    click (editor->saveButton);
    EXPECT_EQ (requests.back().startAt, defaultFolder.getChildFile ("New Preset.quand"));
    click (editor->loadAButton);
    EXPECT_EQ (requests.back().startAt, defaultFolder);
    click (editor->setDirButton);
    EXPECT_EQ (requests.back().title, "Choose sample & preset folder...");
    EXPECT_EQ (requests.back().startAt, defaultFolder);
    EXPECT_EQ (requests.back().flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);
    EXPECT_TRUE (requests.back().patterns.isEmpty());

    const auto chosen = temp.folder.getChildFile ("shared");
    ASSERT_TRUE (chosen.createDirectory());
    pendingAnswer (chosen);
    EXPECT_EQ (processor.sampleFolder, chosen.getFullPathName());
    EXPECT_EQ (processor.presetFolder, chosen.getFullPathName());
    EXPECT_EQ (editor->setDirButton.getTooltip(), chosen.getFullPathName());

    click (editor->loadButton);
    EXPECT_EQ (requests.back().startAt, chosen);
    click (editor->saveButton);
    EXPECT_EQ (requests.back().startAt, chosen.getChildFile ("New Preset.quand"));
    click (editor->loadAButton);
    EXPECT_EQ (requests.back().startAt, chosen);
    click (editor->loadBButton);
    EXPECT_EQ (requests.back().startAt, chosen);

    // A folder gone by the time of the answer, or a cancel, changes nothing.
    clickAndAnswer (editor->setDirButton, temp.folder.getChildFile ("vanished"));
    clickAndAnswer (editor->setDirButton, juce::File());
    EXPECT_EQ (processor.sampleFolder, chosen.getFullPathName());

    // A new window's SET DIR tooltip names the folder.
    editor.reset();
    Editor second (processor);
    EXPECT_EQ (second.setDirButton.getTooltip(), chosen.getFullPathName());
}

TEST_F (QuandrelEditorBehaviour, DroppedPresetFilesLoadAndOtherFilesDoNothing)
{
    const auto preset = writePreset ("Dropped.QUAND");
    const auto wav = writeWav ("table.wav", 2048);
    const auto missing = temp.folder.getChildFile ("missing.quand");

    const struct { juce::StringArray files; bool interested; } interest[] = {
        { { preset.getFullPathName() }, true }, { { "/x/y.quand" }, true }, { { "/x/a.wav", "/x/B.Quand" }, true },
        { { "/x/a.wav" }, false }, { { "/x/quand" }, false }, { { "/x/a.quandx" }, false }, { {}, false },
    };
    for (const auto& c : interest)
        EXPECT_EQ (editor->isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (", ");

    // Only wavetables, or a preset that is not there: nothing happens.
    editor->filesDropped ({ wav.getFullPathName() }, 100, 100);
    editor->filesDropped ({ missing.getFullPathName(), wav.getFullPathName() }, 100, 100);
    EXPECT_FALSE (processor.isSlotLoaded (0));
    EXPECT_EQ (editor->presetLabel.getText(), "- init -");

    // A wavetable and a preset together: the preset loads, wherever it was dropped.
    editor->filesDropped ({ wav.getFullPathName(), missing.getFullPathName(), preset.getFullPathName() }, 1000, 20);
    EXPECT_TRUE (processor.isSlotLoaded (0));
    EXPECT_EQ (processor.presetName, "Dropped");
    EXPECT_EQ (editor->slotNameLabelA.getText(), "pad");
}

TEST_F (QuandrelEditorBehaviour, ClosingTheWindowWithADialogOpenIsSafe)
{
    const auto preset = writePreset ("Late.quand");
    click (editor->loadButton);
    ASSERT_TRUE (editor->isDialogOpen());
    auto lateAnswer = std::move (pendingAnswer);
    editor.reset();
    lateAnswer (preset); // the user answers after the window closed
    EXPECT_TRUE (processor.presetName.isEmpty());
    EXPECT_FALSE (processor.isSlotLoaded (0));

    // The same with the window's own launcher and the framework's dialog on screen.
    {
        Editor real (processor);
        real.addToDesktop (0);
        real.setVisible (true);
        real.saveButton.triggerClick();
        pumpMessages (200);
        EXPECT_TRUE (real.isDialogOpen());
        // A second request replaces the open dialog.
        real.loadButton.triggerClick();
        pumpMessages (200);
        EXPECT_TRUE (real.isDialogOpen());
    }
    pumpMessages (200);
    EXPECT_TRUE (processor.presetName.isEmpty());
}
