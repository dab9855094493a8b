// A click on the panel while a pop-up menu is open: JUCE closes the menu at the press and then
// passes the press on, so the component under the mouse receives the whole click.
#include "editor/ExportFolder.h"
#include "shared/FileBrowser.h"
#include "editor/PressTracker.h"
#include "window/RealWindow.h"

namespace
{

using namespace windowtest;

class MenuClosingClick : public EditorWindow
{
protected:
    void SetUp() override
    {
        tb::exportsFolder().deleteRecursively();
        panel().sampleZone.launchChooser = [this] (juce::FileChooser&, int, std::function<void (const juce::FileChooser&)>) { ++choosers; };
        EditorWindow::SetUp();
    }

    void TearDown() override
    {
        EditorWindow::TearDown();
        tb::exportsFolder().deleteRecursively();
    }

    int choosers = 0;
    int launches = 0;
    dv::ScopedProcessLauncherOverride launcher { [this] (const juce::StringArray&) { ++launches; return true; } };
};

TEST_F (MenuClosingClick, OnlyClosesTheMenu)
{
    struct Case
    {
        const char* name;
        juce::Component& target;
        std::function<bool()> acted; // what the click did, forgotten once asked
    };
    auto& processor = open.processor;
    const auto auditioned = [&processor] { return processor.auditionRequested.exchange (false); };
    const auto step2 = [&processor] { return processor.parameters.getRawParameterValue ("step2")->load(); };
    float step2Before = step2();

    const Case cases[] = {
        { "export tile", *panel().dragTiles.front(),
          [this] { const bool made = launches > 0 || tb::exportsFolder().getNumberOfChildFiles (juce::File::findFiles) > 0;
                   tb::exportsFolder().deleteRecursively();
                   launches = 0;
                   return made; } },
        { "sample zone", panel().sampleZone, [this] { return std::exchange (choosers, 0) > 0; } },
        { "step pad", *panel().stepPads.at (1),
          [&] { const bool changed = step2() != step2Before; step2Before = step2(); return changed; } },
        { "HIT", panel().hitButton, auditioned },
        { "hit display", panel().hitDisplay, auditioned },
    };

    for (const auto& c : cases)
    {
        auditioned();
        // A menu without sub-menus: one that opened under the pointer could cover the target.
        click (panel().patternButton);
        ASSERT_TRUE (pumpUntil (tb::aMenuIsUp)) << "the pattern button opened no menu";

        click (c.target);
        EXPECT_TRUE (pumpUntil ([] { return ! tb::aMenuIsUp(); })) << c.name << ": the menu stayed open";
        pumpFor (100);
        EXPECT_FALSE (c.acted()) << c.name << " acted on the click that closed a menu";

        click (c.target);
        pumpFor (100);
        EXPECT_TRUE (c.acted()) << c.name << " ignored a click once the menu had gone";
    }
}

} // namespace
