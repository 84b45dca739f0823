/*
 * Checks which folders the processor offers for presets, samples and wavetables, and how it turns
 * the stored GUI width into a window size. The folder tests compare the returned paths with what
 * is on disk. Since asking for a folder can create it, the order of calls and existence checks
 * matters. The size test goes through both the parameter and the setter, and reads the result back
 * through the getters.
 */
#include "StateTestSupport.h"

#include "Platform.h"
#include "TemporaryHome.h"

#include <cstdlib>

using testing_support::TemporaryHome;

TEST_F (TemporaryHome, DefaultFoldersAreCreatedOnDemand)
{
    const auto presets = documents.getChildFile ("Morvex").getChildFile ("Presets");
    const auto samples = documents.getChildFile ("Morvex").getChildFile ("Samples");
    // Must come before the first getter call, or the later isDirectory checks would not show that
    // the getter made the folder.
    ASSERT_FALSE (documents.getChildFile ("Morvex").exists());

    EXPECT_EQ (MorvexAudioProcessor::getDefaultPresetFolder(), presets);
    EXPECT_TRUE (presets.isDirectory());
    EXPECT_EQ (MorvexAudioProcessor::getDefaultPresetFolder(), presets); // found the second time
    // Asking for the preset folder must not create its sibling as a side effect.
    EXPECT_FALSE (samples.exists());

    EXPECT_EQ (MorvexAudioProcessor::getDefaultSampleFolder(), samples);
    EXPECT_TRUE (samples.isDirectory());

    // The wavetable folder is only named, never made.
    EXPECT_EQ (MorvexAudioProcessor::getDefaultWavetableFolder(), documents.getChildFile ("Morvex").getChildFile ("Wavetables"));
    EXPECT_FALSE (MorvexAudioProcessor::getDefaultWavetableFolder().exists());
}

// A plain file holds each folder's name, so the folder cannot be made. The getters fall back to
// the documents folder, and the file in the way is left alone.
TEST_F (TemporaryHome, FolderBlockedByAFileGivesDocuments)
{
    const auto morvex = documents.getChildFile ("Morvex");
    ASSERT_TRUE (morvex.createDirectory());
    ASSERT_TRUE (morvex.getChildFile ("Presets").replaceWithText ("a file, not a folder"));
    ASSERT_TRUE (morvex.getChildFile ("Samples").replaceWithText ("a file, not a folder"));

    EXPECT_EQ (MorvexAudioProcessor::getDefaultPresetFolder(), documents);
    EXPECT_EQ (MorvexAudioProcessor::getDefaultSampleFolder(), documents);
    EXPECT_TRUE (morvex.getChildFile ("Presets").existsAsFile());
}

// A chosen path counts only if it names an existing directory. An empty, deleted or relative path,
// or one leading to a file, gives the default folder.
TEST_F (TemporaryHome, PresetFolderPrefersAnExistingChosenFolder)
{
    MorvexAudioProcessor p;
    const auto chosen = home.folder.getChildFile ("chosen");
    ASSERT_TRUE (chosen.createDirectory());
    const auto defaultFolder = documents.getChildFile ("Morvex").getChildFile ("Presets");

    struct Case { juce::String folder; juce::File expected; };
    const Case cases[] = {
        { chosen.getFullPathName(), chosen },
        { {}, defaultFolder },
        { home.folder.getChildFile ("deleted").getFullPathName(), defaultFolder },
        { "relative/folder", defaultFolder },
        { chosen.getChildFile ("file.txt").getFullPathName(), defaultFolder },
    };
    // The cases hold only path text, so the file can be written after the table, but it must exist
    // before the loop or its case would merely repeat the missing-folder one.
    ASSERT_TRUE (chosen.getChildFile ("file.txt").replaceWithText ("x"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder);
        p.presetFolder = c.folder;
        EXPECT_EQ (p.getPresetFolder(), c.expected);
    }
}

TEST (GuiWidth, WidthAndHeight)
{
    struct Case { float stored; int width; int height; };
    // The heights fit 357/650 of the width, rounded to nearest: 1001 gives 549.78 and so 550,
    // where cutting off the fraction would give 549.
    for (const auto& c : { Case { 2600.0f, 2600, 1428 }, Case { 1200.0f, 1200, 659 }, Case { 650.0f, 650, 357 },
                           Case { 1001.0f, 1001, 550 }, Case { 1300.0f, 1300, 714 } })
    {
        MorvexAudioProcessor p;
        // The parameter takes a normalised value from 0 to 1, so the width in pixels is converted
        // first.
        p.apvts.getParameter ("guiWidth")->setValueNotifyingHost (p.apvts.getParameter ("guiWidth")->convertTo0to1 (c.stored));
        EXPECT_EQ (p.getGuiWidth(), c.width) << c.stored;
        EXPECT_EQ (p.getGuiHeight(), c.height) << c.stored;
    }

    MorvexAudioProcessor p;
    EXPECT_EQ (p.getGuiWidth(), 1200);
    // The setter clamps to 650 to 2600: 3000 becomes 2600 and 10 becomes 650. The parameter itself
    // must hold the clamped value, not just the getter's answer.
    p.setGuiWidth (3000);
    EXPECT_EQ (p.getGuiWidth(), 2600);
    EXPECT_FLOAT_EQ (state_testing::parameterValue (p, "guiWidth"), 2600.0f);
    p.setGuiWidth (10);
    EXPECT_EQ (p.getGuiWidth(), 650);
    p.setGuiWidth (1234);
    EXPECT_EQ (p.getGuiWidth(), 1234);
}
