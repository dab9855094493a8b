/*
 * Checks how free text becomes a file name stem that can be joined to a folder and given a suffix.
 * The first table covers which characters go and which stay, the second the length limit counted
 * in UTF-8 bytes. The last test joins hostile names to a real path and checks that the result
 * stays directly inside the folder.
 */
#include "shared/SafeFileName.h"

#include <gtest/gtest.h>

namespace
{

// Goes through fromUTF8 because the repeated text may hold multi-byte characters.
juce::String repeated (const char* utf8, int times)
{
    return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times);
}

size_t utf8Bytes (const juce::String& s)
{
    return s.getNumBytesAsUTF8();
}

struct StemCase
{
    const char* what;
    juce::String text;
    juce::String stem;
};

TEST (SafeFileNameStem, CleansHostileNames)
{
    // Forbidden characters must go before the leading dots, tildes and spaces are stripped:
    // "../../etc/passwd" first becomes "....etcpasswd", then "etcpasswd". In the other order a
    // slash could shield a dot behind it. Control characters are built with charToString, since
    // "\x7f" directly followed by "e" would be read as one longer escape.
    const std::vector<StemCase> cases {
        { "plain", "Init Kick", "Init Kick" },
        { "a described kick", "dark, rolling?", "dark rolling" },
        { "every character file names may not hold", "a\"#@,;:<>*^|?\\/b", "ab" },
        { "a path up and out", "../../etc/passwd", "etcpasswd" },
        { "home folder", "~kick", "kick" },
        { "home folder of another user", "~root/kick", "rootkick" },
        { "hidden file", ".kick", "kick" },
        { "dots, tildes and spaces mixed at the start", " . ~ .~x", "x" },
        { "dots inside stay", "kick.v2~b", "kick.v2~b" },
        { "control characters", "a\nb\tc\rd" + juce::String::charToString (0x7f) + "e", "abcde" },
        { "C1 control characters", juce::String::charToString (0x85) + "k" + juce::String::charToString (0x9b), "k" },
        { "only dots", "...", "" },
        { "current folder", ".", "" },
        { "only spaces", "   ", "" },
        { "only separators", "///", "" },
        { "empty", "", "" },
        { "spaces around", "  Big Kick  ", "Big Kick" },
        { "shell characters are ordinary", "$(rm -rf x) `id` 'q'", "$(rm -rf x) `id` 'q'" },
        { "non-Latin text stays", juce::String::fromUTF8 ("Кик 808"), juce::String::fromUTF8 ("Кик 808") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dv::safeFileNameStem (c.text), c.stem) << c.what;
}

struct LengthCase
{
    const char* what;
    juce::String text;
    int suffixRoom;
    size_t bytes;
};

TEST (SafeFileNameStem, CutsAtTheByteLimitWithoutSplittingACharacter)
{
    // The full limit is 255 bytes and the default suffix room takes 32, leaving 223. Whole
    // characters must fit: 111 x 2 = 222, 74 x 3 = 222 and 55 x 4 = 220. In the last case the cut
    // at 223 ends on the space, which is then trimmed to leave 222.
    const std::vector<LengthCase> cases {
        { "short names are kept whole", "kick", dv::fileNameSuffixRoomBytes, 4 },
        { "ASCII", repeated ("a", 300), dv::fileNameSuffixRoomBytes, 223 },
        { "two-byte characters", repeated ("\xc3\xa9", 200), dv::fileNameSuffixRoomBytes, 222 },
        { "three-byte characters", repeated ("\xe2\x82\xac", 100), dv::fileNameSuffixRoomBytes, 222 },
        { "four-byte characters", repeated ("\xf0\x9f\xa5\x81", 100), dv::fileNameSuffixRoomBytes, 220 },
        { "no room left for a suffix", repeated ("a", 300), 0, 255 },
        { "a cut before a space drops the space", repeated ("a", 222) + " b", dv::fileNameSuffixRoomBytes, 222 },
    };

    for (const auto& c : cases)
    {
        const auto stem = dv::safeFileNameStem (c.text, c.suffixRoom);
        EXPECT_EQ (utf8Bytes (stem), c.bytes) << c.what;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (stem.toRawUTF8(), (int) utf8Bytes (stem))) << c.what;
        // These inputs hold nothing to clean, so the stem must be an unchanged beginning of the
        // text.
        EXPECT_TRUE (c.text.startsWith (stem)) << c.what;
    }
}

TEST (SafeFileNameStem, NamesStayInsideTheirFolder)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("exports");
    const juce::StringArray hostile {
        "../x", "..", "~", "~/x", "/etc/passwd", "a/../../b", "..\\..\\c", ".\n.", repeated ("/..", 100),
        repeated ("\xf0\x9f\xa5\x81", 300),
    };

    for (const auto& name : hostile)
    {
        const auto stem = dv::safeFileNameStem (name);
        // Names such as ".." clean to nothing, so there is no stem to join.
        if (stem.isEmpty())
            continue;

        // getChildFile resolves ".." and takes a leading "/" or "~" as an absolute path, so a bad
        // stem would show up as another parent. The suffix is 15 bytes long, within the 32 kept
        // free.
        const auto file = folder.getChildFile (stem + "_10000.tbpreset");
        EXPECT_EQ (file.getParentDirectory(), folder) << name;
        EXPECT_LE (file.getFileName().getNumBytesAsUTF8(), (size_t) dv::maxFileNameBytes) << name;
        EXPECT_FALSE (stem.startsWithChar ('.') || stem.startsWithChar ('~')) << name;
    }
}

} // namespace
