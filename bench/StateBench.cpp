// Saving and restoring the plug-in state with a sample file at the 40 MB limit, in the process and
// through the built VST3 as a host restores it.
#include "Vst3Component.h"
#include "processor/SampleDecoder.h"
#include "processor/TambrelProcessor.h"
#include "support/RealtimeWatch.h"

#include <benchmark/benchmark.h>

namespace
{

// An 8-bit mono WAV of exactly the limit, noisy so that its text form is not trivially regular.
juce::MemoryBlock largestSampleFile()
{
    const auto dataBytes = (int) tb::maxSampleFileBytes - 44;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (48000);
    out.writeInt (48000);
    out.writeShort (1);
    out.writeShort (8);
    out.write ("data", 4);
    out.writeInt (dataBytes);

    juce::MemoryBlock data ((size_t) dataBytes);
    juce::Random (1).fillBitsRandomly (data.getData(), data.getSize());
    out << data;
    return out.getMemoryBlock();
}

struct LoadedProcessor
{
    LoadedProcessor()
    {
        const auto file = juce::File::createTempFile (".wav");
        file.replaceWithData (largestSampleFile().getData(), tb::maxSampleFileBytes);
        juce::String error;
        processor.loadSampleFile (file, error);
        file.deleteFile();
    }

    tb::TambrelProcessor processor;
};

void firstSaveAfterLoad (benchmark::State& state)
{
    LoadedProcessor loaded;
    juce::MemoryBlock saved;
    for (auto _ : state)
    {
        state.PauseTiming();
        // A new load drops the kept text: the save encodes the file again.
        loaded.processor.getStateInformation (saved);
        loaded.processor.setStateInformation (saved.getData(), (int) saved.getSize());
        state.ResumeTiming();
        loaded.processor.getStateInformation (saved);
    }
    state.counters["state MB"] = (double) saved.getSize() / 1.0e6;
}

void repeatedSave (benchmark::State& state)
{
    LoadedProcessor loaded;
    juce::MemoryBlock saved;
    loaded.processor.getStateInformation (saved);
    for (auto _ : state)
        loaded.processor.getStateInformation (saved);
}

void restore (benchmark::State& state)
{
    LoadedProcessor loaded;
    juce::MemoryBlock saved;
    loaded.processor.getStateInformation (saved);
    tb::TambrelProcessor target;
    for (auto _ : state)
        target.setStateInformation (saved.getData(), (int) saved.getSize());
}

// A host's restore: the state that the built VST3 saved, handed to its IComponent::setState in a
// memory stream, with the heap growth the call causes at its peak (the wrapper's copy of the state
// included).
void restoreThroughVst3 (benchmark::State& state)
{
    juce::MemoryBlock productState;
    LoadedProcessor().processor.getStateInformation (productState);

    benchsupport::Vst3Component plugin (QUIBEL_VST3_BINARY);
    if (! plugin.isLoaded() || ! plugin.setState (productState))
    {
        state.SkipWithError ("The VST3 did not load or did not take the state");
        return;
    }
    const auto saved = plugin.getState();

    long long peakGrowth = 0;
    for (auto _ : state)
    {
        const testsupport::HeapGrowthWatch heap;
        plugin.setState (saved);
        peakGrowth = std::max (peakGrowth, heap.peakGrowth());
    }
    state.counters["state MB"] = (double) saved.getSize() / 1.0e6;
    state.counters["peak heap growth MB"] = (double) peakGrowth / 1.0e6;
    state.counters["growth per state byte"] = (double) peakGrowth / (double) saved.getSize();
}

BENCHMARK (firstSaveAfterLoad)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (repeatedSave)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (restore)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (restoreThroughVst3)->Unit (benchmark::kMillisecond)->Iterations (5);

} // namespace
