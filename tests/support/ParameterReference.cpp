// Writes what the product's own parameter layout and program table say a host should see,
// one line per parameter and per program, for the host-side tests to compare against.
#include "processor/FactoryPresets.h"
#include "processor/ParameterTable.h"

#include <iostream>

namespace
{

// Just enough of a processor to own a parameter state built from the table.
struct LayoutOnlyProcessor : juce::AudioProcessor
{
    LayoutOnlyProcessor() : state (*this, nullptr, "Tambrel", tb::createParameterLayout()) {}

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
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

    juce::AudioProcessorValueTreeState state;
};

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    LayoutOnlyProcessor processor;
    juce::String out;
    const auto& specs = tb::parameterSpecs();

    for (size_t i = 0; i < specs.size(); ++i)
    {
        auto* parameter = processor.state.getParameter (specs[i].id);
        const float normalisedDefault = parameter->getDefaultValue();
        out << "param\t" << (int) i << "\t" << specs[i].id << "\t" << parameter->getName (1024) << "\t"
            << juce::String (normalisedDefault, 7) << "\t" << parameter->getText (normalisedDefault, 1024) << "\t"
            << (tb::isSoundParameter (specs[i]) ? "sound" : "kept") << "\n";
    }

    for (const auto& preset : tb::factoryPresets())
        out << "program\t" << preset.name << "\n";

    return juce::File (juce::String (argv[1])).replaceWithText (out, false, false, "\n") ? 0 : 1;
}
