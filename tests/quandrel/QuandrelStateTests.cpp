// Quandrel's state archive and preset files: what is written (entries, attributes, bytes),
// what a round trip restores, and the older plain-XML and binary-XML formats; then bad input,
// which must leave the instrument exactly as it was.

#include "ArchiveEntries.h"
#include "QuandrelHarness.h"
#include "QuandrelStateSnapshot.h"
#include "TemporaryHome.h"
#include "TestWavetables.h"

#include <limits>

#if ! JUCE_WINDOWS
 #include "FileSizeLimit.h"
#endif

using namespace testing_support;
using quandrel_state_testing::Snapshot;
using quandrel_state_testing::slotCopy;

namespace
{
// A mono file of the given length, a different ramp per seed so files can be told apart.
juce::MemoryBlock wavetableFile (int samples, int seed, AudioFileKind kind = AudioFileKind::wav)
{
    // The seed sets how fast the sine turns: seed 1 advances 0.002 radians per sample and seed 2
    // advances 0.003, so files with different seeds differ in their bytes. Halving keeps the
    // samples within ±0.5, away from full scale.
    std::vector<float> data ((size_t) samples);
    for (int i = 0; i < samples; ++i)
        data[(size_t) i] = (float) std::sin (0.001 * (seed + 1) * i) * 0.5f;
    return encodeAudio ({ data }, kind);
}

juce::MemoryBlock hostState (TranswaveAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Goes through setStateInformation, as a host would. That call returns nothing, so a test learns
// the outcome by examining the processor; tests that need the verdict itself call
// restoreHostState.
void restore (TranswaveAudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

// Gives the value in the parameter's own units, not the normalised 0 to 1 that getValue returns.
// The id must exist, because the pointer looked up for it is dereferenced unchecked.
float parameterValue (TranswaveAudioProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }

// Keeps the archive's order, so comparing the result with a list also checks which entry comes
// first and that there are no extra ones.
juce::StringArray entryNames (const Entries& entries)
{
    juce::StringArray names;
    for (const auto& e : entries)
        names.add (e.name);
    return names;
}

// Keeps document order, so a reordered attribute fails a comparison just as a missing one does.
juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));
    return names;
}

// The framework's binary XML block ("VC2!", length, text) of a document.
juce::MemoryBlock binaryXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// A parameter-state XML with the given plain values.
std::unique_ptr<juce::XmlElement> parametersXml (std::initializer_list<std::pair<const char*, const char*>> values)
{
    // Values stay text all the way into the document, which lets a test pass input such as "nan"
    // or "1.5junk" to the reader. Callers hand the element on with release(), since
    // addChildElement takes ownership of it.
    auto params = std::make_unique<juce::XmlElement> ("Parameters");
    for (const auto& [id, value] : values)
    {
        auto* e = params->createNewChildElement ("PARAM");
        e->setAttribute ("id", id);
        e->setAttribute ("value", value);
    }
    return params;
}

// A processor with something in every corner a restore could touch.
struct QuandrelStateTarget : ::testing::Test
{
    // Some tests call this again by hand to put the target back between cases. It resets only what
    // it lists, so other parameters a restore has changed keep their changed values; take a
    // Snapshot after the call, not before it.
    void SetUp() override
    {
        ASSERT_TRUE (target.loadSlotFromMemory (wavetableFile (2048, 1), "keep.wav", 1024, 0));
        ASSERT_TRUE (target.loadSlotFromMemory (wavetableFile (4096, 2), "keep2.wav", 512, 1));
        quandrel_testing::setParameter (target, "attack", 3.0f);
        quandrel_testing::setParameter (target, "oscMix", 0.9f);
        target.setEvoPoint (4, 0.9f, true);
        target.sampleFolder = "/mine/samples";
        target.presetFolder = "/mine/presets";
        target.presetName = "Mine";
        target.activeSlot = 1;
    }

    // The host state of another processor, whose restore would change the target everywhere.
    Entries sourceEntries()
    {
        // Only slot 0 is loaded, so the archive has an "A/other.wav" entry and no B entry. Attack,
        // preset name and active slot also differ from what SetUp gives the target, so a restore
        // that wrongly goes through shows up in several places.
        TranswaveAudioProcessor source;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE (source.loadSlotFromMemory (wavetableFile (2048, 3), "other.wav", 256, 0));
        quandrel_testing::setParameter (source, "attack", 0.5f);
        source.presetName = "Theirs";
        return entriesOf (hostState (source));
    }

