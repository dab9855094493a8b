/*
 * Hosts the processor's editor inside a plain component, the holder, whose desktop window becomes
 * a child of the host's window. Attaching to the event loop comes first, then the editor is
 * created, and the holder is wrapped around it. Sizes pass in two directions: the editor resizing
 * itself makes the holder follow and the host is asked to resize, while sizes and scales set by
 * the host go to the editor with resizingForHost raised, so they are not sent back as requests.
 */
#include "deliverables/clap/ClapEditor.h"

#include <cmath>

namespace tb::clap
{

std::unique_ptr<ClapEditor> ClapEditor::create (juce::AudioProcessor& processor, const ClapHost& host)
{
    // Attached before the editor is built, because attaching makes the calling thread JUCE's
    // message thread, where components must be created. An early return drops the attachment
    // again.
    auto loop = EditorEventLoop::attach (host);
    if (loop == nullptr || ! processor.hasEditor())
        return nullptr;

    std::unique_ptr<ClapEditor> created (new ClapEditor (std::move (loop), processor, host));
    if (created->editor == nullptr)
        return nullptr;
    return created;
}

ClapEditor::ClapEditor (std::unique_ptr<EditorEventLoop::Attachment> loop, juce::AudioProcessor& processor, const ClapHost& hostToTell)
    : host (hostToTell), eventLoop (std::move (loop)), editor (processor.createEditorIfNeeded())
{
    // A null editor leaves the object half built; create discards it, and the destructor's null
    // check covers that path.
    if (editor == nullptr)
        return;

    holder.setOpaque (true);
    holder.addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    fitToEditor();
}

ClapEditor::~ClapEditor()
{
    if (editor != nullptr)
        editor->removeComponentListener (this);

    // The editor goes while its parent and the event loop still exist; eventLoop is declared
    // before both components, so it is destroyed after them.
    editor.reset();
    holder.removeFromDesktop();
}

void ClapEditor::fitToEditor()
{
    editor->setTopLeftPosition (0, 0);
    // The bounds in the parent include the scale transform, which getWidth() would miss: a 600x400
    // editor at scale 1.5 gives a 900x600 holder.
    const auto area = editor->getBoundsInParent();
    holder.setSize (area.getWidth(), area.getHeight());
}

void ClapEditor::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized)
        return;

    fitToEditor();

    // The editor resized itself: ask the host's window to follow.
    if (! resizingForHost)
        host.requestResize ((uint32_t) holder.getWidth(), (uint32_t) holder.getHeight());
}

bool ClapEditor::setScale (double newScale)
{
    // NaN would pass both range comparisons, so finiteness is tested separately.
    if (! std::isfinite (newScale) || newScale < 0.25 || newScale > 8.0)
        return false;

    scale = newScale;
    const juce::ScopedValueSetter<bool> fromHost (resizingForHost, true);
    editor->setScaleFactor ((float) scale);
    fitToEditor();
    return true;
}

void ClapEditor::size (uint32_t& width, uint32_t& height) const
{
    width = (uint32_t) holder.getWidth();
    height = (uint32_t) holder.getHeight();
}

bool ClapEditor::canResize() const
{
    return editor->isResizable();
}

void ClapEditor::resizeHints (clap_gui_resize_hints_t& hints) const
{
    const bool resizable = canResize();
    const auto* constrainer = editor->getConstrainer();
    const double ratio = constrainer != nullptr ? constrainer->getFixedAspectRatio() : 0.0;

    hints.can_resize_horizontally = resizable;
    hints.can_resize_vertically = resizable;
    hints.preserve_aspect_ratio = resizable && ratio > 0.0;
    // The ratio is sent as whole numbers over 10000, so 1.6 becomes 16000:10000.
    hints.aspect_ratio_width = hints.preserve_aspect_ratio ? (uint32_t) std::lround (ratio * 10000.0) : 0;
    hints.aspect_ratio_height = hints.preserve_aspect_ratio ? 10000u : 0;
}

// The editor's limits and aspect ratio applied to a proposed size, as JUCE's VST3 wrapper does.
void ClapEditor::adjustSize (uint32_t& width, uint32_t& height) const
{
    const auto* constrainer = editor->getConstrainer();
    if (! canResize() || constrainer == nullptr)
    {
        size (width, height);
        return;
    }

    const auto minW = (double) constrainer->getMinimumWidth(), maxW = (double) constrainer->getMaximumWidth();
    const auto minH = (double) constrainer->getMinimumHeight(), maxH = (double) constrainer->getMaximumHeight();
    // Limits and ratio are in unscaled editor units, so the proposal is divided by scale here and
    // multiplied back at the end. With scale 1.5, ratio 2 and wide limits, 900x300 becomes
    // 600x200, is too wide, shrinks to 400x200 and returns as 600x300.
    double w = juce::jlimit (minW, maxW, width / scale);
    double h = juce::jlimit (minH, maxH, height / scale);

    if (const double ratio = constrainer->getFixedAspectRatio(); ratio > 0.0)
    {
        if (w / h > ratio)
        {
            w = h * ratio;
            if (w < minW || w > maxW)
            {
                w = juce::jlimit (minW, maxW, w);
                h = w / ratio;
            }
        }
        else
        {
            h = w / ratio;
            if (h < minH || h > maxH)
            {
                h = juce::jlimit (minH, maxH, h);
                w = h * ratio;
            }
        }
    }

    width = (uint32_t) std::lround (w * scale);
    height = (uint32_t) std::lround (h * scale);
}

bool ClapEditor::setSize (uint32_t width, uint32_t height)
{
    uint32_t adjustedWidth = width, adjustedHeight = height;
    adjustSize (adjustedWidth, adjustedHeight);
    // For a fixed-size editor adjustSize has filled in the current size, so success means the host
    // proposed exactly that.
    if (! canResize())
        return adjustedWidth == width && adjustedHeight == height;

    const juce::ScopedValueSetter<bool> fromHost (resizingForHost, true);
    editor->setSize ((int) std::lround (adjustedWidth / scale), (int) std::lround (adjustedHeight / scale));
    fitToEditor();
    return true;
}

bool ClapEditor::setParent (clap_xwnd window)
{
    // With a null native parent JUCE would open a separate top-level window instead of an embedded
    // one.
    if (window == 0)
        return false;

    holder.addToDesktop (0, reinterpret_cast<void*> (window));
    return holder.isOnDesktop();
}

void ClapEditor::setVisible (bool shouldBeVisible)
{
    holder.setVisible (shouldBeVisible);
}

} // namespace tb::clap
