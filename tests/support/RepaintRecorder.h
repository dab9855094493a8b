#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

// Collects every area of a component (and its children) that asks to be repainted, without a
// window: JUCE hands a component's repaint requests to its cached image. The component owns the
// recorder, and paints nothing of its own while it has it: paint its children instead.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& attachTo (juce::Component& c)
    {
        auto* recorder = new RepaintRecorder (c);
        c.setCachedComponentImage (recorder);
        recorder->dirty.clear();
        return *recorder;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (component.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        dirty.add (area.getIntersection (component.getLocalBounds()));
        return false;
    }
    void releaseResources() override {}

    // Pixels covered by the requests since the last take, each pixel counted once.
    juce::RectangleList<int> take()
    {
        auto taken = dirty;
        taken.consolidate();
        dirty.clear();
        return taken;
    }

    static int areaOf (const juce::RectangleList<int>& list)
    {
        int area = 0;
        for (const auto& r : list)
            area += r.getWidth() * r.getHeight();
        return area;
    }

private:
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    juce::Component& component;
    juce::RectangleList<int> dirty;
};

} // namespace testsupport
