/*
 * Loads the plug-in binary through its CLAP entry point and plays the host's side of that API, so
 * tests can drive a real instance. TestHost takes the factory from sharedModule, creates and
 * activates an instance, then runs process with one EventList going in and another coming out. The
 * plug-in calls back through a clap_host_t whose host_data leads to the TestHost, where callbacks
 * record counts, timers and descriptors; pump later serves the last two. One test thread can play
 * both CLAP thread roles, because audioThread is set just around calls that belong to the audio
 * thread.
 */
#include "ClapTestHost.h"

#include "HostTestPaths.h"
#include "host/HostedPlugin.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>

namespace claptest
{

ClapModule::ClapModule()
{
    // RTLD_NOW resolves function symbols here, so a missing one fails the load instead of a later
    // call. RTLD_LOCAL keeps the module's symbols away from libraries loaded afterwards.
    handle = dlopen (QUIBEL_CLAP_BINARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return;

    const auto* found = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
    // entry is set only once init has succeeded, so the destructor's deinit has a matching init,
    // and after any failure factory() returns null. The version is tested first so that init isn't
    // called on an entry with major version 0.
    if (found != nullptr && found->clap_version.major >= 1 && found->init (QUIBEL_CLAP_BINARY))
        entry = found;
}

ClapModule::~ClapModule()
{
    if (entry != nullptr)
        entry->deinit();
    // Left loaded: JUCE's static objects in the module may outlive the tests' last call.
}

const clap_plugin_factory_t* ClapModule::factory() const
{
    return entry != nullptr ? static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID)) : nullptr;
}

const ClapModule& sharedModule()
{
    // Loaded and initialised on the first call, then shared until static destruction, when deinit
    // runs. Plug-in instances have to be destroyed before that.
    static const ClapModule module;
    return module;
}

//==============================================================================

void EventList::raw (const void* event, size_t size)
{
    // The slot starts zeroed, so a short event has zeros behind it, and the copy is capped at the
    // slot's size.
    Slot slot {};
    std::memcpy (slot.data(), event, std::min (size, sizeof (Slot)));
    slots.push_back (slot);
}