    // Compares part by part instead of using Snapshot's operator==, so a failure names what moved.
    // Floats are compared exactly: a refused read must not even rewrite a value with a rounded
    // copy of itself.
    void expectUnchanged (const Snapshot& before)
    {
        const Snapshot after (target);
        EXPECT_EQ (before.parameters, after.parameters);
        for (size_t n = 0; n < before.slots.size(); ++n)
            EXPECT_TRUE (before.slots[n] == after.slots[n]) << "slot " << n;
        EXPECT_EQ (before.curves, after.curves);
        EXPECT_EQ (before.folders, after.folders);
        EXPECT_EQ (before.activeSlot, after.activeSlot);
    }

    TranswaveAudioProcessor target;
    TemporaryFolder folder;
};
} // namespace

//==============================================================================
TEST (QuandrelState, AnEmptyProcessorWritesStateXmlAloneWithTheReadingDefaults)
{
    TranswaveAudioProcessor p;
    const auto archive = hostState (p);
    const auto entries = entriesOf (archive);
    ASSERT_EQ (entryNames (entries), juce::StringArray ({ "state.xml" }));

    // Deflated: the first local header's compression method is 8.
    const auto* bytes = static_cast<const juce::uint8*> (archive.getData());
    // A ZIP local header holds a 4-byte signature, a 2-byte version and 2 bytes of flags, which
    // puts the compression method at offset 8. The signature is asserted first so that the next
    // read is known to land in such a header.
    ASSERT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x04034b50u);
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (bytes + 8), 8);

    // The framework's default text form: declaration, "\r\n" line ends.
    const auto text = entries[0].bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // The last stored byte must belong to the text: a string's terminating zero is not written
    // into the entry.
    EXPECT_NE (static_cast<const char*> (entries[0].bytes.getData())[entries[0].bytes.getSize() - 1], 0);

    const auto root = stateXmlOf (entries);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "QuandrelState");
    EXPECT_EQ (attributeNames (*root), juce::StringArray ({ "activeSlot", "fileNameA", "cycleSizeA", "fileNameB", "cycleSizeB",
                                                            "sampleFolder", "presetFolder", "presetName" }));
    EXPECT_EQ (root->getStringAttribute ("activeSlot"), "0");
    EXPECT_EQ (root->getStringAttribute ("fileNameA"), "");
    // An empty slot still writes its attributes, with an empty name and a cycle size of 2048, so
    // the attribute list has the same shape whether or not slots are loaded.
    EXPECT_EQ (root->getStringAttribute ("cycleSizeA"), "2048");
    EXPECT_EQ (root->getStringAttribute ("fileNameB"), "");
    EXPECT_EQ (root->getStringAttribute ("cycleSizeB"), "2048");

    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* params = root->getFirstChildElement();
    EXPECT_EQ (params->getTagName(), "Parameters");
    // One child per parameter, so adding or removing a parameter means changing this number as
    // well.
    EXPECT_EQ (params->getNumChildElements(), 135);

    // createStateXml alone gives the first five attributes and the parameter state.
    const auto made = TranswaveAudioProcessor::createStateXml (p.apvts.copyState(), 1, "a.wav", 64, "b.wav", 32);
    EXPECT_EQ (attributeNames (*made), juce::StringArray ({ "activeSlot", "fileNameA", "cycleSizeA", "fileNameB", "cycleSizeB" }));
    EXPECT_EQ (made->getIntAttribute ("cycleSizeB"), 32);
    // The second argument false makes the order of attributes count. params points into root, so
    // root has to live until here.
    EXPECT_TRUE (made->getFirstChildElement()->isEquivalentTo (params, false));
}

TEST (QuandrelState, ASlotIsStoredByteForByteWithTheCycleSizeItWasCutWith)
{
    TemporaryFolder folder;
    const auto padBytes = wavetableFile (4096, 5);
    const auto pad = folder.write ("pad.wav", padBytes);

    TranswaveAudioProcessor p;
    p.loadSlotFromFile (pad, 1024, 0);
    // The load is judged by the slot's state, asserted here so that a failed load stops the test
    // before the archive is examined.
    ASSERT_TRUE (p.isSlotLoaded (0));
    // A slot loaded without a name is stored under a fixed one.
    ASSERT_TRUE (p.loadSlotFromMemory (wavetableFile (512, 6), "", 128, 1));
    // Moves the cycle size parameter after the slot has been cut at 1024. From here the two values
    // differ, 256 against 1024, and the checks below tell which of them each part of the state
    // records.
    p.setCycleSize (0, 256);

    const auto entries = entriesOf (hostState (p));
    ASSERT_EQ (entryNames (entries), juce::StringArray ({ "state.xml", "A/pad.wav", "B/WavetableB.wav" }));
    // The entry equals the file as it was on disk, so the audio is stored as it came in and not
    // encoded anew.
    EXPECT_EQ (entries[1].bytes, padBytes);

    const auto root = stateXmlOf (entries);
    EXPECT_EQ (root->getStringAttribute ("fileNameA"), "pad.wav");
    // The slot's attribute must be the size it was cut with. Were 256 written here, a restore
    // would cut the same file into different frames.
    EXPECT_EQ (root->getIntAttribute ("cycleSizeA"), 1024);
    EXPECT_EQ (root->getStringAttribute ("fileNameB"), "WavetableB.wav");
    EXPECT_EQ (root->getIntAttribute ("cycleSizeB"), 128);
    // The parameter keeps its own value beside the slot's.
    const auto* cycleParam = root->getFirstChildElement()->getChildByAttribute ("id", "cycleSizeA");
    ASSERT_NE (cycleParam, nullptr);
    EXPECT_EQ (cycleParam->getDoubleAttribute ("value"), 256.0);
}

