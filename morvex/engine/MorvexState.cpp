#include "MorvexAudioProcessor.h"
#include "ParameterHelpers.h"
#include "StateArchiveSupport.h"

#include <cmath>

// The state archive: one ZIP holding "state.xml" (parameters, Sounds, slot names and cycle
// sizes, and for the host state the folders) and the bytes of every loaded wavetable file.
// Host state and preset files share the format; presets leave the folders out.
//
// Everything read from an archive is untrusted: entry sizes are bounded before anything of
// that size is allocated, the XML is checked before the recursive parser sees it, numbers
// are parsed strictly and clamped into their parameter's range, and entry names are only
// ever used as names.

using namespace morvex;
using namespace statearchive;

namespace
{
const juce::String stateEntryName ("state.xml");
const juce::Identifier rootTag ("MorvexState");
const juce::Identifier soundsTag ("SOUNDS");
const juce::Identifier soundTag ("SOUND");

// The archive name of a slot's file: the last component of the name the slot holds, or
// "Wavetable<n>.wav" when that is empty or names a folder.
juce::String slotArchiveName (const juce::String& name, int slot)
{
    return archiveFileName (name, "Wavetable" + juce::String (slot) + ".wav");
}

juce::String formatCurve (const std::array<float, 32>& curve)
{
    juce::StringArray points;
    for (float v : curve)
        points.add (juce::String ((double) v, 5));
    return points.joinIntoString (",");
}
} // namespace

//==============================================================================
void MorvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeStateArchive (destData, true);
}

void MorvexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;
    juce::MemoryInputStream in (data, (size_t) sizeInBytes, false);
    readStateArchive (in, true);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> MorvexAudioProcessor::writeSoundsXml() const
{
    const juce::ScopedLock sl (soundsLock);
    auto soundsXml = std::make_unique<juce::XmlElement> (soundsTag);
    soundsXml->setAttribute ("editSound", editSound.load());

    for (int k = 0; k < numSounds; ++k)
    {
        const auto& s = sounds[(size_t) k];
        auto* e = soundsXml->createNewChildElement (soundTag);
        e->setAttribute ("index", k);
        e->setAttribute ("enabled", s.enabled ? 1 : 0);
        e->setAttribute ("lowKey", (int) s.lowKey);
        e->setAttribute ("highKey", (int) s.highKey);
        e->setAttribute ("layerGain", (double) s.layerGain);

        auto write = [e, &s] (int i) { e->setAttribute (soundValueIds[i], (double) s.values[(size_t) i]); };
        for (int i = sv::waveModSrcA; i <= sv::filtModAmtB; ++i) write (i);
        write (sv::oscAOn);
        write (sv::oscBOn);
        for (int i = 0; i <= sv::lfoShape; ++i) write (i);
        write (sv::lfoSync);
        write (sv::noiseRate);
        write (sv::noiseSync);
        write (sv::lfoSpeed);
        for (int i = sv::octaveA; i <= sv::wtSmoothB; ++i) write (i);

        e->setAttribute ("curveA", formatCurve (s.curveA));
        e->setAttribute ("curveB", formatCurve (s.curveB));
    }
    return soundsXml;
}

void MorvexAudioProcessor::parseCurvePoints (const juce::String& text, float* curve)
{
    if (curve == nullptr || text.isEmpty())
        return;

    // Same tokens as splitting at every ",", but stops after the 32 that are used.
    static const juce::NormalisableRange<float> unitRange (0.0f, 1.0f);
    auto p = text.getCharPointer();
    for (int i = 0; i < numEvoPoints; ++i)
    {
        const int comma = p.indexOf ((juce::juce_wchar) ',');
        const auto tokenEnd = comma < 0 ? p.findTerminatingNull() : p + comma;
        curve[i] = numberInRange (juce::String (p, tokenEnd), &unitRange).value_or (0.0f);
        if (comma < 0)
            break;
        p = tokenEnd + 1;
    }
}

void MorvexAudioProcessor::readSoundsXml (const juce::XmlElement* soundsXml)
{
    if (soundsXml == nullptr)
        return;

    const juce::ScopedLock sl (soundsLock);
    const int requestedEdit = integerAttribute (*soundsXml, "editSound", 0);

    for (auto* e : soundsXml->getChildWithTagNameIterator (soundTag.toString()))
    {
        const int k = integerAttribute (*e, "index", -1);
        if (k < 0 || k >= numSounds)
            continue;

        auto& s = sounds[(size_t) k];
        const juce::String n (k);

        s.enabled = integerAttribute (*e, "enabled", k == 0 ? 1 : 0) != 0;
        s.lowKey = juce::jlimit (0, 127, integerAttribute (*e, "lowKey", 0));
        s.highKey = juce::jlimit (0, 127, integerAttribute (*e, "highKey", 127));
        {
            static const juce::NormalisableRange<float> gainFallbackRange (0.0f, 1.0f);
            const auto* gainRange = rangeOf (apvts.getParameter ("soundGain" + n));
            s.layerGain = numberInRange (e->getStringAttribute ("layerGain"), gainRange != nullptr ? gainRange : &gainFallbackRange)
                              .value_or (1.0f);
        }

        for (int i = 0; i < numSoundValues; ++i)
        {
            if (auto v = numberInRange (e->getStringAttribute (soundValueIds[i]), rangeOf (soundParameters[(size_t) i])))
            {
                s.values[(size_t) i] = *v;
                continue;
            }
            switch (i)
            {
                case sv::oscAOn: case sv::oscBOn:             s.values[(size_t) i] = 1.0f; break;
                case sv::evoPhaseOff: case sv::evoBPhaseOff:  s.values[(size_t) i] = 0.0f; break;
                case sv::evoSlew: case sv::evoSlewB:          s.values[(size_t) i] = 4.0f; break;
                default: break;
            }
        }

        parseCurvePoints (e->getStringAttribute ("curveA"), s.curveA.data());
        parseCurvePoints (e->getStringAttribute ("curveB"), s.curveB.data());
    }

    soundsInitialised = true;
    const int edit = juce::jlimit (0, numSounds - 1, requestedEdit);
    editSound.exchange (edit);
    loadSoundIntoParameters (edit);
}

