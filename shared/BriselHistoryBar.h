#pragma once

#include "shared/BriselHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace dv
{

// UNDO, REDO, the compare slots A and B and a copy button over one parameter history. The bar
// polls the history, so it also follows changes made elsewhere (the history's own commits, keys).
class BriselHistoryBar : public juce::Component,
                         private juce::Timer
{
public:
    static constexpr int refreshMs = 200;

    class Look : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    };

    explicit BriselHistoryBar (BriselHistory& historyToShow);
    ~BriselHistoryBar() override;

    void refreshHistoryBar();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // The x of the line between REDO and the slot buttons.
    int dividerPosition() const noexcept { return dividerX; }

private:
    std::array<juce::TextButton*, 5> buttons() noexcept;

    BriselHistory* history;
    Look look;
    juce::TextButton undoButton { "UNDO" };
    juce::TextButton redoButton { "REDO" };
    juce::TextButton slotAButton { "A" };
    juce::TextButton slotBButton { "B" };
    juce::TextButton copyButton { "A>B" };
    int dividerX = 0;

    JUCE_DECLARE_NON_COPYABLE (BriselHistoryBar)
};

} // namespace dv
