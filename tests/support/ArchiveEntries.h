#pragma once

// Taking state archives apart and putting them back together, for tests of either instrument.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support
{
struct Entry
{
    juce::String name;
    juce::MemoryBlock bytes;
};
using Entries = std::vector<Entry>;

inline Entries entriesOf (const juce::MemoryBlock& archive)
{
    juce::MemoryInputStream in (archive, false);
    juce::ZipFile zip (in);
    Entries entries;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        Entry e { zip.getEntry (i)->filename, {} };
        std::unique_ptr<juce::InputStream> s (zip.createStreamForEntry (i));
        if (s != nullptr)
            s->readIntoMemoryBlock (e.bytes);
        entries.push_back (std::move (e));
    }
    return entries;
}

inline juce::MemoryBlock zipOf (const Entries& entries, int compressionLevel = 9)
{
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.bytes, true), compressionLevel, e.name, juce::Time::getCurrentTime());
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        builder.writeToStream (out, nullptr);
    }
    return block;
}

// Replaces every run of `from` in an archive's bytes by `to`, of the same length (an entry's
// name in both of its headers, which the framework's writer could not write); the count.
inline int replaceBytes (juce::MemoryBlock& archive, const std::string& from, const std::string& to)
{
    int count = 0;
    if (from.empty() || from.size() != to.size())
        return count;
    auto* bytes = static_cast<char*> (archive.getData());
    for (size_t i = 0; i + from.size() <= archive.getSize(); ++i)
        if (std::equal (from.begin(), from.end(), bytes + i))
        {
            std::copy (to.begin(), to.end(), bytes + i);
            ++count;
        }
    return count;
}

inline Entry* findEntry (Entries& entries, const juce::String& name)
{
    for (auto& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

inline juce::MemoryBlock textBytes (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

inline std::unique_ptr<juce::XmlElement> stateXmlOf (const Entries& entries)
{
    for (const auto& e : entries)
        if (e.name == "state.xml")
            return juce::XmlDocument::parse (e.bytes.toString());
    return nullptr;
}
} // namespace testing_support
