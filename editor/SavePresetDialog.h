#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tb
{

class TambrelProcessor;

// The save dialog: a box centred on the panel it covers, so the rest of the panel takes no input
// while it is open, drawn in the panel's look. A child of the panel: never a desktop window, never
// a modal loop. Return confirms, Escape cancels. It can turn into the question whether to replace
// an existing file. While it is open it keeps the keyboard: whenever a component behind it gets
// the focus (a closing menu hands it back to the button that opened it), the dialog takes it back,
// and, being modal, it receives any key aimed behind it before then.
class SavePresetDialog : public juce::Component,
                         private juce::FocusChangeListener
{
public:
    explicit SavePresetDialog (const juce::String& initialName);
    ~SavePresetDialog() override;

    // Gives the keys to the name box, or to the dialog itself while it asks to replace.
    void takeKeys();

    // 1 for Save or Replace (also Return), 0 for Cancel (also Escape). The dialog may be deleted inside.
    std::function<void (int result)> onResult;

    juce::String getTypedName() const;
    void askToReplace (const juce::String& fileName);
    bool isAskingToReplace() const;
    juce::String getTitle() const;
    juce::String getMessage() const;
    juce::Rectangle<int> getBoxBounds() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    juce::TextEditor nameBox { "name" };
    juce::TextButton confirmButton { "Save" };
    juce::TextButton cancelButton { "Cancel" };

private:
    void finish (int result);
    void globalFocusChanged (juce::Component* focused) override;

    juce::String title { "Save preset" };
    juce::String message { "Name your kick:" };
    bool askingToReplace = false;

    JUCE_DECLARE_NON_COPYABLE (SavePresetDialog)
};

// Opens the save dialog over the panel and saves the name it returns, asking first when that would
// replace a file. Owned by the panel: destroying it closes the dialog, and nothing is saved then.
class PresetSaver
{
public:
    PresetSaver (TambrelProcessor& processor, juce::Component& panel,
                 std::function<void (const juce::String&)> setStatus);
    ~PresetSaver();

    void openDialog();
    SavePresetDialog* getOpenDialog() const;

    // What the dialog's buttons and keys lead to.
    void onSavePresetDialog (int result);

private:
    void closeDialog();
    void save (const juce::String& name);

    TambrelProcessor& processor;
    juce::Component& panel;
    std::function<void (const juce::String&)> setStatus;
    juce::Component::SafePointer<SavePresetDialog> dialog;

    JUCE_DECLARE_NON_COPYABLE (PresetSaver)
};

} // namespace tb