// Events are kept in the order they are added, with no sorting by time. CLAP expects ascending
// times, so callers must add them that way.
void EventList::noteOn (uint32_t time, int key, double velocity, int channel)
{
    clap_event_note_t e {};
    e.header = { sizeof (e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 };
    e.note_id = -1;
    e.port_index = 0;
    e.channel = (int16_t) channel;
    e.key = (int16_t) key;
    e.velocity = velocity;
    raw (&e, sizeof (e));
}

void EventList::midi (uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
    clap_event_midi_t e {};
    e.header = { sizeof (e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
    e.port_index = 0;
    e.data[0] = status;
    e.data[1] = data1;
    e.data[2] = data2;
    raw (&e, sizeof (e));
}

void EventList::paramValue (uint32_t time, clap_id id, double value)
{
    clap_event_param_value_t e {};
    e.header = { sizeof (e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    e.param_id = id;
    // The -1 values are CLAP wildcards: the change addresses the parameter as a whole instead of
    // one note, port, channel or key.
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    raw (&e, sizeof (e));
}

void EventList::transport (uint32_t time, const clap_event_transport_t& transport)
{
    // Works on a copy so the header can carry this event's own time while the caller's transport
    // stays untouched.
    auto e = transport;
    e.header = { sizeof (e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    raw (&e, sizeof (e));
}

const clap_input_events_t* EventList::input()
{
    // The returned struct lives in this EventList and points back to it, so the list must stay in
    // place while the plug-in uses it. Lambdas without captures convert to the C function pointers
    // CLAP wants, hence the trip through ctx.
    in.ctx = this;
    in.size = [] (const clap_input_events_t* list) { return (uint32_t) static_cast<EventList*> (list->ctx)->slots.size(); };
    in.get = [] (const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t*
    {
        auto& slots = static_cast<EventList*> (list->ctx)->slots;
        return index < slots.size() ? reinterpret_cast<const clap_event_header_t*> (slots[index].data()) : nullptr;
    };
    return &in;
}

const clap_output_events_t* EventList::output()
{
    out.ctx = this;
    out.try_push = [] (const clap_output_events_t* list, const clap_event_header_t* event)
    {
        // An event too big for a slot is refused, which tells the plug-in it was not taken.
        // Accepted ones are copied, so the plug-in may reuse its memory at once.
        if (event == nullptr || event->size > sizeof (Slot))
            return false;
        static_cast<EventList*> (list->ctx)->raw (event, event->size);
        return true;
    };
    return &out;
}

// The pointers lead into the stored slots, so use them before the list is changed or destroyed.
std::vector<const clap_event_header_t*> EventList::events() const
{
    std::vector<const clap_event_header_t*> all;
    for (const auto& slot : slots)
        all.push_back (reinterpret_cast<const clap_event_header_t*> (slot.data()));
    return all;
}

// Works out the musical position from a sample position, assuming constant tempo and 4/4 from
// sample 0. At 120 bpm and 48000 Hz, sample 144000 is 3 seconds or 6 beats, so bar_number is 1 and
// bar_start is beat 4. sampleRate must not be zero.
clap_event_transport_t playingTransport (double bpm, double sampleRate, int64_t samplePosition, bool playing)
{
    clap_event_transport_t t {};
    t.header = { sizeof (t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
            | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | (playing ? CLAP_TRANSPORT_IS_PLAYING : 0u);
    const double seconds = (double) samplePosition / sampleRate;
    const double beats = seconds * bpm / 60.0;
    // CLAP times are fixed-point integers, so the value is scaled by the factor and rounded to the
    // nearest unit.
    t.song_pos_beats = (clap_beattime) std::llround (beats * (double) CLAP_BEATTIME_FACTOR);
    t.song_pos_seconds = (clap_sectime) std::llround (seconds * (double) CLAP_SECTIME_FACTOR);
    t.tempo = bpm;
    t.bar_start = (clap_beattime) (std::floor (beats / 4.0) * 4.0 * (double) CLAP_BEATTIME_FACTOR);
    t.bar_number = (int32_t) std::floor (beats / 4.0);
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

//==============================================================================

TestHost& TestHost::from (const clap_host_t* host)
{
    return *static_cast<TestHost*> (host->host_data);
}

TestHost::TestHost (HostOffers toOffer) : offers (toOffer)
{
    clapHost.clap_version = { 1, 2, 10 };
    // from() finds its way back through this pointer, and the plug-in is given the address of
    // clapHost, so the object must not move while an instance exists.
    clapHost.host_data = this;
    clapHost.name = "Quibel test host";
    clapHost.vendor = "Quibelton";
    clapHost.url = "";
    clapHost.version = "1.0";

    // Without callbacks the host gives only its version, host_data and descriptive strings; the
    // function pointers are not assigned here.
    if (! offers.callbacks)
        return;

    clapHost.get_extension = getExtension;
    clapHost.request_restart = [] (const clap_host_t*) {};
    clapHost.request_process = [] (const clap_host_t*) {};
    clapHost.request_callback = [] (const clap_host_t*) {};
}

TestHost::~TestHost()
{
    if (instance == nullptr)
        return;
    // CLAP requires an instance to be stopped and deactivated before it is destroyed.
    if (active)
        deactivate();
    instance->destroy (instance);
}

const void* TestHost::getExtension (const clap_host_t* host, const char* id)
{
    auto& self = from (host);
    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    // The tables are static and shared between hosts, so callbacks reach their own TestHost
    // through h. Outside audio calls audioThread holds the empty thread id, which matches no
    // running thread, so the audio check then answers false.
    static const clap_host_thread_check_t threadCheck {
        [] (const clap_host_t* h) { return std::this_thread::get_id() == from (h).mainThread; },
        [] (const clap_host_t* h) { return std::this_thread::get_id() == from (h).audioThread; }
    };
    static const clap_host_log_t log {
        [] (const clap_host_t* h, clap_log_severity severity, const char*)
        {
            if (severity == CLAP_LOG_HOST_MISBEHAVING)
                ++from (h).logMisbehaving;
        }
    };
    // Rescans and flush requests are only counted; nothing is rescanned or flushed in response.
    static const clap_host_params_t params {
        [] (const clap_host_t* h, clap_param_rescan_flags) { ++from (h).rescans; },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t* h) { ++from (h).flushRequests; }
    };
    static const clap_host_state_t state { [] (const clap_host_t*) {} };
    static const clap_host_latency_t latency { [] (const clap_host_t*) {} };
    static const clap_host_gui_t gui {
        [] (const clap_host_t*) {},
        [] (const clap_host_t* h, uint32_t w, uint32_t hh)
        {
            // Each requested size is recorded and granted, whereas requests to show or hide the
            // window are refused.
            from (h).resizeRequests.emplace_back (w, hh);
            return true;
        },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*, bool) {}
    };
    static const clap_host_timer_support_t timers {
        [] (const clap_host_t* h, uint32_t period, clap_id* timerId)
        {
            auto& host = from (h);
            if (timerId == nullptr || std::this_thread::get_id() != host.mainThread)
                return false;
            *timerId = host.nextTimer++;
            host.timers[*timerId] = std::max (period, 1u);
            return true;
        },
        [] (const clap_host_t* h, clap_id timerId) { return from (h).timers.erase (timerId) > 0; }
    };
    static const clap_host_posix_fd_support_t fdSupport {
        [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags) { return from (h).fds.emplace (fd, flags).second; },
        [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
        {
            auto& fds = from (h).fds;
            // Checked first because fds[fd] would otherwise register an unknown descriptor.
            if (fds.count (fd) == 0)
                return false;
            fds[fd] = flags;
            return true;
        },
        [] (const clap_host_t* h, int fd) { return from (h).fds.erase (fd) > 0; }
    };

    // Must come before the first is(), since strcmp cannot take a null pointer.
    if (id == nullptr)
        return nullptr;
    if (is (CLAP_EXT_THREAD_CHECK))
        return self.offers.threadCheck ? &threadCheck : nullptr;
    if (is (CLAP_EXT_TIMER_SUPPORT))
        return self.offers.eventLoop ? &timers : nullptr;
    if (is (CLAP_EXT_POSIX_FD_SUPPORT))
        return self.offers.eventLoop ? &fdSupport : nullptr;
    // Thread check, timers and descriptors have their own switches above; the remaining extensions
    // share this one.
    if (! self.offers.otherExtensions)
        return nullptr;
    if (is (CLAP_EXT_LOG))
        return &log;
    if (is (CLAP_EXT_PARAMS))
        return &params;
    if (is (CLAP_EXT_STATE))
        return &state;
    if (is (CLAP_EXT_LATENCY))
        return &latency;
    if (is (CLAP_EXT_GUI))
        return &gui;
    return nullptr;
}

const clap_plugin_t* TestHost::createPlugin (const char* id)
{
    const auto* factory = sharedModule().factory();
    if (factory == nullptr)
        return nullptr;

    instance = factory->create_plugin (factory, &clapHost, id);
    // A plug-in whose init fails must still be destroyed by the host. Clearing instance afterwards
    // keeps the destructor from destroying it again.
    if (instance != nullptr && ! instance->init (instance))
    {
        instance->destroy (instance);
        instance = nullptr;
    }
    return instance;
}

bool TestHost::activate (double rate, uint32_t maxFrames)
{
    sampleRate = rate;
    for (auto& channel : output)
        channel.assign (maxFrames, 0.0f);
    // The minimum block is 1 frame, which setParameter relies on when it processes a single frame.
    active = instance->activate (instance, rate, 1, maxFrames);
    if (active)
    {
        // activate belongs to the main thread but start_processing to the audio thread, so the
        // marker is set only around the latter.
        audioThread = std::this_thread::get_id();
        instance->start_processing (instance);
        audioThread = std::thread::id();
    }
    return active;
}

void TestHost::deactivate()
{
    audioThread = std::this_thread::get_id();
    instance->stop_processing (instance);
    // Cleared before deactivate, which is a main-thread call in CLAP.
    audioThread = std::thread::id();
    instance->deactivate (instance);
    active = false;
}

clap_process_status TestHost::process (uint32_t frames, EventList* events, const clap_event_transport_t* transport, EventList* outEvents)
{
    EventList none, discarded;
    // Any growth has to happen before the data pointers are taken below, because resizing may move
    // the samples.
    for (auto& channel : output)
        if (channel.size() < frames)
            channel.resize (frames);
    float* main[2] = { output[0].data(), output[1].data() };
    float* rumble[2] = { output[2].data(), output[3].data() };
    clap_audio_buffer_t buffers[2] {};
    buffers[0].data32 = main;
    buffers[0].channel_count = 2;
    buffers[1].data32 = rumble;
    buffers[1].channel_count = 2;

    clap_process_t p {};
    p.steady_time = samplePosition;
    p.frames_count = frames;
    p.transport = transport;
    p.audio_outputs = buffers;
    p.audio_outputs_count = 2;
    // A missing list is replaced by a local empty one, so the plug-in gets valid event lists on
    // every call. A null transport is passed on as it is, which in CLAP means a free-running host.
    p.in_events = (events != nullptr ? events : &none)->input();
    p.out_events = (outEvents != nullptr ? outEvents : &discarded)->output();

    // Garbage in the buffers, as hosts reuse them.
    for (auto& channel : output)
        std::fill (channel.begin(), channel.begin() + frames, 0.25f);

    const auto previous = audioThread.load();
    audioThread = std::this_thread::get_id();
    const auto status = instance->process (instance, &p);
    audioThread = previous;
    // Advanced only after the call, so steady_time is the position of the block's first sample.
    samplePosition += frames;
    return status;
}

// Renders block by block and joins the four output channels. With 1000 samples in blocks of 256
// the last block has 232, and a note at 300 lands in the second block at offset 44. blockSize must
// be positive or the loop never advances.
std::vector<std::vector<float>> TestHost::render (int numSamples, int blockSize, const std::vector<std::pair<int, int>>& noteOns,
                                                  double bpm, bool clapDialect)
{
    std::vector<std::vector<float>> rendered (4, std::vector<float> ((size_t) numSamples, 0.0f));
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        EventList events;
        for (const auto& [at, key] : noteOns)
        {
            if (at < start || at >= start + n)
                continue;
            if (clapDialect)
                events.noteOn ((uint32_t) (at - start), key);
            else
                events.midi ((uint32_t) (at - start), 0x90, (uint8_t) key, 127);
        }

        // Uses the host's running samplePosition, not start, so the song position carries on from
        // earlier calls. A bpm of 0 or less sends no transport at all.
        const auto transport = playingTransport (bpm, sampleRate, samplePosition);
        process ((uint32_t) n, &events, bpm > 0.0 ? &transport : nullptr);
        for (int c = 0; c < 4; ++c)
            std::copy (output[c].begin(), output[c].begin() + n, rendered[(size_t) c].begin() + start);
    }
    return rendered;
}

clap_id TestHost::parameterId (const char* id) const
{
    // The plug-in lists the product's parameters in table order.
    static const auto reference = hosttest::readReference();
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    for (const auto& p : reference.parameters)
    {
        clap_param_info_t info {};
        // The reference index doubles as the plug-in's parameter index, so both lists must keep
        // the same order. An unknown name or a failed get_info ends in CLAP_INVALID_ID.
        if (p.id == id && params->get_info (instance, (uint32_t) p.index, &info))
            return info.id;
    }
    return CLAP_INVALID_ID;
}

double TestHost::parameterValue (const char* id) const
{
    double value = -1.0;
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    params->get_value (instance, parameterId (id), &value);
    return value;
}

void TestHost::setParameter (const char* id, double plainValue)
{
    EventList events;
    events.paramValue (0, parameterId (id), plainValue);
    // An active plug-in receives the change through a one-frame block, which also moves
    // samplePosition on by one. An inactive one cannot process, so flush delivers it.
    if (active)
    {
        process (1, &events);
        return;
    }

    EventList out;
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    params->flush (instance, events.input(), out.output());
}

std::vector<uint8_t> TestHost::saveState()
{
    std::vector<uint8_t> bytes;
    clap_ostream_t stream { &bytes, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
    {
        auto& out = *static_cast<std::vector<uint8_t>*> (s->ctx);
        const auto* first = static_cast<const uint8_t*> (data);
        // Reporting fewer bytes than offered makes the plug-in call again for the rest: 10000
        // bytes need at least three writes, 4096, 4096 and 1808.
        const auto n = std::min<uint64_t> (size, 4096); // a host writing in pieces
        out.insert (out.end(), first, first + n);
        return (int64_t) n;
    } };

    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    return state->save (instance, &stream) ? bytes : std::vector<uint8_t>();
}

bool TestHost::loadState (const std::vector<uint8_t>& bytes, size_t bytesPerRead)
{
    struct Reader
    {
        const std::vector<uint8_t>& bytes;
        size_t position, step;
    } reader { bytes, 0, bytesPerRead };

    clap_istream_t stream { &reader, [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
    {
        auto& r = *static_cast<Reader*> (s->ctx);
        // Hands out at most step bytes per read: 10 bytes with a step of 4 arrive as 4, 4, 2, then
        // 0, which marks the end of the stream. A bytesPerRead of 0 therefore looks like an empty
        // state.
        const auto n = (size_t) std::min<uint64_t> ({ size, (uint64_t) r.step, (uint64_t) (r.bytes.size() - r.position) });
        std::memcpy (buffer, r.bytes.data() + r.position, n);
        r.position += n;
        return (int64_t) n;
    } };

    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    return state->load (instance, &stream);
}

void TestHost::pump (int milliseconds)
{
    using clock = std::chrono::steady_clock;
    const auto* fdExtension = extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
    const auto* timerExtension = extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    const auto end = clock::now() + std::chrono::milliseconds (milliseconds);
    // Due times last for one pump call, so a 50 ms timer does not fire in a pump of 20 ms, however
    // often that is repeated.
    std::map<clap_id, clock::time_point> due;

    while (clock::now() < end)
    {
        // Rebuilt on each pass because callbacks may add or remove descriptors.
        std::vector<pollfd> polled;
        for (const auto& [fd, flags] : fds)
            polled.push_back ({ fd, (short) (POLLIN | POLLERR), 0 });
        // The 5 ms limit lets timers and the deadline be checked while descriptors are quiet, and
        // serves as the sleep when there are none.
        poll (polled.data(), polled.size(), 5);

        for (const auto& p : polled)
            if ((p.revents & (POLLIN | POLLERR | POLLHUP)) != 0 && fds.count (p.fd) > 0)
                fdExtension->on_fd (instance, p.fd, (p.revents & POLLIN) != 0 ? CLAP_POSIX_FD_READ : CLAP_POSIX_FD_ERROR);

        const auto now = clock::now();
        // Walks a copy, as on_timer may register or remove timers and upset iteration over the
        // live map; the count check below skips those removed meanwhile.
        for (const auto& [timerId, period] : std::map<clap_id, uint32_t> (timers))
        {
            // emplace leaves an existing due time alone, so a timer first seen now waits one full
            // period.
            auto& when = due.emplace (timerId, now + std::chrono::milliseconds (period)).first->second;
            if (now >= when && timers.count (timerId) > 0)
            {
                timerExtension->on_timer (instance, timerId);
                // Counts from now, so missed ticks are not made up: a 16 ms timer served late at
                // 40 ms fires once and is next due at 56 ms.
                when = now + std::chrono::milliseconds (period);
            }
        }
    }
}

} // namespace claptest
