/*
 * Drives one hit display by hand: the tests give it kick parameters or synthetic mouse events,
 * then read its fields or the pixels of a snapshot. The fixture is built anew for each test, so
 * the screen starts blank and without a flash, and updateHitPreview has to run before a waveform
 * can be expected. Clicks travel the other way, from the display to the processor's
 * auditionRequested flag. The pixel coordinates hold only for the size set in SetUp.
 */
#include "editor/HitDisplay.h"
#include "editor/OfflineRender.h"
#include "processor/TambrelProcessor.h"
#include "support/MouseEvents.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

namespace
{

// With the panel's bounds the plot is (14, 34, 776, 110): centre line at y 89, bottom at 144.
class HitScreen : public ::testing::Test
{
protected:
    // 804 less 14 on either side gives the 776-wide plot; another size would shift the pixel
    // positions used below.
    void SetUp() override { display.setSize (804, 170); }

    juce::Image snapshot() { return display.createComponentSnapshot (display.getLocalBounds()); }

    // Red must lead green by more than 48 and blue must be below green: ff6a13 passes with 255 >
    // 154 and 19 < 106, while a grey fails on the lead.
    static bool isOrange (juce::Colour c) { return c.getRed() > 0x60 && c.getRed() > c.getGreen() + 0x30 && c.getBlue() < c.getGreen(); }
    static bool isGrey (juce::Colour c)
    {
        return c.getRed() > 0x50 && std::abs (c.getRed() - c.getGreen()) < 12 && std::abs (c.getGreen() - c.getBlue()) < 16;
    }

    // Declared before the display that refers to it, so it is destroyed after it.
    tb::TambrelProcessor processor;
    tb::HitDisplay display { processor };
};

TEST_F (HitScreen, ColumnsOverviewTheRenderedHit)
{
    struct Case
    {
        const char* what;
        tb::KickParams params;
    };
    tb::KickParams shortKick;
    shortKick.decay = 40.0f;
    shortKick.sub_level = 0.0f;
    shortKick.hold = 0.0f;
    std::vector<Case> cases { { "default kick", {} }, { "short kick", shortKick } };

    for (const auto& c : cases)
    {
        display.updateHitPreview (c.params);
        const auto hit = tb::renderHit (c.params, nullptr, 48000.0);
        const int n = hit.getNumSamples();

        ASSERT_EQ (display.columns.size(), 600u) << c.what;
        // 48 samples make a millisecond, so a hit of 24000 samples has to read 500.
        EXPECT_FLOAT_EQ (display.lengthMs, (float) n / 48.0f) << c.what;
        for (int i = 0; i < 600; ++i)
        {
            float low = 0.0f, high = 0.0f;
            // A column covers 64 samples, so 600 of them span 38400 samples or 800 ms. Past the
            // end of a shorter hit this loop does not run, and the column must be { 0, 0 }.
            for (int s = 64 * i; s < std::min (64 * (i + 1), n); ++s)
            {
                low = std::min (low, hit.getSample (0, s));
                high = std::max (high, hit.getSample (0, s));
            }
            ASSERT_EQ (display.columns[(size_t) i].first, low) << c.what << " column " << i;
            ASSERT_EQ (display.columns[(size_t) i].second, high) << c.what << " column " << i;
            ASSERT_LE (low, 0.0f);
            ASSERT_GE (high, 0.0f);
        }
    }
}

TEST_F (HitScreen, AClickAuditionsAndFlashes)
{
    for (auto mods : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        processor.auditionRequested = false;
        // Starting from a leftover 0.3 shows that a press sets the flash to 1 rather than adding
        // to it.
        display.flash = 0.3f;
        display.mouseDown (testsupport::mouseEventAt (display, { 100.0f, 80.0f }, mods));
        EXPECT_TRUE (processor.auditionRequested.exchange (false));
        EXPECT_EQ (display.flash, 1.0f);

        // Six fades leave some light, the seventh lands on exactly 0, and the eighth must not go
        // below it.
        for (int tick = 1; tick <= 6; ++tick)
            display.fadeFlash();
        EXPECT_GT (display.flash, 0.0f);
        display.fadeFlash();
        EXPECT_EQ (display.flash, 0.0f);
        display.fadeFlash();
        EXPECT_EQ (display.flash, 0.0f);
    }
}

TEST_F (HitScreen, AReleaseWithoutItsPressPlaysNothing)
{
    processor.auditionRequested = false;
    // A press that only closed a pop-up menu never reaches the display; its drag and release may.
    for (auto mods : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier })
    {
        display.mouseDrag (testsupport::mouseEventAt (display, { 100.0f, 80.0f }, mods, true));
        display.mouseUp (testsupport::mouseEventAt (display, { 100.0f, 80.0f }, mods));
        display.mouseDoubleClick (testsupport::mouseEventAt (display, { 100.0f, 80.0f }, mods));
    }

    EXPECT_FALSE (processor.auditionRequested.load());
    EXPECT_EQ (display.flash, 0.0f);
}

TEST_F (HitScreen, WaveformPitchCurveAndFlash)
{
    const juce::Rectangle<int> plot { 14, 34, 776, 110 };
    EXPECT_EQ (testsupport::countPixels (snapshot(), plot, isOrange), 0) << "no waveform before the first preview";

    display.updateHitPreview ({});
    const auto quiet = snapshot();
    EXPECT_GT (testsupport::countPixels (quiet, { 14, 40, 200, 98 }, isOrange), 2000) << "the hit fills the left of the plot";
    // Rows 34 to 83 end above the centre line at 89, so a decayed tail does not reach them.
    EXPECT_EQ (testsupport::countPixels (quiet, { 700, 34, 80, 50 }, isOrange), 0) << "nothing far above the line late in the hit";

    // The drop starts near 247 Hz (y 84) and ends near the tuned 43.7 Hz (y 125).
    EXPECT_GT (testsupport::countPixels (quiet, { 600, 120, 180, 10 }, isGrey), 100);
    EXPECT_EQ (testsupport::countPixels (quiet, { 600, 34, 180, 70 }, isGrey), 0);

    display.mouseDown (testsupport::mouseEventAt (display, { 100.0f, 80.0f }));
    const auto flashed = snapshot();
    const auto fill = [] (const juce::Image& image) { return image.getPixelAt (60, 70).getRed(); };
    EXPECT_GT (fill (flashed), fill (quiet) + 40) << "the fill is brighter during the flash";
}

TEST_F (HitScreen, CaptionFollowsThePreviewNotTheLiveParameters)
{
    tb::KickParams high;
    high.key = 9;
    high.octave = 2;
    display.updateHitPreview (high);
    const auto before = snapshot();

    // The live key drops to its lowest value while the preview keeps key 9; a caption reading the
    // live parameter would change with the repaint.
    processor.parameters.getParameter ("key")->setValueNotifyingHost (0.0f);
    display.repaint();
    const auto after = snapshot();
    for (int y = 12; y < 30; ++y)
        for (int x = 14; x < 300; ++x)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x << "," << y;
}

} // namespace
