/*
 * Takes a processor's state apart as ZIP entries, alters one thing, and reads it into a fresh or
 * prepared processor to see what is restored, ignored or refused. Slot files travel as entries of
 * their own ahead of state.xml, which holds the parameters, the Sounds and the slots' names and
 * cycle sizes. Many tests therefore edit only the entry list or only the XML and zip the result
 * again. Damaged parts are skipped and the rest is still restored, while a wrong root tag refuses
 * the whole archive.
 */
#include "StateTestSupport.h"

#include "ParameterHelpers.h"

using namespace state_testing;
using testing_support::AudioFileKind;

namespace
{
// Every parameter at a random legal value, four different Sounds with their own curves,
// three slots in three formats, non-default mirrors, folders and preset name.
void configureEverything (MorvexAudioProcessor& p, juce::Random& rng)
{
    // Going to the plain value and back snaps the random number to one the parameter can really
    // hold, so a stepped parameter doesn't differ after the round trip merely through rounding.
    auto randomise = [&rng] (juce::RangedAudioParameter* param)
    {
        param->setValueNotifyingHost (param->convertTo0to1 (param->convertFrom0to1 (rng.nextFloat())));
    };
    // Relies on every parameter being a RangedAudioParameter, since the lambda uses the cast's
    // result unchecked.
    for (auto* param : p.getParameters())
        randomise (dynamic_cast<juce::RangedAudioParameter*> (param));

    for (int k = 0; k < 4; ++k)
    {
        // The Sound must be selected before its parameters and curve points are written, because
        // these edits land in the edit Sound. Without the switch all four would end up in one
        // Sound.
        p.setEditSound (k);
        for (int i = 0; i < morvex::numSoundValues; ++i)
            randomise (p.apvts.getParameter (morvex::soundValueIds[i]));
        for (int i = 0; i < 32; ++i)
        {
            p.setEvoPoint (i, rng.nextFloat(), false);
            p.setEvoPoint (i, rng.nextFloat(), true);
        }
    }
    // Leaves a non-zero edit Sound, so a restore that fell back to 0 would be noticed.
    p.setEditSound (2);

    // These fields are set directly on each Sound and differ between them: Sound 1 is enabled with
    // keys 11 to 101 and gain 0.4, Sound 2 is disabled with keys 12 to 102 and gain 0.6.
    for (int k = 0; k < 4; ++k)
    {
        p.sounds[(size_t) k].enabled = (k % 2) == 1;
        p.sounds[(size_t) k].lowKey = 10 + k;
        p.sounds[(size_t) k].highKey = 100 + k;
        p.sounds[(size_t) k].layerGain = 0.2f * (float) (k + 1);
    }

    // Each file holds four cycles (4096/1024, 2048/512, 1024/256), so the slots differ in cycle
    // size and format but not in frame count.
    ASSERT_TRUE (p.loadSlotFromMemory (wavetableFile (4096, 1), "pad.wav", 1024, 0));
    ASSERT_TRUE (p.loadSlotFromMemory (wavetableFile (2048, 2, AudioFileKind::aiff), "keys.aif", 512, 3));
    ASSERT_TRUE (p.loadSlotFromMemory (wavetableFile (1024, 3, AudioFileKind::flac), "bass.flac", 256, 6));

    p.activeSlot = 1;
    p.sampleFolder = "/somewhere/samples";
    p.presetFolder = "/somewhere/presets";
    p.presetName = "Glass Pad";
}

// Pairs parameters by ID rather than by position and compares normalised values, so one tolerance
// suits every range. A parameter missing on the other side ends the comparison.
void expectParametersMatch (MorvexAudioProcessor& expected, MorvexAudioProcessor& actual)
{
    for (auto* param : expected.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        ASSERT_NE (ranged, nullptr);
        auto* other = actual.apvts.getParameter (ranged->paramID);
        ASSERT_NE (other, nullptr) << ranged->paramID;
        EXPECT_NEAR (other->getValue(), ranged->getValue(), 1.0e-5f) << ranged->paramID;
    }
}

// Builds a host archive whose slot 5 holds 4096 samples, with its cycle attribute replaced by the
// given text. An empty string removes the attribute instead of writing an empty one.
juce::MemoryBlock stateWithSlot5 (const juce::String& cycleAttribute)
{
    MorvexAudioProcessor source;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE (source.loadSlotFromMemory (wavetableFile (4096, 5), "five.wav", 1024, 5));
    auto entries = entriesOf (hostState (source));
    auto xml = stateXmlOf (entries);
    if (cycleAttribute.isEmpty())
        xml->removeAttribute ("slotCycle5");
    else
        xml->setAttribute ("slotCycle5", cycleAttribute);
    setStateXml (entries, *xml);
    return zipOf (entries);
}
} // namespace

