/*
 * Hands audio files to the processor by two routes, a file drop and a chooser opened by a click,
 * which meet in loadSampleFromZone. Mouse events pass through the press tracker, and a completed
 * click either removes the sample or opens the chooser. Painting and click handling share
 * offersRemove and removeBox, so the "x" is drawn where a click on it counts. The sample's name
 * and notice are read from the processor at each paint, so changes made here end in a repaint.
 */
#include "editor/SampleZone.h"

#include "editor/SoundSnapshot.h"
#include "processor/TambrelProcessor.h"
#include "shared/Palette.h"

namespace tb
{
namespace
{

const char* const sampleExtensions = "wav;aif;aiff;flac;mp3;ogg";

} // namespace

void launchChooserAsync (juce::FileChooser& chooser, int flags, std::function<void (const juce::FileChooser&)> onResult)
{
    chooser.launchAsync (flags, std::move (onResult));
}

SampleZone::SampleZone (TambrelProcessor& processorToLoad) : processor (&processorToLoad)
{
    getProperties().set ("help", "Drop a WAV, AIFF, FLAC or MP3 here (or click) to layer it on top: a real kick's top end, "
                                 "a clap, a noise hit... Click the x to remove it.");
}

SampleZone::~SampleZone()
{
    chooser.reset();
    onMessage = nullptr;
}

bool SampleZone::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One matching name accepts the whole drag. The test looks at extensions alone; whether a file
    // decodes shows when it is loaded.
    for (const auto& path : files)
        if (juce::File (path).hasFileExtension (sampleExtensions))
            return true;

    return false;
}

void SampleZone::fileDragEnter (const juce::StringArray&, int, int)
{
    highlight = true;
    repaint();
}

void SampleZone::fileDragExit (const juce::StringArray&)
{
    highlight = false;
    repaint();
}

void SampleZone::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the drag without a fileDragExit, so the highlight is cleared here too. The
    // repaint comes from loadSampleFromZone, whether or not the load succeeds.
    highlight = false;
    loadSampleFromZone (juce::File (files.isEmpty() ? juce::String() : files[0]));
}

juce::Rectangle<float> SampleZone::removeBox() const
{
    // On a 200 px wide zone the box spans x 178 to 200 and y 0 to 22; a zone 15 px wide gives it
    // the full width.
    const float size = 22.0f;
    const float w = juce::jmin ((float) getWidth(), size), h = juce::jmin ((float) getHeight(), size);
    return { (float) getWidth() - w, 0.0f, w, h };
}

bool SampleZone::offersRemove() const
{
    return processor->getSampleName().isNotEmpty() || sampleLayerName (*processor).isNotEmpty();
}

void SampleZone::mouseDown (const juce::MouseEvent&)
{
    pressTracker.press();
}

void SampleZone::mouseDrag (const juce::MouseEvent& e)
{
    pressTracker.drag (e);
}

// release() is evaluated before the position test, so the tracker is reset even when the button
// comes up outside the zone.
void SampleZone::mouseUp (const juce::MouseEvent& e)
{
    // Only a click released inside the zone: a press dragged out and released is no click.
    if (pressTracker.release() != PressTracker::Release::click || ! getLocalBounds().toFloat().contains (e.position))
        return;

    // With no sample held, the same corner acts like the rest of the zone and opens the chooser.
    if (offersRemove() && removeBox().contains (e.position))
    {
        processor->clearSample();
        send ("Sample layer removed.");
        repaint();
        return;
    }

    openFileChooser();
}

void SampleZone::openFileChooser()
{
    // Kept in a member because the launch returns at once and the chooser must live on until its
    // result arrives.
    chooser = std::make_unique<juce::FileChooser> ("Choose a sample to layer on the kick", juce::File(),
                                                   "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg", true);

    // The result can come after the zone is deleted; the SafePointer is then null and the file is
    // ignored.
    launchChooser (*chooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [zone = juce::Component::SafePointer<SampleZone> (this)] (const juce::FileChooser& fc)
                   {
                       // A cancelled chooser gives an empty File, which fails existsAsFile, so
                       // cancelling sends no message.
                       const auto file = fc.getResult();
                       if (zone != nullptr && file.existsAsFile())
                           zone->loadSampleFromZone (file);
                   });
}

void SampleZone::loadSampleFromZone (const juce::File& file)
{
    juce::String error;
    if (processor->loadSampleFile (file, error))
        send ("Layered " + file.getFileName() + ". Use LEVEL, PITCH, START and DECAY to fit it.");
    else
        send (error);

    repaint();
}

void SampleZone::send (const juce::String& message)
{
    // onMessage may be unset, and calling an empty std::function throws.
    if (onMessage)
        onMessage (message);
}

void SampleZone::paint (juce::Graphics& g)
{
    namespace Palette = dv::ui::Palette;

    const float w = juce::jmax (0.0f, (float) getWidth() - 2.0f), h = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    const juce::Rectangle<float> box (1.0f, 1.0f, w, h);

    // The casts pick the overload that takes alpha as 0 to 255: 31 is about 12 %, 153 is 60 %.
    g.setColour (highlight ? Palette::accent.withAlpha ((juce::uint8) 31) : Palette::white.withAlpha ((juce::uint8) 153));
    g.fillRoundedRectangle (box, 6.0f);

    juce::Path outline;
    outline.addRoundedRectangle (box, 6.0f);
    juce::Path dashes;
    const float dashLengths[] = { 5.0f, 4.0f };
    juce::PathStrokeType (1.3f).createDashedStroke (dashes, outline, dashLengths, 2);
    g.setColour (Palette::accent.withAlpha (highlight ? 1.0f : 0.7f));
    g.fillPath (dashes);

    g.setColour (juce::Colour (0xff1c1e22));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    const juce::Rectangle<int> textArea (1, 1, (int) w, (int) h);

    if (! offersRemove())
    {
        g.drawFittedText ("DROP A SAMPLE\nto layer it on the kick", textArea, juce::Justification::centred, 2, 0.0f);
        return;
    }

    // A held sample with no layer (one a restored session couldn't decode) shows why nothing plays.
    const auto name = sampleLayerName (*processor);
    const auto text = name.isNotEmpty() ? name : processor->getSampleNotice();
    // The 24 px side margins keep a long name clear of the 22 px remove box.
    g.drawFittedText (text, textArea.reduced (24, 4), juce::Justification::centred, 2);

    g.setColour (juce::Colour (0xffb8460a));
    g.drawText ("x", removeBox(), juce::Justification::centred, true);
}

} // namespace tb
