/*
 * Builds the plug-in's main panel, lays it out in fixed design units and keeps it in step with the
 * processor. The constructor creates the children and ends with setSize(), which runs resized(),
 * so the controls, sections and tiles it places must exist by then. User actions go to the
 * processor through free functions whose messages end up in setStatus(). In the other direction
 * nothing is pushed: timerCallback() polls the processor for the sound, the playing step, the
 * transport, the preset name and the link state. Menus open asynchronously and their results come
 * back through a pointer that turns null when the panel is gone.
 */
#include "editor/TambrelContent.h"

#include "editor/DescribeKick.h"
#include "editor/ExportTiles.h"
#include "editor/HistoryKeys.h"
#include "editor/LinkStatusLine.h"
#include "editor/PatternMenu.h"
#include "editor/ParamControls.h"
#include "editor/PresetMenu.h"
#include "editor/RowLayout.h"
#include "editor/SoundSnapshot.h"
#include "editor/StatusLine.h"
#include "editor/SurpriseGenerator.h"
#include "processor/TambrelProcessor.h"
#include "processor/UserPresetFile.h"
#include "shared/FileBrowser.h"
#include "shared/Palette.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace tb
{

namespace
{

namespace Palette = dv::ui::Palette;

const juce::Colour darkText { 0xff1c1e22 };

// A section's inner area split into two rows 3 units apart.
std::pair<juce::Rectangle<int>, juce::Rectangle<int>> twoRows (juce::Rectangle<int> inner)
{
    // The gap lies around the middle, 3 units on each side. An inner area 130 high gives m = 65
    // and two rows of 62, the second starting 68 below the top. With an odd height the second row
    // gets the extra unit.
    const auto m = inner.getHeight() / 2;
    return { { inner.getX(), inner.getY(), inner.getWidth(), m - 3 },
             { inner.getX(), inner.getY() + m + 3, inner.getWidth(), inner.getHeight() - m - 3 } };
}

juce::Rectangle<int> innerArea (const PanelSection& section)
{
    // The 34 units at the top keep the rows clear of the section's head, where the LOCK button
    // ends 25 units below the frame's top edge.
    return section.bounds.withTrimmedLeft (10).withTrimmedRight (10).withTrimmedBottom (10).withTrimmedTop (34);
}

// Puts a button back into the middle of the slot the row gave it.
void centreInSlot (juce::Component& button, int width, int y, int height)
{
    // Reads the bounds the button has now, so it must run after layoutRow() has placed it. Only
    // the horizontal position comes from the slot; y and height are the caller's.
    const auto slot = button.getBounds();
    button.setBounds (slot.getX() + (slot.getWidth() - width) / 2, y, width, height);
}

} // namespace

void setAccent (juce::Component& component)
{
    component.getProperties().set ("accent", true);
}

juce::String playingMessage (double bpm)
{
    std::ostringstream tempo;
    // The classic locale keeps the decimal point a point, whatever global locale the host has set.
    tempo.imbue (std::locale::classic());
    // Six significant digits without trailing zeros: 120.0 shows as 120, 174.5 as 174.5 and
    // 128.1234 as 128.123.
    tempo << std::setprecision (6) << bpm;
    return "Playing the pattern at " + juce::String (tempo.str()) + " BPM. Press STOP to stop.";
}

// The processor pointer is the first member because the presetSaver initialiser in the header
// dereferences it. The other members that need the processor take it from owner directly.
TambrelContent::TambrelContent (TambrelProcessor& owner)
    : processor (&owner), historyBar (owner.history), hitDisplay (owner), scopeDisplay (owner), sampleZone (owner), signature (owner.parameters)
{
    setHelp (hitDisplay, "The kick you are designing: its waveform (orange) and its pitch drop (grey). Click to hear it.");
    setHelp (scopeDisplay, "The output as it plays: you can see the kicks and the rumble ducking between them. "
                           "OUT is the peak level, CLIP how hard the clipper works.");

    // The children inherit this look from the panel, while the popup menus are given it one by one
    // before they open.
    setLookAndFeel (&look);
    // Needed so that grabKeyboardFocus() can give the panel itself the focus and keyPressed() sees
    // the undo keys.
    setWantsKeyboardFocus (true);

    setHelp (presetButton, "Presets: 40 kicks in 9 styles, plus your own. Click to choose, save or open your presets folder.");
    presetButton.onClick = [this] { showPresetMenu(); };
    prevPresetButton.onClick = [this] { stepFactoryPreset (-1); };
    nextPresetButton.onClick = [this] { stepFactoryPreset (+1); };

    setAccent (surpriseButton);
    setHelp (surpriseButton, "A new random kick that still sounds right. Lock a section (the LOCK pads) to keep it as it is.");
    surpriseButton.onClick = [this] { surpriseKick(); };

    // The click only raises a flag and renders nothing here, so further clicks while the flag is
    // still up add no extra hits.
    hitButton.onClick = [this] { processor->auditionRequested.exchange (true); };
    setHelp (hitButton, "Play the kick once.");

    describeBox.setTextToShowWhenEmpty ("Describe a kick: short punchy distorted, rolling rumble...", Palette::inkSoft);
    describeBox.setFont (juce::Font (13.0f, juce::Font::plain));
    describeBox.setColour (juce::TextEditor::backgroundColourId, Palette::white);
    describeBox.setColour (juce::TextEditor::textColourId, darkText);
    describeBox.setColour (juce::TextEditor::outlineColourId, Palette::steel);
    describeBox.setColour (juce::TextEditor::focusedOutlineColourId, Palette::accent);
    setHelp (describeBox, "Type what you want, like \"berlin rumble, dark and long\" or \"short clicky 909\", then press Enter.");

    describeBox.onReturnKey = [this] { describeKick(); };
    setHelp (makeButton, "Make a kick from the words you typed.");
    makeButton.onClick = [this] { describeKick(); };

    linkLabel.setFont (juce::Font (10.0f, juce::Font::bold));
    linkLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb8460a));
    linkLabel.setMinimumHorizontalScale (0.6f);
    setHelp (linkLabel, "Quibel Link: the Quibel plugins open in this project, and the key they share.");

    for (auto* child : std::initializer_list<juce::Component*> { &presetButton, &prevPresetButton, &nextPresetButton, &surpriseButton,
                                                                 &hitButton, &describeBox, &makeButton, &historyBar, &linkLabel })
        addAndMakeVisible (child);
    addAndMakeVisible (hitDisplay);
    addAndMakeVisible (scopeDisplay);

    // The parameters of the "steps" group get no control here, since the step pads show them.
    // seq_rate and seq_on are left for the two calls below, which puts them last among the
    // parameter controls in child order.
    for (const auto& row : parameterSpecs())
        if (row.group != "steps" && row.id != "seq_rate" && row.id != "seq_on")
            makeParamControl (row.id);
    makeParamControl ("seq_rate");
    makeParamControl ("seq_on");

    // The order matters: resized() pairs these entries with its bounds by index and picks each
    // section's rows by number. The bounds stay empty until then. The third value is the lock id,
    // which must match the section name that randomChanges() tests.
    sections = { { "Body", {}, "body" },       { "Sub", {}, "sub" },           { "Click", {}, "click" },
                 { "Sample layer", {}, "" },   { "Drive", {}, "drive" },       { "Shape & EQ", {}, "shape" },
                 { "Rumble", {}, "rumble" },   { "Sequencer", {}, "" },        { "Tune & Output", {}, "" } };

    for (const auto& section : sections)
    {
        // Sections without a lock id get no LOCK button. randomChanges() draws nothing for them,
        // so there is nothing to hold back.
        if (section.lockId.isEmpty())
            continue;
        auto lock = std::make_unique<juce::TextButton> ("LOCK");
        lock->setClickingTogglesState (true);
        setHelp (*lock, "Lock: SURPRISE ME leaves the " + section.title.toLowerCase() + " settings alone.");
        addAndMakeVisible (*lock);
        lockButtons[section.lockId] = std::move (lock);
    }

    // A sample message also asks for a new preview, even when the same file was loaded again.
    addAndMakeVisible (sampleZone);
    sampleZone.onMessage = [this] (const juce::String& message)
    {
        setStatus (message);
        lastSignature = 0;
    };

    // The index given to a pad is also its place in stepPads, which updatePadMarks() compares with
    // the playing step and the pattern length.
    for (int i = 0; i < 16; ++i)
        addAndMakeVisible (*stepPads.emplace_back (std::make_unique<StepPad> (*processor, i)));

    playButton.onClick = [this] { togglePlay(); };
    patternButton.onClick = [this] { showPatternMenu(); };
    setHelp (playButton, "Plays the pattern without starting your DAW. When the DAW plays, the pattern follows it instead.");
    setHelp (patternButton, "Ready-made kick patterns: four to the floor, rolls, gallops, broken beats...");
    addAndMakeVisible (playButton);
    addAndMakeVisible (patternButton);

    for (auto& tile : exportTiles (*processor))
        addDragTile (tile.title, tile.subtitle, std::move (tile.makeFile));

    statusLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    statusLabel.setColour (juce::Label::textColourId, Palette::inkSoft);
    addAndMakeVisible (statusLabel);
    setStatus ("Hover over anything to see what it does. Click the screen or HIT to hear the kick.");

    // Changing the size from zero calls resized() at once, so this has to come after the sections,
    // controls, pads and tiles above. A tile added later has no bounds until resized() runs again.
    setSize (designWidth, designHeight);

    hitDisplay.updateHitPreview (currentKickParams (*processor));
    // Remembers the sound that was just drawn, so that the ticks start comparing from it and not
    // from zero.
    lastSignature = soundSignature();
    startTimer (tickMs);
}