TEST (StateArchive, HostStateRoundTripRestoresEverything)
{
    // A fixed seed makes a failure repeatable.
    juce::Random rng (20240611);
    MorvexAudioProcessor source;
    configureEverything (source, rng);
    const auto blob = hostState (source);

    // The four Sounds really differ, so the comparison below proves they travel separately.
    EXPECT_NE (source.getSound (0).values, source.getSound (1).values);
    EXPECT_NE (source.getSound (2).curveA, source.getSound (3).curveA);

    MorvexAudioProcessor restored;
    // Uses the host's own entry point, which returns nothing, so success shows only in the
    // comparisons below.
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    expectParametersMatch (source, restored);
    EXPECT_EQ (restored.getEditSound(), 2);
    EXPECT_TRUE (restored.soundsInitialised);
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE ("Sound " + std::to_string (k));
        const auto& a = source.getSound (k);
        const auto& b = restored.getSound (k);
        EXPECT_EQ (b.values, a.values);
        for (int i = 0; i < 32; ++i)
        {
            // Curve points are written with five decimals, so each may be off by half a unit of
            // the fifth. For example 1/31 = 0.032258 is written as 0.03226. The values above must
            // match exactly.
            EXPECT_NEAR (b.curveA[(size_t) i], a.curveA[(size_t) i], 5.0e-6f);
            EXPECT_NEAR (b.curveB[(size_t) i], a.curveB[(size_t) i], 5.0e-6f);
        }
        EXPECT_EQ (b.enabled, a.enabled);
        EXPECT_EQ (b.lowKey, a.lowKey);
        EXPECT_EQ (b.highKey, a.highKey);
        EXPECT_FLOAT_EQ (b.layerGain, a.layerGain);
    }
    // The processor's live curve has to follow as well, not only the copies kept in the Sounds.
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR (restored.evoCurveA[(size_t) i].load(), source.evoCurveA[(size_t) i].load(), 5.0e-6f);

    // Covers the empty slots too: they must still be empty after the restore.
    for (int n = 0; n < MorvexAudioProcessor::numSlots; ++n)
        EXPECT_TRUE (slotCopy (restored, n) == slotCopy (source, n)) << "slot " << n;
    EXPECT_EQ (slotCopy (restored, 3).cycleSize, 512);
    // The slot name is the file name without its extension.
    EXPECT_EQ (restored.getSlotName (6), juce::String ("bass"));

    EXPECT_EQ (restored.activeSlot.load(), 1);
    EXPECT_EQ (restored.sampleFolder, source.sampleFolder);
    EXPECT_EQ (restored.presetFolder, source.presetFolder);
    EXPECT_EQ (restored.presetName, source.presetName);
    EXPECT_FALSE (restored.restoringState.load());
}

