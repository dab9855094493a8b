/*
 * Builds the preset menu, carries out what was chosen in it and steps through the factory presets.
 * Menu and handler share only the ids: factory presets count from 1 in table order, user presets
 * from firstUserPresetId in file order. The handler must therefore get the same file list the menu
 * was built from, or an id would load another file.
 */
#include "editor/PresetMenu.h"

#include "processor/TambrelProcessor.h"

namespace tb
{

juce::PopupMenu buildPresetMenu (const juce::String& currentPresetName, const juce::Array<juce::File>& userFiles)
{
    const auto& presets = factoryPresets();

    juce::StringArray categories;
    // Submenus appear in the order in which the table first mentions their category.
    for (const auto& preset : presets)
        categories.addIfNotAlreadyThere (preset.category);

    juce::PopupMenu menu;
    for (const auto& category : categories)
    {
        juce::PopupMenu sub;
        // The id comes from the place in the whole table, not in the submenu, so the handler just
        // subtracts 1.
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i].category == category)
                sub.addItem ((int) i + 1, presets[i].name, true, presets[i].name == currentPresetName);
        menu.addSubMenu (category, sub);
    }

    menu.addSeparator();

    juce::PopupMenu yours;
    for (int i = 0; i < userFiles.size(); ++i)
        yours.addItem (presetMenuIds::firstUserPresetId + i, userFiles[i].getFileNameWithoutExtension());
    // A disabled item, so the submenu isn't blank but nothing can be picked.
    if (userFiles.isEmpty())
        yours.addItem (presetMenuIds::noUserPresets, "(none yet: use Save preset...)", false);
    menu.addSubMenu ("Your presets", yours);

    menu.addItem (presetMenuIds::savePreset, "Save preset...");
    menu.addItem (presetMenuIds::openPresetsFolder, "Open presets folder");
    return menu;
}

void handlePresetMenuResult (TambrelProcessor& processor, int id, const juce::Array<juce::File>& files,
                             const PresetMenuActions& actions)
{
    const int factoryCount = (int) factoryPresets().size();

    // Factory ids are tested first, so their count must stay below the other menu ids. An id that
    // fits no branch, such as 0 from a dismissed menu, does nothing.
    if (id >= 1 && id <= factoryCount)
    {
        processor.setCurrentProgram (id - 1);
        actions.setStatus ("Preset: " + processor.getPresetName());
    }
    else if (id >= presetMenuIds::firstUserPresetId && id - presetMenuIds::firstUserPresetId < files.size())
    {
        const auto file = files[id - presetMenuIds::firstUserPresetId];
        if (processor.loadUserPreset (file))
            actions.setStatus ("Loaded " + processor.getPresetName());
        else
            actions.setStatus ("Couldn't load " + file.getFileName() + ".");
    }
    else if (id == presetMenuIds::savePreset)
    {
        actions.openSaveDialog();
    }
    else if (id == presetMenuIds::openPresetsFolder)
    {
        const auto folder = processor.userPresetsFolder();
        if (folder == juce::File())
            return;
        folder.createDirectory(); // a failure shows in the file browser
        actions.showFolder (folder);
    }
}

juce::String stepFactoryPreset (TambrelProcessor& processor, int delta)
{
    const auto& presets = factoryPresets();
    const int count = (int) presets.size();
    const auto name = processor.getPresetName();

    // A name outside the table, such as a user preset's, counts as the first entry, so a step of 1
    // leads to the second.
    int current = 0;
    for (int i = 0; i < count; ++i)
        if (presets[(size_t) i].name == name)
            current = i;

    // Wraps both ways: with 10 presets, -1 from the first gives (-1 + 10) % 10 = 9, the last. The
    // table must not be empty, as count is the divisor.
    processor.setCurrentProgram (((current + delta) % count + count) % count);
    return "Preset: " + processor.getPresetName();
}

} // namespace tb
