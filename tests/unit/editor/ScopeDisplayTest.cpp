#include "editor/ScopeDisplay.h"
#include "processor/TambrelProcessor.h"
#include "shared/Palette.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

namespace
{

namespace Palette = dv::ui::Palette;
using testsupport::colourNear;

// With the panel's size: plot (14, 34, 288, 124), bottom 158; meters at x 312, 337, 362, their
// wells from y 30 to 144.
class Scope : public ::testing::Test
{
protected:
    void SetUp() override { scope.setSize (396, 170); }

    juce::Image snapshot() { return scope.createComponentSnapshot (scope.getLocalBounds()); }

    void fillRing (float peak)
    {
        for (auto& p : processor.scopePeaks)
            p.store (peak);
    }

    // The accent line or its translucent fill over the dark screen.
    static bool isOrange (juce::Colour c) { return c.getRed() > 0x50 && c.getRed() > c.getGreen() + 0x20 && c.getBlue() < c.getGreen(); }

    tb::TambrelProcessor processor;
    tb::ScopeDisplay scope { processor };
};

TEST_F (Scope, SilenceIsAFlatLineOnTheBottomAndEmptyMeters)
{
    fillRing (0.0f);
    const auto image = snapshot();

    EXPECT_GT (testsupport::countPixels (image, { 20, 157, 280, 2 }, isOrange), 250);
    EXPECT_EQ (testsupport::countPixels (image, { 20, 40, 280, 110 }, isOrange), 0);
    EXPECT_TRUE (colourNear (image.getPixelAt (322, 140), juce::Colour (0xff1f2125), 2)); // OUT well, empty
    EXPECT_TRUE (colourNear (image.getPixelAt (372, 140), juce::Colour (0xff1f2125), 2)); // RMB well, empty
}

TEST_F (Scope, FullScalePeaksReachThePlotTop)
{
    fillRing (2.0f);
    const auto image = snapshot();
    EXPECT_TRUE (isOrange (image.getPixelAt (150, 35)));
    EXPECT_TRUE (isOrange (image.getPixelAt (150, 100)));
}

TEST_F (Scope, TheRingIsDrawnOldestFirst)
{
    struct Case
    {
        int writeIndex, loudSlot;
        bool left; // the spike shows at the plot's left end (oldest) or its right end (newest)
    };
    const std::vector<Case> cases { { 100, 100, true }, { 100, 99, false }, { 0, 599, false }, { 0, 0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.loudSlot);
        fillRing (0.0f);
        processor.scopePeaks[c.loudSlot].store (1.0f);
        processor.scopeWriteIndex.store (c.writeIndex);
        const auto image = snapshot();
        EXPECT_EQ (isOrange (image.getPixelAt (14, 60)), c.left);
        EXPECT_EQ (isOrange (image.getPixelAt (302, 60)), ! c.left);
    }
}

TEST_F (Scope, MeterLevelsAndColours)
{
    struct Case
    {
        const char* what;
        std::array<float, 3> holds;
        juce::Point<int> lit, unlit;
        juce::Colour colour;
    };
    const auto well = juce::Colour (0xff1f2125);
    const std::vector<Case> cases {
        { "a hold of 1.0 draws the red top", { 1.0f, 0, 0 }, { 322, 32 }, { 322, 27 }, juce::Colour (0xffff4a3a) },
        { "-6 dB is orange, 7/8 full", { 0.5f, 0, 0 }, { 322, 46 }, { 322, 42 }, Palette::accent },
        { "3 dB of clipping fills half the well", { 0, 3.0f, 0 }, { 347, 89 }, { 347, 85 }, juce::Colour (0xffffc07a) },
        { "6 dB or more fills it", { 0, 9.0f, 0 }, { 347, 32 }, { 347, 28 }, juce::Colour (0xffffc07a) },
        { "the rumble meter is grey", { 0, 0, 1.0f }, { 372, 32 }, { 372, 28 }, juce::Colour (0xff8d939a) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        scope.holds = c.holds;
        const auto image = snapshot();
        EXPECT_TRUE (colourNear (image.getPixelAt (c.lit.x, c.lit.y), c.colour, 3));
        const auto above = image.getPixelAt (c.unlit.x, c.unlit.y);
        EXPECT_FALSE (colourNear (above, c.colour, 40));
        if (c.unlit.y > 30)
        {
            EXPECT_TRUE (colourNear (above, well, 3));
        }
    }
}

TEST_F (Scope, TooSmallForMetersOrPlot)
{
    scope.setSize (27, 170); // no room at all
    fillRing (1.0f);
    EXPECT_EQ (testsupport::countPixels (snapshot(), { 0, 0, 27, 170 }, isOrange), 0);

    scope.setSize (90, 170); // e = 62: all of it to the meters, no plot
    EXPECT_EQ (testsupport::countPixels (snapshot(), { 0, 0, 90, 170 }, isOrange), 0);
    scope.holds = { 1.0f, 0.0f, 0.0f };
    EXPECT_TRUE (colourNear (snapshot().getPixelAt (24, 100), juce::Colour (0xffff4a3a), 12));
}

TEST_F (Scope, HoldsRiseAtOnceAndFallByFifteenPercentPerTick)
{
    auto& engine = processor.engine;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto block = [&] { processor.processBlock (buffer, midi); };

    block();
    engine.outputPeak.store (0.8f);
    scope.updateHolds();
    EXPECT_FLOAT_EQ (scope.holds[0], 0.8f);

    block();
    engine.outputPeak.store (0.0f);
    scope.updateHolds();
    EXPECT_FLOAT_EQ (scope.holds[0], 0.8f * 0.85f);
}

TEST_F (Scope, MetersThatNoBlockRefreshesCountAsSilent)
{
    auto& engine = processor.engine;
    engine.outputPeak.store (1.0f);
    engine.clipReductionDb.store (6.0f);
    engine.rumblePeak.store (1.0f);

    // The host stops calling back: the last meter values stand still, the holds still fall.
    for (int tick = 1; tick < tb::ScopeDisplay::staleTicks; ++tick)
        scope.updateHolds();
    EXPECT_FLOAT_EQ (scope.holds[0], 1.0f);

    for (int tick = 0; tick < 30; ++tick)
        scope.updateHolds();
    EXPECT_LT (scope.holds[0], 0.01f);
    EXPECT_LT (scope.holds[1], 0.06f);
    EXPECT_LT (scope.holds[2], 0.01f);

    // Blocks again: the meters count again at once.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    engine.outputPeak.store (0.5f);
    scope.updateHolds();
    EXPECT_FLOAT_EQ (scope.holds[0], 0.5f);
}

TEST_F (Scope, AsksForARepaintOnlyWhenSomethingMoved)
{
    EXPECT_TRUE (scope.updateHolds()); // the first look at the ring
    EXPECT_FALSE (scope.updateHolds());

    // A moving ring of silence (a stopped host still calling back) draws the same picture.
    processor.scopeWriteIndex.store (7);
    EXPECT_FALSE (scope.updateHolds());
    processor.scopePeaks[3].store (0.5f);
    processor.scopeWriteIndex.store (8);
    EXPECT_TRUE (scope.updateHolds());
    EXPECT_FALSE (scope.updateHolds());
    processor.scopePeaks[3].store (0.0f); // the last loud peak leaves the ring
    processor.scopeWriteIndex.store (9);
    EXPECT_TRUE (scope.updateHolds());
    processor.scopeWriteIndex.store (10);
    EXPECT_FALSE (scope.updateHolds());

    // A hold that falls is a change until it comes to rest at 0.
    processor.engine.outputPeak.store (0.5f);
    EXPECT_TRUE (scope.updateHolds());
    processor.engine.outputPeak.store (0.0f);
    int moving = 0;
    while (scope.updateHolds() && moving < 1000)
        ++moving;
    EXPECT_GT (moving, 10);
    EXPECT_LT (moving, 100);
    EXPECT_EQ (scope.holds[0], 0.0f);
}

} // namespace