TEST (StateArchive, ArchiveLayout)
{
    MorvexAudioProcessor p;
    // A ramp with known text: point 1 is 1/31, written 0.03226, and point 2 is 2/31, written
    // 0.06452. It sits in Sound 1, so the test must read that Sound's element below.
    for (int i = 0; i < 32; ++i)
        p.sounds[1].curveA[(size_t) i] = (float) i / 31.0f;
    // Slot 5 is loaded before slot 2, so the entry order checked below can only come from the slot
    // numbers, not from the order of loading.
    ASSERT_TRUE (p.loadSlotFromMemory (wavetableFile (2048, 1), "b.wav", 2048, 5));
    ASSERT_TRUE (p.loadSlotFromMemory (wavetableFile (2048, 2), "a.wav", 1024, 2));

    const auto entries = entriesOf (hostState (p));
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].name, juce::String ("S2/a.wav"));
    EXPECT_EQ (entries[1].name, juce::String ("S5/b.wav"));
    EXPECT_EQ (entries[2].name, juce::String ("state.xml"));
    // The entry holds the loaded file's own bytes, not a fresh encoding of the decoded samples.
    EXPECT_TRUE (entries[0].bytes == wavetableFile (2048, 2));

    auto xml = stateXmlOf (entries);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (entries[2].bytes.toString().startsWith ("<?xml"));
    EXPECT_EQ (xml->getTagName(), juce::String ("MorvexState"));
    EXPECT_EQ (xml->getStringAttribute ("version"), juce::String ("2"));
    EXPECT_EQ (xml->getStringAttribute ("slotFile2"), juce::String ("a.wav"));
    EXPECT_EQ (xml->getStringAttribute ("slotCycle2"), juce::String ("1024"));
    EXPECT_EQ (xml->getStringAttribute ("slotCycle5"), juce::String ("2048"));
    // An empty slot writes no file attribute.
    EXPECT_FALSE (xml->hasAttribute ("slotFile0"));
    // The position matters: the reader takes parameters only from a first child with this tag. It
    // holds one child per parameter.
    ASSERT_NE (xml->getFirstChildElement(), nullptr);
    EXPECT_EQ (xml->getFirstChildElement()->getTagName(), juce::String ("Parameters"));
    EXPECT_EQ (xml->getFirstChildElement()->getNumChildElements(), p.getParameters().size());

    auto* sounds = xml->getChildByName ("SOUNDS");
    ASSERT_NE (sounds, nullptr);
    ASSERT_EQ (sounds->getNumChildElements(), 4);
    auto* sound = sounds->getChildElement (1);

    // Pins the exact attribute order, which doesn't follow the index in soundValueIds: 78 to 87
    // come first, and 38 is written after 41. Inserting or reordering an ID shifts these indices
    // and fails here.
    juce::StringArray expectedOrder { "index", "enabled", "lowKey", "highKey", "layerGain" };
    for (int i = 78; i <= 87; ++i) expectedOrder.add (morvex::soundValueIds[i]);
    expectedOrder.add ("oscAOn");
    expectedOrder.add ("oscBOn");
    for (int i = 0; i <= 37; ++i) expectedOrder.add (morvex::soundValueIds[i]);
    for (int i : { 39, 40, 41, 38 }) expectedOrder.add (morvex::soundValueIds[i]);
    for (int i = 42; i <= 75; ++i) expectedOrder.add (morvex::soundValueIds[i]);
    expectedOrder.add ("curveA");
    expectedOrder.add ("curveB");
    juce::StringArray order;
    for (int i = 0; i < sound->getNumAttributes(); ++i)
        order.add (sound->getAttributeName (i));
    EXPECT_EQ (order, expectedOrder);

    const auto ramp = sound->getStringAttribute ("curveA");
    EXPECT_TRUE (ramp.startsWith ("0.00000,0.03226,0.06452,")) << ramp;
    EXPECT_TRUE (ramp.endsWith (",1.00000")) << ramp;
    // One token per curve point, with no trailing comma.
    EXPECT_EQ (juce::StringArray::fromTokens (ramp, ",", "").size(), 32);
    EXPECT_EQ (sound->getStringAttribute ("oscAOn"), juce::String ("1.0")); // construction value, whole number
}

TEST (StateArchive, PresetArchiveLeavesFoldersOut)
{
    MorvexAudioProcessor p;
    p.sampleFolder = "/s";
    p.presetFolder = "/p";
    p.presetName = "Name";
    juce::MemoryBlock preset;
    // The false argument leaves the folders and the preset name out of the archive.
    p.writeStateArchive (preset, false);
    auto xml = stateXmlOf (entriesOf (preset));
    ASSERT_NE (xml, nullptr);
    for (auto* attribute : { "sampleFolder", "presetFolder", "presetName" })
        EXPECT_FALSE (xml->hasAttribute (attribute)) << attribute;

    MorvexAudioProcessor target;
    target.sampleFolder = "/mine";
    target.presetName = "Mine";
    // The opposite direction: this archive does carry folders and a name, and the reader is told
    // to ignore them.
    ASSERT_TRUE (readArchive (target, hostState (p), false));
    EXPECT_EQ (target.sampleFolder, juce::String ("/mine"));
    EXPECT_EQ (target.presetName, juce::String ("Mine"));
}

