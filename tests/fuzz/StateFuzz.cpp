// Restores outside bytes as a plug-in state, then saves and restores the result once more.
#include "FuzzSupport.h"
#include "processor/TambrelProcessor.h"

#include <cstdint>

namespace
{

tb::TambrelProcessor* processor = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseJuce();
    processor = new tb::TambrelProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    processor->setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    return 0;
}
