// Presets and wavetables through the window's buttons: the dialogs' and the menu's answers
// are given by the test where a native dialog cannot run, everything else is the window's.

#include "FileSizeLimit.h"
#include "MorvexAudioProcessor.h"
#include "MorvexAudioProcessorEditor.h"
#include "TemporaryHome.h"
#include "TestWavetables.h"
#include "WavetableDisplay.h"
#include "WidgetImages.h"

#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

using namespace editor_testing;
using Editor = MorvexAudioProcessorEditor;

namespace
{
// Drives a real editor window over a real processor inside a temporary HOME and checks what preset
// and wavetable actions do to files, parameters, slots and the LCD. The fixture replaces the
// editor's launchers with lambdas that store each request together with its answer callback, so a
// click only records a request and the test calls the callback later to play the user's choice.
// Answers, the fake clock and the processor live in the fixture and therefore outlast the window,
// which lets tests close the editor first and answer afterwards. The last test starts with the
// default launchers and pumps the message loop so that real windows appear.
struct ShownDialog
{
    Editor::FileDialog dialog;
    // An empty File stands for cancel. Until this is called the editor counts the action as in
    // progress and opens no second dialog.
    std::function<void (const juce::File&)> answer;
};

// The entries are copied out of the PopupMenu, so a test can inspect them and choose one long
// after the click has returned.
struct ShownMenu
{
    std::vector<std::pair<int, juce::String>> items; // separators as (0, "-")
    // Belongs to the editor, so it may only be looked at while that editor is alive.
    juce::Component* target = nullptr;
    // Takes the ID of the chosen item; 0 is what a dismissed menu reports.
    std::function<void (int)> answer;
};

// HOME in a temporary folder: Documents is a fresh HOME/Documents.
class MorvexEditorFileTest : public testing_support::TemporaryHome
{
protected:
    // The base comes first and the window last. A failed ASSERT here makes GoogleTest skip the
    // test body, so no test runs without its window; TearDown still runs and copes with an empty
    // editor pointer.
    void SetUp() override
    {
        TemporaryHome::SetUp();
        presets = MorvexAudioProcessor::getDefaultPresetFolder();
        ASSERT_TRUE (presets.isDirectory());
        open();
    }

    void TearDown() override
    {
        // The window goes before the temporary home is taken down and before the processor it was
        // built on. uiScale is shared beyond this fixture, so it is put back to 1 for the tests
        // that follow.
        editor.reset();
        uiScale = 1.0f;
        TemporaryHome::TearDown();
    }

    // A window whose dialogs, menus and questions are answered by the test.
    void open()
    {
        // Set before the editor is built, which opens at the width the processor holds.
        processor.setGuiWidth (1300);
        editor = std::make_unique<Editor> (processor);
        // The chooser itself is ignored and nothing is displayed. The answer is moved into the
        // fixture's vector, so it survives the editor that handed it over.
        editor->launchDialog = [this] (juce::FileChooser&, const Editor::FileDialog& d, std::function<void (const juce::File&)> answer)
        { dialogs.push_back ({ d, std::move (answer) }); };
        editor->launchMenu = [this] (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer)
        {
            ShownMenu shown { {}, target, std::move (answer) };
            // Walks the top level in display order. Separators get ID 0, which no selectable entry
            // uses.
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                shown.items.emplace_back (item.isSeparator ? 0 : item.itemID, item.isSeparator ? juce::String ("-") : item.text);
            }
            menus.push_back (std::move (shown));
        };
        // The title is dropped; the message is kept because it names the file that would be
        // replaced.
        editor->askQuestion = [this] (const juce::String&, const juce::String& message, std::function<void (bool)> answer)
        { questions.emplace_back (message, std::move (answer)); };
        // Reads the member at each call, so adding to now moves the editor's time without waiting.
        editor->clock = [this] { return now; };
    }

    // The index must belong to a MoButton; for a knob or a display the cast gives null and there
    // is nothing to refer to.
    MoButton& button (int index) { return *dynamic_cast<MoButton*> (editor->getControl (index)); }