TEST (StateArchive, OnlyStateXmlKeepsEverySlot)
{
    MorvexAudioProcessor source;
    ASSERT_TRUE (source.loadSlotFromMemory (wavetableFile (2048, 7), "new.wav", 2048, 2));
    state_testing::setParameter (source, "fxMix", 0.125f);
    auto entries = entriesOf (hostState (source));
    // Slot entries are written before state.xml, so the first one is the wavetable. The XML still
    // names new.wav with a cycle of 2048.
    entries.erase (entries.begin()); // the slot entry
    ASSERT_EQ (entries.size(), 1u);

    MorvexAudioProcessor target;
    ASSERT_TRUE (target.loadSlotFromMemory (wavetableFile (2048, 1), "old.wav", 512, 2));
    const auto before = slotCopy (target, 2);
    ASSERT_TRUE (readArchive (target, zipOf (entries)));
    // The slot keeps its file and its cycle size of 512. The attributes in the XML do not touch a
    // slot that has no entry in the archive.
    EXPECT_TRUE (slotCopy (target, 2) == before);
    EXPECT_FLOAT_EQ (parameterValue (target, "fxMix"), 0.125f);
    EXPECT_TRUE (target.soundsInitialised);
}

TEST (StateArchive, SlotNamesAndEmptyCopies)
{
    MorvexAudioProcessor source;
    // An empty file name can't form an entry name, so the writer makes one from the slot number,
    // as checked below.
    ASSERT_TRUE (source.loadSlotFromMemory (wavetableFile (2048, 3), "", 2048, 3));
    ASSERT_TRUE (source.loadSlotFromMemory (wavetableFile (2048, 4), "gone.wav", 2048, 4));
    {
        auto& slot = source.getSlot (4);
        // The slot's lock is held for the change, as slotCopy holds it for reading.
        const juce::ScopedLock sl (slot.lock);
        slot.fileData.reset();
    }

    const auto entries = entriesOf (hostState (source));
    // Slot 3 and state.xml only. Slot 4 has no bytes to store, yet its name and cycle size still
    // reach the XML.
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].name, juce::String ("S3/Wavetable3.wav"));
    auto xml = stateXmlOf (entries);
    EXPECT_EQ (xml->getStringAttribute ("slotFile3"), juce::String ("Wavetable3.wav"));
    EXPECT_EQ (xml->getStringAttribute ("slotFile4"), juce::String ("gone.wav"));
    EXPECT_EQ (xml->getStringAttribute ("slotCycle4"), juce::String ("2048"));

    MorvexAudioProcessor target;
    ASSERT_TRUE (readArchive (target, zipOf (entries)));
    EXPECT_EQ (slotCopy (target, 3).fileName, juce::String ("Wavetable3.wav"));
    // The attributes alone don't load a slot.
    EXPECT_FALSE (target.isSlotLoaded (4));
}