TEST (QuandrelState, ARoundTripOntoAFreshProcessorRestoresEverythingAndPlays)
{
    TranswaveAudioProcessor source;
    ASSERT_TRUE (source.loadSlotFromMemory (wavetableFile (8192, 7), "pad.wav", 2048, 0));
    ASSERT_TRUE (source.loadSlotFromMemory (wavetableFile (3000, 8, AudioFileKind::flac), "grit.flac", 1000, 1));
    // Every parameter off its default (the evo points too), with the gain kept audible.
    juce::Random rng (11);
    for (auto* param : source.getParameters())
        param->setValueNotifyingHost (rng.nextFloat());
    // ... but audible: fast attacks, full sustain, an open filter, no noise.
    for (const auto& [id, v] : { std::pair<const char*, float> { "gain", 0.8f }, { "mono", 0.0f }, { "attack", 0.01f },
                                 { "attack2", 0.01f }, { "sustain", 1.0f }, { "sustain2", 1.0f }, { "filterFreq", 20000.0f },
                                 { "noiseLevel", 0.0f }, { "ringMod", 0.0f } })
        quandrel_testing::setParameter (source, id, v);
    source.activeSlot = 1;
    source.sampleFolder = "/home/me/tables";
    source.presetFolder = "/home/me/presets";
    source.presetName = "Glass";

    quandrel_testing::QuandrelHarness h;
    restore (h.processor, hostState (source));

    // Both snapshots walk getParameters() in the order of the same class, so equal indices mean
    // the same parameter.
    const Snapshot expected (source), restored (h.processor);
    ASSERT_EQ (restored.parameters.size(), expected.parameters.size());
    // The parameters get a small tolerance because each value is turned into its own units,
    // written as text and normalised again on the way back, which can cost the last bits.
    for (size_t i = 0; i < expected.parameters.size(); ++i)
        EXPECT_NEAR (restored.parameters[i], expected.parameters[i], 1e-6f) << source.getParameters()[(int) i]->getName (64);
    EXPECT_EQ (restored.curves, expected.curves);
    EXPECT_TRUE (restored.slots[0] == expected.slots[0]);
    EXPECT_TRUE (restored.slots[1] == expected.slots[1]);
    // 3000 samples cut at 1000: a cycle size that is not a power of two has to survive the trip
    // too.
    EXPECT_EQ (h.processor.getSlotCycleSize (1), 1000);
    EXPECT_EQ (h.processor.getSlotName (1), "grit");
    EXPECT_EQ (restored.activeSlot, 1);
    EXPECT_EQ (restored.folders, juce::StringArray ({ "/home/me/tables", "/home/me/presets", "Glass" }));

    // The restored instrument plays.
    h.noteOn (69);
    h.render (0.3);
    EXPECT_GT (h.peak(), 0.001f);
    // Needed beside the line above, because an infinite peak would pass "greater than 0.001".
    EXPECT_TRUE (std::isfinite (h.peak()));
}

