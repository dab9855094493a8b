#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testsupport
{

// A processor that does nothing but own whatever parameters a test gives it.
struct BareProcessor : juce::AudioProcessor
{
    const juce::String getName() const override { return "Bare"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// Counts the change gestures and value changes a host would see of a processor's parameters.
struct HostView : juce::AudioProcessorParameter::Listener
{
    // Listens to the parameters present now, so they must be added before this is built.
    explicit HostView (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    // Goes through the processor's list again, so the processor must outlive this object.
    ~HostView() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }
    void parameterValueChanged (int, float) override { ++changes; }
    // Picks the counter by the flag: one complete gesture adds one to begins and one to ends, and
    // unequal totals show a gesture left open.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends) += 1; }

    juce::AudioProcessor& processor;
    int changes = 0, begins = 0, ends = 0;
};

} // namespace testsupport