//==============================================================================
void MorvexAudioProcessor::writeStateArchive (juce::MemoryBlock& dest, bool includeFolders)
{
    storeSoundFromParameters (editSound.load());

    juce::XmlElement root (rootTag);
    if (auto params = apvts.copyState().createXml())
        root.addChildElement (params.release());

    root.setAttribute ("version", "2");
    root.setAttribute ("activeSlot", activeSlot.load());
    root.addChildElement (writeSoundsXml().release());

    if (includeFolders)
    {
        root.setAttribute ("sampleFolder", sampleFolder);
        root.setAttribute ("presetFolder", presetFolder);
        root.setAttribute ("presetName", presetName);
    }

    const auto now = juce::Time::getCurrentTime();
    juce::ZipFile::Builder builder;
    // The builder's streams read these until the archive is written.
    std::array<WavetableFileBytes, numSlots> slotBytes;

    for (int n = 0; n < numSlots; ++n)
    {
        const auto taken = takeSlotRecord (slots[(size_t) n]);
        if (! taken.loaded)
            continue;

        const auto name = slotArchiveName (taken.fileName, n);
        root.setAttribute ("slotFile" + juce::String (n), name);
        root.setAttribute ("slotCycle" + juce::String (n), taken.cycleSize);
        slotBytes[(size_t) n] = taken.bytes;
        const auto& bytes = slotBytes[(size_t) n];
        if (! bytes.isEmpty())
            builder.addEntry (new juce::MemoryInputStream (bytes.getData(), bytes.getSize(), false), 9,
                              "S" + juce::String (n) + "/" + name, now);
    }

    const auto text = root.toString();
    builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())),
                      9, stateEntryName, now);

    dest.reset();
    juce::MemoryOutputStream out (dest, false);
    builder.writeToStream (out, nullptr);
    out.flush();
}

bool MorvexAudioProcessor::readStateArchive (juce::InputStream& source, bool includeFolders)
{
    juce::ZipFile zip (source);
    if (zip.getNumEntries() <= 0)
        return false;

    const auto root = readXmlEntry (zip, stateEntryName);
    // Tags compare exactly (the framework's hasTagName ignores case).
    if (root == nullptr || root->getTagName() != rootTag.toString())
        return false;

    // From here on the read succeeds. The audio thread stores no Sound while the flag is up
    // and only tries the Sound lock, so it keeps rendering last block's copy of the Sounds.
    restoringState.exchange (true);
    const struct ClearOnExit
    {
        std::atomic<bool>& flag;
        ~ClearOnExit() { flag.exchange (false); }
    } clearRestoring { restoringState };
    const juce::ScopedLock soundsLocked (soundsLock);

    if (auto* paramsXml = root->getFirstChildElement())
        if (auto tree = checkedParameterTree (apvts, *paramsXml); tree.isValid())
            apvts.replaceState (tree);

    for (int i = 0; i < numEvoPoints; ++i)
    {
        if (auto* a = apvts.getRawParameterValue (evoPointIdentifier (i, false)))
            evoCurveA[(size_t) i].exchange (a->load());
        if (auto* b = apvts.getRawParameterValue (evoPointIdentifier (i, true)))
            evoCurveB[(size_t) i].exchange (b->load());
    }

    auto* soundsXml = root->getChildByName (soundsTag.toString());
    readSoundsXml (soundsXml);

    activeSlot.exchange (juce::jlimit (0, 1, integerAttribute (*root, "activeSlot", 0)));

    if (includeFolders)
    {
        sampleFolder = root->getStringAttribute ("sampleFolder");
        presetFolder = root->getStringAttribute ("presetFolder");
        presetName = root->getStringAttribute ("presetName");
    }

    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto& entryName = zip.getEntry (index)->filename;
        for (int j = 0; j < numSlots; ++j)
        {
            // Only the last component is the file's name; folder entries have none.
            const auto name = slotEntryFileName (entryName, "S" + juce::String (j) + "/");
            juce::MemoryBlock bytes;
            if (name.isNotEmpty() && readEntry (zip, index, maxWavetableEntryBytes, bytes))
            {
                const int cycle = integerAttribute (*root, "slotCycle" + juce::String (j), 2048);
                loadSlotFromMemory (bytes, slotArchiveName (name, j), cycle, j);
                break;
            }
        }
    }

    if (soundsXml == nullptr)
    {
        // No Sounds in the archive: the restored parameters are Sound 0's, and the other
        // Sounds become copies of it, as on a fresh instrument. The parameters stay as read.
        editSound.exchange (0);
        copySoundToAll();
        soundsInitialised = true;
        return true;
    }

    const int edit = juce::jlimit (0, numSounds - 1, integerAttribute (*soundsXml, "editSound", 0));
    editSound.exchange (edit);
    loadSoundIntoParameters (edit);
    return true;
}

//==============================================================================
bool MorvexAudioProcessor::savePresetFile (const juce::File& target)
{
    juce::MemoryBlock block;
    writeStateArchive (block, false);
    if (block.isEmpty())
        return false;

    return replaceFileWithBytes (target, block);
}

bool MorvexAudioProcessor::loadPresetFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;
    return readStateArchive (in, false);
}
