#include "editor/TambrelEditor.h"

#include "processor/TambrelProcessor.h"

namespace tb
{

TambrelEditor::TambrelEditor (TambrelProcessor& owner) : juce::GenericAudioProcessorEditor (owner)
{
    setSize (620, 640);
}

} // namespace tb
