#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace dv
{

// Parsing of XML that comes from outside (shared files, presets, saved states). Text with a DOCTYPE
// or ENTITY declaration, a processing instruction inside an element, or nested deeper than maxDepth
// elements, is refused before the parser sees it. An empty requiredTag accepts any root; otherwise the root must carry that tag.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, juce::StringRef requiredTag, int maxDepth = 32);

// The same for a file: only a regular file of at most maxBytes is read.
std::unique_ptr<juce::XmlElement> readXmlFileSafely (const juce::File& file, juce::StringRef requiredTag,
                                                     juce::int64 maxBytes, int maxDepth = 32);

// Text from bytes that claim to be UTF-8. JUCE's string iteration trusts a lead byte's length, so a
// malformed sequence near the end would walk past the terminator: each malformed byte becomes U+FFFD.
// The text ends at the first zero byte.
juce::String textFromUntrustedUtf8 (const void* data, size_t numBytes);

// Whether the text declares a DTD or an entity, or nests elements deeper than maxDepth.
bool isUnsafeXmlText (const juce::String& text, int maxDepth);

} // namespace dv
