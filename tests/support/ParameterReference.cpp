// Writes what the product's own parameter layout and program table say a host should see,
// one line per parameter and per program, for the host-side tests to compare against.
#include "processor/FactoryPresets.h"
#include "processor/ParameterTable.h"
#include "support/BareProcessor.h"

namespace
{

// Just enough of a processor to own a parameter state built from the table.
struct LayoutOnlyProcessor : testsupport::BareProcessor
{
    LayoutOnlyProcessor() : state (*this, nullptr, "Tambrel", tb::createParameterLayout()) {}

    juce::AudioProcessorValueTreeState state;
};

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    LayoutOnlyProcessor processor;
    juce::String out;
    const auto& entries = tb::parameterSpecs();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto* parameter = processor.state.getParameter (entries[i].id);
        const float normalisedDefault = parameter->getDefaultValue();
        out << "param\t" << (int) i << "\t" << entries[i].id << "\t" << parameter->getName (1024) << "\t"
            << juce::String (normalisedDefault, 7) << "\t" << parameter->getText (normalisedDefault, 1024) << "\t"
            << (tb::isSoundParameter (entries[i]) ? "sound" : "kept") << "\n";
    }

    for (const auto& preset : tb::factoryPresets())
        out << "program\t" << preset.name << "\n";

    return juce::File (juce::String (argv[1])).replaceWithText (out, false, false, "\n") ? 0 : 1;
}
