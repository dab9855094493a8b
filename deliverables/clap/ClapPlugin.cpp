/*
 * Presents a JUCE processor to a CLAP host as a plain C plug-in. The host calls captureless
 * lambdas, held in a clap_plugin_t and in constant extension tables, which turn its plug-in
 * pointer back into the object. init builds the processor and its parameters, activate prepares
 * them and sizes the buffers, and process cuts a host block into parts, collects each part's notes
 * as MIDI and renders it. The parts share the channel pointers, the MIDI buffer and the play head,
 * so a part's events have to be applied before it is rendered. State, latency, tail and editor
 * calls reach the same processor.
 */
#include "deliverables/clap/ClapPlugin.h"

#include "processor/PluginState.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace tb::clap
{
namespace
{

constexpr int mainPort = 0;
constexpr int rumblePort = 1;
// Two stereo pairs in one JUCE buffer, indexed port * 2 + channel: the right side of the rumble
// port is 1 * 2 + 1 = 3.
constexpr int numOutputChannels = 4;
// 65536 bytes, reserved in activate and checked again in addNoteEvent, so that adding events while
// processing does not have to grow the buffer.
constexpr int midiBytesReserved = 16 * 4096;

// Notes do not split a block, because a MIDI event carries its own sample offset within a part.
// The space is compared first, since an event type number has its core meaning only inside the
// core space.
bool splitsBlock (const clap_event_header_t& event)
{
    return event.space_id == CLAP_CORE_EVENT_SPACE_ID
        && (event.type == CLAP_EVENT_PARAM_VALUE || event.type == CLAP_EVENT_TRANSPORT);
}

void fillName (char* name, const char* text)
{
    // strncpy writes no terminator when the text fills the space it was given, hence the explicit
    // zero in the last byte.
    std::strncpy (name, text, CLAP_NAME_SIZE - 1);
    name[CLAP_NAME_SIZE - 1] = 0;
}

} // namespace

// Only fills in the C struct; the processor, its parameters and the host's extensions have to wait
// for init. The lambdas capture nothing, so they convert to C function pointers and find their
// object through plugin_data.
ClapPlugin::ClapPlugin (const clap_plugin_descriptor_t& descriptor, const clap_host_t* hostPointer) : host (hostPointer)
{
    // Only the descriptor's address is kept, so the descriptor has to outlive the instance.
    clapPlugin.desc = &descriptor;
    clapPlugin.plugin_data = this;

    clapPlugin.init = [] (const clap_plugin_t* p) { return from (p).init(); };
    clapPlugin.destroy = [] (const clap_plugin_t* p)
    {
        // The order matters: the editor refers to the processor and goes first, an active
        // processor releases its resources before it is destroyed, and the object itself is
        // deleted last.
        auto& self = from (p);
        self.destroyEditor();
        if (self.active)
            self.deactivate();
        self.releaseProcessor();
        delete &self;
    };
    clapPlugin.activate = [] (const clap_plugin_t* p, double rate, uint32_t, uint32_t maxFrames)
    {
        auto& self = from (p);
        return self.host.checkMainThread ("activate") && self.activate (rate, maxFrames);
    };
    clapPlugin.deactivate = [] (const clap_plugin_t* p)
    {
        auto& self = from (p);
        // Without an activation this does nothing, so releaseResources runs once per successful
        // activate.
        if (self.host.checkMainThread ("deactivate") && self.active)
            self.deactivate();
    };
    clapPlugin.start_processing = [] (const clap_plugin_t* p) { return from (p).active; };
    clapPlugin.stop_processing = [] (const clap_plugin_t*) {};
    clapPlugin.reset = [] (const clap_plugin_t* p)
    {
        auto& self = from (p);
        if (self.active)
            self.processor->reset();
    };
    clapPlugin.process = [] (const clap_plugin_t* p, const clap_process_t* process) -> clap_process_status
    {
        auto& self = from (p);
        // Until activate has succeeded there are no sized buffers and no prepared processor to
        // render with.
        if (process == nullptr || ! self.active)
            return CLAP_PROCESS_ERROR;
        return self.process (*process);
    };
    clapPlugin.get_extension = [] (const clap_plugin_t* p, const char* id) { return from (p).extension (id); };
    clapPlugin.on_main_thread = [] (const clap_plugin_t*) {};
}

ClapPlugin& ClapPlugin::from (const clap_plugin_t* plugin)
{
    return *static_cast<ClapPlugin*> (plugin->plugin_data);
}

bool ClapPlugin::init()
{
    // The host allows extension lookups only from init on, which is why the constructor leaves
    // them alone. This also comes before anything that asks the host, such as its thread check.
    host.queryExtensions();
    // Has to precede the lock below, which needs JUCE's message thread to be running.
    juce = std::make_unique<JuceRuntime>();

    // The processor's timers start while it is built; they run on JUCE's message thread, which
    // the lock holds until the processor is whole. A no-op where this thread is the message thread.
    const juce::MessageManagerLock lock;

    // The base pointer owns the processor until the cast has proved its type. If the cast fails,
    // it deletes the object on return, still under the lock; if it succeeds, release() gives up
    // the second ownership that would otherwise delete the processor twice.
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    processor.reset (dynamic_cast<TambrelProcessor*> (created.get()));
    if (processor == nullptr)
        return false;
    created.release();

    // CLAP has no disabled ports: the host always gets both pairs.
    processor->enableAllBuses();
    processor->setPlayHead (&playHead);
    // Built after the processor because it points at the processor's own parameters.
    parameters = std::make_unique<ClapParameters> (processor->parameters, host);
    return true;
}

void ClapPlugin::releaseProcessor()
{
    // When init never ran there is nothing to release and no message thread to lock. After an init
    // that failed at the cast the lock is still taken, and both resets find null pointers.
    if (juce == nullptr)
        return;

    // Timer::stopTimer does not wait for a callback already running on JUCE's message thread (a
    // key link pass on a slow disk): the lock waits for it and keeps the next from starting.
    // Released before JUCE itself goes, which stops that thread.
    const juce::MessageManagerLock lock;
    // The parameters listen to objects the processor owns, so they have to go while those still
    // exist.
    parameters.reset();
    processor.reset();
}

bool ClapPlugin::activate (double rate, uint32_t maxFrames)
{
    // NaN fails the comparison with 0 and infinity fails isfinite. The frame limit is there
    // because JUCE counts samples in int. A second activation without a deactivate between them is
    // refused.
    if (active || ! (rate > 0.0 && std::isfinite (rate)) || maxFrames == 0 || maxFrames > (uint32_t) INT_MAX)
        return false;

    sampleRate = rate;
    maxBlock = (int) maxFrames;
    playHead.setSampleRate (rate);
    // Set before prepareToPlay, so that the processor can already take the render mode into
    // account while preparing.
    processor->setNonRealtime (offline.load());
    processor->setRateAndBufferSizeDetails (rate, maxBlock);
    processor->prepareToPlay (rate, maxBlock);

    // Stands in for channels the host does not supply. Allocated here at the largest block size,
    // so process only takes pointers into it.
    scratch.setSize (numOutputChannels, maxBlock);
    midi.clear();
    midi.ensureSize (midiBytesReserved);

    const int latencyNow = processor->getLatencySamples();
    // Compares with the activation before, as deactivate leaves reportedLatency alone. A first
    // activation at 64 samples only stores 64; a later one at 128 tells the host.
    if (reportedLatency >= 0 && latencyNow != reportedLatency)
        host.latencyChanged();
    reportedLatency = latencyNow;

    // Set last: process, reset and start_processing go by this flag and may rely on everything
    // above.
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    // Callers check active first; the flag is not tested here.
    processor->releaseResources();
    active = false;
}

clap_process_status ClapPlugin::process (const clap_process_t& process)
{
    // The scratch buffer and the processor were prepared for maxBlock samples, so a longer block
    // is refused before anything is written.
    if (process.frames_count > (uint32_t) maxBlock)
        return CLAP_PROCESS_ERROR;
    const int frames = (int) process.frames_count;

    // Values that come from the host must not be queued and sent back to it as changes. The flag
    // behind this is thread-local, so changes made on another thread in the meantime are not held
    // back.
    ClapParameters::withoutEcho ([&]
    {
        processor->setNonRealtime (offline.load());

        // Host channels where the host gave them, the wrapper's own otherwise.
        for (int port = mainPort; port <= rumblePort; ++port)
        {
            // A port counts as given only with 32-bit data and at least two channels. Otherwise
            // its pair is rendered into scratch, so the processor gets four valid channels
            // whatever the host connected.
            const bool given = (uint32_t) port < process.audio_outputs_count && process.audio_outputs != nullptr
                            && process.audio_outputs[port].data32 != nullptr && process.audio_outputs[port].channel_count >= 2;
            for (int c = 0; c < 2; ++c)
            {
                float* channel = given ? process.audio_outputs[port].data32[c] : nullptr;
                channels[port * 2 + c] = channel != nullptr ? channel : scratch.getWritePointer (port * 2 + c);
                // The same memory is the processor's input and output buffer, so whatever was left
                // in it is cleared before rendering.
                std::fill (channels[port * 2 + c], channels[port * 2 + c] + frames, 0.0f);
            }
            if (given)
                process.audio_outputs[port].constant_mask = 0;
        }

        playHead.setTransport (process.transport, 0);

        const auto* events = process.in_events;
        // A missing list or missing callbacks count as no events, and the block is then rendered
        // in one part.
        const uint32_t numEvents = events != nullptr && events->size != nullptr && events->get != nullptr ? events->size (events) : 0;
        // Keeps an event inside the block and not before the current part. With 512 frames, time
        // 600 becomes 511; time 20 seen from a part starting at 100 becomes 100.
        const auto timeOf = [frames] (const clap_event_header_t& e, int from) { return juce::jlimit (from, std::max (from, frames - 1), (int) e.time); };

        // The block is split at parameter values and transport changes so that each takes effect at its sample.
        uint32_t next = 0;
        int start = 0;
        // Example with 512 frames, a parameter value at 100, a note at 150 and a transport at 300:
        // the parts are 0 to 100, 100 to 300 and 300 to 512. The value is applied before the
        // second part is rendered, and the note lands in that part at offset 50.
        while (start < frames)
        {
            int end = frames;
            // Ends up one past the last event of this part. The event that ends the part is left
            // for the next round, where it sits exactly at the new start.
            uint32_t last = next;
            for (; last < numEvents; ++last)
            {
                const auto* event = events->get (events, last);
                // Strictly later than start: an event at the start belongs to this part. It also
                // gives each part at least one sample, so the loop advances even when several
                // values share one time.
                if (event != nullptr && splitsBlock (*event) && timeOf (*event, start) > start)
                {
                    end = timeOf (*event, start);
                    break;
                }
            }

            // MIDI offsets count from the start of the part, so events from the part before must
            // not remain.
            midi.clear();
            for (; next < last; ++next)
            {
                const auto* event = events->get (events, next);
                if (event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID)
                    continue;

                // The play head takes a position in the whole block, while a note gets its offset
                // within the part. The size is checked before the cast, so that a shorter event is
                // not read as a full transport.
                if (event->type == CLAP_EVENT_TRANSPORT && event->size >= sizeof (clap_event_transport_t))
                    playHead.setTransport (reinterpret_cast<const clap_event_transport_t*> (event), timeOf (*event, start));
                else if (! parameters->applyHostEvent (*event))
                    addNoteEvent (*event, timeOf (*event, start) - start);
            }

            render (start, end - start);
            start = end;
        }

        parameters->sendQueuedChanges (process.out_events);
    });

    // The sequencer can start on its own (PLAY), so the host keeps calling.
    return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::addNoteEvent (const clap_event_header_t& event, int offset)
{
    // Beyond what activate reserved the events are dropped rather than allocated for.
    if (midi.data.size() + 16 > midiBytesReserved)
        return;

    // The size test comes before the cast, so that fields beyond the end of a short event are not
    // read.
    if ((event.type == CLAP_EVENT_NOTE_ON || event.type == CLAP_EVENT_NOTE_OFF) && event.size >= sizeof (clap_event_note_t))
    {
        const auto& note = reinterpret_cast<const clap_event_note_t&> (event);
        // Port -1, CLAP's wildcard, passes and means the only note port. Key -1 is refused, as it
        // names no single MIDI note.
        if (note.port_index > 0 || note.key < 0 || note.key > 127)
            return;

        // CLAP counts channels from 0 and JUCE from 1: channel 9 becomes 10, and the wildcard -1
        // becomes 1.
        const int channel = note.channel >= 0 && note.channel < 16 ? note.channel + 1 : 1;
        // A CLAP note-on always sounds, even at velocity 0.
        const auto velocity = (juce::uint8) juce::jlimit (1, 127, (int) std::lround (note.velocity * 127.0));
        // Velocity 0.5 gives 63.5, rounded to 64. Velocity 0 was raised to 1, because MIDI reads a
        // note-on with velocity 0 as a note-off.
        midi.addEvent (event.type == CLAP_EVENT_NOTE_ON ? juce::MidiMessage::noteOn (channel, note.key, velocity)
                                                        : juce::MidiMessage::noteOff (channel, note.key, velocity),
                       offset);
    }
    else if (event.type == CLAP_EVENT_MIDI && event.size >= sizeof (clap_event_midi_t))
    {
        const auto& message = reinterpret_cast<const clap_event_midi_t&> (event);
        // Lets through channel messages, status 0x80 to 0xef, and drops system messages such as
        // the clock, 0xf8. The 3 is an upper bound: JUCE works out the real length from the status
        // byte, two bytes for a program change.
        if (message.port_index == 0 && (message.data[0] & 0x80) != 0 && message.data[0] < 0xf0)
            midi.addEvent (message.data, 3, offset);
    }
}

void ClapPlugin::render (int start, int numSamples)
{
    // Shifts the channel pointers to the part's first sample, so the processor writes straight
    // into the block without a copy.
    float* part[numOutputChannels];
    for (int c = 0; c < numOutputChannels; ++c)
        part[c] = channels[c] + start;

    block.setDataToReferTo (part, numOutputChannels, numSamples);
    // Has to be set before processBlock, which is when the processor asks the play head for its
    // position.
    playHead.setOffset (start);
    processor->processBlock (block, midi);
}

uint32_t ClapPlugin::latency() const
{
    return (uint32_t) std::max (0, processor->getLatencySamples());
}

uint32_t ClapPlugin::tail() const
{
    // Uses the rate of the last activation: a tail of 2.5 s at 48000 Hz is reported as 120000
    // samples.
    return (uint32_t) std::lround (processor->getTailLengthSeconds() * sampleRate);
}

//==============================================================================
// State: the processor's own bytes, the same as the VST3 component's.

bool ClapPlugin::saveState (const clap_ostream_t* stream)
{
    if (stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock bytes;
    processor->getStateInformation (bytes);

    const auto* data = static_cast<const char*> (bytes.getData());
    uint64_t written = 0;
    // The host may take fewer bytes than offered: of 100000 it could accept 65536 first and the
    // other 34464 on the next call. A result of 0 counts as failure, otherwise the loop would
    // never end.
    while (written < bytes.getSize())
    {
        const uint64_t remaining = bytes.getSize() - written;
        const int64_t result = stream->write (stream, data + written, remaining);
        if (result <= 0 || (uint64_t) result > remaining)
            return false;
        written += (uint64_t) result;
    }
    return true;
}

bool ClapPlugin::loadState (const clap_istream_t* stream)
{
    if (stream == nullptr || stream->read == nullptr)
        return false;

    // Grows with what really arrives, never past the largest state the instrument writes.
    constexpr uint64_t chunk = 1 << 16;
    juce::MemoryBlock bytes;
    uint64_t received = 0;
    for (;;)
    {
        // Also stops a stream that keeps delivering and never reports its end.
        if (received >= maxPluginStateBytes)
            return false;

        const uint64_t wanted = std::min<uint64_t> (chunk, maxPluginStateBytes - received);
        // Doubling keeps the number of reallocations low: with full reads the size goes 65536,
        // 131072, 262144. The buffer can therefore be larger than the data, and received, not
        // getSize(), is the state's length.
        if (bytes.getSize() < received + wanted)
            bytes.setSize ((size_t) std::min<uint64_t> (std::max<uint64_t> (received + wanted, bytes.getSize() * 2), maxPluginStateBytes));

        const int64_t result = stream->read (stream, static_cast<char*> (bytes.getData()) + received, wanted);
        // A count above what was asked for would move the next read past the end of the buffer.
        if (result < 0 || (uint64_t) result > wanted)
            return false;
        if (result == 0)
            break;
        received += (uint64_t) result;
    }

    if (received == 0)
        return false;

    bool applied = false;
    ClapParameters::withoutEcho ([&] { applied = processor->restoreState (bytes.getData(), (int) received); });
    if (! applied)
        return false;

    // The load ran with parameter notifications held back, so the host is asked to read the values
    // again. Not reached when the state was refused.
    host.rescanParameterValues();
    return true;
}

//==============================================================================
// Editor

bool ClapPlugin::createEditor (const char* api, bool floating)
{
    if (editor != nullptr || api == nullptr || std::strcmp (api, CLAP_WINDOW_API_X11) != 0 || floating)
        return false;

    // Stays null when the host has no event loop or the processor has no editor; later editor
    // calls then fail in openEditor.
    editor = ClapEditor::create (*processor, host);
    return editor != nullptr;
}

void ClapPlugin::destroyEditor()
{
    editor.reset();
}

//==============================================================================
// Extensions

const clap_plugin_audio_ports_t ClapPlugin::audioPorts {
    [] (const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 0u : 2u; },
    [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info)
    {
        if (isInput || index > 1 || info == nullptr)
            return false;

        // Fields not set below read as zero.
        std::memset (info, 0, sizeof (*info));
        info->id = index;
        fillName (info->name, index == 0 ? "Output" : "Rumble");
        info->flags = index == 0 ? (uint32_t) CLAP_AUDIO_PORT_IS_MAIN : 0u;
        info->channel_count = 2;
        info->port_type = CLAP_PORT_STEREO;
        // There are no input ports, so no output can share a buffer with one.
        info->in_place_pair = CLAP_INVALID_ID;
        return true;
    }
};

const clap_plugin_note_ports_t ClapPlugin::notePorts {
    [] (const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 1u : 0u; },
    [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info)
    {
        if (! isInput || index != 0 || info == nullptr)
            return false;

        std::memset (info, 0, sizeof (*info));
        info->id = 0;
        // These are the two forms addNoteEvent turns into MIDI.
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
        fillName (info->name, "Notes");
        return true;
    }
};

// The entries have to stay in the order of the struct's members: count, info, value, value to
// text, text to value, flush. Output pointers are checked here because the functions behind them
// take references.
const clap_plugin_params_t ClapPlugin::params {
    [] (const clap_plugin_t* p) { return from (p).parameters->count(); },
    [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
    {
        return info != nullptr && from (p).parameters->info (index, *info);
    },
    [] (const clap_plugin_t* p, clap_id id, double* value)
    {
        return value != nullptr && from (p).parameters->value (id, *value);
    },
    [] (const clap_plugin_t* p, clap_id id, double value, char* buffer, uint32_t capacity)
    {
        return from (p).parameters->valueToText (id, value, buffer, capacity);
    },
    [] (const clap_plugin_t* p, clap_id id, const char* text, double* value)
    {
        return value != nullptr && from (p).parameters->textToValue (id, text, *value);
    },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    {
        // Flush carries parameter changes without audio: events are applied at once, whatever
        // their time, and then the queued changes go out.
        auto& parameters = *from (p).parameters;
        const uint32_t numEvents = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0;
        for (uint32_t i = 0; i < numEvents; ++i)
            if (const auto* event = in->get (in, i))
                parameters.applyHostEvent (*event);
        parameters.sendQueuedChanges (out);
    }
};

const clap_plugin_state_t ClapPlugin::state {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream)
    {
        auto& self = from (p);
        // The thread check comes first, so a call on the wrong thread is logged and the stream is
        // not touched.
        return self.host.checkMainThread ("state save") && self.saveState (stream);
    },
    [] (const clap_plugin_t* p, const clap_istream_t* stream)
    {
        auto& self = from (p);
        return self.host.checkMainThread ("state load") && self.loadState (stream);
    }
};

const clap_plugin_latency_t ClapPlugin::latencyExtension { [] (const clap_plugin_t* p) { return from (p).latency(); } };

const clap_plugin_tail_t ClapPlugin::tailExtension { [] (const clap_plugin_t* p) { return from (p).tail(); } };

const clap_plugin_render_t ClapPlugin::renderExtension {
    [] (const clap_plugin_t*) { return false; },
    [] (const clap_plugin_t* p, clap_plugin_render_mode mode)
    {
        // An unknown mode is refused and leaves the current one in force.
        if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
            return false;
        from (p).offline = mode == CLAP_RENDER_OFFLINE; // taken by the next block or activation
        return true;
    }
};

ClapEditor* ClapPlugin::openEditor (const clap_plugin_t* plugin, const char* function)
{
    auto& self = from (plugin);
    // The gate for calls on an open editor: null when none is open or the thread is wrong. The
    // editor is tested first, so a call without one logs nothing; function is the name that goes
    // into the log.
    return self.editor != nullptr && self.host.checkMainThread (function) ? self.editor.get() : nullptr;
}

const clap_plugin_gui_t ClapPlugin::gui {
    [] (const clap_plugin_t*, const char* api, bool floating)
    {
        return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! floating;
    },
    [] (const clap_plugin_t*, const char** api, bool* floating)
    {
        if (api == nullptr || floating == nullptr)
            return false;
        *api = CLAP_WINDOW_API_X11;
        *floating = false;
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool floating)
    {
        auto& self = from (p);
        return self.host.checkMainThread ("gui create") && self.createEditor (api, floating);
    },
    [] (const clap_plugin_t* p)
    {
        if (openEditor (p, "gui destroy") != nullptr)
            from (p).destroyEditor();
    },
    [] (const clap_plugin_t* p, double scale)
    {
        auto* editor = openEditor (p, "gui set_scale");
        return editor != nullptr && editor->setScale (scale);
    },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        auto* editor = openEditor (p, "gui get_size");
        if (editor == nullptr || width == nullptr || height == nullptr)
            return false;
        editor->size (*width, *height);
        return true;
    },
    [] (const clap_plugin_t* p)
    {
        auto* editor = openEditor (p, "gui can_resize");
        return editor != nullptr && editor->canResize();
    },
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        auto* editor = openEditor (p, "gui get_resize_hints");
        if (editor == nullptr || hints == nullptr)
            return false;
        editor->resizeHints (*hints);
        return true;
    },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        auto* editor = openEditor (p, "gui adjust_size");
        if (editor == nullptr || width == nullptr || height == nullptr)
            return false;
        editor->adjustSize (*width, *height);
        return true;
    },
    [] (const clap_plugin_t* p, uint32_t width, uint32_t height)
    {
        auto* editor = openEditor (p, "gui set_size");
        return editor != nullptr && editor->setSize (width, height);
    },
    [] (const clap_plugin_t* p, const clap_window_t* window)
    {
        auto* editor = openEditor (p, "gui set_parent");
        // The window handle is a union, and its x11 member is meaningful only when the api string
        // names X11.
        return editor != nullptr && window != nullptr && window->api != nullptr
            && std::strcmp (window->api, CLAP_WINDOW_API_X11) == 0 && editor->setParent (window->x11);
    },
    [] (const clap_plugin_t*, const clap_window_t*) { return false; },
    [] (const clap_plugin_t*, const char*) {},
    [] (const clap_plugin_t* p) { return setEditorVisible (p, true); },
    [] (const clap_plugin_t* p) { return setEditorVisible (p, false); }
};

