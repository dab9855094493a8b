/*
 * Turns a press on an export tile into a file that is either dragged out of the window or saved
 * and revealed in its folder. Mouse events feed the press tracker, which tells a drag from a
 * click; both routes call makeFile and check the result before using it. A drag hands the file's
 * URI to externalDrag and falls back to the click's route when that returns false.
 */
#include "editor/DragTile.h"

#include "shared/FileBrowser.h"
#include "shared/Painters.h"
#include "shared/Palette.h"

namespace tb
{
namespace
{

const char* const failedMessage = "Couldn't make the file.";

bool isUsable (const juce::File& file)
{
    // An empty File counts as a failed export, and so does a path that is missing or is a folder.
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

} // namespace

juce::String fileUri (const juce::File& file)
{
    const auto path = file.getFullPathName();
    // bytes points into path, so path has to stay alive for the whole loop.
    const auto* bytes = path.toRawUTF8();
    juce::String uri ("file://");
    for (size_t i = 0; bytes[i] != 0; ++i)
    {
        // Unsigned, so the bytes of multi-byte characters compare as 0x80 or more and get escaped:
        // a space becomes %20, é becomes %C3%A9.
        const auto c = (unsigned char) bytes[i];
        const bool plain = c < 0x80 && (juce::CharacterFunctions::isLetterOrDigit ((char) c) || juce::String ("/-._~").containsChar ((juce::juce_wchar) c));
        if (plain)
            uri += (char) c;
        else
            uri += "%" + juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return uri;
}

bool startExternalFileDrag (const juce::String& uri, juce::Component& source)
{
    // A button released while the file was made leaves nothing to drag with.
    if (! juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown())
        return false;

    // The false tells the target it may not move the file, so the export stays in its folder.
    return juce::DragAndDropContainer::performExternalDragDropOfFiles ({ uri }, false, &source, nullptr);
}

juce::String dragTileHelp (const juce::String& title)
{
    // The title must hold "DRAG " in capitals: "DRAG MIDI" gives "midi", while a title without it
    // leaves the noun empty.
    return "Drag the " + title.fromFirstOccurrenceOf ("DRAG ", false, false).toLowerCase()
           + " straight onto a track in your DAW. Click to save it and show the file.";
}

DragTile::DragTile (const juce::String& titleText, const juce::String& subtitleText, std::function<juce::File()> maker)
    : title (titleText), subtitle (subtitleText), makeFile (std::move (maker))
{
}

void DragTile::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void DragTile::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void DragTile::mouseDown (const juce::MouseEvent&)
{
    pressTracker.press();
}

void DragTile::mouseDrag (const juce::MouseEvent& event)
{
    // drag() comes first in the test so that the tracker sees each move, whichever button is held.
    if (! pressTracker.drag (event) || ! event.mods.isLeftButtonDown())
        return;

    const auto file = makeFile();
    if (! isUsable (file))
    {
        say (failedMessage);
        return;
    }

    if (externalDrag (fileUri (file), *this))
        say ("Drop it on a track!   (" + file.getFileName() + ")");
    else
        saveAndShow (file);
}

void DragTile::mouseUp (const juce::MouseEvent&)
{
    if (pressTracker.release() != PressTracker::Release::click)
        return;

    const auto file = makeFile();
    if (isUsable (file))
        saveAndShow (file);
    else
        say (failedMessage);
}

void DragTile::say (const juce::String& text) const
{
    if (onMessage)
        onMessage (text);
}

void DragTile::saveAndShow (const juce::File& file) const
{
    // The file is already written by now; this only reports it and opens the folder.
    say ("Saved " + file.getFileName() + " in " + file.getParentDirectory().getFullPathName());
    dv::showFolderInFileBrowser (file.getParentDirectory());
}

void DragTile::paint (juce::Graphics& g)
{
    using namespace dv::ui;

    const float w = (float) std::max (0, getWidth() - 4);
    const float h = (float) std::max (0, getHeight() - 4);
    drawTile (g, { 2.0f, 2.0f, w, h }, false, isMouseOver (false), false, 6.0f);

    g.setColour (Palette::accent);
    for (float x : { 10.0f, 16.0f })
        for (float row : { 0.3f, 0.5f, 0.7f })
            g.fillEllipse (x, row * h, 3.5f, 3.5f);

    // The grip dots take the first 26 px: a w of 160 puts the text at 28 with a width of 130.
    const float textX = 2.0f + std::min (w, 26.0f);
    const float textW = std::max (0.0f, w - std::min (w, 26.0f) - 4.0f);

    g.setColour (Palette::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (title, juce::Rectangle<float> (textX, 2.0f, textW, 0.56f * h), juce::Justification::bottomLeft, true);

    g.setColour (juce::Colour (0xffa9aeb4));
    g.setFont (juce::Font (10.5f));
    g.drawText (subtitle, juce::Rectangle<float> (textX, 2.0f + 0.56f * h, textW, 0.44f * h), juce::Justification::topLeft, true);
}

} // namespace tb
