// Decodes outside bytes as a sample file.
#include "FuzzSupport.h"
#include "processor/SampleDecoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    juce::String error;
    // Refused bytes give no layer and pass. A decoded layer must hold finite samples within 0.95
    // plus a millionth for float rounding; the trap turns a breach into a crash the fuzzer
    // records.
    if (const auto layer = tb::decodeSampleLayer (data, size, "fuzz", error))
    {
        const auto* samples = layer->buffer.getReadPointer (0);
        for (int i = 0; i < layer->buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]) || std::abs (samples[i]) > 0.95f + 1.0e-6f)
                __builtin_trap();
    }
    return 0;
}