TEST_F (QuandrelStateTarget, PresetsLeaveTheFoldersAndThePresetNameAlone)
{
    TranswaveAudioProcessor source;
    ASSERT_TRUE (source.loadSlotFromMemory (wavetableFile (2048, 3), "other.wav", 256, 0));
    quandrel_testing::setParameter (source, "attack", 0.5f);
    source.sampleFolder = "/theirs";
    source.presetFolder = "/theirs/presets";
    source.presetName = "Theirs";

    const auto file = folder.folder.getChildFile ("Bright.quand");
    ASSERT_TRUE (source.savePresetFile (file));
    // Saving under the file name "Bright" must not rename the preset in the processor that saves
    // it.
    EXPECT_EQ (source.presetName, "Theirs");

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    const auto root = stateXmlOf (entriesOf (written));
    ASSERT_NE (root, nullptr);
    // A preset carries five attributes and a host state eight. The three left out are the two
    // folders and the preset name, which is why loading leaves those of the target alone.
    EXPECT_EQ (attributeNames (*root), juce::StringArray ({ "activeSlot", "fileNameA", "cycleSizeA", "fileNameB", "cycleSizeB" }));

    ASSERT_TRUE (target.loadPresetFile (file));
    EXPECT_FLOAT_EQ (parameterValue (target, "attack"), 0.5f);
    EXPECT_EQ (target.getSlotName (0), "other");
    EXPECT_EQ (target.getSlotCycleSize (0), 256);
    EXPECT_EQ (target.getSlotName (1), "keep2"); // no B entry: slot B stays
    // SetUp made slot 1 active, so this 0 was taken from the preset.
    EXPECT_EQ (target.activeSlot.load(), 0);
    EXPECT_EQ (target.sampleFolder, "/mine/samples");
    EXPECT_EQ (target.presetFolder, "/mine/presets");
    EXPECT_EQ (target.presetName, "Mine");
}

TEST_F (QuandrelStateTarget, ASaveThatCannotReplaceTheTargetFailsAndKeepsTheOldFile)
{
    // A missing folder: nothing can be opened.
    EXPECT_FALSE (target.savePresetFile (folder.folder.getChildFile ("missing").getChildFile ("x.quand")));

    // A folder in the target's place cannot be replaced by a file: the folder and what it holds stay.
    const auto blocked = folder.folder.getChildFile ("Blocked.quand");
    ASSERT_TRUE (blocked.createDirectory());
    const auto inside = folder.write ("Blocked.quand/keep.txt", textBytes ("kept"));
    EXPECT_FALSE (target.savePresetFile (blocked));
    EXPECT_TRUE (blocked.isDirectory());
    EXPECT_EQ (inside.loadFileAsString(), "kept");
    // No temporary file is left beside it.
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    const auto old = folder.write ("Old.quand", textBytes ("old contents"));
#if ! JUCE_WINDOWS
    // A write that fails part-way or at the last bytes (here: over a file-size limit) reports
    // failure and leaves the old preset as it was.
    juce::MemoryBlock archive;
    // Written only to learn its size. A limit of one byte less lets nearly everything through and
    // fails at the very end, where a missing check on the final write or flush would go unnoticed.
    target.writeStateArchive (archive, false);
    for (rlim_t bytes : { (rlim_t) 1000, (rlim_t) (archive.getSize() - 1) })
    {
        SCOPED_TRACE ((int) bytes);
        // Starts as true, the wrong answer, so the expectation below can pass only if
        // savePresetFile really returned false.
        bool saved = true;
        {
            // The limit lives only in this inner block, so it is gone before the result is
            // reported and before the next pass. The save further down relies on that to succeed
            // in the same process.
            const testing_support::FileSizeLimit limit (bytes);
            ASSERT_TRUE (limit.active);
            saved = target.savePresetFile (old);
        }
        EXPECT_FALSE (saved);
    }
    EXPECT_EQ (old.loadFileAsString(), "old contents");
    // Two entries: "Blocked.quand" from above and "Old.quand". A third would be a temporary file
    // left behind by a failed save.
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
#endif

    // An existing preset is replaced whole.
    ASSERT_TRUE (target.savePresetFile (old));
    juce::MemoryBlock written;
    ASSERT_TRUE (old.loadFileAsData (written));
    EXPECT_EQ (entryNames (entriesOf (written)), juce::StringArray ({ "state.xml", "A/keep.wav", "B/keep2.wav" }));
}

