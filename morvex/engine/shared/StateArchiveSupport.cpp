/*
 * Turns the bytes and text of a saved state into checked values, and writes files whole. An XML
 * entry passes from readXmlEntry through the size-limited readEntry to parsePlainXml, where
 * PlainXmlChecker walks the text once and the framework's parser runs only if that walk succeeds.
 * checkedParameterTree takes such a parsed element and sends the text of each known parameter
 * through numberInRange and parseNumber. Bad input is answered through the return value (false,
 * null, a fallback, or an empty optional, string, file or tree), so a caller must test it before
 * relying on the result.
 */
#include "StateArchiveSupport.h"
#include "Platform.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace statearchive
{
namespace
{
bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
} // namespace

//==============================================================================
// Number parsing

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
        // Counted from the first non-zero digit on, so leading zeros do not make a number look
        // large: "000123" counts 3.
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
            // The cap is applied at every digit, so the product stays near 1,000,000 and cannot
            // overflow int however many digits follow.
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
        // "-1e5000" gives minus infinity and "1e-5000" gives 0; "0e5000" also gives 0, because a
        // zero mantissa stays zero under any exponent.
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
    // Held to 2147483647 after each digit, so the 64-bit product cannot overflow; "-99999999999"
    // therefore ends at -2147483647, one above the smallest int.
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
    // Clamped as a double before the cast, because a double beyond float's range has no defined
    // conversion: with a range of 0 to 1, "1e300" gives 1.
    if (range != nullptr)
        return (float) juce::jlimit ((double) range->start, (double) range->end, v);
    if (! std::isfinite (v) || std::abs (v) > (double) std::numeric_limits<float>::max())
        return std::nullopt;
    return (float) v;
}

//==============================================================================
// Archive helpers

// Reads one entry whole, refusing it when its declared or actual size exceeds the limit.
bool readEntry (juce::ZipFile& zip, int index, juce::int64 limit, juce::MemoryBlock& dest)
{
    const auto* entry = zip.getEntry (index);
    // The declared size is only the archive's claim; it turns away an oversized entry early, and
    // the running total below holds the limit whatever the entry declares.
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
        // Tested before the write, so no more than limit bytes are written to dest; on this return
        // it may hold part of the entry and must not be used.
        if (total > limit)
            return false;
        out.write (buffer.get(), (size_t) n);
    }
    // Trims the block to the bytes written, since the stream enlarges it ahead of need.
    out.flush();
    return true;
}

namespace
{
// The checker behind parsePlainXml (see the header).
class PlainXmlChecker
{
public:
    // A single forward pass over the string's own buffer, which must outlive the checker. Each
    // parsing step returns an error at the first character that does not fit and otherwise leaves
    // p just past what it read. The pass builds nothing and does not recurse, so deep nesting
    // costs no stack here.
    static bool check (const juce::String& text, int maxDepth)
    {
        PlainXmlChecker c (text);
        return c.document (maxDepth);
    }

private:
    explicit PlainXmlChecker (const juce::String& text) : p (text.getCharPointer()) {}

    static bool isSpace (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    // ASCII only, so an element or attribute name with any other letter is refused.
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
        // Eight digits at most, so code stays well within 64 bits; with a ninth digit the ';' test
        // below fails. "&#x41;" runs 4, then 4 * 16 + 1 = 65.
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
        // Zero, which would end a string, and the surrogates 0xd800 to 0xdfff, which are no
        // characters by themselves, are refused.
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
            // Zero is the end of the text: stopping here keeps an unclosed quote from reading past
            // the buffer.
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
            // Noted before the space is skipped, because an attribute needs white space in front
            // of it: a="1"b="2" is refused, while space before '>' or '/>' is optional.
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
                // An end tag with nothing open would take depth below zero and let later elements
                // nest deeper than maxDepth.
                if (depth == 0 || ! name())
                    return false;
                skipSpace();
                if (*p != '>')
                    return false;
                ++p;
                --depth;
                continue;
            }
            // Comments, CDATA sections, document types and processing instructions are refused
            // here: after '<' comes '!' or '?', which cannot start a name.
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
} // namespace

bool isValidUtf8 (const juce::String& s)
{
    const auto* raw = s.toRawUTF8();
    return juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw));
}

