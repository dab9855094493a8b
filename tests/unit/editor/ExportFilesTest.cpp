/*
 * Checks the way from a display name to finished bytes on disk: which folder is used, how names
 * are cleaned and numbered, what the WAV and MIDI files hold, and what remains after a failure.
 * The writers answer with the file they made, or with juce::File() if there is none, so the
 * failure tests compare that answer and then look into the folder itself. Failed writes and races
 * for a name are staged through tb::ExportTarget, which pairs a folder with a function that opens
 * the new file.
 */
#include "editor/ExportFileName.h"
#include "editor/ExportFolder.h"
#include "editor/MidiExport.h"
#include "editor/NoteName.h"
#include "editor/SoundSnapshot.h"
#include "editor/WavExport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

juce::File documents()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

// Spelled out here instead of asking tb::exportsFolder, so the folder test has an expectation of
// its own to compare with.
juce::File currentExports()
{
    return documents().getChildFile ("Quibelton/Quibel Grollan/Exports");
}

juce::AudioBuffer<float> testBuffer (int n)
{
    juce::AudioBuffer<float> buffer (2, n);
    for (int i = 0; i < n; ++i)
    {
        buffer.setSample (0, i, 0.9f * std::sin ((float) i * 0.01f));
        buffer.setSample (1, i, -0.5f * std::sin ((float) i * 0.003f));
    }
    return buffer;
}

// Steps beyond the list keep the value a new Pattern gives them, so patternOf ({}) is a pattern as
// constructed, apart from the rate. The list must fit into pattern.steps.
tb::Pattern patternOf (std::initializer_list<int> steps, int stepRate = 0)
{
    tb::Pattern pattern;
    int i = 0;
    for (auto s : steps)
        pattern.steps[i++] = s;
    pattern.rate = stepRate;
    return pattern;
}

tb::Pattern defaultPattern()
{
    return patternOf ({ 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 });
}

std::vector<juce::uint8> bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    auto* data = static_cast<const juce::uint8*> (block.getData());
    return { data, data + block.getSize() };
}

std::vector<juce::uint8> hex (const char* text)
{
    juce::MemoryBlock block;
    block.loadFromHexString (text);
    auto* data = static_cast<const juce::uint8*> (block.getData());
    return { data, data + block.getSize() };
}

// Every test starts from an empty Documents folder in the tests' private HOME.
class ExportFiles : public ::testing::Test
{
protected:
    void SetUp() override { documents().deleteRecursively(); }
    void TearDown() override { documents().deleteRecursively(); }

    juce::File folder() const { return tb::exportsFolder(); }
};

TEST (NoteName, NamesAndOctaves)
{
    // With 60 as C4 the octave is note / 12 - 1: 29 gives 2 - 1 = 1 and the remainder 5, so F1. -1
    // lies outside MIDI's 0 to 127 and gives the same text as 11.
    const std::vector<std::pair<int, const char*>> cases {
        { 60, "C4" }, { 36, "C2" }, { 29, "F1" }, { 41, "F2" }, { 12, "C0" }, { 0, "C-1" }, { 11, "B-1" },
        { 127, "G9" }, { 61, "C#4" }, { 70, "A#4" }, { -1, "B-1" },
    };
    for (const auto& [note, name] : cases)
        EXPECT_EQ (tb::noteName (note), name) << note;
}

TEST_F (ExportFiles, FolderUnderDocumentsOrLegacy)
{
    EXPECT_EQ (tb::exportsFolder(), currentExports());
    EXPECT_TRUE (currentExports().isDirectory());

    // With the current folder gone and the legacy one present, the legacy one is used and no new
    // one takes its place.
    currentExports().deleteRecursively();
    const auto legacy = documents().getChildFile ("Brisel Audio/Tambrel/Exports");
    ASSERT_TRUE (legacy.createDirectory());
    EXPECT_EQ (tb::exportsFolder(), legacy);
}

TEST_F (ExportFiles, NoHomeWritesNothing)
{
    const juce::String home (std::getenv ("HOME"));
    setenv ("HOME", "", 1);
    // The checks up to the second setenv must stay EXPECTs. An ASSERT that failed would leave the
    // test with HOME still empty, and TearDown and the tests after it would run that way.
    EXPECT_EQ (tb::exportsFolder(), juce::File());
    EXPECT_EQ (tb::writeWavFile (testBuffer (100), 48000.0, "Quibel Kick Init Kick Hit F1"), juce::File());
    EXPECT_EQ (tb::writeMidiFile (defaultPattern(), "Quibel Kick Pattern"), juce::File());
    setenv ("HOME", home.toRawUTF8(), 1);

    // A path joined to an empty HOME would begin at the root of the disk, so these are the places
    // where a stray folder would appear.
    EXPECT_FALSE (juce::File ("/Documents/Quibelton").exists());
    EXPECT_FALSE (juce::File ("/Quibelton").exists());
}

