#pragma once

// A VST3 plug-in's audio component, loaded from the plug-in's binary the way a host loads it: the
// module's entry, its factory, the first class of the "Audio Module Class" category, initialised.
#include <juce_core/juce_core.h>

#include <memory>

namespace benchsupport
{

class Vst3Component
{
public:
    explicit Vst3Component (const juce::String& binaryPath);
    ~Vst3Component();

    bool isLoaded() const;

    // IComponent::setState and IComponent::getState with a host's memory stream.
    bool setState (const juce::MemoryBlock& state);
    juce::MemoryBlock getState();

    Vst3Component (const Vst3Component&) = delete;
    Vst3Component& operator= (const Vst3Component&) = delete;

private:
    struct Module;
    std::unique_ptr<Module> module;
};

} // namespace benchsupport