TEST (StateArchive, EntryNamesAreNamesNotPaths)
{
    // A processor without wavetables gives an archive with nothing but state.xml, so every slot
    // entry in the test is one added below.
    MorvexAudioProcessor source;
    auto entries = entriesOf (hostState (source));
    const auto file = wavetableFile (2048, 9);
    // A slot of -1 means there is no slot to look at; a null name means the slot must stay empty.
    struct Case { const char* entry; int slot; const char* expectedName; };
    // Only the last part of a path is kept, whether it is split by slashes or backslashes, so
    // "S1/../../escape.wav" becomes escape.wav in slot 1. An entry that ends in a slash has no
    // file name and is skipped. The prefix must be a capital S and a single digit of an existing
    // slot: S10 must not pass as slot 1, nor s3 as slot 3.
    const Case cases[] = {
        { "S1/../../escape.wav", 1, "escape.wav" },
        { "S4/folder/inner.wav", 4, "inner.wav" },
        { "S6/..\\..\\back.wav", 6, "back.wav" },
        { "S2/", 2, nullptr },         // folder entry
        { "S0/sub/", 0, nullptr },     // nested folder entry
        { "S9/high.wav", -1, nullptr }, // no such slot
        { "S10/ten.wav", -1, nullptr },
        { "s3/lower.wav", 3, nullptr },
    };
    // Each entry goes in front, so state.xml stays last, where the writer puts it.
    for (const auto& c : cases)
        entries.insert (entries.begin(), Entry { c.entry, file });
    // A name that is not UTF-8 at all is skipped too.
    entries.insert (entries.begin(), Entry { juce::String::fromUTF8 ("S3/\xff\xfe" "abc.wav", 12), file });

    MorvexAudioProcessor target;
    ASSERT_TRUE (readArchive (target, zipOf (entries)));
    for (const auto& c : cases)
    {
        if (c.slot < 0)
            continue;
        SCOPED_TRACE (c.entry);
        const auto slot = slotCopy (target, c.slot);
        if (c.expectedName == nullptr)
        {
            EXPECT_FALSE (slot.loaded);
            continue;
        }
        EXPECT_TRUE (slot.loaded);
        EXPECT_EQ (slot.fileName, juce::String (c.expectedName));
        EXPECT_TRUE (slot.fileData == file);
    }
    // No entry names these slots, so a file here would have come from a wrongly read prefix.
    for (int n : { 5, 7 })
        EXPECT_FALSE (target.isSlotLoaded (n));
}

TEST (StateArchive, ANameInALongerUtf8FormIsWrittenInItsShortestAndReadsAgain)
{
    // "\xc1\x8f" is a two-byte form of "O". The framework's ZIP writer stores a name's byte
    // length but writes the bytes of its characters, so a slot named so wrote an archive
    // whose entries no longer read.
    MorvexAudioProcessor source;
    // "XX" holds the place of the two bytes patched in below. The second slot follows it in the
    // archive, where a wrongly stored name length would show.
    ASSERT_TRUE (source.loadSlotFromMemory (wavetableFile (2048, 4), "XXboe.wav", 1024, 2));
    ASSERT_TRUE (source.loadSlotFromMemory (wavetableFile (2048, 5), "after.wav", 512, 3));
    auto archive = hostState (source);
    // Both names have the same number of bytes, so the archive's lengths and offsets stay valid. A
    // ZIP stores each name twice, before the data and in the central directory, hence at least two
    // replacements. The literal is split because the b would otherwise be read as part of the hex
    // escape.
    ASSERT_GE (testing_support::replaceBytes (archive, "S2/XXboe.wav", "S2/\xc1\x8f" "boe.wav"), 2);
    MorvexAudioProcessor target;
    ASSERT_TRUE (readArchive (target, archive));
    // The two bytes decode to 1 * 64 + 15 = 79, the letter O.
    EXPECT_EQ (slotCopy (target, 2).fileName, "Oboe.wav");

    const auto written = hostState (target);
    MorvexAudioProcessor again;
    // The second trip shows that the name was written in its one-byte form and that the slot after
    // it still reads.
    ASSERT_TRUE (readArchive (again, written));
    for (int n = 0; n < MorvexAudioProcessor::numSlots; ++n)
        EXPECT_TRUE (slotCopy (again, n) == slotCopy (target, n)) << "slot " << n;
    EXPECT_TRUE (slotCopy (again, 3).fileData == wavetableFile (2048, 5));
}

TEST (StateArchive, SlotCycleAttribute)
{
    struct Case { const char* attribute; int cycle; int frames; };
    // The file has 4096 samples, so cycle times frames is 4096 in each case. A missing or
    // non-numeric attribute gives 2048 with two frames, -5 is raised to 16 with 256 frames, and a
    // number too large for an int ends at 4096 with one frame.
    for (const auto& c : { Case { "", 2048, 2 }, Case { "1024", 1024, 4 }, Case { "abc", 2048, 2 },
                           Case { "-5", 16, 256 }, Case { "99999999999", 4096, 1 } })
    {
        SCOPED_TRACE (c.attribute);
        MorvexAudioProcessor target;
        ASSERT_TRUE (readArchive (target, stateWithSlot5 (c.attribute)));
        EXPECT_EQ (target.getSlotCycleSize (5), c.cycle);
        EXPECT_EQ (target.getSlotFrameCount (5), c.frames);
    }
}

