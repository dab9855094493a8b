/*
 * Builds the preset menu as data and hands item ids straight to its result handler, so the tests
 * need no menu on screen. A pick changes the processor's preset and adds a message, asks for the
 * save dialog, or shows the presets folder, and the fixture's callbacks record which of these
 * happened. User presets are real files, and an id for one is a position in a file list, so the
 * handler must get the list that the id was meant for. The documents folder is deleted around each
 * test, which leaves the user list empty at the start.
 */
#include "editor/PresetMenu.h"
#include "processor/TambrelProcessor.h"
#include "processor/UserPresetFile.h"

#include <gtest/gtest.h>

namespace
{

struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

// Copies the fields out, so the result stays usable after a temporary menu is gone, as in the
// loops that build the menu in place. A recursive walk returns a submenu's own entry as well as
// the items inside it. Separators come through with empty text and id 0.
std::vector<Item> allItems (const juce::PopupMenu& menu, bool recursive)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu, recursive); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return items;
}

// The pointer belongs to the menu's item, so the menu must outlive it. Null means that no entry
// has this name, or that the first one that has it opens no submenu.
const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

juce::File documents()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

class PresetMenu : public ::testing::Test
{
protected:
    void SetUp() override { documents().deleteRecursively(); }
    void TearDown() override { documents().deleteRecursively(); }

    // Lists the folder afresh on each call, so a user id counts through the files on disk at that
    // moment. A test that needs an outdated list calls the handler itself.
    void choose (int id)
    {
        tb::handlePresetMenuResult (processor, id, tb::userPresetFiles (processor.userPresetsFolder()), actions);
    }

    tb::TambrelProcessor processor;
    juce::StringArray messages;
    int dialogsOpened = 0;
    juce::Array<juce::File> foldersShown;
    tb::PresetMenuActions actions { [this] (const juce::String& m) { messages.add (m); },
                                    [this] { ++dialogsOpened; },
                                    [this] (const juce::File& f) { foldersShown.add (f); } };
};

TEST_F (PresetMenu, CategoriesTicksAndFixedItems)
{
    // Programs count from 0 and menu ids from 1: program 4 is "Dark Room", which is id 5, the one
    // item expected to be ticked below.
    processor.setCurrentProgram (4);
    ASSERT_EQ (processor.getPresetName(), "Dark Room");
    const auto menu = tb::buildPresetMenu (processor.getPresetName(), {});

    juce::StringArray topLevel;
    for (const auto& item : allItems (menu, false))
        topLevel.add (item.text);
    // The empty string is the separator between the factory categories and the user's part of the
    // menu.
    EXPECT_EQ (topLevel, juce::StringArray ({ "Basics", "Berlin", "Hard Techno", "Hypnotic", "Industrial", "Minimal",
                                              "Peak Time", "Classic", "Melodic", "Experimental", "", "Your presets",
                                              "Save preset...", "Open presets folder" }));

    int factoryItems = 0;
    for (const auto& item : allItems (menu, true))
    {
        if (item.id >= 1 && item.id <= 40)
        {
            ++factoryItems;
            EXPECT_EQ (item.text, tb::factoryPresets()[(size_t) item.id - 1].name);
            EXPECT_TRUE (item.enabled);
            EXPECT_EQ (item.ticked, item.id == 5) << item.text;
        }
        else
        {
            // This branch also sees the category entries, so the category that holds the ticked
            // preset must not be ticked itself.
            EXPECT_FALSE (item.ticked) << item.text;
        }
        if (item.id == 2000)
        {
            EXPECT_EQ (item.text, "Save preset...");
        }
        if (item.id == 2001)
        {
            EXPECT_EQ (item.text, "Open presets folder");
        }
    }
    // Without this count the checks above would pass on a menu that lists no factory presets at
    // all.
    EXPECT_EQ (factoryItems, 40);

    const auto* berlin = subMenu (menu, "Berlin");
    ASSERT_NE (berlin, nullptr);
    EXPECT_EQ (allItems (*berlin, false).size(), 5u);

    // Nothing ticked after a surprise or a described kick.
    for (const auto& item : allItems (tb::buildPresetMenu ("Surprise", {}), true))
        EXPECT_FALSE (item.ticked) << item.text;
}

TEST_F (PresetMenu, YourPresetsListsTheFilesOrElseSaysNoneYet)
{
    const auto empty = tb::buildPresetMenu ("Init Kick", tb::userPresetFiles (processor.userPresetsFolder()));
    const auto* none = subMenu (empty, "Your presets");
    ASSERT_NE (none, nullptr);
    const auto noneItems = allItems (*none, false);
    ASSERT_EQ (noneItems.size(), 1u);
    // The placeholder has an id of its own and is disabled. The handler ignores 999 too, as the
    // test of ids without meaning shows.
    EXPECT_EQ (noneItems[0].id, 999);
    EXPECT_EQ (noneItems[0].text, "(none yet: use Save preset...)");
    EXPECT_FALSE (noneItems[0].enabled);

    // Saved as "b" then "A" but listed as "A" then "b", so the menu doesn't follow the order of
    // saving. The text file beside them must not be listed.
    ASSERT_TRUE (processor.saveUserPreset ("b"));
    ASSERT_TRUE (processor.saveUserPreset ("A"));
    processor.userPresetsFolder().getChildFile ("notes.txt").replaceWithText ("not a preset");
    const auto menu = tb::buildPresetMenu ("A", tb::userPresetFiles (processor.userPresetsFolder()));
    const auto items = allItems (*subMenu (menu, "Your presets"), false);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].text, "A");
    EXPECT_EQ (items[1].text, "b");
    EXPECT_EQ (items[0].id, tb::presetMenuIds::firstUserPresetId);
    EXPECT_EQ (items[1].id, tb::presetMenuIds::firstUserPresetId + 1);
    // "A" was passed as the current preset name and still gets no tick: a user preset is not
    // marked as current.
    EXPECT_TRUE (items[0].enabled && ! items[0].ticked);
}

