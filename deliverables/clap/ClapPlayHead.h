#pragma once

#include "deliverables/clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tb::clap
{

// The host's transport as JUCE's play head, for the part of a block that starts offset samples
// into it. A transport describes the sample it was given at: the block's first, or an event's.
// No transport (a free-running host) means no position at all.
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    void setSampleRate (double rate) { sampleRate = rate; }
    void setTransport (const clap_event_transport_t* transport, int givenAtSample);
    void setOffset (int samplesIntoBlock) { offset = samplesIntoBlock; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    clap_event_transport_t current {};
    bool hasTransport = false;
    double sampleRate = 48000.0;
    int givenAt = 0;
    int offset = 0;
};

} // namespace tb::clap
