/*
 * Plays mouse gestures on an export tile and checks how many files, drags, folder views and
 * messages each one yields. The tile fixture swaps the file maker, the external drag and the
 * process launcher for recorders, so a gesture runs from press to release without a window or a
 * host. Further tests cover the URI and help texts, the painted pixels, and the files that the
 * real export tiles write from a processor. Both fixtures empty the Documents folder around each
 * test, because a free file name depends on what is already there.
 */
#include "editor/DragTile.h"
#include "editor/ExportFolder.h"
#include "editor/ExportTiles.h"
#include "editor/OfflineRender.h"
#include "editor/SoundSnapshot.h"
#include "shared/FileBrowser.h"
#include "support/MouseEvents.h"
#include "support/Pixels.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{

// The fixtures delete this folder whole, so HOME must already point at a throwaway folder, as
// JuceTestMain.cpp arranges before the tests run.
juce::File documents()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

// One step of a gesture: press at (1, 1), drag to (1 + dx, 1), or release there.
struct Step
{
    enum Kind { press, drag, release } kind;
    // Measured from the press point, not from the previous step: drags of 3 and then 5 end 5 px
    // away.
    float dx = 0.0f;
    juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier;
};

// A tile whose file maker writes numbered files into the export folder, with the drag and the
// file browser recorded instead of started.
class Tile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        documents().deleteRecursively();
        tile.setSize (235, 58);
        tile.onMessage = [this] (const juce::String& m) { messages.add (m); };
        // The attempt is recorded even when dragStarts is false, which plays a system that refuses
        // the drag.
        tile.externalDrag = [this] (const juce::String& uri, juce::Component& source)
        {
            drags.add (uri);
            EXPECT_EQ (&source, &tile);
            return dragStarts;
        };
    }
    void TearDown() override { documents().deleteRecursively(); }

    // The file must really be written, since the next call looks for a free name: with F1.wav
    // taken it gets F1_2.wav, the underscore keeping the number apart from the final 1.
    juce::File makeNumbered()
    {
        const auto file = tb::exportsFolder().getNonexistentChildFile ("Quibel-Kick-Init-Kick-Hit-F1", ".wav", false);
        file.replaceWithText ("wav");
        return file;
    }

    void run (const std::vector<Step>& gesture)
    {
        for (const auto& s : gesture)
        {
            const juce::ModifierKeys mods (s.button);
            const juce::Point<float> at (1.0f + s.dx, 1.0f);
            // Drags, and releases with a dx, are marked as dragged, which makes the event report
            // (1, 1) as its press point, so the tile sees dx as the distance. A release carries no
            // button, so the event alone does not tell which one was pressed.
            if (s.kind == Step::press)
                tile.mouseDown (testsupport::mouseEventAt (tile, at, mods));
            else if (s.kind == Step::drag)
                tile.mouseDrag (testsupport::mouseEventAt (tile, at, mods, true));
            else
                tile.mouseUp (testsupport::mouseEventAt (tile, at, juce::ModifierKeys(), s.dx != 0.0f));
        }
    }

    int filesMade() const { return tb::exportsFolder().getNumberOfChildFiles (juce::File::findFiles); }

    tb::DragTile tile { "DRAG KICK", "One hit, WAV", [this] { return makeNumbered(); } };
    juce::StringArray messages, drags;
    std::vector<juce::StringArray> reveals;
    bool dragStarts = true;
    // Declared after reveals, so it is destroyed first and cannot record into a list that is gone.
    dv::ScopedProcessLauncherOverride launcher { [this] (const juce::StringArray& a) { reveals.push_back (a); return true; } };
};

struct GestureCase
{
    const char* what;
    std::vector<Step> gesture;
    bool dragStarts;
    int files, dragCount, revealCount;
    const char* message; // how the last message starts; "" for none
};

