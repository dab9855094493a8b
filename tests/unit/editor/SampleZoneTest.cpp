/*
 * Drives a SampleZone bound to a real TambrelProcessor with drags, drops and made-up mouse events,
 * then checks the engine's layer, the messages sent and the pixels drawn. The fixture swaps the
 * zone's message and chooser callbacks for recorders, so results are read from a list and a
 * counter. Audio input is written to a scratch folder that is made and deleted around every test.
 * Press, drag and release are separate steps, because several tests leave one out or end a gesture
 * in an unusual place.
 */
#include "editor/SampleZone.h"
#include "processor/TambrelProcessor.h"
#include "support/MouseEvents.h"
#include "support/Pixels.h"
#include "unit/processor/TestAudioFiles.h"

#include <gtest/gtest.h>

namespace
{

class Zone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Coordinates in the tests depend on this size: the 22 px remove box then spans x 198 to
        // 220 and y 0 to 22.
        zone.setSize (220, 58);
        zone.onMessage = [this] (const juce::String& m) { messages.add (m); };
        // Counting replaces showing a chooser, so a click can be tested without a file dialog on
        // screen.
        zone.launchChooser = [this] (juce::FileChooser&, int, auto) { ++launches; };
        folder.createDirectory();
    }
    // GoogleTest runs this after a failed ASSERT in the test body too, so the files go either way.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File writeWav (const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        // EXPECT rather than ASSERT: a fatal assertion returns void, which does not compile in a
        // function that returns a file.
        EXPECT_TRUE (testaudio::writeFile (file, testaudio::wav (1, 48000.0, 4800)));
        return file;
    }

    void press (juce::Point<float> at) { zone.mouseDown (testsupport::mouseEventAt (zone, at)); }

    // A drag of a press made at (1, 1).
    void drag (juce::Point<float> to) { zone.mouseDrag (testsupport::mouseEventAt (zone, to, juce::ModifierKeys::leftButtonModifier, true)); }

    void release (juce::Point<float> at, bool dragged = false)
    {
        zone.mouseUp (testsupport::mouseEventAt (zone, at, juce::ModifierKeys::leftButtonModifier, dragged));
    }

    void click (juce::Point<float> at)
    {
        press (at);
        release (at);
    }

    // Asks the engine, not processor.getSampleName(): a restored sample can have a stored name
    // while the engine has no layer. Empty means no layer, or one without a name.
    juce::String layerName()
    {
        const auto layer = processor.engine.engineSample();
        return layer != nullptr ? layer->name : juce::String();
    }

    // Pixels of the remove mark's colour around the remove box's centre.
    int markPixels()
    {
        // The counted square covers x 204 to 213 and y 6 to 15, around the box centre (209, 11). A
        // pixel counts when it is strongly red with little green and less blue, which leaves room
        // for antialiased edges.
        const auto image = zone.createComponentSnapshot (zone.getLocalBounds());
        return testsupport::countPixels (image, { 204, 6, 10, 10 }, [] (juce::Colour c)
                                         { return c.getRed() > 0x90 && c.getGreen() < 0x80 && c.getBlue() < 0x40; });
    }

    // Declared before the zone, which is built on it and so has to be destroyed first.
    tb::TambrelProcessor processor;
    tb::SampleZone zone { processor };
    juce::StringArray messages;
    int launches = 0; // choosers shown
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("zone-test");
};