TambrelContent::~TambrelContent()
{
    // The timer is a base class and would stop by itself only after the members that
    // timerCallback() uses are destroyed, so it is stopped first.
    stopTimer();

    // Open menus still draw with the look: close them before it goes.
    juce::PopupMenu::dismissAllActiveMenus();
    // The look is a member, while the Component base that refers to it lives on until after the
    // members are gone. JUCE asserts when a look is destroyed while something still uses it.
    setLookAndFeel (nullptr);
}

// Creates the control that fits the parameter's kind: a toggle, a choice, or a knob for the rest.
// An id that is not in the parameter table creates nothing and returns null.
juce::Component* TambrelContent::makeParamControl (const juce::String& id)
{
    const auto* row = findParamSpec (id);
    if (row == nullptr)
        return nullptr;

    std::unique_ptr<juce::Component> control;
    if (row->kind == ParamKind::Bool)
        control = std::make_unique<ToggleCtl> (processor->parameters, id);
    else if (row->kind == ParamKind::Choice)
        control = std::make_unique<ChoiceCtl> (processor->parameters, id);
    else
        control = std::make_unique<KnobCtl> (processor->parameters, id, this);

    // The plain pointer is taken before the owner moves into the controls vector. controlsById
    // holds only such pointers, so they are valid as long as controls keeps its entries.
    auto* made = control.get();
    // A full repaint then copies each control's last picture; a control redraws when it changes.
    made->setBufferedToImage (true);
    addAndMakeVisible (made);
    controlsById[id] = made;
    controls.push_back (std::move (control));
    return made;
}