TEST_F (QuandrelStateTarget, SlotEntriesNeedTheirPrefixAndGiveOnlyTheirLastNameComponent)
{
    // Only an upper-case "A/" followed by a non-empty last component fills slot A. Both kinds of
    // slash separate components: "A/sub\dir\deep.wav" gives "deep.wav" and the slot name "deep".
    // In "A/.." the last component is no usable file name, so the fixed name stands in for it.
    const struct { const char* name; bool loads; const char* slotName; } cases[] = {
        { "A/", false, "keep" },
        { "a/x.wav", false, "keep" },
        { "A/sub/", false, "keep" },
        { "C/x.wav", false, "keep" },
        { "A/../../etc/evil.wav", true, "evil" },
        { "A/sub\\dir\\deep.wav", true, "deep" },
        { "A/..", true, "WavetableA" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An earlier case may have loaded slot 0 and has changed attack, so each case starts again
        // from the known slots and values.
        SetUp();
        const auto before = slotCopy (target, 0);
        auto entries = sourceEntries();
        auto* a = findEntry (entries, "A/other.wav");
        ASSERT_NE (a, nullptr);
        a->name = c.name;
        restore (target, zipOf (entries));

        EXPECT_FLOAT_EQ (parameterValue (target, "attack"), 0.5f); // the state itself is taken
        EXPECT_EQ (target.getSlotName (0), c.slotName);
        // The whole slot is compared, bytes included: where the name is refused, nothing of the
        // slot may have changed, not just its name.
        EXPECT_EQ (slotCopy (target, 0) != before, c.loads);
        if (c.loads)
            EXPECT_EQ (target.getSlotCycleSize (0), 256);
    }
}

TEST_F (QuandrelStateTarget, ANameInALongerUtf8FormIsWrittenInItsShortestAndReadsAgain)
{
    // "\xc1\x8f" is a two-byte form of "O". The framework's ZIP writer stores a name's byte
    // length but writes the bytes of its characters, so a slot named so wrote an archive
    // whose entries no longer read.
    auto entries = sourceEntries();
    auto* a = findEntry (entries, "A/other.wav");
    ASSERT_NE (a, nullptr);
    // The two X's hold the place of the two bytes put in below. With the length unchanged, the
    // sizes and offsets stored in the archive stay right after the bytes are swapped in place.
    a->name = "A/XXboe.wav";
    auto archive = zipOf (entries);
    // Two replacements, because a ZIP stores each name in the entry's local header and again in
    // the central directory. The bytes decode as 1 x 64 + 15 = 79, the code of "O". The literal is
    // split after \x8f because the "b" of "boe" would otherwise be read as another hex digit.
    ASSERT_EQ (replaceBytes (archive, "A/XXboe.wav", "A/\xc1\x8f" "boe.wav"), 2);
    restore (target, archive);
    EXPECT_EQ (target.getSlotName (0), "Oboe");

    const auto written = hostState (target);
    EXPECT_EQ (entryNames (entriesOf (written)), juce::StringArray ({ "state.xml", "A/Oboe.wav", "B/keep2.wav" }));
    // Reads the written archive on a fresh processor, so the slots can match only if the entries
    // were found under the names in state.xml and decoded.
    TranswaveAudioProcessor again;
    restore (again, written);
    for (int n = 0; n < TranswaveAudioProcessor::numSlots; ++n)
        EXPECT_TRUE (slotCopy (again, n) == slotCopy (target, n)) << "slot " << n;
}

TEST_F (QuandrelStateTarget, ValuesFromAStateAreClampedIntoTheirRanges)
{
    auto entries = sourceEntries();
    auto root = stateXmlOf (entries);
    // Drops the parameters the source wrote, so the hostile values below are the only ones in the
    // document. The unknown id at the end must be passed over without the rest being refused.
    root->deleteAllChildElements();
    root->addChildElement (parametersXml ({ { "gain", "5" }, { "attack", "-1e300" }, { "oscMix", "nan" },
                                            { "release", "1.5junk" }, { "evoPoint_03", "inf" }, { "noSuchParameter", "1" } })
                               .release());
    root->setAttribute ("activeSlot", "7");
    root->setAttribute ("cycleSizeA", "99999999999");
    findEntry (entries, "state.xml")->bytes = textBytes (root->toString());
    restore (target, zipOf (entries));

    // Numbers outside a range go to its nearer end: gain 5 becomes 1, attack -1e300 becomes the
    // start of its range, and an infinite evo point becomes 1.
    EXPECT_FLOAT_EQ (parameterValue (target, "gain"), 1.0f);
    EXPECT_FLOAT_EQ (parameterValue (target, "attack"), target.apvts.getParameterRange ("attack").start);
    // SetUp left oscMix at 0.9, so 0.5 shows that the value was reset and not merely kept.
    EXPECT_FLOAT_EQ (parameterValue (target, "oscMix"), 0.5f);  // not a number: the default
    // Text with a tail counts as no number at all, so "1.5junk" gives the default and not 1.5.
    // getDefaultValue is normalised and has to be converted before it can be compared with a value
    // in the parameter's own units.
    EXPECT_FLOAT_EQ (parameterValue (target, "release"), target.apvts.getParameter ("release")->convertFrom0to1 (
                                                                target.apvts.getParameter ("release")->getDefaultValue()));
    EXPECT_FLOAT_EQ (target.evoCurveA[3].load(), 1.0f);
    // Slots are numbered 0 and 1, so 7 is held to the last one.
    EXPECT_EQ (target.activeSlot.load(), 1);
    // The decoder holds the cycle size to the file's length.
    EXPECT_EQ (target.getSlotCycleSize (0), 2048);
}

//==============================================================================
TEST_F (QuandrelStateTarget, BinaryXmlStateRestoresParametersFoldersAndTheSlotsItsPathsFind)
{
    const auto b = folder.write ("b.wav", wavetableFile (1024, 9));
    // This format takes any root name, unlike the archive and the plain XML preset, which insist
    // on "QuandrelState".
    juce::XmlElement root ("AnyOldName");
    root.setAttribute ("activeSlot", 0);
    root.setAttribute ("sampleFolder", "/old/samples");
    root.setAttribute ("presetFolder", "/old/presets");
    root.setAttribute ("presetName", "Old");
    // A path that finds no file leaves its slot as it was and does not stop the rest of the state,
    // slot B included, from being restored.
    root.setAttribute ("pathA", folder.folder.getChildFile ("missing.wav").getFullPathName());
    root.setAttribute ("cycleSizeA", 64);
    root.setAttribute ("pathB", b.getFullPathName());
    root.setAttribute ("cycleSizeB", 256);
    root.addChildElement (parametersXml ({ { "attack", "2.5" }, { "evoPointB_04", "0.125" } }).release());

    const auto slotA = slotCopy (target, 0);
    restore (target, binaryXml (root));

    EXPECT_FLOAT_EQ (parameterValue (target, "attack"), 2.5f);
    EXPECT_FLOAT_EQ (target.evoCurveB[4].load(), 0.125f);
    EXPECT_EQ (target.activeSlot.load(), 0);
    EXPECT_EQ (target.sampleFolder, "/old/samples");
    EXPECT_EQ (target.presetFolder, "/old/presets");
    EXPECT_EQ (target.presetName, "Old");
    EXPECT_TRUE (slotCopy (target, 0) == slotA);
    EXPECT_EQ (target.getSlotName (1), "b");
    EXPECT_EQ (target.getSlotCycleSize (1), 256);

    // The declared length may run past the blob: the text is what is there.
    auto cut = binaryXml (root);
    // The block starts with two 32-bit little-endian words, magic and text length, so index 1 is
    // the length. It now claims far more than the blob holds, and the reader has to stop at the
    // blob's end.
    static_cast<juce::uint32*> (cut.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7fffffff);
    // Moves attack away from 2.5 first; otherwise the value left by the first restore would
    // satisfy the check.
    quandrel_testing::setParameter (target, "attack", 1.0f);
    restore (target, cut);
    EXPECT_FLOAT_EQ (parameterValue (target, "attack"), 2.5f);
}

#if ! JUCE_WINDOWS
TEST_F (QuandrelStateTarget, OlderFormatPathsToDevicesAreNotRead)
{
    // Reading /dev/zero never ends; a state naming it still restores, without its slots.
    juce::XmlElement root ("QuandrelState");
    root.setAttribute ("pathA", "/dev/zero");
    root.setAttribute ("pathB", "/dev/null");
    root.addChildElement (parametersXml ({ { "attack", "2" } }).release());
    const Snapshot before (target);
    // Each call to binaryXml makes its own block with equal contents. Both temporaries live until
    // the whole expression ends, so the pointer stays valid during the restore.
    EXPECT_TRUE (target.restoreHostState (binaryXml (root).getData(), binaryXml (root).getSize()));
    EXPECT_FLOAT_EQ (parameterValue (target, "attack"), 2.0f);
    EXPECT_TRUE (slotCopy (target, 0) == before.slots[0]);
    EXPECT_TRUE (slotCopy (target, 1) == before.slots[1]);

    // The same paths once more through the plain XML preset reader, which must refuse devices just
    // as the host state does.
    const auto preset = folder.folder.getChildFile ("Devices.quand");
    ASSERT_TRUE (root.writeTo (preset));
    EXPECT_TRUE (target.loadPresetFile (preset));
    EXPECT_TRUE (slotCopy (target, 0) == before.slots[0]);
}
#endif

TEST_F (QuandrelStateTarget, OlderPlainXmlPresetsLoadByPathAndOtherRootsAreRefused)
{
    const auto a = folder.write ("lead.wav", wavetableFile (2048, 10));
    juce::XmlElement root ("QuandrelState");
    root.setAttribute ("activeSlot", 0);
    root.setAttribute ("pathA", a.getFullPathName());
    root.setAttribute ("cycleSizeA", 512);
    // Only absolute paths are followed. A relative one would depend on the host's working
    // directory, so slot B keeps "keep2".
    root.setAttribute ("pathB", "relative/b.wav");
    root.setAttribute ("presetName", "ignored");
    root.addChildElement (parametersXml ({ { "attack", "1.25" } }).release());
    const auto preset = folder.folder.getChildFile ("Old.quand");
    ASSERT_TRUE (root.writeTo (preset));

    ASSERT_TRUE (target.loadPresetFile (preset));
    EXPECT_FLOAT_EQ (parameterValue (target, "attack"), 1.25f);
    EXPECT_EQ (target.getSlotName (0), "lead");
    EXPECT_EQ (target.getSlotCycleSize (0), 512);
    EXPECT_EQ (target.getSlotName (1), "keep2");
    // The document does carry a presetName, but a preset never sets it; the binary host state
    // above does.
    EXPECT_EQ (target.presetName, "Mine");
    EXPECT_EQ (target.activeSlot.load(), 0);

    // The successful load changed the target, so it is filled again and the snapshot is taken
    // after that.
    SetUp();
    const Snapshot before (target);
    // The root name must match exactly, case included. The document type case has the right root
    // and is still refused, so entities are never expanded.
    for (const auto* text : { "<MorvexState activeSlot=\"0\"><Parameters/></MorvexState>",
                              "<quandrelstate activeSlot=\"0\"/>",
                              "not xml at all",
                              "<!DOCTYPE QuandrelState [<!ENTITY a \"aaaa\">]><QuandrelState activeSlot=\"&a;\"/>",
                              "" })
    {
        SCOPED_TRACE (text);
        const auto other = folder.write ("Other.quand", textBytes (text));
        EXPECT_FALSE (target.loadPresetFile (other));
        expectUnchanged (before);
    }
    // Refused before any parsing: a missing file, a folder and, where it exists, a device whose
    // contents never end.
    EXPECT_FALSE (target.loadPresetFile (folder.folder.getChildFile ("nothing here.quand")));
    EXPECT_FALSE (target.loadPresetFile (folder.folder));
#if ! JUCE_WINDOWS
    EXPECT_FALSE (target.loadPresetFile (juce::File ("/dev/zero")));
#endif
    expectUnchanged (before);
}

TEST_F (QuandrelStateTarget, ShortRandomAndForeignBlobsChangeNothing)
{
    const Snapshot before (target);
    const auto valid = zipOf (sourceEntries());

    juce::Random rng (3);
    juce::MemoryBlock noise (5000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) rng.nextInt (256);

    // Swaps only the text of state.xml and leaves the rest of a good archive in place, so a
    // refusal can be due to that text alone.
    auto withStateText = [this] (const juce::String& text)
    {
        auto entries = sourceEntries();
        findEntry (entries, "state.xml")->bytes = textBytes (text);
        return zipOf (entries);
    };
    auto renamedState = [this] (const juce::String& name)
    {
        auto entries = sourceEntries();
        findEntry (entries, "state.xml")->name = name;
        return zipOf (entries);
    };
    juce::XmlElement foreign ("QuandrelState");
    foreign.addChildElement (parametersXml ({ { "attack", "0.5" } }).release());
    // writeInt writes the low byte first, so 0x21324356 comes out as the bytes "VC2!". The length
    // is passed separately from the text so that the two can disagree.
    auto binaryWith = [] (juce::uint32 magic, juce::int32 length, const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt (length);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return out.getMemoryBlock();
    };
    // Well-formed and with the right root, so only its size can get it refused: 2,100,000 x 4
    // bytes plus 31 for the root tags is 8,400,031, just above the 8,388,608 bytes of 8 MiB.
    const juce::String bigText = "<QuandrelState>" + juce::String::repeatedString ("<a/>", 2100000) + "</QuandrelState>";

    const std::vector<std::pair<const char*, juce::MemoryBlock>> blobs = {
        { "one byte", juce::MemoryBlock (valid.getData(), 1) },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "eight bytes of magic and length", binaryWith (0x21324356, 100, "") },
        { "truncated archive", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "random bytes", noise },
        { "foreign root", withStateText ("<MorvexState activeSlot=\"0\"><Parameters><PARAM id=\"attack\" value=\"0.5\"/></Parameters></MorvexState>") },
        { "root in other case", withStateText ("<quandrelstate/>") },
        { "no state.xml", renamedState ("State.xml") },
        { "state.xml in a folder", renamedState ("x/state.xml") },
        { "state.xml not XML", withStateText ("{ \"json\": true }") },
        { "document type", withStateText ("<!DOCTYPE QuandrelState><QuandrelState/>") },
        { "processing instruction in an element", withStateText ("<QuandrelState><?pi x?>text</QuandrelState>") },
        { "state.xml over 8 MiB", withStateText (bigText) },
        { "plain XML without a header", textBytes (foreign.toString()) },
        { "binary XML, wrong magic", binaryWith (0x21324357, 40, foreign.toString()) },
        { "binary XML, length 0", binaryWith (0x21324356, 0, foreign.toString()) },
        { "binary XML, negative length", binaryWith (0x21324356, -5, foreign.toString()) },
        { "binary XML, not XML", binaryWith (0x21324356, 20, "this is no document!") },
        { "binary XML over 8 MiB", binaryWith (0x21324356, std::numeric_limits<juce::int32>::max(), bigText) },
    };
    for (const auto& [what, blob] : blobs)
    {
        SCOPED_TRACE (what);
        // The bool is checked as well as the snapshot, because a reader could leave everything
        // alone and still report success.
        EXPECT_FALSE (target.restoreHostState (blob.getData(), blob.getSize()));
        expectUnchanged (before);
    }
    // Null data, zero size and negative size come in through the host's call, which takes a signed
    // size and returns nothing, so the snapshot is the only evidence.
    target.setStateInformation (nullptr, 100);
    target.setStateInformation (valid.getData(), 0);
    target.setStateInformation (valid.getData(), -1);
    expectUnchanged (before);
}

