#include "shared/SafeXml.h"

#include "shared/BoundedFileRead.h"

namespace dv
{
namespace
{

// Skips to just past the first occurrence of terminator, or to the end.
juce::String::CharPointerType skipPast (juce::String::CharPointerType p, const char* terminator)
{
    const auto length = (int) std::strlen (terminator);
    while (! p.isEmpty())
    {
        if (p.compareUpTo (juce::CharPointer_ASCII (terminator), length) == 0)
            return p + length;
        ++p;
    }
    return p;
}

// Whether p, just past "<!", starts a DTD or an entity declaration, in any letter case.
bool startsDeclaration (juce::String::CharPointerType p)
{
    return p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("DOCTYPE"), 7) == 0
        || p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("ENTITY"), 6) == 0;
}

} // namespace

bool isUnsafeXmlText (const juce::String& text, int maxDepth)
{
    int depth = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        if (*p == '!')
        {
            if (startsDeclaration (p + 1))
                return true;
            p = p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0 ? skipPast (p, "-->")
              : p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0 ? skipPast (p, "]]>")
              : skipPast (p, ">");
            continue;
        }
        if (*p == '?')
        {
            p = skipPast (p, "?>");
            continue;
        }
        if (*p == '/')
        {
            depth = std::max (0, depth - 1);
            p = skipPast (p, ">");
            continue;
        }

        // A start tag: find its end, outside quoted attribute values.
        juce::juce_wchar quote = 0, previous = 0;
        while (! p.isEmpty())
        {
            const auto c = *p;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }
            previous = c;
            ++p;
        }

        if (previous != '/' && ++depth > maxDepth)
            return true;
        if (! p.isEmpty())
            ++p;
    }

    return false;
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

    return parseXmlSafely (bytes.toString(), requiredTag, maxDepth);
}

} // namespace dv
