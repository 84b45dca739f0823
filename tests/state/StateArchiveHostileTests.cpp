/*
 * Feeds damaged, foreign and extreme saved states to the restore code. A refused archive has to
 * leave the processor as it was, and an accepted one has to clamp or replace its bad values. The
 * archive tests take the entries of a state saved by a second processor, change one, zip them
 * again and read the result into a configured target, which is then compared with a Snapshot. One
 * target serves a whole test, so a case that changes it also disturbs the cases after it.
 */
#include "StateTestSupport.h"

using namespace state_testing;

namespace
{
// A processor with something in every corner a restore could touch.
struct ConfiguredTarget : ::testing::Test
{
    void SetUp() override
    {
        // The source archive also fills slot 0 but not slot 7, so a restore applied by mistake has
        // both an overwritten and an otherwise untouched slot to disturb.
        ASSERT_TRUE (target.loadSlotFromMemory (wavetableFile (2048, 1), "keep.wav", 1024, 0));
        ASSERT_TRUE (target.loadSlotFromMemory (wavetableFile (4096, 2), "keep2.wav", 2048, 7));
        state_testing::setParameter (target, "fxMix", 0.9f);
        state_testing::setParameter (target, "attack", 3.0f);
        target.setEditSound (1);
        target.sounds[3].values[morvex::sv::grit] = 0.75f;
        target.sampleFolder = "/mine/samples";
        target.presetFolder = "/mine/presets";
        target.presetName = "Mine";
        target.activeSlot = 1;
    }

    // A source archive whose restore would change the target everywhere.
    Entries sourceEntries()
    {
        // The load uses EXPECT because ASSERT works only in functions that return void.
        MorvexAudioProcessor source;
        EXPECT_TRUE (source.loadSlotFromMemory (wavetableFile (2048, 3), "other.wav", 512, 0));
        state_testing::setParameter (source, "fxMix", 0.1f);
        source.presetName = "Theirs";
        return entriesOf (hostState (source));
    }

    MorvexAudioProcessor target;
};

// Sets the declared uncompressed size of an entry in the archive's central directory.
void patchDeclaredSize (juce::MemoryBlock& archive, const juce::String& entryName, juce::uint32 size)
{
    // Searches the archive byte by byte for the entry's directory record and overwrites four bytes
    // in place. The local header and the packed data stay as they are, so only the directory's
    // claim changes.
    auto* bytes = static_cast<juce::uint8*> (archive.getData());
    const auto n = archive.getSize();
    const auto name = entryName.toStdString();
    // A directory record has 46 fixed bytes before its name. The bound is written as a sum because
    // n - 46 - name.size() would wrap round for a tiny archive. For "state.xml", 9 bytes, the last
    // start tried is n - 55.
    for (size_t i = 0; i + 46 + name.size() <= n; ++i)
    {
        if (juce::ByteOrder::littleEndianInt (bytes + i) != 0x02014b50)
            continue;
        // Comparing the length as well stops "state.xml" from matching a longer name that merely
        // begins that way.
        const auto nameLength = juce::ByteOrder::littleEndianShort (bytes + i + 28);
        if (nameLength == name.size() && std::memcmp (bytes + i + 46, name.data(), name.size()) == 0)
        {
            // The uncompressed size sits at offset 24, lowest byte first: 0xF0000000 is stored as
            // 00 00 00 F0.
            for (int b = 0; b < 4; ++b)
                bytes[i + 24 + (size_t) b] = (juce::uint8) (size >> (8 * b));
            return;
        }
    }
    FAIL() << "no central directory record for " << entryName;
}
} // namespace