TEST_F (Tile, OneFilePerGesture)
{
    using S = Step;
    const auto right = juce::ModifierKeys::rightButtonModifier;
    // Numbers are files, drags, reveals. A refused drag still counts as one drag, and the later
    // move to 30 must not try again; its file is saved and shown as after a click. A right press
    // that moved 20 px is neither drag nor click, so it leaves nothing.
    const std::vector<GestureCase> cases {
        { "a click", { { S::press }, { S::release } }, true, 1, 0, 1, "Saved Quibel-Kick-Init-Kick-Hit-F1.wav in " },
        { "a press that moves 5 px is a click", { { S::press }, { S::drag, 3 }, { S::drag, 5 }, { S::release, 5 } }, true, 1, 0, 1, "Saved " },
        { "a long drag makes one file", { { S::press }, { S::drag, 4 }, { S::drag, 6 }, { S::drag, 40 }, { S::drag, 300 }, { S::release, 300 } },
          true, 1, 1, 0, "Drop it on a track!   (Quibel-Kick-Init-Kick-Hit-F1.wav)" },
        { "a drag that cannot start saves and shows", { { S::press }, { S::drag, 20 }, { S::drag, 30 }, { S::release, 30 } }, false, 1, 1, 1, "Saved " },
        { "the right button never drags", { { S::press, 0, right }, { S::drag, 20, right }, { S::release, 20 } }, true, 0, 0, 0, "" },
        { "a right click saves", { { S::press, 0, right }, { S::release } }, true, 1, 0, 1, "Saved " },
        // A press that only closed a pop-up menu never reaches the tile; its drag and release may.
        { "a release with no press", { { S::release } }, true, 0, 0, 0, "" },
        { "a drag and a release with no press", { { S::drag, 20 }, { S::release, 20 } }, true, 0, 0, 0, "" },
        { "a second release of one press", { { S::press }, { S::release }, { S::release } }, true, 1, 0, 1, "Saved " },
    };

    for (const auto& c : cases)
    {
        // Emptying the folder restarts the numbering, so each case gets the plain F1 name again.
        // The tile itself is kept from case to case, so a press left over from one gesture would
        // show up in the cases that have none.
        documents().deleteRecursively();
        messages.clear();
        drags.clear();
        reveals.clear();
        dragStarts = c.dragStarts;

        run (c.gesture);
        EXPECT_EQ (filesMade(), c.files) << c.what;
        EXPECT_EQ (drags.size(), c.dragCount) << c.what;
        EXPECT_EQ ((int) reveals.size(), c.revealCount) << c.what;
        if (juce::String (c.message).isEmpty())
            EXPECT_TRUE (messages.isEmpty()) << c.what;
        else
            EXPECT_TRUE (messages.strings.getLast().startsWith (c.message)) << c.what << ": " << messages.strings.getLast();
    }
}

TEST_F (Tile, ClickSaysWhereAndShowsTheFolder)
{
    run ({ { Step::press }, { Step::release } });
    const auto folder = tb::exportsFolder();
    ASSERT_EQ (messages.size(), 1);
    EXPECT_EQ (messages[0], "Saved Quibel-Kick-Init-Kick-Hit-F1.wav in " + folder.getFullPathName());
    ASSERT_EQ (reveals.size(), 1u);
    EXPECT_EQ (reveals[0], (juce::StringArray { "xdg-open", folder.getFullPathName() }));

    // Drag, then click: two files under two names; the drag sends the file's URI.
    run ({ { Step::press }, { Step::drag, 10 }, { Step::release, 10 }, { Step::press }, { Step::release } });
    EXPECT_EQ (filesMade(), 3);
    ASSERT_EQ (drags.size(), 1);
    EXPECT_EQ (drags[0], tb::fileUri (folder.getChildFile ("Quibel-Kick-Init-Kick-Hit-F1_2.wav")));
    // The line above builds its expected value with fileUri too, so this checks separately that
    // the space in the folder name is escaped.
    EXPECT_TRUE (drags[0].contains ("Quibel%20Grollan"));
    EXPECT_EQ (messages.strings.getLast(), "Saved Quibel-Kick-Init-Kick-Hit-F1_3.wav in " + folder.getFullPathName());
}

