// Loads outside bytes as a user preset file.
#include "FuzzSupport.h"
#include "processor/TambrelProcessor.h"

#include <cstdint>

namespace
{

tb::TambrelProcessor* processor = nullptr;
juce::File presetFile;

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseJuce();
    processor = new tb::TambrelProcessor();
    presetFile = juce::File::createTempFile (".tbpreset");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Size 0 goes on to the load whatever the write returned; for other sizes a failed write skips
    // it, so bytes of an earlier input are not loaded in its place.
    if (presetFile.replaceWithData (data, size) || size == 0)
        processor->loadUserPreset (presetFile);
    return 0;
}