// Each blob goes through the test helper, which reports the refusal, and through the host's entry
// point, which returns nothing and can be judged only by the state of the target.
TEST_F (ConfiguredTarget, GarbageTruncatedAndForeignBlobsChangeNothing)
{
    const auto valid = zipOf (sourceEntries());
    // With more than 200 bytes, each cut made below is a real truncation, and the half is no
    // shorter than the 100 byte case.
    ASSERT_TRUE (valid.getSize() > 200);

    juce::Random rng (7);
    juce::MemoryBlock noise (5000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) rng.nextInt (256);

    // Swaps the text of state.xml but keeps the good slot entry, which comes before it in the
    // archive. A restore that loaded slots before it had judged state.xml would change slot 0 even
    // though it refuses the state.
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

    juce::String deep;
    for (int i = 0; i < 200; ++i) deep << "<MorvexState>";
    for (int i = 0; i < 200; ++i) deep << "</MorvexState>";

    // Quotes hide nothing: "/>" inside attribute values does not close an element.
    juce::String deepQuoted;
    // A scan that took the first "/>" for the end of the tag would see empty elements side by side
    // and count a depth of 1 instead of 200.
    for (int i = 0; i < 200; ++i) deepQuoted << "<MorvexState a=\"/>\" b='/>'>";

    struct Case { const char* what; juce::MemoryBlock blob; };
    // First seven blobs that are no complete archive, then three archives without an entry named
    // exactly "state.xml", then twelve whose state.xml has text that must be refused. A ZIP end
    // record without a comment is 22 bytes long, so cutting 23 removes it and one byte before it.
    // The first 22 bytes have its length but not its signature.
    const Case cases[] = {
        { "empty", {} },
        { "text", textBytes ("definitely not an archive") },
        { "noise", noise },
        { "22 bytes", juce::MemoryBlock (valid.getData(), 22) },
        { "100 bytes", juce::MemoryBlock (valid.getData(), 100) },
        { "half", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "without end record", juce::MemoryBlock (valid.getData(), valid.getSize() - 23) },
        { "no state.xml", zipOf ({ Entry { "S0/a.wav", wavetableFile (2048, 4) } }) },
        { "State.xml", renamedState ("State.xml") },
        { "nested state.xml", renamedState ("x/state.xml") },
        { "malformed", withStateText ("<MorvexState version=\"2\"><Parameters></MorvexState>") },
        { "empty state.xml", withStateText ("") },
        { "doctype", withStateText ("<!DOCTYPE MorvexState [<!ENTITY a \"&a;&a;\">]><MorvexState presetName=\"&a;\"/>") },
        { "late doctype", withStateText ("<MorvexState><!DOCTYPE x></MorvexState>") },
        // The framework's parser never returns from this one.
        { "instruction before text", withStateText ("<MorvexState><?x?>text</MorvexState>") },
        { "unquoted attribute", withStateText ("<MorvexState presetName=x><?x?>text</MorvexState>") },
        { "beyond Unicode", withStateText ("<MorvexState presetName=\"&#99999999;\"/>") },
        { "undeclared entity", withStateText ("<MorvexState presetName=\"&lol;\"/>") },
        { "comment", withStateText ("<MorvexState><!-- a note --></MorvexState>") },
        { "stray close", withStateText ("</x><MorvexState/>") },
        { "deep", withStateText (deep) },
        { "deep quoted", withStateText (deepQuoted) },
    };

    const Snapshot before (target);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (readArchive (target, c.blob));
        expectUnchanged (before, target);
        target.setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        expectUnchanged (before, target);
    }

    // Neither call may read anything. Converted to size_t, -1 would become the largest possible
    // length.
    target.setStateInformation (nullptr, 100);
    target.setStateInformation (valid.getData(), -1);
    expectUnchanged (before, target);

    // Plain XML written by other hands is fine; so is the same archive under "state.xml", so
    // the cases above failed for their own reasons.
    EXPECT_TRUE (readArchive (target, withStateText ("<?xml version='1.0'?>\n<MorvexState presetName='Caf&#233; &amp; &#x42;ar'\t>"
                                                     "\n  text &lt;&gt;<SOUNDS editSound = \"2\" /></MorvexState >")));
    // Character 233 is é, stored as the UTF-8 bytes c3 a9, and hexadecimal 42 is B, so the decoded
    // name is "Café & Bar".
    EXPECT_EQ (target.presetName, juce::CharPointer_UTF8 ("Caf\xc3\xa9 & Bar"));
    EXPECT_EQ (target.getEditSound(), 2);
    EXPECT_TRUE (readArchive (target, renamedState ("state.xml")));
    EXPECT_EQ (target.presetName, juce::String ("Theirs"));
}

