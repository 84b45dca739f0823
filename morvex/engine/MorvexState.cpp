#include "MorvexAudioProcessor.h"
#include "ParameterHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

// The state archive: one ZIP holding "state.xml" (parameters, Sounds, slot names and cycle
// sizes, and for the host state the folders) and the bytes of every loaded wavetable file.
// Host state and preset files share the format; presets leave the folders out.
//
// Everything read from an archive is untrusted: entry sizes are bounded before anything of
// that size is allocated, the XML is checked before the recursive parser sees it, numbers
// are parsed strictly and clamped into their parameter's range, and entry names are only
// ever used as names.

using namespace morvex;

namespace
{
const juce::String stateEntryName ("state.xml");
const juce::Identifier rootTag ("MorvexState");
const juce::Identifier soundsTag ("SOUNDS");
const juce::Identifier soundTag ("SOUND");
const juce::Identifier paramTag ("PARAM");

// Largest slot entry read: the largest wavetable file a load from disk accepts, so every
// wavetable that loads also restores.
constexpr juce::int64 maxWavetableEntryBytes = maxWavetableFileBytes;
// Largest "state.xml" read; a real one is a few tens of KiB.
constexpr juce::int64 maxStateXmlBytes = 8 * 1024 * 1024;
// Deepest element nesting read; the archive's own XML is three levels deep.
constexpr int maxXmlDepth = 64;

//==============================================================================
// Number parsing

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

// Strict decimal number: optional sign, digits with an optional fraction, optional exponent,
// or "inf"/"infinity"; surrounding white space allowed. NaN and anything else is rejected,
// so a caller can tell a number from text that only starts like one.
bool parseNumber (const juce::String& text, double& result)
{
    const auto t = text.trim();
    auto p = t.getCharPointer();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    const juce::String rest (p);
    if (rest.equalsIgnoreCase ("inf") || rest.equalsIgnoreCase ("infinity"))
    {
        result = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }

    int mantissaDigits = 0, significantIntegerDigits = 0;
    bool nonZeroMantissa = false;
    while (isDigit (*p))
    {
        nonZeroMantissa |= (*p != '0');
        significantIntegerDigits += nonZeroMantissa ? 1 : 0;
        ++mantissaDigits;
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        while (isDigit (*p)) { nonZeroMantissa |= (*p != '0'); ++mantissaDigits; ++p; }
    }
    if (mantissaDigits == 0)
        return false;

    int exponent = 0;
    bool hasExponent = false;
    if (*p == 'e' || *p == 'E')
    {
        hasExponent = true;
        ++p;
        bool negativeExponent = false;
        if (*p == '+' || *p == '-')
            negativeExponent = (p.getAndAdvance() == '-');
        if (! isDigit (*p))
            return false;
        while (isDigit (*p))
        {
            exponent = juce::jmin (100000, exponent * 10 + (int) (p.getAndAdvance() - '0'));
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (! p.isEmpty())
        return false;

    // Magnitudes far outside double's range are settled here, so the conversion below only
    // ever sees small exponents (it mis-reads a digit string of over a thousand digits).
    const bool hugeExponent = exponent > 1000 || (! hasExponent && significantIntegerDigits > 400);
    if (hugeExponent || exponent < -1000)
    {
        const double magnitude = (hugeExponent && nonZeroMantissa) ? std::numeric_limits<double>::infinity() : 0.0;
        result = negative ? -magnitude : magnitude;
        return true;
    }

    result = t.getDoubleValue();
    return ! std::isnan (result);
}

// Decimal integer by the leading-digits rule (optional white space and sign, then digits;
// anything after them is ignored), saturating instead of wrapping. No digits: the fallback.
int parseInteger (const juce::String& text, int fallback)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');
    if (! isDigit (*p))
        return fallback;

    juce::int64 v = 0;
    while (isDigit (*p))
        v = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), v * 10 + (juce::int64) (p.getAndAdvance() - '0'));
    return (int) (negative ? -v : v);
}

int integerAttribute (const juce::XmlElement& e, const juce::Identifier& name, int fallback)
{
    return e.hasAttribute (name.toString()) ? parseInteger (e.getStringAttribute (name), fallback) : fallback;
}

