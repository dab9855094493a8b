/*
 * Checks the two guards on outside input: a file read that accepts regular files up to a size
 * limit, and an XML parse that refuses declarations and deep nesting. Each is tested alone against
 * a table of cases, and the last test runs them together through readXmlFileSafely, failing one
 * guard at a time.
 */
#include "shared/BoundedFileRead.h"
#include "shared/SafeXml.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The root counts as the first level, so nested (2) gives "<a><a></a></a>" with depth 2.
juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

struct XmlCase
{
    const char* what;
    juce::String text;
    const char* tag;
    bool parses;
};

TEST (SafeXml, RefusesWhatCouldHurtTheParser)
{
    // The limit is 32 levels. At 100000 a recursive parser could run out of stack, so the depth
    // has to be checked before parsing. The 1000 self-closing tags would break the limit if they
    // were counted as openings. The doctype case has the wanted root and must still give null.
    const std::vector<XmlCase> cases {
        { "plain document", "<?xml version=\"1.0\"?>\n<Root a=\"1\"><Child/></Root>", "Root", true },
        { "any root when no tag is asked", "<Other/>", "", true },
        { "another root", "<Other/>", "Root", false },
        { "not XML", "just some words", "", false },
        { "truncated", "<Root><Child", "Root", false },
        { "doctype", "<!DOCTYPE Root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Root>&x;</Root>", "Root", false },
        { "entity in lower case", "<!entity x \"y\"><Root/>", "Root", false },
        { "depth at the limit", nested (32), "a", true },
        { "one level too deep", nested (33), "a", false },
        { "hostile depth", nested (100000), "a", false },
        { "self-closing tags do not nest", "<a>" + juce::String::repeatedString ("<b/>", 1000) + "</a>", "a", true },
        { "markup in comments and quotes", "<a><!-- <b><b><b> --><c x=\"<d>\"/><![CDATA[<e><e>]]></a>", "a", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dv::parseXmlSafely (c.text, c.tag) != nullptr, c.parses) << c.what;
}

class BoundedRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name, so the folder must be made separately. Each
        // test gets a fresh fixture and therefore its own folder.
        folder = juce::File::createTempFile ("bounded-read");
        folder.createDirectory();
    }
    // Runs even when an ASSERT ends the test early, so the pipe and link are removed as well.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
};

TEST_F (BoundedRead, RegularFilesOnly)
{
    const auto exact = folder.getChildFile ("exact.bin");
    exact.replaceWithText ("0123456789");
    const auto fifo = folder.getChildFile ("pipe");
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a reader
    // that did not guard against this would hang the test.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = folder.getChildFile ("link-to-pipe");
    ASSERT_TRUE (fifo.createSymbolicLink (link, true));

    struct Case
    {
        juce::File file;
        juce::int64 limit;
        dv::FileReadResult expected;
    };
    // The limit is inclusive: the ten-byte file passes at 10 and fails at 9. The link case shows
    // that a pipe is refused when reached through a link too, and /dev/zero would never reach an
    // end.
    const std::vector<Case> cases {
        { exact, 10, dv::FileReadResult::ok },
        { exact, 9, dv::FileReadResult::tooLarge },
        { folder.getChildFile ("missing"), 100, dv::FileReadResult::unreadable },
        { folder, 100, dv::FileReadResult::unreadable },
        { fifo, 100, dv::FileReadResult::unreadable },
        { link, 100, dv::FileReadResult::unreadable },
        { juce::File ("/dev/zero"), 100, dv::FileReadResult::unreadable },
        { juce::File(), 100, dv::FileReadResult::unreadable },
    };

    for (const auto& c : cases)
    {
        // A new block for each case, so the size check shows that a failed read hands over no
        // partial data.
        juce::MemoryBlock contents;
        EXPECT_EQ (dv::readRegularFile (c.file, c.limit, contents), c.expected) << c.file.getFullPathName();
        if (c.expected == dv::FileReadResult::ok)
            EXPECT_EQ (contents.toString(), "0123456789");
        else
            EXPECT_EQ (contents.getSize(), 0u);
    }
}

TEST_F (BoundedRead, XmlFileGoesThroughBothGuards)
{
    const auto file = folder.getChildFile ("doc.xml");
    file.replaceWithText ("<Root><Child/></Root>");
    EXPECT_NE (dv::readXmlFileSafely (file, "Root", 1000), nullptr);
    // The document is 21 bytes long, so a limit of 5 stops it at the read, before any parsing.
    EXPECT_EQ (dv::readXmlFileSafely (file, "Root", 5), nullptr);
    // 40 levels take 40 x 7 = 280 bytes, far below the size limit, so the refusal comes from the
    // depth guard.
    file.replaceWithText (nested (40));
    EXPECT_EQ (dv::readXmlFileSafely (file, "a", 100000), nullptr);
}

} // namespace