TEST (StateArchive, UndecodableSlotEntryKeepsTheWavetable)
{
    MorvexAudioProcessor source;
    state_testing::setParameter (source, "fxMix", 0.25f);
    auto entries = entriesOf (hostState (source));
    // Begins like a WAV file but holds no audio that can be decoded.
    entries.insert (entries.begin(), Entry { "S1/noise.wav", textBytes ("RIFF but not really a wave file") });
    entries.insert (entries.begin(), Entry { "S2/short.wav", wavetableFile (8, 1) }); // shorter than one frame

    MorvexAudioProcessor target;
    ASSERT_TRUE (target.loadSlotFromMemory (wavetableFile (2048, 4), "keep.wav", 2048, 1));
    ASSERT_TRUE (target.loadSlotFromMemory (wavetableFile (2048, 5), "keep2.wav", 2048, 2));
    // Copied after the loads, so the comparison covers the bytes, name and cycle size of the
    // wavetables that must survive.
    const auto slot1 = slotCopy (target, 1), slot2 = slotCopy (target, 2);
    ASSERT_TRUE (readArchive (target, zipOf (entries)));
    EXPECT_TRUE (slotCopy (target, 1) == slot1);
    EXPECT_TRUE (slotCopy (target, 2) == slot2);
    // A bad slot entry doesn't stop the rest of the archive from being restored.
    EXPECT_FLOAT_EQ (parameterValue (target, "fxMix"), 0.25f);
}

TEST (StateArchive, EditSoundIsClamped)
{
    // A null attribute means it is removed from the XML.
    struct Case { const char* attribute; int expected; };
    // Out-of-range numbers go to the nearest Sound, 0 or 3, including one too large for an int,
    // which must not wrap round. Missing or non-numeric text gives 0.
    for (const auto& c : { Case { "9", 3 }, Case { "-2", 0 }, Case { "2", 2 }, Case { nullptr, 0 },
                           Case { "99999999999", 3 }, Case { "-2147483648", 0 }, Case { "x", 0 } })
    {
        SCOPED_TRACE (c.attribute != nullptr ? c.attribute : "(missing)");
        MorvexAudioProcessor source;
        // No case expects 1, so a result of 1 would show that the edited attribute was not used.
        source.setEditSound (1);
        auto entries = entriesOf (hostState (source));
        auto xml = stateXmlOf (entries);
        auto* sounds = xml->getChildByName ("SOUNDS");
        if (c.attribute == nullptr)
            sounds->removeAttribute ("editSound");
        else
            sounds->setAttribute ("editSound", c.attribute);
        setStateXml (entries, *xml);

        MorvexAudioProcessor target;
        ASSERT_TRUE (readArchive (target, zipOf (entries)));
        EXPECT_EQ (target.getEditSound(), c.expected);
    }
}