// A value read for a parameter: NaN and non-numbers give nothing, anything else lands in the
// range (infinities on its ends).
std::optional<float> numberInRange (const juce::String& text, const juce::NormalisableRange<float>* range)
{
    double v = 0.0;
    if (! parseNumber (text, v))
        return std::nullopt;
    if (range != nullptr)
        return (float) juce::jlimit ((double) range->start, (double) range->end, v);
    if (! std::isfinite (v) || std::abs (v) > (double) std::numeric_limits<float>::max())
        return std::nullopt;
    return (float) v;
}

const juce::NormalisableRange<float>* rangeOf (const juce::RangedAudioParameter* p)
{
    return p != nullptr ? &p->getNormalisableRange() : nullptr;
}

//==============================================================================
// Archive helpers

// Reads one entry whole, refusing it when its declared or actual size exceeds the limit.
bool readEntry (juce::ZipFile& zip, int index, juce::int64 limit, juce::MemoryBlock& dest)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || entry->uncompressedSize > limit)
        return false;

    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return false;

    dest.reset();
    juce::MemoryOutputStream out (dest, false);
    juce::HeapBlock<char> buffer (65536);
    juce::int64 total = 0;
    for (;;)
    {
        const int n = in->read (buffer.get(), 65536);
        if (n <= 0)
            break;
        total += n;
        if (total > limit)
            return false;
        out.write (buffer.get(), (size_t) n);
    }
    out.flush();
    return true;
}

// The framework's XML parser recurses once per element level, loops forever on a processing
// instruction followed by text inside an element, expands entities from a document type
// declaration and turns numeric references beyond Unicode into text it then mis-steps through.
// So "state.xml" is checked against the plain form the writer produces before it is parsed:
// an optional XML declaration, elements with quoted attributes, text without other markup
// (no comments, CDATA, declarations or instructions), the five named entity references and
// numeric references to Unicode characters, and no more than maxDepth nested elements.
class PlainXmlChecker
{
public:
    static bool check (const juce::String& text, int maxDepth)
    {
        PlainXmlChecker c (text);
        return c.document (maxDepth);
    }

private:
    explicit PlainXmlChecker (const juce::String& text) : p (text.getCharPointer()) {}

    static bool isSpace (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isNameStart (juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
    static bool isNameChar (juce::juce_wchar c) { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    void skipSpace() { while (isSpace (*p)) ++p; }

    bool startsWith (const char* s) const { return p.compareUpTo (juce::CharPointer_ASCII (s), (int) std::strlen (s)) == 0; }

    bool name()
    {
        if (! isNameStart (*p))
            return false;
        while (isNameChar (*p))
            ++p;
        return true;
    }

    // After the '&'.
    bool entityReference()
    {
        ++p;
        for (auto* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (named))
            {
                p += (int) std::strlen (named);
                return true;
            }
        }
        if (*p != '#')
            return false;
        ++p;
        const bool hex = (*p == 'x' || *p == 'X');
        if (hex)
            ++p;
        juce::int64 code = 0;
        int digits = 0;
        for (; digits < 8; ++digits)
        {
            const int d = hex ? juce::CharacterFunctions::getHexDigitValue (*p) : (isDigit (*p) ? (int) (*p - '0') : -1);
            if (d < 0)
                break;
            code = code * (hex ? 16 : 10) + d;
            ++p;
        }
        if (digits == 0 || *p != ';')
            return false;
        ++p;
        return code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    }

    bool quotedValue()
    {
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;
        for (;;)
        {
            const auto c = *p;
            if (c == 0 || c == '<')
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (! entityReference())
                    return false;
                continue;
            }
            ++p;
        }
    }

    // After the '<' of a start tag; returns +1 for an open element, 0 for an empty one, -1 on error.
    int startTag()
    {
        if (! name())
            return -1;
        for (;;)
        {
            const bool spaced = isSpace (*p);
            skipSpace();
            if (*p == '>')
            {
                ++p;
                return 1;
            }
            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                return 0;
            }
            if (! spaced || ! name())
                return -1;
            skipSpace();
            if (*p != '=')
                return -1;
            ++p;
            skipSpace();
            if (! quotedValue())
                return -1;
        }
    }