TEST_F (ExportFiles, NamesOfTheTilesExports)
{
    tb::TambrelProcessor processor;
    EXPECT_EQ (tb::exportFileName (processor, "Hit"), "Quibel Kick Init Kick Hit F1");

    const auto buffer = testBuffer (64);
    const auto loopName = tb::exportFileName (processor, "Loop") + " 128bpm";
    std::vector<juce::String> hits, loops, patterns;
    for (int i = 0; i < 10; ++i)
    {
        hits.push_back (tb::writeWavFile (buffer, 48000.0, tb::exportFileName (processor, "Hit")).getFileName());
        loops.push_back (tb::writeWavFile (buffer, 48000.0, loopName).getFileName());
        patterns.push_back (tb::writeMidiFile (defaultPattern(), "Quibel Kick Pattern").getFileName());
    }

    EXPECT_EQ (hits.front(), "Quibel-Kick-Init-Kick-Hit-F1.wav");
    EXPECT_EQ (loops.front(), "Quibel-Kick-Init-Kick-Loop-F1-128bpm.wav");
    EXPECT_EQ (patterns.front(), "Quibel-Kick-Pattern.mid");
    // The first file has no number, so the second, at index 1, is number 2. A name that ends in a
    // digit gets an underscore before the number: F1_2, but 128bpm2.
    for (int i = 2; i <= 10; ++i)
    {
        EXPECT_EQ (hits[(size_t) i - 1], "Quibel-Kick-Init-Kick-Hit-F1_" + juce::String (i) + ".wav");
        EXPECT_EQ (loops[(size_t) i - 1], "Quibel-Kick-Init-Kick-Loop-F1-128bpm" + juce::String (i) + ".wav");
        EXPECT_EQ (patterns[(size_t) i - 1], "Quibel-Kick-Pattern" + juce::String (i) + ".mid");
    }

    processor.setPresetName ("dark, rolling?");
    for (auto [id, value] : { std::pair { "key", 1.0f }, std::pair { "octave", 2.0f } })
    {
        auto* parameter = processor.parameters.getParameter (id);
        // setValueNotifyingHost wants a position from 0 to 1, so the plain values 1 and 2 are
        // converted first. Together they make the note C#2, of which the file name keeps C2.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    EXPECT_EQ (tb::writeWavFile (buffer, 48000.0, tb::exportFileName (processor, "Hit")).getFileName(),
               "Quibel-Kick-dark-rolling-Hit-C2.wav")
        << "'#' is among the characters file names may not hold";
}

TEST_F (ExportFiles, HostileNamesLandInsideTheFolder)
{
    const auto buffer = testBuffer (16);
    // Each name holds something that could lead out of the folder, hide the file or break up its
    // name, yet also enough letters to build a file name from.
    for (const char* name : { "../../escaped", "~kick", "/etc/cron.d/x", "a/../../b", ".hidden", "..\\..\\c", "x\ny" })
    {
        const auto file = tb::writeWavFile (buffer, 48000.0, name);
        ASSERT_TRUE (file.existsAsFile()) << name;
        EXPECT_EQ (file.getParentDirectory(), folder()) << name;
        EXPECT_FALSE (file.getFileName().startsWithChar ('.')) << name;
    }

    // Nothing usable is left of these names, so no file is made at all.
    for (const char* name : { "", "...", "~", "///", " \t " })
        EXPECT_EQ (tb::writeWavFile (buffer, 48000.0, name), juce::File()) << "refused: " << name;

    // 300 letters of two bytes each are 600 bytes, while Linux file systems commonly allow 255 for
    // a name. The limit counts bytes, not letters, and includes the extension.
    const auto longName = tb::writeWavFile (buffer, 48000.0, juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 300));
    ASSERT_TRUE (longName.existsAsFile());
    EXPECT_LE (longName.getFileName().getNumBytesAsUTF8(), 255u);
    // Seven names from the first loop and the long one; the refused names left nothing behind.
    EXPECT_EQ (folder().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 8);
}