juce::Component* TambrelContent::findControl (const juce::String& id) const
{
    const auto found = controlsById.find (id);
    return found == controlsById.end() ? nullptr : found->second;
}

void TambrelContent::setStatus (const juce::String& text)
{
    // The message and its hold are stored as well as shown, because each timer tick writes the
    // label again from them. 40 ticks of 33 ms hold the line for about 1.3 seconds.
    statusMessage = text;
    statusHold = 40;
    statusLabel.setText (text, juce::dontSendNotification);
}

void TambrelContent::showPresetMenu()
{
    // The menu's callback keeps its own copy of this list, so the chosen id is matched with the
    // files the menu showed even if the folder changes while it is open.
    const auto files = userPresetFiles (processor->userPresetsFolder());
    auto menu = buildPresetMenu (processor->getPresetName(), files);
    menu.setLookAndFeel (&look);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetButton).withMousePosition(),
                        [panel = juce::Component::SafePointer<TambrelContent> (this), files] (int id)
                        {
                            if (panel != nullptr)
                                panel->handlePresetMenuResult (id, files);
                        });
}

void TambrelContent::handlePresetMenuResult (int id, const juce::Array<juce::File>& files)
{
    // The tb:: prefix is needed: inside the class the plain name means this member, which hides
    // the free function. The three callbacks show a message, open the save dialog and show a
    // folder.
    tb::handlePresetMenuResult (*processor, id, files,
                                { [this] (const juce::String& text) { setStatus (text); },
                                  [this] { presetSaver.openDialog(); },
                                  [] (const juce::File& folder) { dv::showFolderInFileBrowser (folder); } });
}