// An archive without a SOUNDS element restores its parameters as they stand, on a fresh
// processor and on one whose Sounds and edit Sound differ; every Sound becomes a copy of
// them, and neither prepareToPlay nor a block changes them afterwards.
TEST (StateArchive, WithoutSoundsTheParametersRestoreExactly)
{
    juce::Random rng (20261230);
    MorvexAudioProcessor source;
    configureEverything (source, rng);
    auto entries = entriesOf (hostState (source));
    auto xml = stateXmlOf (entries);
    // Passing true deletes the element as well as detaching it.
    xml->removeChildElement (xml->getChildByName ("SOUNDS"), true);
    setStateXml (entries, *xml);
    const auto archive = zipOf (entries);

    // Compares plain values exactly, without a tolerance: the parameters must come back bit for
    // bit, not merely close.
    auto expectSourceParameters = [&source] (MorvexAudioProcessor& target)
    {
        for (auto* param : source.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->paramID;
            EXPECT_EQ (target.apvts.getRawParameterValue (id)->load(), source.apvts.getRawParameterValue (id)->load()) << id;
        }
    };

    const struct { const char* what; bool used; } cases[] = { { "fresh", false }, { "used", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MorvexAudioProcessor target;
        if (c.used)
        {
            // Leaves traces in Sounds 0 and 3 and selects Sound 2, so anything that survived the
            // restore would fail the checks below.
            target.setEditSound (2);
            target.sounds[0].values[morvex::sv::attack] = 0.5f;
            target.sounds[3].curveA.fill (0.25f);
        }
        ASSERT_TRUE (readArchive (target, archive));
        expectSourceParameters (target);
        // With no SOUNDS element to name one, the edit Sound returns to 0.
        EXPECT_EQ (target.getEditSound(), 0);
        EXPECT_TRUE (target.soundsInitialised);

        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE ("Sound " + std::to_string (k));
            const auto& sound = target.getSound (k);
            for (int i = 0; i < morvex::numSoundValues; ++i)
                EXPECT_EQ (sound.values[(size_t) i], target.apvts.getRawParameterValue (morvex::soundValueIds[i])->load())
                    << morvex::soundValueIds[i];
            for (int i = 0; i < 32; ++i)
            {
                // The curves are compared with the curve parameters, so the 0.25 put into Sound 3
                // above must be gone.
                EXPECT_EQ (sound.curveA[(size_t) i], target.apvts.getRawParameterValue (morvex::evoPointIdentifier (i, false))->load());
                EXPECT_EQ (sound.curveB[(size_t) i], target.apvts.getRawParameterValue (morvex::evoPointIdentifier (i, true))->load());
            }
        }

        // Starting playback and running one block must not write a Sound's values back over the
        // restored parameters.
        target.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        target.processBlock (buffer, midi);
        expectSourceParameters (target);
    }
}

TEST (StateArchive, CurvePointCounts)
{
    MorvexAudioProcessor p;
    std::array<float, 32> curve;
    curve.fill (0.25f);

    // Forty numbers from 0.00 to 0.39 for 32 points: the last one used is 0.31, and the other
    // eight must not be written past the end of the array.
    juce::StringArray forty;
    for (int i = 0; i < 40; ++i)
        forty.add (juce::String (i / 100.0));
    MorvexAudioProcessor::parseCurvePoints (forty.joinIntoString (","), curve.data());
    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ (curve[(size_t) i], (float) (i / 100.0)) << i;

    // Three numbers set three points; the others keep what the curve held before.
    curve.fill (0.25f);
    MorvexAudioProcessor::parseCurvePoints ("0.9,0.8,0.7", curve.data());
    EXPECT_FLOAT_EQ (curve[0], 0.9f);
    EXPECT_FLOAT_EQ (curve[1], 0.8f);
    EXPECT_FLOAT_EQ (curve[2], 0.7f);
    for (int i = 3; i < 32; ++i)
        EXPECT_FLOAT_EQ (curve[(size_t) i], 0.25f) << i;

    // The empty string has no tokens. ",0.5," splits into three, an empty one on each side of 0.5,
    // so the first three points become 0, 0.5 and 0, and the fourth keeps 0.25.
    curve.fill (0.25f);
    MorvexAudioProcessor::parseCurvePoints ("", curve.data());
    MorvexAudioProcessor::parseCurvePoints (",0.5,", curve.data()); // empty tokens read as 0
    EXPECT_FLOAT_EQ (curve[0], 0.0f);
    EXPECT_FLOAT_EQ (curve[1], 0.5f);
    EXPECT_FLOAT_EQ (curve[2], 0.0f);
    EXPECT_FLOAT_EQ (curve[3], 0.25f);

    // Through the archive: a Sound's curve with three numbers changes only its first points.
    MorvexAudioProcessor source;
    auto entries = entriesOf (hostState (source));
    auto xml = stateXmlOf (entries);
    xml->getChildByName ("SOUNDS")->getChildElement (2)->setAttribute ("curveB", "0.9,0.8,0.7");
    setStateXml (entries, *xml);
    // Point 3 must keep this value, which shows that a short curve is laid over the target's own
    // curve and not over defaults or the source's.
    p.sounds[2].curveB.fill (0.25f);
    ASSERT_TRUE (readArchive (p, zipOf (entries)));
    EXPECT_FLOAT_EQ (p.getSound (2).curveB[1], 0.8f);
    EXPECT_FLOAT_EQ (p.getSound (2).curveB[3], 0.25f);
}

