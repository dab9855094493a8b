#include "shared/SafeXml.h"

#include "shared/BoundedFileRead.h"

namespace dv
{
namespace
{

// Length of the well-formed UTF-8 sequence at p (1 to 4 bytes), or 0 when it is malformed.
size_t wellFormedSequenceLength (const juce::uint8* p, const juce::uint8* end)
{
    const auto lead = *p;
    const size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                        : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;

    if (length == 0 || (size_t) (end - p) < length)
        return 0;

    for (size_t i = 1; i < length; ++i)
        if ((p[i] & 0xc0) != 0x80)
            return 0;

    return length;
}

// Walks XML text the way juce::XmlDocument reads it, without recursion, to learn how deep the
// parser's recursion would go. It accepts only the plain subset that JUCE's writer produces (a
// declaration, comments, elements, quoted attributes, text, the five named and the numeric
// character references, CDATA) and calls everything else unsafe: wherever this walk accepts a
// text, it sees the elements exactly where the parser will, so no stray quote or unusual markup
// can make the parser nest deeper than the walk counted. That also refuses every DOCTYPE and
// ENTITY declaration, and processing instructions after the prolog (JUCE 7's parser never returns
// from one that is followed by text inside an element).
class XmlWalk
{
public:
    XmlWalk (const char* textToWalk, int depthLimit) : p (textToWalk), maxDepth (depthLimit) {}

    bool isSafe()
    {
        if (! skipProlog())
            return false;

        int depth = 0;
        do
        {
            if (startsWith ("</"))
            {
                if (depth == 0 || ! closeTag())
                    return false;
                --depth;
            }
            else if (*p == '<' && isNameChar (p[1]))
            {
                bool opened = false;
                if (! startTag (opened))
                    return false;
                if (opened && ++depth > maxDepth)
                    return false;
            }
            else if (depth == 0 || ! content())
            {
                return false;
            }
        }
        while (depth > 0);

        return true;
    }

private:
    static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isNameChar (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool startsWith (const char* s) const { return std::strncmp (p, s, std::strlen (s)) == 0; }

    void skipSpaces()
    {
        while (isSpace (*p))
            ++p;
    }

    bool skipPast (const char* terminator)
    {
        const auto* end = std::strstr (p, terminator);
        if (end == nullptr)
            return false;
        p = end + std::strlen (terminator);
        return true;
    }

    // Before the root: white space, the declaration, comments and processing instructions.
    bool skipProlog()
    {
        for (;;)
        {
            skipSpaces();
            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                p += 2;
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return *p == '<' && isNameChar (p[1]);
            }
        }
    }

    bool name()
    {
        const auto* start = p;
        while (isNameChar (*p))
            ++p;
        return p != start;
    }

    // "&amp;" and the like, "&#38;" or "&#x26;", consumed exactly as the parser consumes them.
    bool reference()
    {
        ++p;
        for (const char* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (juce::CharPointer_UTF8 (p).compareIgnoreCaseUpTo (juce::CharPointer_ASCII (named), (int) std::strlen (named)) == 0)
            {
                p += std::strlen (named);
                return true;
            }
        }

        if (*p++ != '#')
            return false;

        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;

        int digits = 0;
        while (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p) >= 0 : (*p >= '0' && *p <= '9'))
        {
            ++p;
            ++digits;
        }

        if (digits == 0 || digits > (hex ? 8 : 12) || *p != ';')
            return false;
        ++p;
        return true;
    }

    bool quotedValue()
    {
        const char quote = *p++;
        while (*p != quote)
        {
            if (*p == 0)
                return false;
            if (*p != '&')
                ++p;
            else if (! reference())
                return false;
        }
        ++p;
        return true;
    }

    bool startTag (bool& opened)
    {
        ++p;
        name();
        for (;;)
        {
            const bool spaced = isSpace (*p);
            skipSpaces();
            if (startsWith ("/>"))
            {
                p += 2;
                return true;
            }
            if (*p == '>')
            {
                ++p;
                opened = true;
                return true;
            }
            if (! spaced && p[-1] != '"' && p[-1] != '\'')
                return false;
            if (! name())
                return false;
            skipSpaces();
            if (*p++ != '=')
                return false;
            skipSpaces();
            if ((*p != '"' && *p != '\'') || ! quotedValue())
                return false;
        }
    }

    bool closeTag()
    {
        p += 2;
        if (! name())
            return false;
        skipSpaces();
        return *p++ == '>';
    }

    // Text, references, comments and CDATA between tags.
    bool content()
    {
        if (startsWith ("<!--"))
        {
            p += 4;
            return skipPast ("-->");
        }
        if (startsWith ("<![CDATA["))
        {
            p += 9;
            return skipPast ("]]>");
        }
        if (*p == '<' || *p == 0)
            return false;
        if (*p == '&')
            return reference();

        ++p;
        return true;
    }

    const char* p;
    const int maxDepth;
};

} // namespace

juce::String textFromUntrustedUtf8 (const void* data, size_t numBytes)
{
    const auto* begin = static_cast<const juce::uint8*> (data);
    const auto* end = begin + numBytes;
    if (const auto* zero = static_cast<const juce::uint8*> (std::memchr (begin, 0, numBytes)))
        end = zero;

    auto* p = begin;
    while (p < end && wellFormedSequenceLength (p, end) != 0)
        p += wellFormedSequenceLength (p, end);

    if (p == end)
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (begin), (int) (end - begin));

    juce::MemoryOutputStream repaired;
    repaired.write (begin, (size_t) (p - begin));
    while (p < end)
    {
        const auto length = wellFormedSequenceLength (p, end);
        if (length == 0)
            repaired.write ("\xef\xbf\xbd", 3);
        else
            repaired.write (p, length);
        p += std::max ((size_t) 1, length);
    }
    return repaired.toUTF8();
}

bool isUnsafeXmlText (const juce::String& text, int maxDepth)
{
    return ! XmlWalk (text.toRawUTF8(), maxDepth).isSafe();
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, juce::StringRef requiredTag, int maxDepth)
{
    if (isUnsafeXmlText (text, maxDepth))
        return {};

    if (requiredTag.isEmpty())
        return juce::parseXML (text);

    return juce::parseXMLIfTagMatches (text, requiredTag);
}

std::unique_ptr<juce::XmlElement> readXmlFileSafely (const juce::File& file, juce::StringRef requiredTag,
                                                     juce::int64 maxBytes, int maxDepth)
{
    juce::MemoryBlock bytes;
    if (readRegularFile (file, maxBytes, bytes) != FileReadResult::ok)
        return {};

    return parseXmlSafely (textFromUntrustedUtf8 (bytes.getData(), bytes.getSize()), requiredTag, maxDepth);
}

} // namespace dv
