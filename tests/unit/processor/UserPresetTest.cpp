/*
 * Exercises saving, listing and loading of user presets against real files. Values go into one
 * processor through applyValues, saveUserPreset writes them as an XML file, and loadUserPreset
 * reads such a file back; the preset name and the plain parameter values are then compared. The
 * tests share the Documents folder on disk, so the fixture empties it before and after each one.
 * Helpers spell out the current and the legacy preset folder independently of the code under test.
 */
#include "processor/TambrelProcessor.h"
#include "processor/UserFolders.h"
#include "processor/UserPresetFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{

// Reads the value in the parameter's own units, not normalised to 0..1. The id must exist: JUCE
// returns a null pointer for an unknown one, and it is dereferenced here.
float plainValue (tb::TambrelProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

juce::File documents()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File currentFolder()
{
    return documents().getChildFile ("Quibelton/Quibel Grollan/Presets");
}

juce::File legacyFolder()
{
    return documents().getChildFile ("Brisel Audio/Tambrel/Presets");
}

// Every test runs with a private HOME; start each from an empty Documents folder.
class UserPresets : public ::testing::Test
{
protected:
    void SetUp() override { documents().deleteRecursively(); }
    void TearDown() override { documents().deleteRecursively(); }

    // Writes a hand-made preset into the current folder, creating the folder if needed. The check
    // is an EXPECT because the fatal ASSERT macros return without a value and so cannot be used in
    // a function that returns a file.
    juce::File presetFile (const juce::String& name, const juce::String& text)
    {
        currentFolder().createDirectory();
        auto file = currentFolder().getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    tb::TambrelProcessor processor;
};

TEST_F (UserPresets, SavedFileFormat)
{
    processor.applyValues ({ { "drive_amt", 0.85f }, { "click_type", 2 }, { "pitch_amt", 16 }, { "key", 4 } }, false);
    ASSERT_TRUE (processor.saveUserPreset ("  Deep Roll  "));
    EXPECT_EQ (processor.getPresetName(), "Deep Roll");

    const auto file = currentFolder().getChildFile ("Deep Roll.tbpreset");
    ASSERT_TRUE (file.existsAsFile());
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto text = bytes.toString();

    juce::StringArray lines;
    // Splitting at LF alone leaves the CR on each line, where the loop below can check it.
    lines.addTokens (text, "\n", "");
    ASSERT_TRUE (text.endsWith ("</TambrelPreset>\r\n"));
    // With false, only strings of no length go; the default would also drop the blank second line,
    // which still holds its CR.
    lines.removeEmptyStrings (false); // the nothing after the last CR LF
    // Three head lines, 47 sound parameters in the order of parameterSpecs and the closing tag
    // make 51.
    ASSERT_EQ (lines.size(), 51);
    for (const auto& line : lines)
        EXPECT_TRUE (line.endsWithChar ('\r')) << line;

    EXPECT_EQ (lines[0].trimEnd(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ (lines[1].trimEnd(), "");
    EXPECT_EQ (lines[2].trimEnd(), "<TambrelPreset name=\"Deep Roll\">");
    EXPECT_EQ (lines[50].trimEnd(), "</TambrelPreset>");

    int line = 3;
    for (const auto& entry : tb::parameterSpecs())
    {
        if (! tb::isSoundParameter (entry))
            continue;
        EXPECT_TRUE (lines[line].startsWith ("  <P id=\"" + entry.id + "\" v=\"")) << lines[line];
        ++line;
    }
    EXPECT_EQ (line, 50);
    // A float widened to double shows the digits of its nearest binary value, so 0.85f is not
    // written as 0.85.
    EXPECT_TRUE (text.contains ("<P id=\"drive_amt\" v=\"0.8500000238418579\"/>"));
    EXPECT_TRUE (text.contains ("<P id=\"click_type\" v=\"2.0\"/>"));
    EXPECT_TRUE (text.contains ("<P id=\"pitch_amt\" v=\"16.0\"/>"));
    EXPECT_FALSE (text.contains ("\"key\""));
}

TEST_F (UserPresets, NamesAndReplacing)
{
    // The file name loses the slash, colon and question mark, while the name attribute keeps them,
    // so loading brings the full name back.
    ASSERT_TRUE (processor.saveUserPreset ("A/B: test?"));
    const auto file = currentFolder().getChildFile ("AB test.tbpreset");
    ASSERT_TRUE (file.existsAsFile());

    processor.setPresetName ("Other");
    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_EQ (processor.getPresetName(), "A/B: test?");

    for (const char* refused : { "   ", "???", "" })
    {
        EXPECT_FALSE (processor.saveUserPreset (refused)) << refused;
        EXPECT_EQ (processor.getPresetName(), "A/B: test?");
    }
    EXPECT_EQ (tb::userPresetFiles (currentFolder()).size(), 1);

    // Saving under the same name overwrites: the file must give back 1300, not the value it held
    // first or the 200 set since.
    processor.applyValues ({ { "decay", 1300 } }, false);
    ASSERT_TRUE (processor.saveUserPreset ("A/B: test?"));
    processor.applyValues ({ { "decay", 200 } }, false);
    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 1300.0f);
}

TEST_F (UserPresets, LoadingAppliesSoundParametersOnly)
{
    processor.applyValues ({ { "decay", 900 }, { "key", 5 }, { "step3", 2 }, { "seq_len", 8 } }, false);

    struct Case
    {
        const char* what;
        const char* fileName;
        const char* body;
        const char* presetName;
        float decay;
    };
    // A sound parameter that the file leaves out or gives a non-finite value goes to its default,
    // 450 for decay. 1e999 is too large for a double and overflows to infinity. A missing v reads
    // as 0, which snapping lifts to 40. Without a name attribute the file name without its
    // extension is used, but an empty attribute counts as a name.
    const std::vector<Case> cases {
        { "only the root, named", "x.tbpreset", "<TambrelPreset name=\"Empty\"/>", "Empty", 450.0f },
        { "no name attribute", "Big Thud.tbpreset", "<TambrelPreset/>", "Big Thud", 450.0f },
        { "an empty name", "y.tbpreset", "<TambrelPreset name=\"\"/>", "", 450.0f },
        { "values, later wins", "z.tbpreset",
          "<TambrelPreset name=\"V\"><P id=\"decay\" v=\"600\"/><P id=\"decay\" v=\"800\"/><Other/></TambrelPreset>", "V", 800.0f },
        { "excluded and unknown ids", "k.tbpreset",
          "<TambrelPreset name=\"K\"><P id=\"key\" v=\"1\"/><P id=\"step3\" v=\"4\"/><P id=\"seq_len\" v=\"2\"/><P id=\"nope\" v=\"1\"/></TambrelPreset>",
          "K", 450.0f },
        { "non-finite values are skipped", "n.tbpreset",
          "<TambrelPreset name=\"N\"><P id=\"decay\" v=\"nan\"/><P id=\"drive_amt\" v=\"inf\"/><P id=\"sub_level\" v=\"1e999\"/></TambrelPreset>",
          "N", 450.0f },
        { "absent v reads as 0 and is snapped", "a.tbpreset", "<TambrelPreset name=\"A\"><P id=\"decay\"/></TambrelPreset>", "A", 40.0f },
    };

    for (const auto& c : cases)
    {
        // Decay starts away from its default, so a 450 afterwards shows a reset and not a
        // leftover.
        processor.applyValues ({ { "decay", 900 }, { "drive_amt", 0.9f } }, false);
        ASSERT_TRUE (processor.loadUserPreset (presetFile (c.fileName, c.body))) << c.what;
        EXPECT_EQ (processor.getPresetName(), c.presetName) << c.what;
        EXPECT_FLOAT_EQ (plainValue (processor, "decay"), c.decay) << c.what;
        EXPECT_TRUE (std::isfinite (plainValue (processor, "drive_amt"))) << c.what;
        EXPECT_EQ (plainValue (processor, "key"), 5.0f) << c.what;
        EXPECT_EQ (plainValue (processor, "step3"), 2.0f) << c.what;
        EXPECT_EQ (plainValue (processor, "seq_len"), 8.0f) << c.what;
    }
}

TEST_F (UserPresets, HostileFilesChangeNothing)
{
    // Opening a pipe for reading normally blocks until something opens it for writing, so a loader
    // that did so would hang the test. The link checks the same case one step removed.
    const auto pipe = currentFolder().getChildFile ("pipe.tbpreset");
    currentFolder().createDirectory();
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto pipeLink = currentFolder().getChildFile ("link.tbpreset");
    ASSERT_TRUE (pipe.createSymbolicLink (pipeLink, true));

    // If the parser expanded the external entity in dtd.tbpreset, this text would show up as the
    // preset name.
    const auto secret = documents().getChildFile ("secret.txt");
    ASSERT_TRUE (secret.replaceWithText ("Leaked"));

    juce::String deep ("<TambrelPreset name=\"Deep\">");
    // A parser that recurses for each nested element could run out of stack at 20000 levels.
    for (int i = 0; i < 20000; ++i)
        deep << "<P>";

    juce::MemoryOutputStream huge;
    huge << "<TambrelPreset name=\"Huge\">";
    // The XML is well formed and its values are usable, which leaves the size as the reason to
    // refuse it.
    while (huge.getDataSize() < 2 * 1024 * 1024)
        huge << "<P id=\"decay\" v=\"600\"/>";
    huge << "</TambrelPreset>";

    const std::vector<juce::File> files {
        currentFolder().getChildFile ("missing.tbpreset"),
        currentFolder(),
        pipe,
        pipeLink,
        presetFile ("other.tbpreset", "<SomethingElse name=\"X\"/>"),
        presetFile ("bad.tbpreset", "<TambrelPreset name=\"X\"><P"),
        presetFile ("dtd.tbpreset", "<?xml version=\"1.0\"?><!DOCTYPE TambrelPreset [<!ENTITY s SYSTEM \"file://"
                                        + secret.getFullPathName() + "\">]><TambrelPreset name=\"&s;\"/>"),
        presetFile ("deep.tbpreset", deep),
        presetFile ("quote.tbpreset", "<TambrelPreset name=\"Q\"><a\"" + juce::String::repeatedString ("<P>", 20000)),
        // Found by fuzzing: JUCE's parser never returns from this one.
        presetFile ("instruction.tbpreset", "<?xml version=\"1.0\"?><TambrelPreset name=\"Loop\"><?pi?>text</TambrelPreset>"),
        presetFile ("huge.tbpreset", huge.toString()),
    };

    // Marks to compare with: a refused file must leave both the values and the name as they were,
    // even where part of it was readable.
    processor.applyValues ({ { "decay", 900 } }, false);
    processor.setPresetName ("Kept");
    for (const auto& file : files)
    {
        EXPECT_FALSE (processor.loadUserPreset (file)) << file.getFileName();
        EXPECT_EQ (processor.getPresetName(), "Kept");
        EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 900.0f);
    }
}

// Found by fuzzing: 0xff bytes inside the declaration made JUCE's parser read past the text.
TEST_F (UserPresets, MalformedUtf8)
{
    currentFolder().createDirectory();
    const auto file = currentFolder().getChildFile ("bytes.tbpreset");
    // The literal is split after the third 0xff because a hex escape takes in the hex digits that
    // follow, and the 0 would become part of it.
    const char head[] = "<?xml version=\"1.\xff\xff\xff" "0\"?>\r\n<TambrelPreset name=\"Caf\xe9\"><P id=\"decay\" v=\"600\"/></TambrelPreset>\xff";
    // Written as raw bytes, since going through a juce::String could alter the malformed ones; the
    // literal's own zero is left out.
    ASSERT_TRUE (file.replaceWithData (head, sizeof (head) - 1));

    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_EQ (processor.getPresetName(), "Caf" + juce::String::charToString (0xfffd));
    EXPECT_FLOAT_EQ (plainValue (processor, "decay"), 600.0f);
}

TEST_F (UserPresets, Folders)
{
    // Neither exists: the current folder, created with its parents on the first save.
    EXPECT_EQ (processor.userPresetsFolder(), currentFolder());
    EXPECT_TRUE (tb::userPresetFiles (processor.userPresetsFolder()).isEmpty());
    ASSERT_TRUE (processor.saveUserPreset ("First"));
    EXPECT_TRUE (currentFolder().getChildFile ("First.tbpreset").existsAsFile());

    // Only the legacy folder: it is used for listing, saving and loading.
    currentFolder().getParentDirectory().deleteRecursively();
    ASSERT_TRUE (legacyFolder().createDirectory());
    EXPECT_EQ (processor.userPresetsFolder(), legacyFolder());
    ASSERT_TRUE (processor.saveUserPreset ("b"));
    ASSERT_TRUE (processor.saveUserPreset ("A"));
    ASSERT_TRUE (legacyFolder().getChildFile ("notes.txt").replaceWithText ("not a preset"));
    ASSERT_TRUE (legacyFolder().getChildFile ("sub.tbpreset").createDirectory());

    // The text file and the folder with the preset extension are not listed. b was saved before A,
    // so the order comes from sorting by name.
    const auto listed = tb::userPresetFiles (processor.userPresetsFolder());
    ASSERT_EQ (listed.size(), 2);
    EXPECT_EQ (listed[0].getFileName(), "A.tbpreset");
    EXPECT_EQ (listed[1].getFileName(), "b.tbpreset");
    EXPECT_TRUE (processor.loadUserPreset (listed[1]));
    EXPECT_EQ (processor.getPresetName(), "b");

    // Once the current folder exists it wins.
    ASSERT_TRUE (currentFolder().createDirectory());
    EXPECT_EQ (processor.userPresetsFolder(), currentFolder());
    // Neither Exports folder exists, so the first path given, the current one, is returned.
    EXPECT_EQ (tb::documentsSubfolder ("Quibelton/Quibel Grollan/Exports", "Brisel Audio/Tambrel/Exports"),
               documents().getChildFile ("Quibelton/Quibel Grollan/Exports"));
}

juce::StringArray filesUnder (const juce::File& folder, bool recursive)
{
    juce::StringArray paths;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, recursive))
        paths.add (f.getFullPathName());
    return paths;
}

