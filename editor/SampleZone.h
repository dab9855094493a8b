#pragma once

#include "editor/PressTracker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tb
{

class TambrelProcessor;

// Shows a file chooser with the given flags; the callback receives its result.
using ChooserLaunch = std::function<void (juce::FileChooser& chooser, int flags, std::function<void (const juce::FileChooser&)> onResult)>;
void launchChooserAsync (juce::FileChooser& chooser, int flags, std::function<void (const juce::FileChooser&)> onResult);

// The sample layer's drop zone: a dropped audio file, or one chosen after a click, becomes the
// kick's sample layer; the "x" at the top right removes it. Every outcome goes to onMessage.
class SampleZone : public juce::Component,
                   public juce::FileDragAndDropTarget
{
public:
    explicit SampleZone (TambrelProcessor& processorToLoad);
    ~SampleZone() override;

    std::function<void (const juce::String&)> onMessage;
    ChooserLaunch launchChooser = launchChooserAsync;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void loadSampleFromZone (const juce::File& file);

    // The top-right 22 x 22 pixels (fewer on a smaller zone); left and top edges inside.
    juce::Rectangle<float> removeBox() const;

    // The "x" is offered while the processor holds a sample, also one it couldn't decode.
    bool offersRemove() const;

    // The file chooser of the last click, while there is one.
    juce::FileChooser* openChooser() const noexcept { return chooser.get(); }

private:
    void send (const juce::String& message);
    void openFileChooser();

    TambrelProcessor* processor;
    bool highlight = false;
    std::unique_ptr<juce::FileChooser> chooser;
    PressTracker pressTracker;
};

} // namespace tb