std::unique_ptr<juce::XmlElement> parsePlainXml (const juce::String& text)
{
    if (! PlainXmlChecker::check (text, maxXmlDepth))
        return nullptr;
    return juce::XmlDocument::parse (text);
}

std::unique_ptr<juce::XmlElement> parsePlainXml (const void* data, size_t size)
{
    // Tested before the cast below, so size fits an int; exactly maxStateXmlBytes is still
    // accepted.
    if (data == nullptr || (juce::int64) size > maxStateXmlBytes)
        return nullptr;
    return parsePlainXml (juce::String::createStringFromData (data, (int) size));
}

std::unique_ptr<juce::XmlElement> readXmlEntry (juce::ZipFile& zip, const juce::String& entryName)
{
    const int index = zip.getIndexOfFileName (entryName, false);
    juce::MemoryBlock bytes;
    if (index < 0 || ! readEntry (zip, index, maxStateXmlBytes, bytes))
        return nullptr;
    return parsePlainXml (bytes.getData(), bytes.getSize());
}

juce::String slotEntryFileName (const juce::String& entryName, const juce::String& prefix)
{
    if (! isValidUtf8 (entryName) || ! entryName.startsWith (prefix))
        return {};
    return wavetableFileName (entryName.substring (prefix.length()));
}

juce::String archiveFileName (const juce::String& name, const juce::String& fallback)
{
    const auto last = wavetableFileName (name);
    if (last.isEmpty() || last == "." || last == "..")
        return fallback;
    return last;
}

juce::ValueTree checkedParameterTree (juce::AudioProcessorValueTreeState& apvts, const juce::XmlElement& paramsXml)
{
    static const juce::Identifier paramTag ("PARAM");
    if (paramsXml.getTagName() != apvts.state.getType().toString())
        return {};

    // A fresh tree of the known parameters only, with every value checked: the framework
    // would otherwise take any text as a number and NaN as a value.
    std::map<juce::String, juce::var> values;
    for (auto* e : paramsXml.getChildWithTagNameIterator (paramTag.toString()))
    {
        const auto id = e->getStringAttribute ("id");
        auto* param = apvts.getParameter (id);
        if (param == nullptr)
            continue;
        const auto v = numberInRange (e->getStringAttribute ("value"), &param->getNormalisableRange());
        // Assignment lets the last of several entries with one id win, even when its value is no
        // number: "0.5" followed by "abc" leaves the parameter without a value.
        values[id] = v.has_value() ? juce::var ((double) *v) : juce::var();
    }

    juce::ValueTree tree (apvts.state.getType());
    for (const auto& [id, value] : values)
    {
        juce::ValueTree child (paramTag);
        child.setProperty ("id", id, nullptr);
        // A void value marks an id that was found without a usable number; the child is still
        // added, but without a "value" property.
        if (! value.isVoid())
            child.setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

juce::File existingFolderFromState (const juce::String& path)
{
    // Tested before the File is made, because juce::File expects an absolute path and would not
    // take a relative one as it stands.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    const juce::File folder (path);
    return platform::isExistingDirectory (folder) ? folder : juce::File();
}

bool replaceFileWithBytes (const juce::File& target, const juce::MemoryBlock& bytes)
{
    // temp tries to remove its file when it goes out of scope, so the early returns below need no
    // cleanup of their own.
    juce::TemporaryFile temp (target);
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (out.failedToOpen())
            return false;
        // The stream buffers: a failure may show only when it flushes.
        if (! out.write (bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // The inner scope has closed the stream by now, so the size on disk is final and no open
    // handle of ours can block the replacement; a short file is refused before the target is
    // touched.
    if (temp.getFile().getSize() != (juce::int64) bytes.getSize())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace statearchive