bool ClapPlugin::setEditorVisible (const clap_plugin_t* plugin, bool visible)
{
    auto* editor = openEditor (plugin, visible ? "gui show" : "gui hide");
    if (editor != nullptr)
        editor->setVisible (visible);
    return editor != nullptr;
}

// The plug-in pointer is ignored because one event loop serves all instances in the module, and
// the host may call back through any of them.
const clap_plugin_timer_support_t ClapPlugin::timerSupport { [] (const clap_plugin_t*, clap_id id) { EditorEventLoop::onTimer (id); } };

const clap_plugin_posix_fd_support_t ClapPlugin::fdSupport { [] (const clap_plugin_t*, int fd, clap_posix_fd_flags_t) { EditorEventLoop::onFd (fd); } };

const void* ClapPlugin::extension (const char* id) const
{
    // The tables are static members, so the returned pointers do not depend on this instance's
    // lifetime. Names are compared by content, as the host passes its own string.
    if (id == nullptr)
        return nullptr;

    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (CLAP_EXT_AUDIO_PORTS)) return &audioPorts;
    if (is (CLAP_EXT_NOTE_PORTS)) return &notePorts;
    if (is (CLAP_EXT_PARAMS)) return &params;
    if (is (CLAP_EXT_STATE)) return &state;
    if (is (CLAP_EXT_LATENCY)) return &latencyExtension;
    if (is (CLAP_EXT_TAIL)) return &tailExtension;
    if (is (CLAP_EXT_RENDER)) return &renderExtension;
    if (is (CLAP_EXT_TIMER_SUPPORT)) return &timerSupport;
    if (is (CLAP_EXT_POSIX_FD_SUPPORT)) return &fdSupport;
    // Offered only where the host can run the editor's event loop; otherwise the host sees a
    // plug-in without an editor.
    if (is (CLAP_EXT_GUI)) return host.hasEventLoop() ? &gui : nullptr;
    return nullptr;
}

} // namespace tb::clap