TEST_F (QuandrelStateTarget, AWavetableEntryThatCannotBeDecodedKeepsItsSlot)
{
    auto entries = sourceEntries();
    findEntry (entries, "A/other.wav")->bytes = textBytes ("RIFF but not really a wave file");
    // The source had no slot B, so this entry is added. Its 8 samples are a valid file that is too
    // short, whereas slot A's bytes are no audio file at all; both must end the same way.
    entries.push_back ({ "B/tiny.wav", wavetableFile (8, 4) }); // fewer samples than one frame
    const auto before = Snapshot (target);
    restore (target, zipOf (entries));
    // A bad wavetable costs only its own slot: the parameters and the preset name from the same
    // archive are still taken.
    EXPECT_FLOAT_EQ (parameterValue (target, "attack"), 0.5f);
    EXPECT_EQ (target.presetName, "Theirs");
    EXPECT_TRUE (slotCopy (target, 0) == before.slots[0]);
    EXPECT_TRUE (slotCopy (target, 1) == before.slots[1]);
}

//==============================================================================
using QuandrelTemporaryHome = testing_support::TemporaryHome;

TEST_F (QuandrelTemporaryHome, ThePresetFolderFallsBackToQuandrelPresetsThenDocumentsAndIsNeverCreated)
{
    TranswaveAudioProcessor p;
    const auto presets = documents.getChildFile ("Quandrel Presets");
    EXPECT_EQ (TranswaveAudioProcessor::getDefaultPresetFolder(), documents);
    // Asking for the default folder must not create it, so this check has to come after the call
    // above.
    EXPECT_FALSE (presets.exists());

    ASSERT_TRUE (presets.createDirectory());
    EXPECT_EQ (TranswaveAudioProcessor::getDefaultPresetFolder(), presets);
    // No folder has been chosen on p yet, so it gives the default.
    EXPECT_EQ (p.getPresetFolder(), presets);

    const auto chosen = home.folder.getChildFile ("chosen");
    ASSERT_TRUE (chosen.createDirectory());
    p.presetFolder = chosen.getFullPathName();
    EXPECT_EQ (p.getPresetFolder(), chosen);

    // A deleted folder, a relative path or a file fall back to the default.
    ASSERT_TRUE (chosen.deleteRecursively());
    // presetFolder still holds the deleted path. The fallback is decided at each call from what is
    // on disk, not when the string is set.
    EXPECT_EQ (p.getPresetFolder(), presets);
    p.presetFolder = "relative/folder";
    EXPECT_EQ (p.getPresetFolder(), presets);
    p.presetFolder = home.write ("a file", textBytes ("x")).getFullPathName();
    EXPECT_EQ (p.getPresetFolder(), presets);

    ASSERT_TRUE (presets.deleteRecursively());
    // A plain file now has the folder's name. Existing is not enough: it has to be a directory,
    // otherwise the default moves on to the documents folder.
    ASSERT_TRUE (presets.replaceWithText ("a file, not a folder"));
    EXPECT_EQ (TranswaveAudioProcessor::getDefaultPresetFolder(), documents);
}