TEST (StateArchive, ParametersComeOnlyFromALeadingParametersElement)
{
    MorvexAudioProcessor source;
    state_testing::setParameter (source, "fxMix", 0.125f);
    source.sounds[1].values[morvex::sv::grit] = 0.5f;
    auto entries = entriesOf (hostState (source));
    auto xml = stateXmlOf (entries);

    // Copying an XmlElement copies its children too, so the two variants don't affect each other.
    auto renamed = *xml;
    renamed.getFirstChildElement()->setTagName ("Parameterz");
    auto moved = *xml;
    // The parent takes ownership of the new element. Parameters is still there, but as the second
    // child.
    moved.insertChildElement (new juce::XmlElement ("Other"), 0);

    for (auto* variant : { &renamed, &moved })
    {
        auto copy = entries;
        setStateXml (copy, *variant);
        MorvexAudioProcessor target;
        ASSERT_TRUE (readArchive (target, zipOf (copy)));
        EXPECT_FLOAT_EQ (parameterValue (target, "fxMix"), 0.35f); // default kept
        EXPECT_FLOAT_EQ (target.getSound (1).values[morvex::sv::grit], 0.5f); // Sounds still read
    }
}

TEST (StateArchive, OtherRootTagsAreRefused)
{
    MorvexAudioProcessor source;
    state_testing::setParameter (source, "fxMix", 0.125f);
    auto entries = entriesOf (hostState (source));
    auto xml = stateXmlOf (entries);

    MorvexAudioProcessor target;
    ASSERT_TRUE (target.loadSlotFromMemory (wavetableFile (2048, 1), "keep.wav", 2048, 0));
    target.presetName = "Mine";
    const Snapshot before (target);
    // A different name, the right name in lower case, and the tag of a child used as the root. The
    // content stays valid, so the tag alone causes the refusal.
    for (auto* tag : { "QuandrelState", "morvexstate", "Parameters" })
    {
        SCOPED_TRACE (tag);
        xml->setTagName (tag);
        setStateXml (entries, *xml);
        EXPECT_FALSE (readArchive (target, zipOf (entries)));
        // The same target is used for each tag, so every refusal is measured against the one
        // snapshot.
        expectUnchanged (before, target);
    }
}

TEST (StateArchive, RestoringFlagCoversTheRestore)
{
    // Records the restoring flag at the moment of each parameter callback, since after the call it
    // is already down.
    struct Watcher : juce::AudioProcessorValueTreeState::Listener
    {
        explicit Watcher (MorvexAudioProcessor& p) : processor (p) {}
        void parameterChanged (const juce::String&, float) override { seen.push_back (processor.restoringState.load()); }
        MorvexAudioProcessor& processor;
        std::vector<bool> seen;
    };

    MorvexAudioProcessor source;
    // Differs from the default of 0.35, so restoring it changes the parameter and triggers a
    // callback.
    state_testing::setParameter (source, "fxMix", 0.125f);
    state_testing::setParameter (source, "attack", 1.0f);
    const auto blob = hostState (source);

    MorvexAudioProcessor target;
    Watcher watcher (target);
    target.apvts.addParameterListener ("fxMix", &watcher);
    target.apvts.addParameterListener ("attack", &watcher);
    ASSERT_TRUE (readArchive (target, blob));
    target.apvts.removeParameterListener ("fxMix", &watcher);
    target.apvts.removeParameterListener ("attack", &watcher);

    // Without a callback the loop below would pass without having checked anything.
    ASSERT_FALSE (watcher.seen.empty());
    for (bool flag : watcher.seen)
        EXPECT_TRUE (flag);
    // The flag must be down again once the read returns.
    EXPECT_FALSE (target.restoringState.load());
}