TEST_F (ExportFiles, WavHoldsTheBufferAt24Bits)
{
    for (int n : { 1, 1000, 48000 })
    {
        const auto buffer = testBuffer (n);
        const auto file = tb::writeWavFile (buffer, 48000.0, "Quibel Kick Test");
        ASSERT_TRUE (file.existsAsFile());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_FALSE (reader->usesFloatingPointData);
        ASSERT_EQ (reader->lengthInSamples, n);
        EXPECT_TRUE (reader->metadataValues.getAllKeys().isEmpty());

        juce::AudioBuffer<float> back (2, n);
        reader->read (&back, 0, n, 0, true, true);
        // 8388607 is 2^23 - 1, the largest 24-bit sample, so the tolerance is one step of the
        // format.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR (back.getSample (ch, i), buffer.getSample (ch, i), 1.0f / 8388607.0f) << n << " " << ch << " " << i;
    }
}

TEST_F (ExportFiles, MidiOfTheDefaultPatternIsTheWorkedExample)
{
    const auto file = tb::writeMidiFile (defaultPattern(), "Quibel Kick Pattern");
    ASSERT_TRUE (file.existsAsFile());

    // A note lasts 0x78 = 120 ticks and the gap after it, written 86 48, is 840, which makes 960
    // ticks, one beat. The first hit takes 8 bytes, the other 15 take 9 each because their gap
    // needs two, and the track end takes 4: 147, or 0x93. With 22 bytes before them that is 169.
    juce::String expected = "4d546864 00000006 0001 0001 03c0 4d54726b 00000093 00902468 78802400";
    for (int i = 0; i < 15; ++i)
        expected << " 8648902468 78802400";
    expected << " 00ff2f00";

    const auto bytes = bytesOf (file);
    EXPECT_EQ (bytes.size(), 169u);
    EXPECT_EQ (bytes, hex (expected.toRawUTF8()));
}

TEST_F (ExportFiles, MidiOfAnEmptyPatternHoldsOnlyTheTrackEnd)
{
    const auto bytes = bytesOf (tb::writeMidiFile (patternOf ({}), "Quibel Kick Pattern"));
    // A pattern without hits still gives a valid file and not a failure: 22 bytes of headers and
    // the 4-byte track end make 26.
    EXPECT_EQ (bytes, hex ("4d546864 00000006 0001 0001 03c0 4d54726b 00000004 00ff2f00"));
    EXPECT_EQ (bytes.size(), 26u);
}

// A Roll x2 at 1/16T: the second note-on comes 80 ticks after the first, so the first note ends there.
TEST_F (ExportFiles, MidiNotesNeverOverlap)
{
    const auto bytes = bytesOf (tb::writeMidiFile (patternOf ({ 4 }, 3), "Quibel Kick Pattern"));
    const auto start = hex ("4d546864 00000006 0001 0001 03c0 4d54726b");
    ASSERT_GT (bytes.size(), start.size() + 4);
    EXPECT_TRUE (std::equal (start.begin(), start.end(), bytes.begin()));

    // Velocity 0.72 gives 91 (0x5b), the second 0.72 x 0.85 gives 78 (0x4e).
    const auto firstStep = hex ("00 90245b 50 802400 00 90244e 78 802400");
    // The 4 skips the track's length, which this test leaves open. The first note ends after 0x50
    // = 80 ticks instead of the usual 0x78 = 120, and the next note-on follows it at a distance of
    // 0.
    EXPECT_TRUE (std::equal (firstStep.begin(), firstStep.end(), bytes.begin() + (long) start.size() + 4));
}

struct DenseCase
{
    const char* what;
    tb::Pattern pattern;
    // -1 leaves the number unchecked, for a pattern whose hits may fall together on one tick.
    int notes;
};