TEST_F (Zone, ExtensionTable)
{
    struct Case
    {
        juce::StringArray files;
        bool interested;
    };
    // Case is ignored, a bare "wav" without a dot is no extension, and one match among several
    // files is enough. The paths name no real files, so the answer rests on the names.
    const std::vector<Case> cases {
        { { "/a/kick.wav" }, true },   { { "/a/KICK.WAV" }, true }, { { "/a/k.aif" }, true },   { { "/a/k.aiff" }, true },
        { { "/a/k.flac" }, true },     { { "/a/k.mp3" }, true },    { { "/a/k.ogg" }, true },   { { "/a/k.Ogg" }, true },
        { { "/a/notes.txt" }, false }, { { "/a/k.m4a" }, false },   { { "/a/wav" }, false },    { {}, false },
        { { "/a/notes.txt", "/a/kick.wav" }, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zone.isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (",");
}

TEST_F (Zone, ADroppedWavIsLayeredAndNamed)
{
    const auto file = writeWav ("Big Kick.wav");
    zone.fileDragEnter ({ file.getFullPathName() }, 10, 10);
    zone.filesDropped ({ file.getFullPathName() }, 10, 10);

    // Fatal, since the next check indexes the first message.
    ASSERT_EQ (messages.size(), 1);
    EXPECT_EQ (messages[0], "Layered Big Kick.wav. Use LEVEL, PITCH, START and DECAY to fit it.");
    // The layer's name drops the extension that the message keeps.
    EXPECT_EQ (layerName(), "Big Kick");
    EXPECT_TRUE (zone.offersRemove());
    EXPECT_GT (markPixels(), 0);
}

TEST_F (Zone, ATextFileIsRefusedWithItsMessageAndTheLayerStays)
{
    // A layer must be there first, or the test could not show that a refusal leaves it alone.
    zone.loadSampleFromZone (writeWav ("Keep.wav"));
    const auto text = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not audio at all, just some words"));

    // The first file of a drag is the one loaded, even when only another one matched.
    zone.filesDropped ({ text.getFullPathName(), folder.getChildFile ("other.wav").getFullPathName() }, 0, 0);

    // Read from the end of the list, because loading Keep.wav came first and may have left its own
    // message.
    EXPECT_EQ (messages.getReference (messages.size() - 1),
               "That file isn't an audio file Quibel Grollan can read (try WAV, AIFF, FLAC or MP3).");
    EXPECT_EQ (layerName(), "Keep");
}

TEST_F (Zone, RemoveBoxEdges)
{
    struct Case
    {
        juce::Point<float> at;
        bool removes;
    };
    // Left and top edges belong to the box, right and bottom do not: x 198.0 is in and 220.0 is
    // out, y 21.9 is in and 22.0 is out.
    const std::vector<Case> cases {
        { { 198.0f, 0.0f }, true },  { { 219.9f, 21.9f }, true }, { { 210.0f, 10.0f }, true },
        { { 197.9f, 10.0f }, false }, { { 210.0f, 22.0f }, false }, { { 220.0f, 10.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        EXPECT_EQ (zone.removeBox().contains (c.at), c.removes);
    }

    // Smaller than the box both ways: it shrinks to the whole zone instead of starting at x = 15 -
    // 22 = -7.
    zone.setSize (15, 10);
    EXPECT_EQ (zone.removeBox(), juce::Rectangle<float> (0.0f, 0.0f, 15.0f, 10.0f));
}

TEST_F (Zone, TheXRemovesTheLayer)
{
    zone.loadSampleFromZone (writeWav ("Kick.wav"));
    // Clears what loading reported, so the list can be compared whole below.
    messages.clear();

    click ({ 210.0f, 10.0f });
    EXPECT_EQ (layerName(), "");
    // The stored name is separate from the engine's layer, so both have to be cleared.
    EXPECT_EQ (processor.getSampleName(), "");
    EXPECT_EQ (messages, juce::StringArray ({ "Sample layer removed." }));
    EXPECT_FALSE (zone.offersRemove());
    EXPECT_EQ (markPixels(), 0);
    // A click on the x must not also count as a click on the zone, which would open the chooser.
    EXPECT_EQ (launches, 0);
}

TEST_F (Zone, ADraggedPressOrAReleaseOutsideIsNoClick)
{
    zone.loadSampleFromZone (writeWav ("Kick.wav"));
    messages.clear();

    press ({ 1.0f, 1.0f }); // dragged, released over the x
    drag ({ 210.0f, 10.0f });
    release ({ 210.0f, 10.0f }, true);
    // Below the remove box, so a completed click would open the chooser. The release at x 221 is
    // just past the width of 220, and the next gesture ends above the top edge.
    press ({ 217.0f, 30.0f }); // released outside the zone
    release ({ 221.0f, 30.0f });
    press ({ 100.0f, 2.0f });
    release ({ 100.0f, -2.0f });

    EXPECT_EQ (layerName(), "Kick");
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_EQ (zone.openChooser(), nullptr);
}

TEST_F (Zone, AReleaseWithoutItsPressDoesNothing)
{
    zone.loadSampleFromZone (writeWav ("Kick.wav"));
    messages.clear();

    // A press that only closed a pop-up menu never reaches the zone; its drag and release may.
    release ({ 210.0f, 10.0f });
    // One release over the x and one over the rest of the zone, to cover both removing and
    // opening.
    release ({ 100.0f, 30.0f });
    // Moves 3 px from (1, 1), within the click limit, so it is the missing press that must stop
    // it.
    drag ({ 4.0f, 1.0f });
    release ({ 4.0f, 1.0f }, true);

    EXPECT_EQ (layerName(), "Kick");
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_EQ (zone.openChooser(), nullptr);

    // A release ends its press: a second one acts no more.
    click ({ 100.0f, 30.0f });
    // If the press of the click above were still remembered, this would remove the layer.
    release ({ 210.0f, 10.0f });
    EXPECT_EQ (launches, 1);
    EXPECT_EQ (layerName(), "Kick");
}

TEST_F (Zone, ALongPressInPlaceIsAClick)
{
    const juce::Point<float> at { 100.0f, 30.0f };
    press (at);
    const auto slowRelease = testsupport::heldReleaseAt (zone, at, 400);
    // Checks the premise: JUCE itself does not call this release a click, so the zone cannot rely
    // on mouseWasClicked() to accept it.
    ASSERT_FALSE (slowRelease.mouseWasClicked());
    zone.mouseUp (slowRelease);

    EXPECT_NE (zone.openChooser(), nullptr);
    EXPECT_EQ (launches, 1);
}

TEST_F (Zone, AClickMovesFivePixelsAtMost)
{
    struct Case
    {
        const char* what;
        std::vector<float> drags; // x of each drag of a press at (1, 1)
        bool opens;
    };
    // Distances are from x = 1: a drag to 6 is 5 px and opens, one to 7 is 6 px and does not. The
    // last case goes 8 px away and returns to the start, so the furthest move must count, not
    // where the release lands.
    const std::vector<Case> cases {
        { "no drag", {}, true },
        { "5 px", { 3.0f, 6.0f }, true },
        { "6 px", { 7.0f }, false },
        { "past 5 px and back", { 9.0f, 1.0f }, false },
    };

    for (const auto& c : cases)
    {
        // Reset for every case. The first two both expect a launch, so a chooser kept from an
        // earlier click must not block the next.
        launches = 0;
        press ({ 1.0f, 1.0f });
        for (float x : c.drags)
            drag ({ x, 1.0f });
        // Releases where the last drag ended; back() may not be called on an empty vector.
        release ({ c.drags.empty() ? 1.0f : c.drags.back(), 1.0f }, ! c.drags.empty());
        EXPECT_EQ (launches, c.opens ? 1 : 0) << c.what;
    }
}

TEST_F (Zone, ASampleThatCannotPlayHereShowsTheNoticeAndCanBeRemoved)
{
    // Starts from the processor's own state, so the two sample properties are the sole difference.
    auto state = processor.parameters.copyState();
    state.setProperty ("sampleName", "Elsewhere", nullptr);
    state.setProperty ("sampleData", "12.Ab%Cd%EfGhIjKlMnOp", nullptr); // twelve bytes that are not audio
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    // Premise of the test: the engine has no layer but a notice is set, so offering removal cannot
    // depend on the layer alone.
    ASSERT_EQ (layerName(), "");
    ASSERT_TRUE (processor.getSampleNotice().isNotEmpty());

    EXPECT_TRUE (zone.offersRemove());
    EXPECT_GT (markPixels(), 0);

    click ({ 210.0f, 10.0f });
    EXPECT_EQ (processor.getSampleName(), "");
    EXPECT_EQ (processor.getSampleNotice(), "");
    EXPECT_EQ (messages, juce::StringArray ({ "Sample layer removed." }));

    // Saves again after the removal: sample data left in the state would come back with the next
    // load.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute ("sampleData"));
}

TEST_F (Zone, ADragLightsTheZoneUntilItLeaves)
{
    // Takes a fresh snapshot at every call, so the three readings show the zone before, during and
    // after the drag. Comparing them with each other avoids tying the test to a colour.
    const auto fill = [this] { return zone.createComponentSnapshot (zone.getLocalBounds()).getPixelAt (60, 8); };
    const auto idle = fill();
    zone.fileDragEnter ({ "/a/kick.wav" }, 5, 5);
    const auto lit = fill();
    zone.fileDragExit ({ "/a/kick.wav" });

    EXPECT_NE (idle, lit);
    EXPECT_EQ (fill(), idle);
}

TEST_F (Zone, AWavOfAnEncodingNotReadHereIsRefusedWithTheMessage)
{
    zone.loadSampleFromZone (writeWav ("Keep.wav"));
    // The .wav extension passes the drag filter, so the refusal has to come from reading the
    // contents.
    const auto refused = folder.getChildFile ("float64.wav");
    ASSERT_TRUE (testaudio::writeFile (refused, testaudio::float64NoiseWav (20000)));

    zone.filesDropped ({ refused.getFullPathName() }, 0, 0);

    EXPECT_EQ (messages.getReference (messages.size() - 1),
               "That file isn't an audio file Quibel Grollan can read (try WAV, AIFF, FLAC or MP3).");
    EXPECT_EQ (layerName(), "Keep");
}

} // namespace
