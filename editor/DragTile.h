#pragma once

#include "editor/PressTracker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tb
{

// A file as a URI for a drag's uri-list: "file://" and the path with every byte outside the
// unreserved characters and "/" percent-escaped.
juce::String fileUri (const juce::File& file);

// Starts an external drag of the file at uri from the source component: true when the drag is
// under way (the left button is still down and the system took it).
using ExternalFileDrag = std::function<bool (const juce::String& uri, juce::Component& source)>;
bool startExternalFileDrag (const juce::String& uri, juce::Component& source);

// The hover help of a tile: "Drag the <rest of the title after "DRAG ", in lower case> straight
// onto a track in your DAW. Click to save it and show the file."
juce::String dragTileHelp (const juce::String& title);

// An export tile: dragging it past 5 px with the left button makes its file and drags it out
// of the plug-in; a click (or a drag that could not start) saves the file and shows its folder.
// The file is made at that moment, once per press, and only for a press the tile received.
class DragTile : public juce::Component
{
public:
    DragTile (const juce::String& title, const juce::String& subtitle, std::function<juce::File()> makeFile);

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    std::function<void (const juce::String&)> onMessage; // empty: messages are dropped
    juce::String title;
    juce::String subtitle;
    std::function<juce::File()> makeFile;
    ExternalFileDrag externalDrag = startExternalFileDrag;

private:
    PressTracker pressTracker;

    void say (const juce::String& text) const;
    void saveAndShow (const juce::File& file) const;
};

} // namespace tb