void TambrelContent::stepFactoryPreset (int delta)
{
    setStatus (tb::stepFactoryPreset (*processor, delta));
}

void TambrelContent::describeKick()
{
    setStatus (makeKickFromDescription (*processor, describeBox.getText()));
}

void TambrelContent::surpriseKick()
{
    setStatus (makeSurpriseKick (*processor, random, lockedSections (lockButtons)));
}

void TambrelContent::togglePlay()
{
    // Only the transport flag changes here. The button's text and lit state follow on the next
    // timer tick, which reads the same flag.
    processor->internalPlay = ! processor->internalPlay.load();
    if (processor->internalPlay.load())
        setStatus (playingMessage (processor->currentBpm.load()));
    else
        setStatus ("Stopped.");
}

void TambrelContent::paint (juce::Graphics& g)
{
    // The background gets the pads' places along with the section frames, since it is painted
    // before the children that lie on top of it.
    std::vector<juce::Rectangle<int>> padBounds;
    for (const auto& pad : stepPads)
        padBounds.push_back (pad->getBounds());

    background.draw (g, getWidth(), getHeight(), sections, padBounds);
}

// Positions are fixed numbers in the 1240 by 916 design space; the window's size enters only
// through the scale the editor sets on the panel. The section frames must be set before the rows,
// because innerArea() cuts the rows out of them. A null from findControl() passes into layoutRow()
// like the deliberate null entries.
void TambrelContent::resized()
{
    background.invalidate();
    const auto control = [this] (const char* id) { return findControl (id); };

    // Top bar and displays.
    prevPresetButton.setBounds (200, 16, 30, 32);
    presetButton.setBounds (232, 16, 232, 32);
    nextPresetButton.setBounds (466, 16, 30, 32);
    surpriseButton.setBounds (504, 16, 118, 32);
    hitButton.setBounds (628, 16, 58, 32);
    describeBox.setBounds (696, 16, 250, 32);
    makeButton.setBounds (950, 16, 76, 32);
    historyBar.setBounds (1034, 10, 190, 26);
    linkLabel.setBounds (1034, 38, 190, 18);
    hitDisplay.setBounds (16, 74, 804, 170);
    scopeDisplay.setBounds (828, 74, 396, 170);

    // Sections and their LOCK buttons.
    const juce::Rectangle<int> sectionBounds[] = { { 16, 254, 544, 174 }, { 568, 254, 180, 174 }, { 756, 254, 220, 174 },
                                                   { 984, 254, 240, 174 }, { 16, 436, 320, 174 }, { 344, 436, 280, 174 },
                                                   { 632, 436, 592, 174 }, { 16, 618, 804, 204 }, { 828, 618, 396, 204 } };
    // The two lists are matched by index, so a new section needs an entry at the same position in
    // both. The check works in debug builds only.
    jassert (sections.size() == std::size (sectionBounds));
    for (size_t i = 0; i < sections.size(); ++i)
    {
        auto& section = sections[i];
        section.bounds = sectionBounds[i];
        const auto lock = lockButtons.find (section.lockId);
        // The button ends 10 units inside the frame, in line with the inner area: for Body, whose
        // right edge is at 560, it spans 506 to 550. Sections without a lock id are not in the map
        // and are skipped.
        if (lock != lockButtons.end())
            lock->second->setBounds (section.bounds.getRight() - 54, section.bounds.getY() + 7, 44, 18);
    }

    // The section rows.
    auto [bodyTop, bodyBottom] = twoRows (innerArea (sections[0]));
    // Body shows the arithmetic for the rows below: its frame (16, 254, 544, 174) leaves an inner
    // area of (26, 288, 524, 130), which gives rows 62 high at y 288 and 356.
    layoutRow (bodyTop, { { control ("body_wave"), 116 }, { control ("body_level"), 0 }, { control ("pitch_amt"), 0 },
                          { control ("pitch_time"), 0 }, { control ("pitch_bend"), 0 } }, 6);
    layoutRow (bodyBottom, { { control ("attack"), 0 }, { control ("hold"), 0 }, { control ("decay"), 0 },
                             { control ("decay_curve"), 0 }, { control ("phase"), 0 } }, 6);

    auto [subTop, subBottom] = twoRows (innerArea (sections[1]));
    layoutRow (subTop, { { control ("sub_level"), 0 }, { control ("sub_decay"), 0 } }, 6);
    layoutRow (subBottom, { { control ("sub_fade"), 0 }, { nullptr, 0 } }, 6);

    auto [clickTop, clickBottom] = twoRows (innerArea (sections[2]));
    layoutRow (clickTop, { { control ("click_type"), 100 }, { control ("click_level"), 0 } }, 6);
    layoutRow (clickBottom, { { control ("click_tone"), 0 }, { control ("click_decay"), 0 } }, 6);

    // The drop zone takes the place of the section's upper row, which spans y 288 to 350, with 2
    // units to spare above and below. That is why only the second of the two rows is used next.
    sampleZone.setBounds (994, 290, 220, 58);
    auto sampleRow = twoRows (innerArea (sections[3])).second;
    layoutRow (sampleRow, { { control ("smp_level"), 0 }, { control ("smp_pitch"), 0 }, { control ("smp_start"), 0 },
                            { control ("smp_decay"), 0 } }, 2);

    auto [driveTop, driveBottom] = twoRows (innerArea (sections[4]));
    layoutRow (driveTop, { { control ("drive_type"), 110 }, { control ("drive_amt"), 0 }, { control ("drive_tone"), 0 } }, 6);
    layoutRow (driveBottom, { { control ("drive_mix"), 0 }, { control ("drive_sub"), 110 }, { nullptr, 0 } }, 6);

    auto [shapeTop, shapeBottom] = twoRows (innerArea (sections[5]));
    layoutRow (shapeTop, { { control ("punch"), 0 }, { control ("low_cut"), 0 }, { control ("eq_low"), 0 } }, 6);
    layoutRow (shapeBottom, { { control ("eq_mid_freq"), 0 }, { control ("eq_mid"), 0 }, { control ("eq_high"), 0 } }, 6);

    auto [rumbleTop, rumbleBottom] = twoRows (innerArea (sections[6]));
    layoutRow (rumbleTop, { { control ("rmb_on"), 86 }, { control ("rmb_delay"), 90 }, { control ("rmb_tune"), 80 },
                            { control ("rmb_output"), 100 }, { control ("rmb_level"), 0 }, { control ("rmb_decay"), 0 } }, 6);
    layoutRow (rumbleBottom, { { control ("rmb_feedback"), 0 }, { control ("rmb_drive"), 0 }, { control ("rmb_lp"), 0 },
                               { control ("rmb_duck"), 0 }, { control ("rmb_release"), 0 } }, 6);

    // A step of 49 with a width of 45 leaves gaps of 4. The sixteenth pad starts at 761 and ends
    // at 806, just inside the inner area's right edge at 810.
    for (size_t i = 0; i < stepPads.size(); ++i)
        stepPads[i]->setBounds (26 + 49 * (int) i, 652, 45, 62);

    // The sequencer: the pads above, the row of switches, buttons and knobs below.
    const auto sequencerInner = innerArea (sections[7]);
    // Keeps the lowest 84 units of the inner area. That area is 160 high from y 652, so the row
    // starts at 728, 14 units below the pads, which end at 714.
    auto sequencerRow = sequencerInner.withTrimmedTop (sequencerInner.getHeight() - 84);
    layoutRow (sequencerRow, { { control ("seq_on"), 70 }, { &playButton, 70 }, { &patternButton, 96 }, { control ("seq_rate"), 84 },
                               { nullptr, 0 }, { control ("seq_len"), 84 }, { control ("seq_swing"), 84 }, { control ("seq_human"), 84 } }, 6);
    // layoutRow() has just stretched the two buttons to their slots, so they are brought back to a
    // height of 28 here, after it and not before.
    centreInSlot (playButton, 70, 749, 28);
    centreInSlot (patternButton, 96, 749, 28);

    auto [tuneTop, tuneBottom] = twoRows (innerArea (sections[8]));
    layoutRow (tuneTop, { { control ("key"), 64 }, { control ("octave"), 58 }, { control ("scale"), 104 }, { control ("link"), 0 },
                          { control ("track"), 0 } }, 5);
    layoutRow (tuneBottom, { { control ("fine"), 0 }, { control ("glide"), 0 }, { control ("vel_sens"), 0 }, { control ("clip"), 56 },
                             { control ("ceiling"), 0 }, { control ("out_gain"), 0 } }, 3);

    // Without this test an empty list would divide by zero below.
    if (! dragTiles.empty())
    {
        const int n = (int) dragTiles.size();
        // Each tile takes its width plus a gap of 8. Four tiles are (1216 - 32) / 4 = 296 wide and
        // start at 16, 320, 624 and 928; the last ends at 1224, level with the sections' right
        // edge. Other counts may lose a few units to rounding.
        const int tileWidth = (1216 - 8 * n) / n;
        for (int j = 0; j < n; ++j)
            dragTiles[(size_t) j]->setBounds (16 + j * (tileWidth + 8), 830, tileWidth, 58);
    }

    statusLabel.setBounds (20, 892, 1200, 20);
}

