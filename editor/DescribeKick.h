#pragma once

#include "processor/ParameterTable.h"

#include <vector>

namespace tb
{

class TambrelProcessor;

// What the words of a description set: values in the order each id was first set (each id once),
// and the recognised words in the order they were found (each once).
struct ParamChanges
{
    std::vector<ParamValue> values;
    juce::StringArray words;
};

// A style row starts from a factory preset; a modifier rule then sets a few parameters.
struct DescribeStyle
{
    std::vector<const char*> keywords;
    const char* preset;
    const char* word;
};

struct DescribeModifier
{
    std::vector<const char*> keywords;
    std::vector<std::pair<const char*, float>> values;
    const char* word;
};

// In the order they are tested.
const std::vector<DescribeStyle>& describeStyles();
const std::vector<DescribeModifier>& describeModifiers();

// Keyword matching: ASCII letters lower-cased whatever the C library's locale, punctuation, tabs and
// non-breaking spaces turned into spaces, and one space put at each end.
juce::String paddedDescription (const juce::String& text);

// True when the padded text holds a space followed by one of the words.
bool containsAnyWord (const juce::String& padded, const std::vector<const char*>& words);

void setChange (std::vector<ParamValue>& values, const juce::String& id, float value);
void addRecognisedWord (ParamChanges& changes, const char* word);

ParamChanges parseDescription (const juce::String& text);

// The describe action: applies what the typed text describes (resetting every other sound
// parameter), names the preset after the text and returns the status line's message. Text that is
// empty or holds no known word changes nothing.
juce::String makeKickFromDescription (TambrelProcessor& processor, const juce::String& typed);

} // namespace tb
