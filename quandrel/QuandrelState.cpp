#include "TranswaveAudioProcessor.h"
#include "Platform.h"
#include "StateArchiveSupport.h"

#include <filesystem>

// The state archive: one ZIP holding "state.xml" (the instrument's attributes and the
// parameter state) and the bytes of both wavetable files as they were read from disk. Host
// state and preset files share it; presets leave the folders and the preset name out.
// Two older formats are still read, never written: a plain-XML preset and a binary-XML host
// state, both naming the wavetables by path.
//
// Everything read is untrusted: entries and documents are read within size limits, the XML is
// checked before the parser sees it, numbers are parsed strictly and clamped into their
// parameter's range, and entry names only ever give a file's name.

using namespace statearchive;

namespace
{
const juce::String stateEntryName ("state.xml");
const juce::String rootTag ("QuandrelState");
constexpr int defaultCycleSize = 2048;
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

const char* const entryPrefixes[TranswaveAudioProcessor::numSlots] = { "A/", "B/" };
const char* const fallbackNames[TranswaveAudioProcessor::numSlots] = { "WavetableA.wav", "WavetableB.wav" };
const char* const cycleAttributes[TranswaveAudioProcessor::numSlots] = { "cycleSizeA", "cycleSizeB" };
const char* const pathAttributes[TranswaveAudioProcessor::numSlots] = { "pathA", "pathB" };

// A path from an older format may name a device or a pipe (/dev/zero, a FIFO), whose
// reading never ends; only a regular file is loaded.
bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
}

// The one place that takes a slot's file bytes: a reference, inside the slot's lock; they are
// read after it is released. An empty slot is written with the default cycle size.
SlotRecord copyForArchive (WavetableSlot& slot, int index)
{
    auto record = takeSlotRecord (slot);
    if (! record.loaded)
        return { false, {}, defaultCycleSize, {} };
    record.fileName = archiveFileName (record.fileName, fallbackNames[index]);
    return record;
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> TranswaveAudioProcessor::createStateXml (const juce::ValueTree& parameterState,
                                                                          int activeSlotValue,
                                                                          const juce::String& fileNameA, int cycleSizeA,
                                                                          const juce::String& fileNameB, int cycleSizeB)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("activeSlot", activeSlotValue);
    root->setAttribute ("fileNameA", fileNameA);
    root->setAttribute ("cycleSizeA", cycleSizeA);
    root->setAttribute ("fileNameB", fileNameB);
    root->setAttribute ("cycleSizeB", cycleSizeB);
    if (auto params = parameterState.createXml())
        root->addChildElement (params.release());
    return root;
}

void TranswaveAudioProcessor::writeStateArchive (juce::MemoryBlock& dest, bool hostState)
{
    std::array<SlotRecord, numSlots> copies;
    for (int n = 0; n < numSlots; ++n)
        copies[(size_t) n] = copyForArchive (slots[(size_t) n], n);

    auto root = createStateXml (apvts.copyState(), activeSlot.load(),
                                copies[0].fileName, copies[0].cycleSize, copies[1].fileName, copies[1].cycleSize);
    if (hostState)
    {
        root->setAttribute ("sampleFolder", sampleFolder);
        root->setAttribute ("presetFolder", presetFolder);
        root->setAttribute ("presetName", presetName);
    }

    const auto now = juce::Time::getCurrentTime();
    const auto text = root->toString();
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())),
                      9, stateEntryName, now);
    for (int n = 0; n < numSlots; ++n)
    {
        // The builder's streams read the copies' bytes until the archive is written.
        const auto& copy = copies[(size_t) n];
        if (copy.loaded && ! copy.bytes.isEmpty())
            builder.addEntry (new juce::MemoryInputStream (copy.bytes.getData(), copy.bytes.getSize(), false), 9,
                              entryPrefixes[n] + copy.fileName, now);
    }

    dest.reset();
    juce::MemoryOutputStream out (dest, false);
    builder.writeToStream (out, nullptr);
    out.flush();
}

void TranswaveAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeStateArchive (destData, true);
}

void TranswaveAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data != nullptr && sizeInBytes > 0)
        restoreHostState (data, (size_t) sizeInBytes);
}

bool TranswaveAudioProcessor::restoreHostState (const void* data, size_t size)
{
    {
        juce::MemoryInputStream in (data, size, false);
        juce::ZipFile zip (in);
        if (zip.getNumEntries() > 0 && restoreArchive (zip, true))
            return true;
    }
    return restoreBinaryXml (data, size);
}

