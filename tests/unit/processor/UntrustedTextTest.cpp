/*
 * Checks that bytes from outside become well-formed text before they are used. One test feeds the
 * decoder short byte lists through a helper; the other damages a real saved plugin state and reads
 * it back, expecting the preset name to survive.
 */
#include "processor/PluginState.h"
#include "processor/TambrelProcessor.h"
#include "shared/SafeXml.h"

#include <gtest/gtest.h>

namespace
{

juce::String fromBytes (std::initializer_list<int> bytes)
{
    std::vector<char> data;
    for (auto b : bytes)
        data.push_back ((char) b);
    // The vector holds no terminating zero, so the length is what tells the decoder where to stop.
    return dv::textFromUntrustedUtf8 (data.data(), data.size());
}

// Every malformed byte becomes U+FFFD, so walking the text never passes its end.
TEST (UntrustedText, MalformedSequencesAreReplaced)
{
    const juce::String replacement = juce::String::charToString (0xfffd);
    struct Case
    {
        const char* what;
        juce::String text, expected;
    };
    const std::vector<Case> cases {
        { "ASCII", fromBytes ({ 'a', 'b' }), "ab" },
        { "well-formed two and three bytes", fromBytes ({ 0xc3, 0xa9, 0xe2, 0x82, 0xac }), juce::String::charToString (0xe9) + juce::String::charToString (0x20ac) },
        { "lead byte at the end", fromBytes ({ 'a', 0xe2 }), "a" + replacement },
        { "runs of 0xff", fromBytes ({ 0xff, 0xff, 'x' }), replacement + replacement + "x" },
        { "lead without continuation", fromBytes ({ 0xe2, 'x', 'y' }), replacement + "xy" },
        { "stray continuation", fromBytes ({ 0x80, 'z' }), replacement + "z" },
        { "ends at a zero byte", fromBytes ({ 'a', 0, 'b' }), "a" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.text, c.expected) << c.what;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (c.text.toRawUTF8(), (int) c.text.getNumBytesAsUTF8())) << c.what;
    }
}

// Found by fuzzing: bytes of 0xff at the end of a state made the XML check read past the text.
TEST (UntrustedText, StateEndingInMalformedBytes)
{
    tb::TambrelProcessor source;
    source.setPresetName ("Fuzzed");
    juce::MemoryBlock state;
    source.getStateInformation (state);
    // The last byte is the text's terminating zero. It is dropped so that the bad bytes join the
    // text, and a new zero follows them.
    state.setSize (state.getSize() - 1);
    state.append ("\xff\xff\xff", 3);
    state.append ("", 1);
    // The block is a 4-byte magic number, a 4-byte length, the text and a zero, so the text is 9
    // bytes shorter than the block.
    const auto length = (juce::uint32) state.getSize() - 9;
    state.copyFrom (&length, 4, 4);

    const auto restored = tb::readPluginState (state.getData(), (int) state.getSize());
    ASSERT_TRUE (restored);
    EXPECT_EQ (restored->presetName, "Fuzzed");
}

} // namespace