TEST_F (ConfiguredTarget, OversizedEntriesAreNotRead)
{
    // A state.xml that declares more than the limit is refused, whatever it really holds.
    auto declaredHuge = zipOf (sourceEntries());
    // The largest 32-bit size. Held in a signed 32-bit integer it would be -1 and slip under an
    // upper limit.
    patchDeclaredSize (declaredHuge, "state.xml", 0xFFFFFFFFu);

    // One that really is larger than the limit (and compresses to little) but declares less.
    auto entries = sourceEntries();
    auto* state = findEntry (entries, "state.xml");
    juce::MemoryOutputStream padded;
    padded << "<MorvexState>";
    padded.writeRepeatedByte (' ', 9 * 1024 * 1024);
    padded << "</MorvexState>";
    state->bytes = padded.getMemoryBlock();
    auto lying = zipOf (entries);
    // The real size is 9437184 spaces plus 27 bytes of tags, but the directory now promises 1000.
    // That promise is within the limit, so the refusal must depend on what unpacking yields.
    patchDeclaredSize (lying, "state.xml", 1000);

    const Snapshot before (target);
    EXPECT_FALSE (readArchive (target, declaredHuge));
    expectUnchanged (before, target);
    EXPECT_FALSE (readArchive (target, lying));
    expectUnchanged (before, target);

    // A slot entry that declares more than a wavetable may hold is skipped; the rest restores.
    auto bigSlot = zipOf (sourceEntries());
    patchDeclaredSize (bigSlot, "S0/other.wav", 0xF0000000u);
    const auto slot0 = slotCopy (target, 0);
    EXPECT_TRUE (readArchive (target, bigSlot));
    EXPECT_TRUE (slotCopy (target, 0) == slot0);
    EXPECT_FLOAT_EQ (parameterValue (target, "fxMix"), 0.1f);
}