std::uint64_t TambrelContent::soundSignature() const
{
    // The sample's name is passed in separately on each call, while the signature object was given
    // the parameters once, in the constructor.
    return signature.compute (sampleLayerName (*processor));
}

void TambrelContent::timerCallback()
{
    // Comparing signatures on each tick catches a changed sound whatever caused it, be it a knob,
    // a preset, undo or automation, without listeners.
    if (previewDue (soundSignature(), lastSignature, previewCountdown))
        hitDisplay.updateHitPreview (currentKickParams (*processor));
    hitDisplay.fadeFlash();

    if (scopeDisplay.updateHolds())
        scopeDisplay.repaintScreen();

    updatePadMarks();

    // Read once, so that the text and the lit state cannot disagree if the flag changes in
    // between.
    const bool playing = processor->internalPlay.load();
    playButton.setButtonText (playing ? "STOP" : "PLAY");
    playButton.setToggleState (playing, juce::dontSendNotification);

    presetButton.setButtonText (processor->getPresetName());

    // 15 ticks of 33 ms make the link line refresh about twice a second.
    if (++linkTick >= linkTicks)
    {
        linkTick = 0;
        updateLinkLine();
    }

    takeKeysInTheStandaloneWindow();

    const auto help = hoverHelp (*this, juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
    statusLabel.setText (statusLineText (statusHold, statusMessage, help), juce::dontSendNotification);
}

void TambrelContent::updatePadMarks()
{
    const int current = processor->currentStep.load();
    // Raw parameter values are floats, so the length is rounded and not cut off. The lookup
    // returns null for an unknown id and is dereferenced at once, so "seq_len" must stay a
    // registered parameter.
    const int length = juce::roundToInt (processor->parameters.getRawParameterValue ("seq_len")->load());

    for (int i = 0; i < (int) stepPads.size(); ++i)
    {
        auto& pad = *stepPads[(size_t) i];
        // A pad is repainted only when one of its marks changes, so a step forward normally
        // touches two pads. With a length of 12, pads 0 to 11 are active and 12 to 15 are not. A
        // current step outside 0 to 15 marks none.
        if (pad.isCurrent != (i == current) || pad.isActive != (i < length))
        {
            pad.isCurrent = i == current;
            pad.isActive = i < length;
            pad.repaint();
        }
        pad.repaintIfStateChanged();
    }
}

void TambrelContent::updateLinkLine()
{
    const auto& link = processor->keyLink;
    linkLabel.setText (linkStatusText (link.peers, link.linkKey, link.linkScale), juce::dontSendNotification);
}

void TambrelContent::takeKeysInTheStandaloneWindow()
{
    // In a host the editor is the top of its window and gets the keys nothing focused claims; in
    // the standalone app the application's window gets them. There the panel takes the focus once
    // it shows, so that the undo keys work before the first click.
    if (keysTaken || ! juce::JUCEApplicationBase::isStandaloneApp() || ! isShowing())
        return;

    // Done once only; otherwise each tick would pull the focus back out of the describe box while
    // the user types.
    keysTaken = true;
    grabKeyboardFocus();
}

// Called by JUCE when the focus is on the panel or on a child that leaves the key unused, and by
// TambrelEditor for keys that reach the editor. Returning false lets the key travel on to the
// parent.
bool TambrelContent::keyPressed (const juce::KeyPress& key)
{
    if (! handleHistoryKey (processor->history, key))
        return false;

    historyBar.refreshHistoryBar();
    return true;
}

void TambrelContent::addDragTile (const char* title, const char* subtitle, std::function<juce::File()> makeFile)
{
    // The tile lives on the heap, so this reference and the child pointer stay valid when the
    // vector grows.
    auto& tile = *dragTiles.emplace_back (std::make_unique<DragTile> (title, subtitle, std::move (makeFile)));
    setHelp (tile, dragTileHelp (title));
    tile.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    tile.onMessage = [this] (const juce::String& text) { setStatus (text); };
    addAndMakeVisible (tile);
}

void TambrelContent::showPatternMenu()
{
    auto menu = buildPatternMenu();
    menu.setLookAndFeel (&look);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition().withTargetComponent (&patternButton),
                        [panel = juce::Component::SafePointer<TambrelContent> (this)] (int result)
                        {
                            if (panel != nullptr)
                                panel->applyPatternChoice (result);
                        });
}

void TambrelContent::applyPatternChoice (int result)
{
    const auto message = applyPatternMenuResult (*processor, result);
    // An empty message means there is nothing to report, so the status line and the pads are left
    // as they are.
    if (message.isEmpty())
        return;

    setStatus (message);
    // Repaints the pads right away instead of leaving it to the next tick's check for changed
    // states.
    for (auto& pad : stepPads)
        pad->repaint();
}

} // namespace tb
