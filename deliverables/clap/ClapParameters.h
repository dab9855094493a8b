#pragma once

#include "deliverables/clap/ClapAbi.h"
#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <vector>

namespace tb::clap
{

class ClapHost;

// The params extension over the processor's parameter table: the table's parameters only, in
// table order, with the same ids as the VST3's. Values are plain values (a choice's index, 0 or 1
// for a switch). Changes the editor or the instrument makes are queued and sent back to the host
// as gestures and values from process or flush.
class ClapParameters : private juce::AudioProcessorParameter::Listener
{
public:
    ClapParameters (juce::AudioProcessorValueTreeState& state, const ClapHost& host);
    ~ClapParameters() override;

    uint32_t count() const { return (uint32_t) entries.size(); }
    bool info (uint32_t index, clap_param_info_t& info) const;
    bool value (clap_id id, double& plainValue) const;
    bool valueToText (clap_id id, double plainValue, char* buffer, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double& plainValue) const;

    // Takes a host event if it is a value for one of these parameters. Returns true when it was.
    bool applyHostEvent (const clap_event_header_t& event);

    // Sends what the editor and the instrument changed since the last call.
    void sendQueuedChanges (const clap_output_events_t* out);

    // Runs f with the parameters' own notifications kept from the host (state loads, host values).
    template <typename Function>
    static void withoutEcho (Function&& f)
    {
        const bool previous = echoSuppressed;
        echoSuppressed = true;
        f();
        echoSuppressed = previous;
    }

    // The id a parameter id string has in CLAP (and in the VST3).
    static clap_id idFor (const juce::String& parameterId);

private:
    struct Entry
    {
        clap_id id;
        juce::RangedAudioParameter* parameter;
        const ParamSpec* row;
    };

    struct Change
    {
        uint16_t type;
        clap_id id;
        double value;
    };

    const Entry* find (clap_id id) const;
    void queue (int parameterIndex, uint16_t type, float normalisedValue);

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    const ClapHost& host;
    std::vector<Entry> entries;   // table order
    std::vector<size_t> byId;     // entry indexes sorted by id

    static constexpr int queueSize = 2048;
    juce::AbstractFifo fifo { queueSize };
    Change changes[queueSize];
    std::mutex producers; // never taken on the audio thread

    static thread_local bool echoSuppressed __attribute__ ((tls_model ("initial-exec")));
};

} // namespace tb::clap