    // The value is in the parameter's own units. The host interface works in 0 to 1, hence the
    // conversion; notifying lets listeners follow the change as they would an automated one.
    void setPlain (const juce::String& id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float plain (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    // Clicks SAVE and answers the dialog with the file.
    void saveAs (const juce::File& file)
    {
        // The answer is copied out before the call because it may open another dialog, and a push
        // into dialogs could move the very function that is running. The ASSERT leaves only this
        // helper, not the calling test.
        click (*editor->getPresetSaveButton());
        ASSERT_FALSE (dialogs.empty());
        auto answer = dialogs.back().answer;
        answer (file);
    }

    void loadThroughDialog (const juce::File& file)
    {
        click (*editor->getPresetLoadButton());
        ASSERT_FALSE (dialogs.empty());
        auto answer = dialogs.back().answer;
        answer (file);
    }

    // Frame f holds f + 1 sine cycles at half amplitude as p runs from 0 to 1, so the frames
    // differ from each other. Missing parent folders are created, which is how tests bring the
    // Wavetables folder into being. The write is checked with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    juce::File writeWav (const juce::File& folder, const juce::String& name, int frames = 2)
    {
        const auto samples = testing_support::makeFrames (frames, 2048, [] (int f, double p)
                                                          { return (float) (0.5 * std::sin (6.283185307 * p * (f + 1))); });
        const auto file = folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        const auto bytes = testing_support::encodeAudio ({ samples }, testing_support::AudioFileKind::wav);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    juce::File presets;
    // Declared before the editor so that it is destroyed after it.
    MorvexAudioProcessor processor;
    std::unique_ptr<Editor> editor;
    std::vector<ShownDialog> dialogs;
    std::vector<ShownMenu> menus;
    std::vector<std::pair<juce::String, std::function<void (bool)>>> questions;
    // In the unit of errorHoldMs; it stands still unless a test adds to it.
    double now = 100000.0;
};

TEST_F (MorvexEditorFileTest, SaveDialogStartsInThePresetFolderAndTheFileGetsTheExtension)
{
    click (*editor->getPresetSaveButton());
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].dialog.title, "Save preset as...");
    EXPECT_EQ (dialogs[0].dialog.start, presets.getChildFile ("New Preset.morvex"));
    EXPECT_EQ (dialogs[0].dialog.pattern, "*.morvex");
    EXPECT_EQ (dialogs[0].dialog.flags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                            | juce::FileBrowserComponent::warnAboutOverwriting);
    EXPECT_TRUE (editor->isDialogOpen());
    dialogs[0].answer ({}); // cancelled
    EXPECT_FALSE (editor->isDialogOpen());

    const auto chosen = home.folder.getChildFile ("chosen");
    ASSERT_TRUE (chosen.createDirectory());
    // Whatever follows the last dot is replaced, so "My.Preset" becomes "My.morvex", while an
    // extension that already matches in any case is kept as typed. The LCD shows the first four
    // characters in capitals, so "Pad One" gives "PAD " with its space.
    const struct { const char* typed; const char* written; const char* lcd; } table[] = {
        { "My.Preset", "My.morvex", "MY" },
        { "Bass", "Bass.morvex", "BASS" },
        { "Drum.wav", "Drum.morvex", "DRUM" },
        { "Lead.MORVEX", "Lead.MORVEX", "LEAD" },
        { "Pad One", "Pad One.morvex", "PAD " },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.typed);
        saveAs (chosen.getChildFile (row.typed));
        EXPECT_TRUE (chosen.getChildFile (row.written).existsAsFile());
        EXPECT_EQ (processor.presetName, chosen.getChildFile (row.written).getFileNameWithoutExtension());
        EXPECT_EQ (editor->getLcd().getText(), row.lcd);
        EXPECT_FALSE (editor->isDialogOpen());
    }
    EXPECT_FALSE (chosen.getChildFile ("My.Preset").exists());
    EXPECT_FALSE (chosen.getChildFile ("Drum.wav").exists());
    EXPECT_TRUE (questions.empty()); // no file was there before
}