TEST_F (UserPresets, HostileNamesLandInsideTheFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    // Both places are listed before the first save, so that a file which landed outside the preset
    // folder shows up as new afterwards.
    const auto homeBefore = filesUnder (home, true);
    const auto workingBefore = filesUnder (workingDirectory, false);

    juce::String umlauts, euros;
    // 128 characters take 256 bytes as umlauts and 384 as euro signs, more than the 255 that
    // common file systems allow for a name.
    for (int i = 0; i < 128; ++i)
    {
        umlauts += juce::String::fromUTF8 ("\xc3\xbc");
        euros += juce::String::fromUTF8 ("\xe2\x82\xac");
    }

    // The stem is what remains once forbidden and control characters and leading dots, tildes and
    // spaces are gone. Long names are cut at a whole character: 111 umlauts at 2 bytes or 74 euros
    // at 3 both give 222 bytes, 231 with the extension.
    const struct
    {
        juce::String name, stem;
    } accepted[] {
        { "~kick", "kick" },
        { ".hidden", "hidden" },
        { "../../escape", "escape" },
        { "~/notes", "notes" },
        { "A/B", "AB" },
        { "C:\\kick", "Ckick" },
        { "tab\there", "tabhere" },
        { "line\nbreak\r", "linebreak" },
        { juce::String ("bell") + juce::String::charToString (7) + juce::String::charToString (0x9b), "bell" },
        { " . ~ spaced", "spaced" },
        { umlauts, umlauts.substring (0, 111) },
        { euros, euros.substring (0, 74) },
    };

    for (const auto& c : accepted)
    {
        const auto file = processor.userPresetFile (c.name);
        EXPECT_EQ (file.getParentDirectory().getFullPathName(), currentFolder().getFullPathName()) << c.name;
        EXPECT_EQ (file.getFileName(), c.stem + ".tbpreset") << c.name;
        EXPECT_LE (file.getFileName().getNumBytesAsUTF8(), 255u) << c.name;

        ASSERT_TRUE (processor.saveUserPreset (c.name)) << c.name;
        EXPECT_TRUE (file.existsAsFile()) << c.name;
        EXPECT_TRUE (tb::userPresetFiles (currentFolder()).contains (file)) << c.name;

        processor.setPresetName ("Other");
        ASSERT_TRUE (processor.loadUserPreset (file)) << c.name;
        // The stored name is only trimmed: slashes and inner line breaks survive the trip through
        // XML.
        EXPECT_EQ (processor.getPresetName(), c.name.trim()) << c.name;
    }

    const auto savedFiles = tb::userPresetFiles (currentFolder()).size();
    for (const juce::String refused : { "", "   ", "???", "...", "~", "/", "~~..~", "\x01\x02", "\t\r\n" })
    {
        EXPECT_EQ (processor.userPresetFile (refused), juce::File()) << refused;
        EXPECT_FALSE (processor.saveUserPreset (refused)) << refused;
    }
    EXPECT_EQ (tb::userPresetFiles (currentFolder()).size(), savedFiles);

    // No file appeared anywhere else.
    for (const auto& path : filesUnder (home, true))
    {
        // New folders are expected, since the first save creates the preset folder and its
        // parents.
        if (! homeBefore.contains (path) && ! juce::File (path).isDirectory())
        {
            EXPECT_EQ (juce::File (path).getParentDirectory().getFullPathName(), currentFolder().getFullPathName());
        }
    }
    EXPECT_EQ (filesUnder (workingDirectory, false), workingBefore);
}

TEST_F (UserPresets, UnknownDocumentsFolderMakesSavingFail)
{
    // Copied into a string first, as setenv may invalidate the pointer that getenv returned.
    const juce::String home (std::getenv ("HOME"));
    setenv ("HOME", "", 1);
    // These are EXPECT and not ASSERT until HOME is restored: leaving early would pass the blank
    // value on to the tests that follow.
    EXPECT_EQ (tb::userDocumentsFolder(), juce::File());
    EXPECT_EQ (processor.userPresetsFolder(), juce::File());
    EXPECT_FALSE (processor.saveUserPreset ("Nowhere"));
    EXPECT_TRUE (tb::userPresetFiles (processor.userPresetsFolder()).isEmpty());
    setenv ("HOME", home.toRawUTF8(), 1);

    EXPECT_FALSE (juce::File ("/Documents/Quibelton").exists());
    EXPECT_TRUE (processor.saveUserPreset ("Somewhere"));
}

} // namespace