TEST_F (ExportFiles, MidiHoldsEveryHitOnceAndEveryNoteEnds)
{
    // Three hits on each of 16 steps are 48 a pass. A 1/16T step is 160 ticks, so a pass lasts
    // 2560 and fits six times into the 15360 ticks of four bars: 6 x 48 = 288.
    auto densest = patternOf ({}, 3);
    std::fill (std::begin (densest.steps), std::end (densest.steps), (int) tb::StepState::RollX3);
    auto humanised = densest;
    humanised.human = 1.0f;
    auto swung = humanised;
    swung.swing = 0.6f;
    auto floorHuman = defaultPattern();
    floorHuman.human = 1.0f;

    const std::vector<DenseCase> cases {
        { "Roll x3 on all steps at 1/16T", densest, 288 },
        { "the same humanised", humanised, 288 },
        { "the same humanised and swung: hits on one tick are one note", swung, -1 },
        { "four on the floor humanised", floorHuman, 16 },
        { "default", defaultPattern(), 16 },
    };

    for (const auto& c : cases)
    {
        const auto file = tb::writeMidiFile (c.pattern, "Quibel Kick Pattern");
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        ASSERT_TRUE (midi.readFrom (in)) << c.what;
        ASSERT_EQ (midi.getNumTracks(), 1) << c.what;

        const auto& track = *midi.getTrack (0);
        int ons = 0, offs = 0;
        // One flag is enough to follow the track, because a second note-on before the note-off is
        // already a failure.
        bool sounding = false;
        for (int i = 0; i < track.getNumEvents(); ++i)
        {
            const auto& m = track.getEventPointer (i)->message;
            if (m.isNoteOn())
            {
                EXPECT_FALSE (sounding) << c.what << ": a note-on before the last note ended, event " << i;
                EXPECT_EQ (m.getNoteNumber(), 36);
                // 16 beats of 960 ticks are the four bars. A hit shifted by human or swing must
                // still start before their end.
                EXPECT_LT (m.getTimeStamp(), 16 * 960) << c.what;
                sounding = true;
                ++ons;
            }
            else if (m.isNoteOff())
            {
                EXPECT_TRUE (sounding) << c.what << ": a stray note-off, event " << i;
                sounding = false;
                ++offs;
            }
        }
        EXPECT_FALSE (sounding) << c.what;
        EXPECT_EQ (ons, offs) << c.what;
        if (c.notes >= 0)
        {
            EXPECT_EQ (ons, c.notes) << c.what;
        }
    }
}

// A stream that fails at a chosen point, on a real new file.
struct FailingStream : tb::NewFileStream
{
    FailingStream (std::unique_ptr<tb::NewFileStream> s, juce::int64 limit, bool seekFails, bool closeFails)
        : inner (std::move (s)), bytesAllowed (limit), failSeek (seekFails), failClose (closeFails) {}

    bool write (const void* data, size_t n) override
    {
        // A write that would pass the limit is refused whole. refused then stays set, so later and
        // smaller writes fail too, as they would on a full disk.
        if (written + (juce::int64) n > bytesAllowed)
            refused = true;
        if (refused)
            return false;
        written += (juce::int64) n;
        return inner->write (data, n);
    }
    bool setPosition (juce::int64 p) override
    {
        // Remembered so that close() reports the failure as well, even if the caller ignored the
        // result of the seek.
        seekFailed = seekFailed || failSeek;
        return ! failSeek && inner->setPosition (p);
    }
    juce::int64 getPosition() override { return inner->getPosition(); }
    void flush() override {}
    // inner->close() comes first, so the real file is closed whatever the staged failures then
    // make of the answer. Later in the chain it could be skipped.
    bool close() override { return inner->close() && ! failClose && ! refused && ! seekFailed; }

    std::unique_ptr<tb::NewFileStream> inner;
    juce::int64 bytesAllowed, written = 0;
    bool failSeek, failClose;
    bool refused = false, seekFailed = false;
};

struct FailureCase
{
    const char* what;
    juce::int64 bytesAllowed;
    bool seekFails, closeFails;
    bool midiFails; // the MIDI file is 169 bytes, written in one go without seeking
};