TEST_F (MorvexEditorFileTest, RoundTripRestoresTheValuesAndSelectsTheRestoredSound)
{
    // The edited Sound is saved along with the values, so it is moved away from the default before
    // saving and moved back before loading.
    click (button (2)); // Sound 3
    click (button (16)); // oscillator 2
    setPlain ("tuneB", 5.0f);
    setPlain ("soundGain2", 0.3f);
    setPlain ("filterFreq", 800.0f);
    const auto file = presets.getChildFile ("Round.morvex");
    saveAs (presets.getChildFile ("Round"));
    ASSERT_TRUE (file.existsAsFile());

    // Elsewhere: Sound 1, other values.
    click (button (0));
    setPlain ("tuneB", -7.0f);
    setPlain ("filterFreq", 2000.0f);
    processor.presetName = "other";
    ASSERT_EQ (processor.getEditSound(), 0);

    loadThroughDialog (file);
    EXPECT_EQ (processor.getEditSound(), 2);
    EXPECT_FLOAT_EQ (plain ("tuneB"), 5.0f);
    // Compared with a tolerance because the value passes through the 0 to 1 range and back.
    EXPECT_NEAR (plain ("filterFreq"), 800.0f, 1.0f);
    EXPECT_EQ (processor.presetName, "Round");
    EXPECT_EQ (editor->getLcd().getText(), "ROUN");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (button (i).lit, i == 2) << i;
    EXPECT_EQ (editor->getEditedOsc(), 1);
    // A slot is Sound index * 2 + oscillator index, so Sound index 2 owns slots 4 and 5.
    EXPECT_EQ (dynamic_cast<WavetableDisplay*> (editor->getControl (77))->slot, 4);
    EXPECT_EQ (dynamic_cast<WavetableDisplay*> (editor->getControl (78))->slot, 5);

    // The Sound knobs act on the restored Sound.
    auto& gain = dynamic_cast<MoKnob*> (editor->getControl (12))->slider;
    EXPECT_NEAR (gain.getValue(), 0.3, 1.0e-3);
    auto* gain2 = processor.apvts.getParameter ("soundGain2");
    // 0.9 is normalised and the slider wants plain units, hence the conversion. The synchronous
    // notification runs the slider's listeners before setValue returns, so the parameter can be
    // read on the next line.
    gain.setValue (gain2->convertFrom0to1 (0.9f), juce::sendNotificationSync);
    EXPECT_NEAR (gain2->getValue(), 0.9f, 0.01f);
    EXPECT_FALSE (editor->isDialogOpen());

    // A file that is no preset, or is gone, changes nothing and shows nothing.
    const auto junk = presets.getChildFile ("junk.morvex");
    ASSERT_TRUE (junk.replaceWithText ("not an archive"));
    // No timer callback follows, so the LCD must still read "ROUN" at the end: any other text
    // would mean that a failed load had touched it.
    processor.presetName = "kept";
    loadThroughDialog (junk);
    loadThroughDialog (presets.getChildFile ("gone.morvex"));
    editor->filesDropped ({ presets.getChildFile ("gone.morvex").getFullPathName() }, 0, 0);
    EXPECT_EQ (processor.presetName, "kept");
    EXPECT_EQ (editor->getLcd().getText(), "ROUN");
    EXPECT_FLOAT_EQ (plain ("tuneB"), 5.0f);
}

// A folder nobody can write into for the test's duration. Root ignores permissions, so
// there the files the save may write are also capped at a few bytes.
struct UnwritableFolder
{
    // Making the folder read-only stops files from being created in it or renamed into it; the
    // files already there keep their own permissions.
    explicit UnwritableFolder (const juce::File& f) : folder (f)
    {
        folder.setReadOnly (true);
        if (geteuid() == 0)
            sizeLimit.emplace (16);
    }
    // Write permission has to come back, otherwise the temporary home could not be emptied
    // afterwards.
    ~UnwritableFolder()
    {
        sizeLimit.reset();
        folder.setReadOnly (false);
    }
    juce::File folder;
    // Engaged only when running as root.
    std::optional<testing_support::FileSizeLimit> sizeLimit;
};

