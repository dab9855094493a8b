#pragma once

// A small CLAP host for the tests: loads the built "Quibel Grollan.clap" with dlopen, through the
// project's own declarations of the CLAP ABI, and offers the host extensions a Linux DAW offers
// (thread-check, log, params, state, latency, gui, timer-support, posix-fd-support).
#include "deliverables/clap/ClapAbi.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace claptest
{

// The built module, loaded and initialised for as long as this lives.
class ClapModule
{
public:
    ClapModule();
    ~ClapModule();

    bool loaded() const { return entry != nullptr; }
    const clap_plugin_entry_t* pluginEntry() const { return entry; }
    const clap_plugin_factory_t* factory() const;

private:
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
};

const ClapModule& sharedModule();

// Which host extensions the host offers.
struct HostOffers
{
    bool threadCheck = true;
    bool eventLoop = true;   // timer-support and posix-fd-support
    bool otherExtensions = true;
    bool callbacks = true;   // false: every host callback pointer is null
};

// Events in one list, in time order as the caller adds them.
class EventList
{
public:
    void noteOn (uint32_t time, int key, double velocity = 1.0, int channel = 0);
    void midi (uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);
    void paramValue (uint32_t time, clap_id id, double value);
    void transport (uint32_t time, const clap_event_transport_t& transport);
    void raw (const void* event, size_t size);

    const clap_input_events_t* input();
    void clear() { slots.clear(); }

    // Output side: what the plug-in pushed.
    const clap_output_events_t* output();
    std::vector<const clap_event_header_t*> events() const;

private:
    using Slot = std::array<uint64_t, 16>; // 128 bytes, 8-aligned: room for any core event
    std::vector<Slot> slots;
    clap_input_events_t in {};
    clap_output_events_t out {};
};

// A transport at a tempo, playing, at a sample position.
clap_event_transport_t playingTransport (double bpm, double sampleRate, int64_t samplePosition, bool playing = true);

class TestHost
{
public:
    explicit TestHost (HostOffers offers = {});
    ~TestHost();

    const clap_host_t* host() const { return &clapHost; }

    // Creates and initialises the plug-in; null when that fails.
    const clap_plugin_t* createPlugin (const char* id = "com.briselaudio.tambrel");
    const clap_plugin_t* plugin() const { return instance; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (instance->get_extension (instance, id));
    }

    // Lifecycle on the calling thread.
    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();

    // One block on the calling thread, which counts as the audio thread during the call; the
    // four output channels are output[0..3] (main left, right, rumble left, right).
    clap_process_status process (uint32_t frames, EventList* events = nullptr, const clap_event_transport_t* transport = nullptr,
                                 EventList* outEvents = nullptr);

    // Renders numSamples in blocks, with the events (times counted from the span's start) and,
    // when bpm > 0, a playing transport at that tempo. Returns every output channel.
    std::vector<std::vector<float>> render (int numSamples, int blockSize, const std::vector<std::pair<int, int>>& noteOns = {},
                                            double bpm = 0.0, bool clapDialect = true);

    // Sets a parameter through flush while inactive or a block while active.
    void setParameter (const char* id, double plainValue);
    clap_id parameterId (const char* id) const;
    double parameterValue (const char* id) const;

    std::vector<uint8_t> saveState();
    bool loadState (const std::vector<uint8_t>& bytes, size_t bytesPerRead = SIZE_MAX);

    // Serves registered file descriptors and timers on this (the main) thread.
    void pump (int milliseconds);

    std::vector<float> output[4];
    double sampleRate = 48000.0;
    int64_t samplePosition = 0;

    int rescans = 0;
    int flushRequests = 0;
    int logMisbehaving = 0;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::map<int, uint32_t> fds;
    std::map<clap_id, uint32_t> timers;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<std::thread::id> audioThread {};

private:
    static TestHost& from (const clap_host_t* host);
    static const void* getExtension (const clap_host_t* host, const char* id);

    HostOffers offers;
    clap_host_t clapHost {};
    const clap_plugin_t* instance = nullptr;
    bool active = false;
    clap_id nextTimer = 1;
};

} // namespace claptest