//==============================================================================
void TranswaveAudioProcessor::restoreDocument (const juce::XmlElement& root, bool hostState)
{
    if (auto* paramsXml = root.getFirstChildElement())
        if (auto tree = checkedParameterTree (apvts, *paramsXml); tree.isValid())
            apvts.replaceState (tree);

    syncEvoPointsFromParameters();
    activeSlot.exchange (juce::jlimit (0, 1, integerAttribute (root, "activeSlot", 0)));

    if (hostState)
    {
        sampleFolder = root.getStringAttribute ("sampleFolder");
        presetFolder = root.getStringAttribute ("presetFolder");
        presetName = root.getStringAttribute ("presetName");
    }
}

bool TranswaveAudioProcessor::restoreArchive (juce::ZipFile& zip, bool hostState)
{
    const auto root = readXmlEntry (zip, stateEntryName);
    // Tags compare exactly (the framework's hasTagName ignores case).
    if (root == nullptr || root->getTagName() != rootTag)
        return false;

    restoreDocument (*root, hostState);

    const int cycles[numSlots] = { integerAttribute (*root, cycleAttributes[0], defaultCycleSize),
                                   integerAttribute (*root, cycleAttributes[1], defaultCycleSize) };
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto& entryName = zip.getEntry (index)->filename;
        for (int n = 0; n < numSlots; ++n)
        {
            const auto name = slotEntryFileName (entryName, entryPrefixes[n]);
            juce::MemoryBlock bytes;
            if (name.isNotEmpty() && readEntry (zip, index, maxWavetableEntryBytes, bytes))
            {
                loadSlotFromMemory (bytes, archiveFileName (name, fallbackNames[n]), cycles[n], n);
                break;
            }
        }
    }
    return true;
}

void TranswaveAudioProcessor::restoreSlotsFromPaths (const juce::XmlElement& root)
{
    for (int n = 0; n < numSlots; ++n)
    {
        const int cycle = integerAttribute (root, cycleAttributes[n], defaultCycleSize);
        const auto path = root.getStringAttribute (pathAttributes[n]);
        // A path from a file may be anything; only an absolute path to an existing file loads.
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            continue;
        const juce::File file (path);
        if (platform::isExistingFile (file) && isRegularFile (file))
            loadSlotFromFile (file, cycle, n);
    }
}

bool TranswaveAudioProcessor::restoreBinaryXml (const void* data, size_t size)
{
    if (size < 9)
        return false;
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return false;
    const auto declared = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declared <= 0)
        return false;

    const auto root = parsePlainXml (bytes + 8, juce::jmin ((size_t) declared, size - 8));
    if (root == nullptr)
        return false;

    restoreDocument (*root, true);
    restoreSlotsFromPaths (*root);
    return true;
}

//==============================================================================
bool TranswaveAudioProcessor::loadPresetFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;

    {
        juce::ZipFile zip (in);
        if (zip.getNumEntries() > 0)
            return restoreArchive (zip, false);
    }

    // An older preset: the whole file is one XML document. It is read within the limit even
    // when its length is unknown (a device or a pipe reports 0).
    if (in.getTotalLength() > maxStateXmlBytes || ! in.setPosition (0))
        return false;
    juce::MemoryBlock text;
    if ((juce::int64) in.readIntoMemoryBlock (text, (ssize_t) maxStateXmlBytes + 1) > maxStateXmlBytes)
        return false;
    const auto root = parsePlainXml (text.getData(), text.getSize());
    if (root == nullptr || root->getTagName() != rootTag)
        return false;

    restoreDocument (*root, false);
    restoreSlotsFromPaths (*root);
    return true;
}

bool TranswaveAudioProcessor::savePresetFile (const juce::File& file)
{
    juce::MemoryBlock block;
    writeStateArchive (block, false);
    return replaceFileWithBytes (file, block);
}

//==============================================================================
juce::File TranswaveAudioProcessor::getDefaultPresetFolder()
{
    const auto documents = platform::getDocumentsFolder();
    // Without a Documents folder a child path would hang off the file-system root.
    if (documents.getFullPathName().isEmpty())
        return {};
    const auto presets = documents.getChildFile ("Quandrel Presets");
    return platform::isExistingDirectory (presets) ? presets : documents;
}

juce::File TranswaveAudioProcessor::getPresetFolder() const
{
    // The folder comes from a host state, so it may be anything.
    const auto folder = existingFolderFromState (presetFolder);
    return folder != juce::File() ? folder : getDefaultPresetFolder();
}