TEST_F (MorvexEditorFileTest, FailedSaveShowsErrAndLeavesTheOldFile)
{
    const auto folder = home.folder.getChildFile ("locked");
    ASSERT_TRUE (folder.createDirectory());
    const auto old = folder.getChildFile ("Old.morvex");
    ASSERT_TRUE (old.replaceWithText ("the old preset"));
    processor.presetName = "Before";
    // The timer is called by hand: it is what carries presetName to the LCD, and no message loop
    // runs here.
    editor->timerCallback();
    ASSERT_EQ (editor->getLcd().getText(), "BEFO");

    {
        // The inner scope lifts the lock before the results are inspected.
        const UnwritableFolder locked (folder);
        saveAs (old);
    }
    EXPECT_EQ (editor->getLcd().getText(), "ERR");
    EXPECT_EQ (old.loadFileAsString(), "the old preset");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary file left
    EXPECT_EQ (processor.presetName, "Before");
    EXPECT_FALSE (editor->isDialogOpen());

    // It stays readable over the next refreshes, then the name comes back.
    now += 1000.0;
    editor->timerCallback();
    EXPECT_EQ (editor->getLcd().getText(), "ERR");
    // The time since the failure is now errorHoldMs + 1000, clearly past the hold, whereas the
    // 1000 above was still within it.
    now += Editor::errorHoldMs;
    editor->timerCallback();
    EXPECT_EQ (editor->getLcd().getText(), "BEFO");

    // The next preset action ends it at once.
    {
        const UnwritableFolder locked (folder);
        saveAs (old);
    }
    EXPECT_EQ (editor->getLcd().getText(), "ERR");
    // The clock has not moved since the second failure, so it is this click that ends the error,
    // not the hold running out.
    click (*editor->getPresetLoadButton());
    editor->timerCallback();
    EXPECT_EQ (editor->getLcd().getText(), "BEFO");
}

TEST_F (MorvexEditorFileTest, SaveAsksBeforeReplacingAFileTheDialogDidNotShow)
{
    const auto existing = presets.getChildFile ("Bass.morvex");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));

    saveAs (presets.getChildFile ("Bass")); // the dialog asked about "Bass", not "Bass.morvex"
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_TRUE (questions[0].first.contains ("Bass.morvex"));
    // The dialog has been answered, but nothing is written until the question is answered too, and
    // the action stays open until then.
    EXPECT_TRUE (editor->isDialogOpen()); // still one action in progress
    questions[0].second (false);
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    EXPECT_FALSE (editor->isDialogOpen());

    // "Bass.wav" also turns into "Bass.morvex", so the question comes up again.
    saveAs (presets.getChildFile ("Bass.wav"));
    ASSERT_EQ (questions.size(), 2u);
    questions[1].second (true);
    EXPECT_NE (existing.loadFileAsString(), "keep me");
    EXPECT_EQ (processor.presetName, "Bass");

    // A file the dialog itself showed (and asked about) is not asked about again.
    saveAs (existing);
    // The chosen name already had the right extension, so the dialog's own overwrite warning
    // covered exactly this file.
    EXPECT_EQ (questions.size(), 2u);
}

TEST_F (MorvexEditorFileTest, OneDialogAtATime)
{
    click (*editor->getPresetLoadButton());
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].dialog.title, "Open preset...");
    EXPECT_EQ (dialogs[0].dialog.start, presets);
    EXPECT_EQ (dialogs[0].dialog.pattern, "*.morvex");
    EXPECT_EQ (dialogs[0].dialog.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

    click (*editor->getPresetSaveButton());
    click (*editor->getPresetLoadButton());
    click (button (79)); // no Wavetables folder: straight to the dialog, which is taken
    // All three clicks were ignored, since the first dialog has no answer yet.
    EXPECT_EQ (dialogs.size(), 1u);
    EXPECT_TRUE (documents.getChildFile ("Morvex").getChildFile ("Samples").isDirectory());

    // Even a cancel frees the window for the next dialog.
    dialogs[0].answer ({});
    click (*editor->getPresetSaveButton());
    EXPECT_EQ (dialogs.size(), 2u);
    dialogs[1].answer ({});
    click (button (79));
    ASSERT_EQ (dialogs.size(), 3u);
    EXPECT_EQ (dialogs[2].dialog.title, "Select wavetable .wav");
}

