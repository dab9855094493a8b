/*
 * Composes the status line from a fixed label, an optional key part and the peers' names, or a
 * fixed phrase when there are none.
 */
#include "editor/LinkStatusLine.h"

namespace tb
{
namespace
{

juce::String nameAt (const juce::StringArray& names, int index)
{
    return juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String();
}

} // namespace

juce::String linkStatusText (const std::vector<dv::LinkPeer>& peers, int linkKey, int linkScale)
{
    static const juce::StringArray noteNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    static const juce::StringArray scaleNames { "Minor", "Major", "Minor Pent", "Major Pent", "Chromatic" };

    juce::StringArray names;
    for (const auto& peer : peers)
        names.addIfNotAlreadyThere (peer.name);

    juce::String text ("QUIBEL LINK");

    // A negative key means none is set. Key 9 with scale 0 reads "A Minor"; an index outside its
    // table adds an empty name.
    if (linkKey >= 0)
        text << "  " << nameAt (noteNames, linkKey) << " " << nameAt (scaleNames, linkScale);

    text << "  -  " << (names.isEmpty() ? juce::String ("no other Quibel plugins in this session") : names.joinIntoString (", "));
    return text;
}

} // namespace tb