    bool document (int maxDepth)
    {
        skipSpace();
        if (startsWith ("<?xml"))
        {
            const int end = p.indexOf (juce::CharPointer_ASCII ("?>"));
            if (end < 0)
                return false;
            p += end + 2;
        }

        int depth = 0;
        while (! p.isEmpty())
        {
            const auto c = *p;
            if (c == '&')
            {
                if (! entityReference())
                    return false;
                continue;
            }
            if (c != '<')
            {
                ++p;
                continue;
            }
            ++p;
            if (*p == '/')
            {
                ++p;
                if (depth == 0 || ! name())
                    return false;
                skipSpace();
                if (*p != '>')
                    return false;
                ++p;
                --depth;
                continue;
            }
            const int opened = startTag();
            if (opened < 0)
                return false;
            depth += opened;
            if (depth > maxDepth)
                return false;
        }
        return true;
    }

    juce::CharPointer_UTF8 p;
};

// Entry names come from the archive as raw bytes; the string functions that split names
// assume valid UTF-8.
bool isValidUtf8 (const juce::String& s)
{
    const auto* raw = s.toRawUTF8();
    return juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw));
}

// The archive name of a slot's file: the last component of the name the slot holds, or
// "Wavetable<n>.wav" when that is empty or names a folder.
juce::String archiveFileName (const juce::String& name, int slot)
{
    const auto last = wavetableFileName (name);
    if (last.isEmpty() || last == "." || last == "..")
        return "Wavetable" + juce::String (slot) + ".wav";
    return last;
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

        const auto name = archiveFileName (taken.fileName, n);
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

    const int stateIndex = zip.getIndexOfFileName (stateEntryName, false);
    if (stateIndex < 0)
        return false;

    std::unique_ptr<juce::XmlElement> root;
    {
        juce::MemoryBlock xmlBytes;
        if (! readEntry (zip, stateIndex, maxStateXmlBytes, xmlBytes))
            return false;
        const auto text = juce::String::createStringFromData (xmlBytes.getData(), (int) xmlBytes.getSize());
        if (! PlainXmlChecker::check (text, maxXmlDepth))
            return false;
        root = juce::XmlDocument::parse (text);
    }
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

    if (auto* paramsXml = root->getFirstChildElement(); paramsXml != nullptr && paramsXml->getTagName() == apvts.state.getType().toString())
    {
        // A fresh tree of the known parameters only, with every value checked: the framework
        // would otherwise take any text as a number and NaN as a value.
        std::map<juce::String, juce::var> values;
        for (auto* e : paramsXml->getChildWithTagNameIterator (paramTag.toString()))
        {
            const auto id = e->getStringAttribute ("id");
            auto* param = apvts.getParameter (id);
            if (param == nullptr)
                continue;
            const auto v = numberInRange (e->getStringAttribute ("value"), &param->getNormalisableRange());
            values[id] = v.has_value() ? juce::var ((double) *v) : juce::var();
        }

        juce::ValueTree tree (apvts.state.getType());
        for (const auto& [id, value] : values)
        {
            juce::ValueTree child (paramTag);
            child.setProperty ("id", id, nullptr);
            if (! value.isVoid())
                child.setProperty ("value", value, nullptr);
            tree.appendChild (child, nullptr);
        }
        apvts.replaceState (tree);
    }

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
        if (! isValidUtf8 (entryName))
            continue;
        for (int j = 0; j < numSlots; ++j)
        {
            const juce::String prefix ("S" + juce::String (j) + "/");
            if (! entryName.startsWith (prefix))
                continue;

            // Only the last component is the file's name; folder entries have none.
            const auto rest = entryName.substring (prefix.length());
            const auto name = wavetableFileName (rest);
            juce::MemoryBlock bytes;
            if (name.isNotEmpty() && readEntry (zip, index, maxWavetableEntryBytes, bytes))
            {
                const int cycle = integerAttribute (*root, "slotCycle" + juce::String (j), 2048);
                loadSlotFromMemory (bytes, archiveFileName (name, j), cycle, j);
            }
            break;
        }
    }

    const int edit = soundsXml != nullptr ? juce::jlimit (0, numSounds - 1, integerAttribute (*soundsXml, "editSound", 0)) : 0;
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

    juce::TemporaryFile temp (target);
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (out.failedToOpen())
            return false;
        // The stream buffers: a failure may show only when it flushes.
        if (! out.write (block.getData(), block.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (temp.getFile().getSize() != (juce::int64) block.getSize())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

bool MorvexAudioProcessor::loadPresetFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;
    return readStateArchive (in, false);
}