TEST_F (MorvexEditorFileTest, WavetableMenuListsTheFolderAndLoadsIntoTheEditedSound)
{
    const auto folder = documents.getChildFile ("Morvex").getChildFile ("Wavetables");
    writeWav (folder, "alpha.wav", 2);
    writeWav (folder, "two.dots.wav", 3);
    writeWav (folder, "gamma.WAV", 4);
    writeWav (folder.getChildFile ("sub"), "hidden.wav");
    ASSERT_TRUE (folder.getChildFile ("readme.txt").replaceWithText ("text"));
    // The expected order comes from the same kind of folder scan, because the order of files is up
    // to the file system. Three match: capital ".WAV" counts, while the text file and the file in
    // the subfolder do not.
    const auto listed = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_EQ (listed.size(), 3);

    click (button (1)); // Sound 2
    click (button (80));
    ASSERT_EQ (menus.size(), 1u);
    // Three files, a separator and the entry that opens the dialog.
    ASSERT_EQ (menus[0].items.size(), 5u);
    for (int i = 0; i < 3; ++i)
    {
        // IDs start at 1 because 0 means that the menu was dismissed.
        EXPECT_EQ (menus[0].items[(size_t) i].first, i + 1);
        EXPECT_EQ (menus[0].items[(size_t) i].second, listed[i].getFileNameWithoutExtension());
    }
    EXPECT_EQ (menus[0].items[3].second, "-");
    EXPECT_EQ (menus[0].items[4], (std::pair<int, juce::String> (9000, "Load from file...")));
    EXPECT_EQ (menus[0].target, editor->getControl (80));
    EXPECT_TRUE (dialogs.empty());

    // Even after the edited Sound changes, the answer goes to the slot the menu was for.
    click (button (3));
    // The menu was opened for Sound 2, oscillator 2, which is slot 1 * 2 + 1 = 3. Had the slot
    // been worked out at answer time, Sound 4 would have made it 7, which is checked below. ID 2
    // is the second file, listed[1].
    menus[0].answer (2);
    EXPECT_TRUE (processor.isSlotLoaded (3));
    EXPECT_EQ (processor.getSlotName (3), listed[1].getFileNameWithoutExtension());
    EXPECT_EQ (processor.getSlotCycleSize (3), 2048);
    EXPECT_FALSE (processor.isSlotLoaded (7));

    // LOAD of oscillator 1 on Sound 4 goes to slot 6; the display shows it.
    click (button (79));
    ASSERT_EQ (menus.size(), 2u);
    menus[1].answer (1);
    // Sound index 3 and oscillator index 0 give slot 3 * 2 + 0 = 6.
    EXPECT_EQ (processor.getSlotName (6), listed[0].getFileNameWithoutExtension());
    auto& display = *dynamic_cast<WavetableDisplay*> (editor->getControl (77));
    renderComponent (*editor);
    EXPECT_EQ (display.getShownSnapshot().slot, 6);
    EXPECT_EQ (display.getShownSnapshot().name, listed[0].getFileNameWithoutExtension());
    EXPECT_EQ (WavetableDisplay::badgeText (display.getShownSnapshot().slot), "S4 OSC1");

    // Dismissed: nothing. "Load from file...": the dialog in the samples folder, and its
    // answer loads into the same slot.
    menus[1].answer (0);
    // The stored callback can be called repeatedly; each call plays another choice in the same
    // menu, still bound to slot 6.
    menus[1].answer (9000);
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].dialog.title, "Select wavetable .wav");
    EXPECT_EQ (dialogs[0].dialog.start, documents.getChildFile ("Morvex").getChildFile ("Samples"));
    EXPECT_EQ (dialogs[0].dialog.pattern, "*.wav");
    // Five frames, a count none of the listed files has, so the frame count below proves that this
    // file replaced the earlier one.
    const auto picked = writeWav (home.folder, "picked.wav", 5);
    dialogs[0].answer (picked);
    EXPECT_EQ (processor.getSlotName (6), "picked");
    EXPECT_EQ (processor.getSlotFrameCount (6), 5);
    EXPECT_FALSE (editor->isDialogOpen());
}

