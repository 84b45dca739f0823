#pragma once

// What both instruments' state archives need to read untrusted archives and write preset
// files: entry sizes bounded before anything of that size is allocated, XML checked before the
// recursive parser sees it, numbers parsed strictly and clamped into their parameter's range,
// entry names used only as names, and files replaced only once fully written.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

#include "WavetableSlot.h"

namespace statearchive
{
// Largest "state.xml" (or older XML document) read; a real one is a few tens of KiB.
constexpr juce::int64 maxStateXmlBytes = 8 * 1024 * 1024;
// Largest wavetable entry read: the largest file a load from disk accepts, so every
// wavetable that loads also restores.
constexpr juce::int64 maxWavetableEntryBytes = maxWavetableFileBytes;
// Deepest element nesting read; the archives' own XML is at most three levels deep.
constexpr int maxXmlDepth = 64;

// Strict decimal number: optional sign, digits with an optional fraction, optional exponent,
// or "inf"/"infinity"; surrounding white space allowed. NaN and anything else is rejected.
bool parseNumber (const juce::String& text, double& result);

// Decimal integer by the leading-digits rule (optional white space and sign, then digits;
// anything after them is ignored), saturating instead of wrapping. No digits: the fallback.
int parseInteger (const juce::String& text, int fallback);

// An attribute read with parseInteger; the fallback when it is missing.
int integerAttribute (const juce::XmlElement& e, const juce::Identifier& name, int fallback);

// A value read for a parameter: NaN and non-numbers give nothing, anything else lands in the
// range (infinities on its ends). Without a range only finite floats are accepted.
std::optional<float> numberInRange (const juce::String& text, const juce::NormalisableRange<float>* range);

inline const juce::NormalisableRange<float>* rangeOf (const juce::RangedAudioParameter* p)
{
    return p != nullptr ? &p->getNormalisableRange() : nullptr;
}

// Reads one entry whole, refusing it when its declared or actual size exceeds the limit.
bool readEntry (juce::ZipFile& zip, int index, juce::int64 limit, juce::MemoryBlock& dest);

// Parses XML text, or gives null when it is not in the plain form the archives are written
// in. The framework's parser recurses once per element level, loops forever on a processing
// instruction followed by text inside an element, expands entities from a document type
// declaration and mis-steps through numeric references beyond Unicode, so the text is checked
// first: an optional XML declaration, elements with quoted attributes, text without other
// markup, the five named entity references, numeric references to Unicode characters, and no
// more than maxXmlDepth nested elements.
std::unique_ptr<juce::XmlElement> parsePlainXml (const juce::String& text);

// parsePlainXml of bytes taken as text (UTF-8 unless a byte-order mark says otherwise); null
// for more than maxStateXmlBytes.
std::unique_ptr<juce::XmlElement> parsePlainXml (const void* data, size_t size);

// The entry named exactly `entryName`, read within maxStateXmlBytes and parsed with
// parsePlainXml; null when it is missing, too large, unreadable or not plain XML.
std::unique_ptr<juce::XmlElement> readXmlEntry (juce::ZipFile& zip, const juce::String& entryName);

// Entry names come from the archive as raw bytes; the string functions that split names
// assume valid UTF-8.
bool isValidUtf8 (const juce::String& s);

// The file name a slot entry carries: the last component of what follows `prefix` (compared
// with case) in the entry's name; empty when the name is not valid UTF-8, lacks the prefix or
// names no file.
juce::String slotEntryFileName (const juce::String& entryName, const juce::String& prefix);

// The name a slot's file is stored under: the last component of `name` (see
// wavetableFileName), or `fallback` when that is empty or names a folder ("." or "..").
juce::String archiveFileName (const juce::String& name, const juce::String& fallback);

// A parameter-state tree rebuilt from the parameter XML of a state: only "PARAM" children
// with the identifier of a parameter of `apvts`, each value checked and clamped into the
// parameter's range (a value that is no number is left out, so the parameter takes its
// default). Invalid when the element is not of the parameter state's type.
juce::ValueTree checkedParameterTree (juce::AudioProcessorValueTreeState& apvts, const juce::XmlElement& paramsXml);

// A folder named by a state: the folder when `path` is an absolute path to an existing
// directory, else an empty juce::File (the path may be anything).
juce::File existingFolderFromState (const juce::String& path);

// Writes the bytes to a temporary file beside `target` and then replaces the target with it.
// False, leaving the target as it was, when opening, writing, flushing or the replacement fails.
bool replaceFileWithBytes (const juce::File& target, const juce::MemoryBlock& bytes);
} // namespace statearchive