TEST_F (ExportFiles, AFailedWriteLeavesNoFile)
{
    // 2000 stereo samples at 3 bytes are 12000 bytes, so the WAV file breaks off at each limit
    // from 0 to 6044, while the 169 bytes of MIDI fit into 3000 and 6044. 1 << 30 is never reached
    // and leaves the failure to seeking or closing.
    const std::vector<FailureCase> cases {
        { "the first byte", 0, false, false, true },
        { "inside the header", 20, false, false, true },
        { "inside the samples", 3000, false, false, false },
        { "the last bytes", 6044, false, false, false },
        { "seeking back to the header", 1 << 30, true, false, false },
        { "closing the file", 1 << 30, false, true, true },
    };

    for (const auto& c : cases)
    {
        const tb::ExportTarget failing { folder(), [&c] (const juce::File& f, bool& taken) -> std::unique_ptr<tb::NewFileStream>
        {
            // The real opener runs first, so there is a file on disk that the writer has to remove
            // when the staged failure comes.
            auto real = tb::openExclusively (f, taken);
            if (real == nullptr)
                return nullptr;
            return std::make_unique<FailingStream> (std::move (real), c.bytesAllowed, c.seekFails, c.closeFails);
        } };

        EXPECT_EQ (tb::writeWavFile (testBuffer (2000), 48000.0, "Quibel Kick Hit", failing), juce::File()) << c.what;
        EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << c.what;
        EXPECT_EQ (tb::writeMidiFile (defaultPattern(), "Quibel Kick Pattern", failing) == juce::File(), c.midiFails) << c.what;
        EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), c.midiFails ? 0 : 1) << c.what;
        // Clears the MIDI file that some cases leave, or the next case would not start from an
        // empty folder.
        folder().deleteRecursively();
        folder().createDirectory();
    }

    const tb::ExportTarget unopenable { folder(), [] (const juce::File&, bool& taken) -> std::unique_ptr<tb::NewFileStream>
    {
        // Says that the name was not the trouble, so the writer has to give up here instead of
        // trying the next name as it does in the race below.
        taken = false;
        return nullptr;
    } };
    EXPECT_EQ (tb::writeWavFile (testBuffer (10), 48000.0, "Quibel Kick Hit", unopenable), juce::File());
    EXPECT_EQ (tb::writeWavFile (testBuffer (10), 48000.0, "Quibel Kick Hit", { folder().getChildFile ("missing") }), juce::File());
}

// Another program makes the file between our look and our open: its bytes stay, ours go to the next name.
TEST_F (ExportFiles, ARaceForTheNameNeverTouchesTheOtherFile)
{
    const auto theirs = folder().getChildFile ("Quibel-Kick-Hit-F1.wav");
    const tb::ExportTarget racing { folder(), [&theirs] (const juce::File& f, bool& taken)
    {
        // Plays the other program at the last moment, when the writer has settled on this name and
        // just before the real open. The exists() check lets it happen once.
        if (f == theirs && ! theirs.exists())
            theirs.replaceWithText ("another program's file");
        return tb::openExclusively (f, taken);
    } };

    const auto ours = tb::writeWavFile (testBuffer (100), 48000.0, "Quibel Kick Hit F1", racing);
    EXPECT_EQ (ours.getFileName(), "Quibel-Kick-Hit-F1_2.wav");
    EXPECT_EQ (theirs.loadFileAsString(), "another program's file");

    // A folder that holds the name blocks it just as a file does.
    ASSERT_TRUE (folder().getChildFile ("Quibel-Kick-Pattern.mid").createDirectory());
    EXPECT_EQ (tb::writeMidiFile (defaultPattern(), "Quibel Kick Pattern").getFileName(), "Quibel-Kick-Pattern2.mid");
}

TEST_F (ExportFiles, SampleLayerNameIsWhatTheEnginePlays)
{
    tb::TambrelProcessor processor;
    EXPECT_EQ (tb::sampleLayerName (processor), "");

    juce::MemoryBlock wav;
    {
        // The inner scope ends the writer, and with it the stream it owns, before the block is
        // loaded. The header is completed and the block gets its final size as they are destroyed.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (wav, false), 48000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> tone (1, 4800);
        for (int i = 0; i < 4800; ++i)
            tone.setSample (0, i, 0.5f * std::sin ((float) i * 0.1f));
        writer->writeFromAudioSampleBuffer (tone, 0, 4800);
    }
    juce::String error;
    ASSERT_TRUE (processor.loadSampleFromMemory (wav.getData(), wav.getSize(), "Snare Top", error)) << error;
    EXPECT_EQ (tb::sampleLayerName (processor), "Snare Top");

    juce::XmlElement state ("Tambrel");
    state.setAttribute ("presetName", "P");
    state.setAttribute ("sampleName", "Elsewhere");
    state.setAttribute ("sampleData", "12.Ab%Cd%EfGhIjKlMnOp");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    // The name from the state is kept although no sample that can play came with it, so the two
    // functions differ here. The layer loaded before is gone as well.
    EXPECT_EQ (processor.getSampleName(), "Elsewhere");
    EXPECT_EQ (tb::sampleLayerName (processor), "");

    processor.clearSample();
    EXPECT_EQ (tb::sampleLayerName (processor), "");
}

} // namespace