TEST_F (Tile, FailureIsReported)
{
    // No file at all, a folder, and a path where nothing exists: a maker's result counts only if
    // it is an existing file, so a plain existence check would let the folder through.
    for (auto maker : std::vector<std::function<juce::File()>> { [] { return juce::File(); },
                                                                 [] { return tb::exportsFolder(); },
                                                                 [] { return tb::exportsFolder().getChildFile ("gone.wav"); } })
    {
        tile.makeFile = maker;
        messages.clear();
        run ({ { Step::press }, { Step::release } });
        // Two drag steps but one message: after a failure the same press must not call the maker
        // again.
        run ({ { Step::press }, { Step::drag, 10 }, { Step::drag, 20 }, { Step::release, 20 } });
        EXPECT_EQ (messages, (juce::StringArray { "Couldn't make the file.", "Couldn't make the file." }));
        EXPECT_TRUE (drags.isEmpty());
        EXPECT_TRUE (reveals.empty());
    }
}

TEST (DragTileTexts, UriAndHelp)
{
    // The percent sign in the name becomes %25, so it cannot be read as the start of an escape;
    // slashes stay as separators.
    EXPECT_EQ (tb::fileUri (juce::File ("/home/u/Documents/Quibelton/Quibel Grollan/Exports/a#b%c?.wav")),
               "file:///home/u/Documents/Quibelton/Quibel%20Grollan/Exports/a%23b%25c%3F.wav");
    // Escaping works on UTF-8 bytes, so one accented letter gives two escapes.
    EXPECT_EQ (tb::fileUri (juce::File (juce::String::fromUTF8 ("/tmp/K\xc3\xa9 [1]/x~y_z-1.mid"))), "file:///tmp/K%C3%A9%20%5B1%5D/x~y_z-1.mid");

    const std::vector<std::pair<const char*, const char*>> help {
        { "DRAG KICK", "Drag the kick straight onto a track in your DAW. Click to save it and show the file." },
        { "DRAG LOOP", "Drag the loop " }, { "DRAG KICK LOOP", "Drag the kick loop " }, { "DRAG RUMBLE", "Drag the rumble " },
        { "DRAG MIDI", "Drag the midi " }, { "KICK", "Drag the  straight" },
    };
    for (const auto& [title, start] : help)
        EXPECT_TRUE (tb::dragTileHelp (title).startsWith (start)) << title << ": " << tb::dragTileHelp (title);
}

TEST (DragTilePaint, GripTitleAndSubtitle)
{
    tb::DragTile tile ("DRAG KICK", "One hit, WAV", [] { return juce::File(); });
    tile.setSize (235, 58);
    const auto image = tile.createComponentSnapshot (tile.getLocalBounds());
    const auto orange = [] (juce::Colour c) { return c.getRed() > 0xc0 && c.getGreen() > 0x40 && c.getGreen() < 0x90 && c.getBlue() < 0x40; };
    const auto white = [] (juce::Colour c) { return c.getRed() > 0xe0 && c.getGreen() > 0xe0 && c.getBlue() > 0xe0; };
    const auto subtitleGrey = [] (juce::Colour c) { return c.getRed() > 0x70 && c.getBlue() > c.getRed() && c.getRed() < 0xc0; };

    // Samples a pixel inside each of six grip dots: columns 11 and 17, rows 17, 28 and 38 (0.3 *
    // 54 = 16.2, cut to 16, plus 1).
    for (float x : { 10.0f, 16.0f })
        for (float row : { 0.3f, 0.5f, 0.7f })
            EXPECT_TRUE (orange (image.getPixelAt ((int) x + 1, (int) (row * 54.0f) + 1))) << x << " " << row;
    EXPECT_GT (testsupport::countPixels (image, { 28, 12, 120, 20 }, white), 30) << "title";
    EXPECT_EQ (testsupport::countPixels (image, { 28, 33, 200, 20 }, white), 0) << "the subtitle is not white";
    EXPECT_GT (testsupport::countPixels (image, { 28, 33, 120, 14 }, subtitleGrey), 20) << "subtitle";
}

