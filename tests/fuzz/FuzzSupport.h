#pragma once

// Shared set-up of the fuzz targets: a private HOME (the processor's link writes under it) and a
// JUCE message thread, made once before the first input and kept until the process ends (the
// targets' processors live as long, so JUCE is never shut down under them).
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace fuzzsupport
{

inline void initialiseJuce()
{
    static const auto home = []
    {
        auto folder = juce::File::createTempFile ("quibel-fuzz-home");
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        return folder;
    }();
    static const auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (home, initialiser);
}

} // namespace fuzzsupport