TEST_F (PresetMenu, EveryIdMeansWhatWasListedWhateverTheFileCount)
{
    // These files are never written. The menu is built from the paths alone, so a long list costs
    // no disk work.
    juce::Array<juce::File> files;
    for (int i = 0; i < 2500; ++i)
        files.add (documents().getChildFile ("p" + juce::String (i) + ".tbpreset"));

    std::map<int, juce::String> seen;
    for (const auto& item : allItems (tb::buildPresetMenu ("Init Kick", files), true))
    {
        // Id 0 is shared by entries that can't be picked, such as separators, so only the other
        // ids have to be unique.
        if (item.id != 0)
        {
            // emplace refuses a key that is already there, so a user id that ran into a factory id
            // or into 2000 or 2001 would fail here.
            EXPECT_TRUE (seen.emplace (item.id, item.text).second) << item.id << " " << item.text;
        }
    }
    EXPECT_EQ (seen[2000], "Save preset...");
    EXPECT_EQ (seen[2001], "Open presets folder");
    // Index 1999 is the 2000th file, so a list this long must reach the menu with its ids still in
    // step with the file order.
    EXPECT_EQ (seen[tb::presetMenuIds::firstUserPresetId + 1999], "p1999");
}

TEST_F (PresetMenu, FactoryAndUserPicks)
{
    choose (1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (messages.strings.getLast(), "Preset: Init Kick");

    choose (40);
    EXPECT_EQ (processor.getPresetName(), "Underwater");
    EXPECT_EQ (messages.strings.getLast(), "Preset: Underwater");

    processor.applyValues ({ { "decay", 1500 } }, false);
    ASSERT_TRUE (processor.saveUserPreset ("Long One"));
    // Moves away from the saved sound first, so the name and the decay of 1500 can only come back
    // from the file.
    processor.setCurrentProgram (0);
    choose (tb::presetMenuIds::firstUserPresetId);
    EXPECT_EQ (processor.getPresetName(), "Long One");
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("decay")->load(), 1500.0f);
    EXPECT_EQ (messages.strings.getLast(), "Loaded Long One");

    // A file that went bad after the menu listed it: a message, and the sound stays.
    const auto listed = tb::userPresetFiles (processor.userPresetsFolder());
    // Program 2 is neither the saved preset nor the starting one, so a failed load that changed
    // the preset would show in the name.
    processor.setCurrentProgram (2);
    listed[0].replaceWithText ("<NotAPreset/>");
    tb::handlePresetMenuResult (processor, tb::presetMenuIds::firstUserPresetId, listed, actions);
    EXPECT_EQ (messages.strings.getLast(), "Couldn't load Long One.tbpreset.");
    EXPECT_EQ (processor.getPresetName(), tb::factoryPresets()[2].name);

    // A missing file gives the same message as an unreadable one. The old list is passed again
    // because a fresh listing would no longer hold the file.
    listed[0].deleteFile();
    tb::handlePresetMenuResult (processor, tb::presetMenuIds::firstUserPresetId, listed, actions);
    EXPECT_EQ (messages.strings.getLast(), "Couldn't load Long One.tbpreset.");
}

TEST_F (PresetMenu, SaveOpenFolderAndIdsWithoutMeaning)
{
    const auto before = messages.size();
    // 0 is what a dismissed popup menu returns, 41 is one past the last factory id, and the last
    // value points beyond an empty user list. None of them may have an effect.
    for (const int id : { 0, -1, 41, 999, 1000, 1999, tb::presetMenuIds::firstUserPresetId + 3 })
        choose (id);
    EXPECT_EQ (messages.size(), before);
    EXPECT_EQ (processor.getPresetName(), "Init Kick");
    EXPECT_EQ (dialogsOpened, 0);
    EXPECT_TRUE (foldersShown.isEmpty());

    choose (2000);
    EXPECT_EQ (dialogsOpened, 1);

    // The folder must be absent here to prove that the pick creates it before showing it.
    ASSERT_FALSE (processor.userPresetsFolder().exists());
    choose (2001);
    EXPECT_TRUE (processor.userPresetsFolder().isDirectory());
    ASSERT_EQ (foldersShown.size(), 1);
    EXPECT_EQ (foldersShown[0], processor.userPresetsFolder());
    EXPECT_EQ (messages.size(), before);
}

// With 40 presets, +1 from index 39 gives 0 and -1 from index 0 gives 39. A name that isn't in the
// factory list counts as index 0, so +1 leads to index 1, "Berghain Rumble", and -1 to index 39,
// "Underwater".
TEST_F (PresetMenu, SteppingWrapsAtBothEnds)
{
    const struct
    {
        const char* from;
        int delta;
        const char* to;
    } cases[] {
        { "Underwater", +1, "Init Kick" },
        { "Init Kick", -1, "Underwater" },
        { "Init Kick", +1, "Berghain Rumble" },
        { "Dark Room", -1, "Tresor Concrete" },
        { "Not a factory name", +1, "Berghain Rumble" },
        { "Not a factory name", -1, "Underwater" },
    };

    for (const auto& c : cases)
    {
        // Only the name is set, and the step starts from it, whatever preset the previous case
        // left loaded.
        processor.setPresetName (c.from);
        EXPECT_EQ (tb::stepFactoryPreset (processor, c.delta), "Preset: " + juce::String (c.to)) << c.from;
        EXPECT_EQ (processor.getPresetName(), c.to);
    }
}

} // namespace