TEST_F (MorvexEditorFileTest, EmptyWavetableFolderOpensTheDialogAtOnce)
{
    const auto folder = documents.getChildFile ("Morvex").getChildFile ("Wavetables");
    // Creates the folder as well, leaving it present but without a single wavetable.
    ASSERT_TRUE (folder.getChildFile ("notes.txt").create());
    click (button (80));
    EXPECT_TRUE (menus.empty());
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].dialog.title, "Select wavetable .wav");
    dialogs[0].answer (folder); // a folder is no answer
    // Slot 1 is Sound 1, oscillator 2, the target of the button clicked above.
    EXPECT_FALSE (processor.isSlotLoaded (1));
    EXPECT_FALSE (editor->isDialogOpen());
}

TEST_F (MorvexEditorFileTest, DroppedPresetLoadsAndOtherFilesDoNothing)
{
    setPlain ("tempo", 133.0f);
    click (button (3));
    saveAs (presets.getChildFile ("Drop"));
    const auto preset = presets.getChildFile ("Drop.morvex");
    ASSERT_TRUE (preset.existsAsFile());
    // Same content under another name, so presetName later tells which of the two files was
    // loaded.
    const auto upper = presets.getChildFile ("UPPER.MORVEX");
    ASSERT_TRUE (preset.copyFileTo (upper));
    const auto text = presets.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("hello"));

    // One preset among the dragged files is enough, with its extension in any case; an empty list
    // is of no interest.
    const struct { juce::StringArray files; bool interested; } interest[] = {
        { { preset.getFullPathName() }, true },
        { { text.getFullPathName(), upper.getFullPathName() }, true },
        { { text.getFullPathName() }, false },
        { { "/somewhere/pad.wav" }, false },
        { {}, false },
    };
    for (const auto& row : interest)
        EXPECT_EQ (editor->isInterestedInFileDrag (row.files), row.interested) << row.files.joinIntoString (", ");

    click (button (0));
    setPlain ("tempo", 90.0f);
    processor.presetName = "before";
    editor->filesDropped ({ text.getFullPathName() }, 10, 10);
    EXPECT_FLOAT_EQ (plain ("tempo"), 90.0f);
    EXPECT_EQ (processor.presetName, "before");

    // The first preset of a drop loads, while a dialog is open too.
    click (*editor->getPresetLoadButton());
    // The text file is skipped and "UPPER.MORVEX" is the first preset, so "Drop.morvex" behind it
    // is not loaded.
    editor->filesDropped ({ text.getFullPathName(), upper.getFullPathName(), preset.getFullPathName() }, 10, 10);
    EXPECT_FLOAT_EQ (plain ("tempo"), 133.0f);
    EXPECT_EQ (processor.presetName, "UPPER");
    EXPECT_EQ (processor.getEditSound(), 3);
    EXPECT_TRUE (button (3).lit);
    // The drop neither answers nor closes the dialog that was open.
    EXPECT_TRUE (editor->isDialogOpen());
}