// Calls readSoundsXml directly with an element built by hand. Numbers out of range go to the
// nearer end of the range. For text that gives no usable number, attack and grit keep what the
// record held, which is why they are set first, while oscAOn, evoSlew and evoPhaseOff take a fixed
// fallback.
TEST (StateArchiveValues, HostileSoundValuesAreClampedOrFallBack)
{
    MorvexAudioProcessor p;
    auto& s = p.sounds[1];
    s.values[morvex::sv::attack] = 2.0f;
    s.values[morvex::sv::grit] = 0.3f;
    s.curveA.fill (0.5f);

    juce::XmlElement sounds ("SOUNDS");
    sounds.setAttribute ("editSound", "0");
    auto* e = sounds.createNewChildElement ("SOUND");
    e->setAttribute ("index", "1");
    e->setAttribute ("lowKey", "-50");
    e->setAttribute ("highKey", "99999999999");
    e->setAttribute ("layerGain", "1e30");
    e->setAttribute ("attack", "nan");        // keeps the record's value
    e->setAttribute ("decay", "1e30");        // range end
    e->setAttribute ("sustain", "-inf");      // range start
    e->setAttribute ("release", "1e99999");   // beyond double: range end
    e->setAttribute ("decay2", juce::String::repeatedString ("9", 2000)); // so is this
    e->setAttribute ("filterQ", "-0." + juce::String::repeatedString ("0", 2000) + "1"); // next to 0: range start
    e->setAttribute ("grit", "abc");          // keeps the record's value
    e->setAttribute ("detune", "12abc");      // not a number either
    e->setAttribute ("filterFreq", " 1000 "); // white space is fine
    e->setAttribute ("oscAOn", "abc");        // fixed fallback 1
    e->setAttribute ("evoSlew", "nan");       // fixed fallback 4
    e->setAttribute ("evoPhaseOff", "x");     // fixed fallback 0
    // Curve points follow another rule than attack and grit: nan and abc become 0 instead of
    // keeping the old point. Numbers are held to 0..1, so the seven tokens give 0, 1, 0, 0, 0.25,
    // 1, 0, and the eighth point keeps its 0.5.
    e->setAttribute ("curveA", "nan,1e30,-5,abc,0.25,inf,-inf");
    e->setAttribute ("curveB", "0.5");

    // Other children are skipped unless their index is 0..3.
    sounds.createNewChildElement ("SOUND")->setAttribute ("index", "4");
    sounds.createNewChildElement ("SOUND")->setAttribute ("index", "abc");
    sounds.createNewChildElement ("SOUND");

    const auto before0 = p.getSound (0);
    const auto before2 = p.getSound (2);
    p.readSoundsXml (&sounds);

    auto range = [&p] (const char* id) { return p.apvts.getParameter (id)->getNormalisableRange(); };
    EXPECT_EQ (s.lowKey, 0);
    EXPECT_EQ (s.highKey, 127);
    EXPECT_FLOAT_EQ (s.layerGain, range ("soundGain1").end);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::attack], 2.0f);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::decay], range ("decay").end);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::sustain], range ("sustain").start);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::release], range ("release").end);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::decay2], range ("decay2").end);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::filterQ], range ("filterQ").start);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::grit], 0.3f);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::filterFreq], 1000.0f);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::oscAOn], 1.0f);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::evoSlew], 4.0f);
    EXPECT_FLOAT_EQ (s.values[morvex::sv::evoPhaseOff], 0.0f);
    const float expectedCurve[] = { 0.0f, 1.0f, 0.0f, 0.0f, 0.25f, 1.0f, 0.0f, 0.5f };
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (s.curveA[(size_t) i], expectedCurve[i]) << i;
    EXPECT_FLOAT_EQ (s.curveB[0], 0.5f);

    // Every value the element named now lies in its parameter's range.
    for (int i = 0; i < morvex::numSoundValues; ++i)
    {
        if (! e->hasAttribute (morvex::soundValueIds[i]))
            continue;
        const auto r = range (morvex::soundValueIds[i]);
        EXPECT_GE (s.values[(size_t) i], r.start) << morvex::soundValueIds[i];
        EXPECT_LE (s.values[(size_t) i], r.end) << morvex::soundValueIds[i];
    }
    expectSameSound (p.getSound (2), before2);
    EXPECT_EQ (p.getSound (0).values, before0.values);
    EXPECT_TRUE (p.soundsInitialised);
}

TEST (StateArchiveValues, HostileParameterValues)
{
    MorvexAudioProcessor source;
    auto entries = entriesOf (hostState (source));
    auto xml = stateXmlOf (entries);
    auto* params = xml->getFirstChildElement();

    struct Case { const char* id; const char* value; float expected; };
    const Case cases[] = {
        { "fxMix", "nan", 0.35f },      // default
        { "gain", "abc", 0.7f },        // default
        { "tempo", "1e30", 320.0f },    // range end
        { "guiWidth", "-inf", 650.0f }, // range start
        { "fxVariation", nullptr, 0.35f }, // no PARAM at all: the framework's default
    };
    for (const auto& c : cases)
    {
        for (auto* param : params->getChildIterator())
        {
            if (param->getStringAttribute ("id") != c.id)
                continue;
            if (c.value == nullptr)
                params->removeChildElement (param, true);
            else
                param->setAttribute ("value", c.value);
            // Stops right after the match. In the removal case the iterator's element has just
            // been deleted, so the loop must not step on from it.
            break;
        }
    }
    // Unknown identifiers and other tags inside the parameters are ignored.
    params->createNewChildElement ("PARAM")->setAttribute ("id", "noSuchParameter");
    params->createNewChildElement ("NOTPARAM")->setAttribute ("id", "gain");
    setStateXml (entries, *xml);

    MorvexAudioProcessor target;
    // Moves the target away from the expected results. A new processor already has fxMix at 0.35,
    // so without this a restore that did nothing for it would pass.
    state_testing::setParameter (target, "fxMix", 0.9f);
    state_testing::setParameter (target, "gain", 0.1f);
    state_testing::setParameter (target, "fxVariation", 0.6f);
    ASSERT_TRUE (readArchive (target, zipOf (entries)));
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (parameterValue (target, c.id), c.expected) << c.id;
    for (auto* param : target.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue()));
}
