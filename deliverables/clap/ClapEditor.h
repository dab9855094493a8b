#pragma once

#include "deliverables/clap/ClapEventLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tb::clap
{

// The processor's editor embedded in a host's X11 window. Sizes towards the host are in the host's
// pixels: the editor's own size times the host's scale. Lives on the host's main thread, which is
// JUCE's message thread for as long as an editor exists.
class ClapEditor : private juce::ComponentListener
{
public:
    // Nothing when the host has no event loop to offer or the processor has no editor.
    static std::unique_ptr<ClapEditor> create (juce::AudioProcessor& processor, const ClapHost& host);
    ~ClapEditor() override;

    bool setScale (double scale);
    void size (uint32_t& width, uint32_t& height) const;
    bool canResize() const;
    void resizeHints (clap_gui_resize_hints_t& hints) const;
    void adjustSize (uint32_t& width, uint32_t& height) const;
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (clap_xwnd window);
    void setVisible (bool shouldBeVisible);

private:
    ClapEditor (std::unique_ptr<EditorEventLoop::Attachment> loop, juce::AudioProcessor& processor, const ClapHost& host);

    void fitToEditor();
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    const ClapHost& host;
    std::unique_ptr<EditorEventLoop::Attachment> eventLoop; // released last
    juce::Component holder;                                 // the window embedded in the host's
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double scale = 1.0;
    bool resizingForHost = false;
};

} // namespace tb::clap