TEST_F (MorvexEditorFileTest, ClosingTheWindowWithAnAnswerPendingIsSafe)
{
    const auto folder = documents.getChildFile ("Morvex").getChildFile ("Wavetables");
    writeWav (folder, "late.wav");

    click (button (79));
    ASSERT_EQ (menus.size(), 1u);
    click (*editor->getPresetLoadButton());
    ASSERT_EQ (dialogs.size(), 1u);
    const auto late = presets.getChildFile ("late.morvex");
    ASSERT_TRUE (late.replaceWithText ("not loaded"));
    processor.presetName = "unchanged";

    // The callbacks kept by the fixture now outlive their editor, so each must notice that it is
    // gone and do nothing.
    editor.reset();
    menus[0].answer (1);
    menus[0].answer (9000);
    dialogs[0].answer (late);
    EXPECT_FALSE (processor.isSlotLoaded (0));
    EXPECT_EQ (processor.presetName, "unchanged");

    // And a save question answered after the window closed.
    open();
    ASSERT_TRUE (presets.getChildFile ("Q.morvex").replaceWithText ("old"));
    saveAs (presets.getChildFile ("Q"));
    ASSERT_EQ (questions.size(), 1u);
    editor.reset();
    // With the window open, this yes would overwrite the file; the old text shows that the answer
    // had no effect.
    questions[0].second (true);
    EXPECT_EQ (presets.getChildFile ("Q.morvex").loadFileAsString(), "old");
}

// The framework's own menu and dialog (the test machine has no native dialog program), shown
// on the display and left open while the window closes.
TEST_F (MorvexEditorFileTest, ClosingTheWindowWithTheRealMenuOrDialogOpenIsSafe)
{
    const auto folder = documents.getChildFile ("Morvex").getChildFile ("Wavetables");
    writeWav (folder, "real.wav");
    auto& desktop = juce::Desktop::getInstance();
    // Lets queued messages, timers and window events run for the given time, which the other tests
    // never need.
    auto pump = [] (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); };

    for (const bool menu : { true, false })
    {
        SCOPED_TRACE (menu ? "menu" : "dialog");
        processor.setGuiWidth (1300);
        editor = std::make_unique<Editor> (processor); // the default launchers
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (100);
        // Counted once the editor is on the desktop, so the number includes it.
        const int windows = desktop.getNumComponents();

        click (menu ? button (79) : static_cast<MoButton&> (*editor->getPresetLoadButton()));
        // Polls for up to 40 * 50 ms = 2 s and stops as soon as a new window is there.
        for (int wait = 0; wait < 40 && desktop.getNumComponents() == windows; ++wait)
            pump (50);
        EXPECT_GT (desktop.getNumComponents(), windows);

        editor.reset();
        // Waits until the count falls below the starting number: with only the editor there, 1
        // rises to 2 and must drop to 0. Merely returning to 1 would mean that the menu or dialog
        // had stayed behind.
        for (int wait = 0; wait < 40 && desktop.getNumComponents() >= windows; ++wait)
            pump (50);
        EXPECT_LT (desktop.getNumComponents(), windows); // the window and what it opened are gone
        EXPECT_FALSE (processor.isSlotLoaded (0));
    }
    // Clears leftover menus, as the end of the test expects no modal component at all.
    juce::PopupMenu::dismissAllActiveMenus();

    // The framework's question before replacing a file, answered after the window closed.
    const auto existing = presets.getChildFile ("Q.morvex");
    ASSERT_TRUE (existing.replaceWithText ("old"));
    processor.setGuiWidth (1300);
    editor = std::make_unique<Editor> (processor);
    // Only the dialog is replaced; askQuestion keeps its default, so the save below brings up a
    // real AlertWindow.
    editor->launchDialog = [this] (juce::FileChooser&, const Editor::FileDialog& d, std::function<void (const juce::File&)> answer)
    { dialogs.push_back ({ d, std::move (answer) }); };
    editor->addToDesktop (0);
    editor->setVisible (true);
    saveAs (presets.getChildFile ("Q"));
    pump (100);
    // Index 0 is the topmost modal component.
    auto* question = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (question, nullptr);
    editor.reset();
    // The result reaches the question's callback through the message loop, so the pump after it is
    // needed before the file is checked.
    question->exitModalState (1); // "Replace"
    pump (100);
    EXPECT_EQ (existing.loadFileAsString(), "old");
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
} // namespace
