/*
 * Saves presets to real files in a temporary folder and loads them into a second processor,
 * checking both what travels and what stays behind. A save has to replace the old file whole or
 * leave it byte for byte as it was. A load has to succeed or leave the processor equal to a
 * snapshot taken just before it.
 */
#include "StateTestSupport.h"

#include "FileSizeLimit.h"

using namespace state_testing;

namespace
{
// A failed read gives an empty block, which can't equal the non-empty file the tests compare it
// with.
juce::MemoryBlock fileBytes (const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData (b);
    return b;
}

} // namespace

using testing_support::FileSizeLimit;

TEST (PresetFile, RoundTripLeavesFoldersAndPresetName)
{
    testing_support::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Pad.mvx");

    MorvexAudioProcessor source;
    state_testing::setParameter (source, "fxMix", 0.125f);
    state_testing::setParameter (source, "guiWidth", 1800.0f);
    source.sounds[2].values[morvex::sv::grit] = 0.5f;
    // 2048 samples in cycles of 1024 give slot 1 two frames.
    ASSERT_TRUE (source.loadSlotFromMemory (wavetableFile (2048, 1), "pad.wav", 1024, 1));
    source.sampleFolder = "/theirs";
    source.presetName = "Theirs";
    ASSERT_TRUE (source.savePresetFile (file));

    // Saving over an existing preset replaces it whole.
    state_testing::setParameter (source, "fxMix", 0.25f);
    ASSERT_TRUE (source.savePresetFile (file));
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 1);

    MorvexAudioProcessor target;
    target.sampleFolder = "/mine/samples";
    target.presetFolder = "/mine/presets";
    target.presetName = "Mine";
    ASSERT_TRUE (target.loadPresetFile (file));
    // 0.25 comes from the second save; 0.125 would mean the first file had survived.
    EXPECT_FLOAT_EQ (parameterValue (target, "fxMix"), 0.25f);
    EXPECT_EQ (target.getGuiWidth(), 1800);
    EXPECT_FLOAT_EQ (target.getSound (2).values[morvex::sv::grit], 0.5f);
    EXPECT_TRUE (slotCopy (target, 1) == slotCopy (source, 1));
    // The target keeps its own folders and name, not "/theirs" and "Theirs".
    EXPECT_EQ (target.sampleFolder, juce::String ("/mine/samples"));
    EXPECT_EQ (target.presetFolder, juce::String ("/mine/presets"));
    EXPECT_EQ (target.presetName, juce::String ("Mine"));
}

TEST (PresetFile, SaveIntoMissingFolderFails)
{
    testing_support::TemporaryFolder temp;
    const auto missing = temp.folder.getChildFile ("missing");
    MorvexAudioProcessor p;
    EXPECT_FALSE (p.savePresetFile (missing.getChildFile ("p.mvx")));
    // The save must not create the parent folder on its own.
    EXPECT_FALSE (missing.exists());
}

TEST (PresetFile, FailedWriteKeepsTheOldFile)
{
    testing_support::TemporaryFolder temp;
    const auto file = temp.write ("Old.mvx", textBytes ("the old preset"));
    const auto old = fileBytes (file);

    MorvexAudioProcessor p;
    juce::MemoryBlock archive;
    // Written without folders, as a preset is, so its size gives the limit that cuts the last
    // byte.
    p.writeStateArchive (archive, false);

    // A write refused outright, one cut short, and one short by a single byte; the buffered
    // stream reports the last two only when it flushes.
    for (rlim_t limit : { (rlim_t) 0, (rlim_t) 1000, (rlim_t) (archive.getSize() - 1) })
    {
        SCOPED_TRACE ((int) limit);
        // Declared outside the inner block so that the limit has ended before the file is read
        // back and checked.
        bool saved = true;
        {
            FileSizeLimit fileSizeLimit (limit);
            ASSERT_TRUE (fileSizeLimit.active);
            saved = p.savePresetFile (file);
        }
        EXPECT_FALSE (saved);
        EXPECT_TRUE (fileBytes (file) == old);
        EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no temporary left
    }

    // The same processor saves once the limit is gone, so the failures above came from the limit
    // alone.
    EXPECT_TRUE (p.savePresetFile (file));
    MorvexAudioProcessor q;
    EXPECT_TRUE (q.loadPresetFile (file));
}

TEST (PresetFile, LoadFailuresChangeNothing)
{
    testing_support::TemporaryFolder temp;
    MorvexAudioProcessor p;
    state_testing::setParameter (p, "fxMix", 0.9f);
    ASSERT_TRUE (p.loadSlotFromMemory (wavetableFile (2048, 1), "keep.wav", 2048, 0));
    const Snapshot before (p);

    // Four ways to fail: no such file, a folder, bytes that begin with a ZIP signature but hold no
    // archive, and an empty file.
    EXPECT_FALSE (p.loadPresetFile (temp.folder.getChildFile ("missing.mvx")));
    EXPECT_FALSE (p.loadPresetFile (temp.folder));
    EXPECT_FALSE (p.loadPresetFile (temp.write ("garbage.mvx", textBytes ("PK\x03\x04 not really"))));
    EXPECT_FALSE (p.loadPresetFile (temp.write ("empty.mvx", {})));
    expectUnchanged (before, p);
}
