#pragma once

#include "editor/TambrelEditor.h"
#include "processor/TambrelProcessor.h"

#include <memory>

namespace testsupport
{

// A processor with its editor made the way a host asks for it, never put on screen.
struct OpenEditor
{
    OpenEditor() : editor (dynamic_cast<tb::TambrelEditor*> (processor.createEditor())) {}

    tb::TambrelContent& panel() { return editor->content; }

    // The whole panel at scale 1.
    juce::Image snapshot() { return panel().createComponentSnapshot (panel().getLocalBounds()); }

    tb::TambrelProcessor processor;
    std::unique_ptr<tb::TambrelEditor> editor;
};

} // namespace testsupport
