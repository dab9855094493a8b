/*
 * Opens the whole editor and checks the parts of its panel that preview and export the kick: the
 * hit display, the row of drag tiles and the status line. The tests call timerCallback() and the
 * mouse handlers themselves instead of waiting for events, then read the panel's members. The
 * fixture puts its own process launcher in place, which counts the requests to show a file.
 */
#include "editor/TambrelContent.h"
#include "shared/FileBrowser.h"
#include "support/MouseEvents.h"
#include "support/OpenEditor.h"

#include <gtest/gtest.h>

namespace
{

juce::String helpOf (const juce::Component& c)
{
    return c.getProperties()["help"].toString();
}

class PanelExports : public ::testing::Test
{
protected:
    void SetUp() override { documents().deleteRecursively(); }
    void TearDown() override { documents().deleteRecursively(); }

    static juce::File documents() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }

    tb::TambrelContent& panel() { return open.panel(); }

    testsupport::OpenEditor open;
    int reveals = 0;
    // Returns true as a launch that worked would. The lambda holds this, so it must not outlive
    // the fixture; declared last, the override is the first member to be destroyed.
    dv::ScopedProcessLauncherOverride launcher { [this] (const juce::StringArray&) { ++reveals; return true; } };
};

TEST_F (PanelExports, HitDisplayInPlaceWithItsFirstPreview)
{
    const auto& display = panel().hitDisplay;
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (16, 74, 804, 170));
    EXPECT_EQ (helpOf (display), "The kick you are designing: its waveform (orange) and its pitch drop (grey). Click to hear it.");
    EXPECT_EQ (display.columns.size(), 600u);
    EXPECT_GT (display.lengthMs, 100.0f);
    EXPECT_EQ (display.getParentComponent(), &panel());
}

TEST_F (PanelExports, TheTimerRefreshesThePreviewAndFadesTheFlash)
{
    auto& display = panel().hitDisplay;
    auto* decay = open.processor.parameters.getParameter ("decay");
    decay->setValueNotifyingHost (decay->convertTo0to1 (60.0f));

    panel().timerCallback();
    panel().timerCallback();
    EXPECT_FLOAT_EQ (display.params.decay, 450.0f) << "not before the third tick";
    panel().timerCallback();
    // The trip to the 0 to 1 range and back may not return exactly 60, so the parameter is asked
    // for the value it really holds.
    EXPECT_FLOAT_EQ (display.params.decay, decay->convertFrom0to1 (decay->getValue()));

    display.mouseDown (testsupport::mouseEventAt (display, { 50.0f, 50.0f }));
    EXPECT_TRUE (open.processor.auditionRequested.exchange (false));
    // Seven ticks must do, as many as the fades that bring the flash from 1 to 0.
    for (int i = 0; i < 7; ++i)
        panel().timerCallback();
    EXPECT_EQ (display.flash, 0.0f);
}

TEST_F (PanelExports, FiveTilesAtTheirPlacesWithHelpAndCursor)
{
    const char* titles[] { "DRAG KICK", "DRAG LOOP", "DRAG KICK LOOP", "DRAG RUMBLE", "DRAG MIDI" };
    const char* words[] { "kick", "loop", "kick loop", "rumble", "midi" };
    const int xs[] { 16, 259, 502, 745, 988 };

    // Must stop the test on failure, because the loop below indexes five tiles.
    ASSERT_EQ (panel().dragTiles.size(), 5u);
    for (size_t j = 0; j < 5; ++j)
    {
        auto& tile = *panel().dragTiles[j];
        EXPECT_EQ (tile.title, titles[j]);
        EXPECT_EQ (tile.getBounds(), juce::Rectangle<int> (xs[j], 830, 235, 58)) << titles[j];
        EXPECT_EQ (helpOf (tile), "Drag the " + juce::String (words[j]) + " straight onto a track in your DAW. Click to save it and show the file.");
        EXPECT_EQ (tile.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
        EXPECT_TRUE (tile.isVisible());
        EXPECT_EQ (tile.getParentComponent(), &panel());
    }
}

TEST_F (PanelExports, AClickedTileReportsInTheStatusLine)
{
    auto& midiTile = *panel().dragTiles[4];
    midiTile.mouseDown (testsupport::mouseEventAt (midiTile, { 10.0f, 10.0f }));
    // Released where it was pressed, so this is a click and not a drag; the empty modifiers mean
    // that the button is up again.
    midiTile.mouseUp (testsupport::mouseEventAt (midiTile, { 10.0f, 10.0f }, {}));

    const auto folder = documents().getChildFile ("Quibelton/Quibel Grollan/Exports");
    EXPECT_TRUE (folder.getChildFile ("Quibel-Kick-Pattern.mid").existsAsFile());
    EXPECT_EQ (panel().statusMessage, "Saved Quibel-Kick-Pattern.mid in " + folder.getFullPathName());
    EXPECT_EQ (panel().statusLabel.getText(), panel().statusMessage);
    EXPECT_EQ (reveals, 1);
}

} // namespace
