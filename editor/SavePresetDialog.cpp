/*
 * Runs the saving of a user preset as a dialog laid over the panel. PresetSaver creates the
 * dialog, which reports 1 for confirm or 0 for cancel through onResult. onSavePresetDialog then
 * closes it, turns it into a replace question or saves under the typed name. Since that callback
 * may delete the dialog, code in the dialog must not touch its members once finish has returned.
 */
#include "editor/SavePresetDialog.h"

#include "processor/TambrelProcessor.h"
#include "shared/SafeFileName.h"

namespace tb
{
namespace
{

constexpr int boxWidth = 380;
constexpr int boxHeight = 150;
constexpr int margin = 14;
constexpr int rowHeight = 26;
constexpr int buttonWidth = 90;

} // namespace

SavePresetDialog::SavePresetDialog (const juce::String& initialName)
{
    nameBox.setText (initialName, false);
    nameBox.setFont (juce::Font (13.0f, juce::Font::plain));
    // The text box handles Return and Escape itself while it has the focus; keyPressed covers them
    // when the dialog holds it.
    nameBox.onReturnKey = [this] { finish (1); };
    nameBox.onEscapeKey = [this] { finish (0); };
    confirmButton.onClick = [this] { finish (1); };
    cancelButton.onClick = [this] { finish (0); };

    addAndMakeVisible (nameBox);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    // Needed for the replace question, when the name box is hidden and the dialog itself takes the
    // focus.
    setWantsKeyboardFocus (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

SavePresetDialog::~SavePresetDialog()
{
    // The desktop keeps a plain pointer to its listeners, so one left registered would be called
    // after deletion.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void SavePresetDialog::takeKeys()
{
    if (! isShowing())
        return;

    if (nameBox.isVisible())
        nameBox.grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

void SavePresetDialog::globalFocusChanged (juce::Component* focused)
{
    // Only from what lies behind it on the same panel: another window keeps the focus it was given.
    auto* panel = getParentComponent();
    // Focus moving to the dialog or its children is left alone, which also stops takeKeys from
    // setting itself off again through this callback.
    if (focused != nullptr && focused != this && ! isParentOf (focused) && panel != nullptr && panel->isParentOf (focused))
        takeKeys();
}

juce::String SavePresetDialog::getTypedName() const
{
    return nameBox.getText();
}

// Reuses the open dialog. The hidden name box keeps its text, so getTypedName still returns the
// name when the user confirms the replacement.
void SavePresetDialog::askToReplace (const juce::String& fileName)
{
    askingToReplace = true;
    title = "Replace preset?";
    message = "\"" + fileName + "\" is already in your presets. Replace it?";
    nameBox.setVisible (false);
    confirmButton.setButtonText ("Replace");
    takeKeys();
    repaint();
}

bool SavePresetDialog::isAskingToReplace() const
{
    return askingToReplace;
}

juce::String SavePresetDialog::getTitle() const
{
    return title;
}

juce::String SavePresetDialog::getMessage() const
{
    return message;
}

juce::Rectangle<int> SavePresetDialog::getBoxBounds() const
{
    // In a 1000 x 600 panel the box starts at 310, 225.
    return getLocalBounds().withSizeKeepingCentre (boxWidth, boxHeight);
}

void SavePresetDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.3f));

    const auto box = getBoxBounds();
    g.setColour (findColour (juce::AlertWindow::backgroundColourId));
    g.fillRect (box);
    g.setColour (findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (box);

    auto text = box.reduced (margin);
    g.setColour (findColour (juce::AlertWindow::textColourId));
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawText (title, text.removeFromTop (22), juce::Justification::centredLeft);
    g.setFont (juce::Font (13.0f, juce::Font::plain));
    // The two-line question may run into the name box's space, because that box is hidden by then.
    g.drawFittedText (message, text.removeFromTop (askingToReplace ? 40 : 20), juce::Justification::topLeft, 2);
}

void SavePresetDialog::resized()
{
    auto area = getBoxBounds().reduced (margin);
    // Title, message line and a gap, matching the heights paint uses: the name box starts 48 px
    // below the margin and ends at 74, while the buttons fill the last 26 of the 122 px inside the
    // margins.
    area.removeFromTop (22 + 20 + 6);
    nameBox.setBounds (area.removeFromTop (rowHeight));

    auto buttons = area.removeFromBottom (rowHeight);
    cancelButton.setBounds (buttons.removeFromRight (buttonWidth));
    buttons.removeFromRight (8);
    confirmButton.setBounds (buttons.removeFromRight (buttonWidth));
}

bool SavePresetDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        finish (1);
    }
    else if (key == juce::KeyPress::escapeKey)
    {
        finish (0);
    }
    else if (nameBox.isVisible() && ! nameBox.hasKeyboardFocus (false))
    {
        // A key aimed at a component behind the dialog, which the window's focus went back to:
        // the name box takes the keys back, this one first.
        takeKeys();
        nameBox.keyPressed (key);
    }

    // While the dialog is open no key reaches the panel behind it.
    return true;
}

void SavePresetDialog::finish (int result)
{
    if (onResult != nullptr)
        onResult (result);
}

//==============================================================================
PresetSaver::PresetSaver (TambrelProcessor& p, juce::Component& owner, std::function<void (const juce::String&)> status)
    : processor (p), panel (owner), setStatus (std::move (status))
{
}

// The dialog's callback captures this saver, so the dialog must not outlive it.
PresetSaver::~PresetSaver()
{
    closeDialog();
}

void PresetSaver::openDialog()
{
    // Keeps at most one dialog open; a new request discards the old one with whatever was typed.
    closeDialog();

    auto* opened = new SavePresetDialog (processor.getPresetName());
    dialog = opened;
    // The panel may be destroyed before a result arrives; the result is then dropped.
    opened->onResult = [this, owner = juce::Component::SafePointer<juce::Component> (&panel)] (int result)
    {
        if (owner != nullptr)
            onSavePresetDialog (result);
    };

    panel.addAndMakeVisible (opened);
    opened->setBounds (panel.getLocalBounds());
    // With the current name selected, typing replaces it at once.
    opened->nameBox.selectAll();
    // Modal without a loop: keys aimed at anything behind it reach the dialog instead.
    opened->enterModalState (false);
    // Has to follow addAndMakeVisible, as takeKeys does nothing until the dialog is showing.
    opened->takeKeys();
}

SavePresetDialog* PresetSaver::getOpenDialog() const
{
    return dialog.getComponent();
}

void PresetSaver::onSavePresetDialog (int result)
{
    auto* opened = dialog.getComponent();
    if (opened == nullptr)
        return;

    // Copied now, because closeDialog deletes the text box it comes from.
    const auto name = opened->getTypedName();
    if (result != 1)
    {
        closeDialog();
        return;
    }

    // On the second confirm, after the replace question, both checks are skipped and the save goes
    // ahead.
    if (! opened->isAskingToReplace())
    {
        if (dv::safeFileNameStem (name).isEmpty())
        {
            closeDialog();
            setStatus ("Couldn't save: the name needs letters or digits a file name can use.");
            return;
        }

        // Two names can clean to the same file ("A/B" and "AB"): ask before replacing either.
        const auto file = processor.userPresetFile (name);
        if (file.existsAsFile())
        {
            // The dialog stays open here, and its next result comes back through this same method.
            opened->askToReplace (file.getFileName());
            return;
        }
    }

    closeDialog();
    save (name);
}

// Can be called with no dialog open: the pointer turns null when the dialog is deleted, and
// deleting null does nothing.
void PresetSaver::closeDialog()
{
    // Deleting it removes it from the panel; its buttons and keys allow that from inside their callbacks.
    delete dialog.getComponent();
}

void PresetSaver::save (const juce::String& name)
{
    // The dialog is already closed by now, so the status line carries the outcome either way.
    if (processor.saveUserPreset (name))
        setStatus ("Saved \"" + name + "\" to your presets.");
    else
        setStatus ("Couldn't save that preset.");
}

} // namespace tb