class ExportTileFiles : public ::testing::Test
{
protected:
    void SetUp() override { documents().deleteRecursively(); }
    void TearDown() override { documents().deleteRecursively(); }

    // Gives -1 for a file that is unreadable or not 24-bit stereo, so a wrong format fails the
    // callers' length comparison as well.
    static int wavLength (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        return reader != nullptr && reader->numChannels == 2 && reader->bitsPerSample == 24 ? (int) reader->lengthInSamples : -1;
    }

    tb::TambrelProcessor processor;
};

TEST_F (ExportTileFiles, TheFiveTilesWriteWhatTheySay)
{
    const auto tiles = tb::exportTiles (processor);
    ASSERT_EQ (tiles.size(), 5u);
    // Four bars of four beats at 128 bpm last 16 * 60 / 128 = 7.5 s, which is 360000 samples at 48
    // kHz. A length of -1 marks the MIDI file, which is checked by its size in bytes instead.
    const std::vector<std::tuple<const char*, const char*, const char*, int>> expected {
        { "DRAG KICK", "One hit, WAV", "Quibel-Kick-Init-Kick-Hit-F1.wav",
          tb::renderHit (tb::currentKickParams (processor), nullptr, 48000.0).getNumSamples() },
        { "DRAG LOOP", "4 bars, kick + rumble", "Quibel-Kick-Init-Kick-Loop-F1-128bpm.wav", 360000 },
        { "DRAG KICK LOOP", "4 bars, kick only", "Quibel-Kick-Init-Kick-Kick-Loop-F1-128bpm.wav", 360000 },
        { "DRAG RUMBLE", "4 bars, rumble only", "Quibel-Kick-Init-Kick-Rumble-F1-128bpm.wav", 360000 },
        { "DRAG MIDI", "The pattern, 4 bars", "Quibel-Kick-Pattern.mid", -1 },
    };

    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const auto& [title, subtitle, name, length] = expected[i];
        EXPECT_STREQ (tiles[i].title, title);
        EXPECT_STREQ (tiles[i].subtitle, subtitle);
        const auto file = tiles[i].makeFile();
        EXPECT_EQ (file.getFileName(), name);
        if (length >= 0)
            EXPECT_EQ (wavLength (file), length) << name;
        else
            EXPECT_EQ (file.getSize(), 169) << name;
    }
}

TEST_F (ExportTileFiles, LoopsRenderAtTheHostTempoAndSayTheTempoUsed)
{
    // Made before the tempo changes below, so makeFile has to read currentBpm when it is called.
    const auto loopTile = tb::exportTiles (processor)[2];
    // The name shows the rounded tempo but the length uses the exact one: 46080000 / 127.6 gives
    // 361129 samples, where 128 would give 360000. Outside 20 to 999 bpm both use the limit:
    // 46080000 / 999 gives 46126, and 46080000 / 20 gives 2304000.
    const std::vector<std::tuple<double, const char*, int>> cases {
        { 127.6, "Quibel-Kick-Init-Kick-Kick-Loop-F1-128bpm.wav", 361129 },
        { 5000.0, "Quibel-Kick-Init-Kick-Kick-Loop-F1-999bpm.wav", 46126 },
        { 12.0, "Quibel-Kick-Init-Kick-Kick-Loop-F1-20bpm.wav", 2304000 },
    };
    for (const auto& [bpm, name, length] : cases)
    {
        processor.currentBpm = bpm;
        const auto file = loopTile.makeFile();
        EXPECT_EQ (file.getFileName(), name) << bpm;
        EXPECT_EQ (wavLength (file), length) << bpm;
    }
}

} // namespace
