/*
 * Declares the binary interface through which a CLAP host and a plug-in call each other: plain
 * structs of data and function pointers, with no code of its own. A host starts at
 * clap_plugin_entry_t, asks it for the factory, has the factory create a clap_plugin_t and then
 * queries that for extension tables by string id; the plug-in queries clap_host_t the same way.
 * Almost every function takes the struct it belongs to, or the plug-in or host, as its first
 * argument, since C has no this. Field order, widths and constant values are the contract with
 * separately built binaries, so none may be changed.
 */
#pragma once

// The subset of the CLAP 1.x plug-in ABI (frozen for every 1.x version) that the instrument and its
// test host use, declared from the published struct layouts. The static_asserts at the end pin the
// sizes and offsets of Linux x86_64 and aarch64.

#include <cstddef>
#include <cstdint>

// Gives the function pointer types below C language linkage, matching binaries written in C or in
// other languages.
extern "C"
{

typedef uint32_t clap_id;
typedef int32_t clap_process_status;
typedef int32_t clap_log_severity;
// Both time types are fixed-point numbers, scaled by the two factors declared with the transport
// event.
typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
typedef uint32_t clap_param_info_flags;
typedef uint32_t clap_param_rescan_flags;
typedef uint32_t clap_param_clear_flags;
typedef uint32_t clap_posix_fd_flags_t;
// An X11 window id is an unsigned long, 8 bytes on 64-bit Linux.
typedef unsigned long clap_xwnd;
typedef int32_t clap_plugin_render_mode;

// The unnamed enums fix their underlying type so that the constants have the width of the fields
// they go into.
enum : uint32_t
{
    CLAP_VERSION_MAJOR = 1,
    CLAP_VERSION_MINOR = 2,
    CLAP_VERSION_REVISION = 10,
    // These sizes include the terminating null, so a name holds at most 255 bytes of text. They
    // are also part of the layout of the info structs that embed such arrays.
    CLAP_NAME_SIZE = 256,
    CLAP_PATH_SIZE = 1024,
    // Marks the absence of an id, for example where an audio port has no in-place partner; no real
    // port, parameter or timer may use it.
    CLAP_INVALID_ID = UINT32_MAX
};

// Stands first in the descriptor, the host and the entry, so a reader can check the version before
// relying on the rest. Its 12 bytes are followed there by 4 of padding, which puts the next
// pointer at offset 16.
struct clap_version_t
{
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

struct clap_plugin_descriptor_t
{
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    // An array of string pointers ended by a null pointer; there is no separate count.
    const char* const* features;
};

// The host's side of the connection, handed to create_plugin. The plug-in keeps the pointer, so
// the host must keep the struct alive until the plug-in is destroyed.
struct clap_host_t
{
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Returns one of the clap_host_ tables below, or null if the host lacks the extension. A
    // plug-in may ask from its init() onwards, not while it is being created.
    const void* (*get_extension) (const clap_host_t* host, const char* extension_id);
    // The three requests only ask and return; the host acts later. A restart means deactivate and
    // activate again, which is how a plug-in gets to change things that are fixed while it is
    // active.
    void (*request_restart) (const clap_host_t* host);
    void (*request_process) (const clap_host_t* host);
    // Leads to a later call of the plug-in's on_main_thread, the way to move work off the audio
    // thread.
    void (*request_callback) (const clap_host_t* host);
};

//==============================================================================
// Events

enum : uint16_t
{
    // This value belongs in space_id and the ones after it in type, so the two zeros do not clash.
    // A type has these meanings only when space_id is the core space; a reader checks both.
    CLAP_CORE_EVENT_SPACE_ID = 0,
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12
};

// Bits for the flags field of the event header.
enum : uint32_t
{
    CLAP_EVENT_IS_LIVE = 1,
    CLAP_EVENT_DONT_RECORD = 2
};

// Begins every event, so a list can hand out header pointers and the reader casts to the full
// struct once space_id and type are known. size counts the whole event, header included: 40 for a
// note, 56 for a parameter value. time is the offset in sample frames from the start of the block.
struct clap_event_header_t
{
    uint32_t size;
    uint32_t time;
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};

// In note_id, port_index, channel and key, -1 is a wildcard that matches any value, so a note-off
// with key -1 and the rest -1 addresses every note. velocity runs from 0 to 1, not 0 to 127.
struct clap_event_note_t
{
    clap_event_header_t header;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double velocity;
};

struct clap_event_param_value_t
{
    clap_event_header_t header;
    clap_id param_id;
    // The pointer that the plug-in gave in clap_param_info_t, returned to spare it a lookup by
    // param_id. It can be null, so the id must be enough on its own.
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    // In the parameter's own units, between min_value and max_value, not normalised to 0..1.
    double value;
};

// Brackets a user's drag of a control, sent as a begin and an end event around the value changes
// so that the host can record them as one gesture.
struct clap_event_param_gesture_t
{
    clap_event_header_t header;
    clap_id param_id;
};

// The HAS_ bits tell which transport fields hold valid data, the others describe the playing
// state. A value of 19 is 16 + 2 + 1: playing, with tempo and beat position known.
enum : uint32_t
{
    CLAP_TRANSPORT_HAS_TEMPO = 1,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 2,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 4,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 8,
    CLAP_TRANSPORT_IS_PLAYING = 16,
    CLAP_TRANSPORT_IS_RECORDING = 32,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 64,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 128
};

// One beat, or one second, in fixed point: 2^31 = 2147483648. A position of 1.5 beats is stored as
// 3221225472; divide by the factor as a double to get 1.5 back. The shift is done on a long long
// because 1 << 31 does not fit a positive int.
constexpr int64_t CLAP_BEATTIME_FACTOR = 1LL << 31;
constexpr int64_t CLAP_SECTIME_FACTOR = 1LL << 31;

// Serves both as the block's transport in clap_process_t and as an event within the block. A
// reader tests flags before using the tempo, a position or the time signature.
struct clap_event_transport_t
{
    clap_event_header_t header;
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;
    // Tempo change per sample, in force until the next transport event.
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    // Position of the current bar's start, in the same fixed-point beats as song_pos_beats; the
    // difference of the two is the position within the bar.
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};

// One raw short MIDI message. The fields end at byte 21 and the 4-byte alignment rounds the size
// up to 24.
struct clap_event_midi_t
{
    clap_event_header_t header;
    uint16_t port_index;
    uint8_t data[3];
};

// A list owned by the caller, read by index from 0 to size() - 1 and ordered by time, so a plug-in
// can render up to each event in turn. The returned pointers belong to the list and are not for
// keeping after the call.
struct clap_input_events_t
{
    void* ctx;
    uint32_t (*size) (const clap_input_events_t* list);
    const clap_event_header_t* (*get) (const clap_input_events_t* list, uint32_t index);
};

struct clap_output_events_t
{
    void* ctx;
    // Takes a copy, so the event can live on the caller's stack. False means that it was not
    // accepted, for instance because the list is full. Events are to be pushed in time order.
    bool (*try_push) (const clap_output_events_t* list, const clap_event_header_t* event);
};

//==============================================================================
// Process

enum : int32_t
{
    // After an error the output buffer is to be discarded.
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    // Lets the host stop calling once the output has become quiet.
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    // Hands the decision to the tail extension: the host goes on for the number of samples that it
    // reports.
    CLAP_PROCESS_TAIL = 3,
    // Nothing more to do until an event arrives or an audio input changes.
    CLAP_PROCESS_SLEEP = 4
};

// Samples are not interleaved: data32[c][i] is frame i of channel c. data32 or data64 is used
// according to the sample size; 64-bit needs the port flag that allows it.
struct clap_audio_buffer_t
{
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // Bit c set says that channel c holds one value for the whole block, so 3 means both channels
    // of a stereo port. It is a hint: the samples must be written all the same.
    uint64_t constant_mask;
};

struct clap_process_t
{
    // A steadily advancing sample counter, or -1 if the host has none.
    int64_t steady_time;
    uint32_t frames_count;
    // Null when the host runs without a transport, so it must be tested before use.
    const clap_event_transport_t* transport;
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
};

//==============================================================================
// Plug-in, entry and factory

struct clap_plugin_t
{
    const clap_plugin_descriptor_t* desc;
    void* plugin_data;
    // Called once, after create_plugin and before anything else. If it returns false the host
    // destroys the plug-in.
    bool (*init) (const clap_plugin_t* plugin);
    void (*destroy) (const clap_plugin_t* plugin);
    // Starts the span in which the sample rate and the block limits stay fixed, so memory for
    // max_frames_count is allocated here and not in process. The order is activate,
    // start_processing, any number of process calls, stop_processing, deactivate; destroy comes
    // only after deactivation.
    bool (*activate) (const clap_plugin_t* plugin, double sample_rate, uint32_t min_frames_count, uint32_t max_frames_count);
    void (*deactivate) (const clap_plugin_t* plugin);
    // Runs on the audio thread, like stop_processing, reset and process, whereas activate and
    // deactivate run on the main thread.
    bool (*start_processing) (const clap_plugin_t* plugin);
    void (*stop_processing) (const clap_plugin_t* plugin);
    // Clears voices, tails and other sounding state without a deactivation; parameter values stay.
    void (*reset) (const clap_plugin_t* plugin);
    clap_process_status (*process) (const clap_plugin_t* plugin, const clap_process_t* process);
    // Returns the clap_plugin_ table for an id, or null if it is not supported. The caller casts
    // the result by the id alone, so a table of the wrong type would go unnoticed until it is
    // called.
    const void* (*get_extension) (const clap_plugin_t* plugin, const char* id);
    void (*on_main_thread) (const clap_plugin_t* plugin);
};

// The type of the symbol clap_entry that a plug-in library exports. init comes before get_factory,
// and deinit after the last plug-in is gone.
struct clap_plugin_entry_t
{
    clap_version_t clap_version;
    bool (*init) (const char* plugin_path);
    void (*deinit) (void);
    // With CLAP_PLUGIN_FACTORY_ID the result is a clap_plugin_factory_t; an unknown id gives null.
    const void* (*get_factory) (const char* factory_id);
};

struct clap_plugin_factory_t
{
    uint32_t (*get_plugin_count) (const clap_plugin_factory_t* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor) (const clap_plugin_factory_t* factory, uint32_t index);
    // plugin_id is the id from a descriptor. The new plug-in is not initialised yet; the caller
    // still has to call its init, and releases it with its destroy.
    const clap_plugin_t* (*create_plugin) (const clap_plugin_factory_t* factory, const clap_host_t* host, const char* plugin_id);
};

// Ids are compared by their text, not by pointer, because host and plug-in each have their own
// copy of the literal.
#define CLAP_PLUGIN_FACTORY_ID "clap.plugin-factory"

//==============================================================================
// Extension ids

#define CLAP_EXT_AUDIO_PORTS "clap.audio-ports"
#define CLAP_EXT_NOTE_PORTS "clap.note-ports"
// One id can stand for two tables: asked of the plug-in it means clap_plugin_params_t, asked of
// the host clap_host_params_t. The same holds for state, latency, gui, timer and file descriptor
// support.
#define CLAP_EXT_PARAMS "clap.params"
#define CLAP_EXT_STATE "clap.state"
#define CLAP_EXT_LATENCY "clap.latency"
#define CLAP_EXT_TAIL "clap.tail"
#define CLAP_EXT_GUI "clap.gui"
#define CLAP_EXT_TIMER_SUPPORT "clap.timer-support"
#define CLAP_EXT_POSIX_FD_SUPPORT "clap.posix-fd-support"
#define CLAP_EXT_THREAD_CHECK "clap.thread-check"
#define CLAP_EXT_LOG "clap.log"
#define CLAP_EXT_RENDER "clap.render"

//==============================================================================
// audio-ports and note-ports

enum : uint32_t
{
    CLAP_AUDIO_PORT_IS_MAIN = 1,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 2,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 4,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 8
};

#define CLAP_PORT_MONO "mono"
#define CLAP_PORT_STEREO "stereo"

// The caller provides the struct and the plug-in fills it. id must stay the same for a port, while
// its index may shift when the port list changes.
struct clap_audio_port_info_t
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    // Id of the port on the other side that may share its buffer with this one, or CLAP_INVALID_ID
    // for none.
    clap_id in_place_pair;
};

// is_input picks one of two separate lists, each indexed from 0 to count - 1.
struct clap_plugin_audio_ports_t
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
};

enum : uint32_t
{
    CLAP_NOTE_DIALECT_CLAP = 1,
    CLAP_NOTE_DIALECT_MIDI = 2,
    CLAP_NOTE_DIALECT_MIDI_MPE = 4,
    CLAP_NOTE_DIALECT_MIDI2 = 8
};

struct clap_note_port_info_t
{
    clap_id id;
    // A mask of dialect bits, for example 3 for CLAP and MIDI, whereas preferred_dialect holds a
    // single one of them.
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};

struct clap_plugin_note_ports_t
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
};

//==============================================================================
// params

enum : uint32_t
{
    CLAP_PARAM_IS_STEPPED = 1,
    CLAP_PARAM_IS_PERIODIC = 2,
    CLAP_PARAM_IS_HIDDEN = 4,
    CLAP_PARAM_IS_READONLY = 8,
    CLAP_PARAM_IS_BYPASS = 16,
    CLAP_PARAM_IS_AUTOMATABLE = 32,
    // The jump from 32 follows the bit positions of the ABI; the bits between are not declared in
    // this subset. The values cannot be closed up.
    CLAP_PARAM_IS_MODULATABLE = 1024,
    CLAP_PARAM_REQUIRES_PROCESS = 32768,
    CLAP_PARAM_IS_ENUM = 65536
};

// Tells the host what to read again after a change made inside the plug-in, such as RESCAN_VALUES
// after a preset. RESCAN_ALL is for changes that invalidate the parameter list and needs a
// deactivated plug-in.
enum : uint32_t
{
    CLAP_PARAM_RESCAN_VALUES = 1,
    CLAP_PARAM_RESCAN_TEXT = 2,
    CLAP_PARAM_RESCAN_INFO = 4,
    CLAP_PARAM_RESCAN_ALL = 8
};

struct clap_param_info_t
{
    // Projects and automation refer to a parameter by this id, so it must stay stable; the index
    // passed to get_info is only for enumeration.
    clap_id id;
    clap_param_info_flags flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    // A path of groups separated by slashes, from which a host can build a tree.
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params_t
{
    uint32_t (*count) (const clap_plugin_t* plugin);
    bool (*get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // Writes into the caller's buffer, at most out_buffer_capacity bytes with the terminating null
    // included.
    bool (*value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer, uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text, double* out_value);
    // Carries parameter events in both directions while process is not being called. It must not
    // run at the same time as process, since both change the same values.
    void (*flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
};

struct clap_host_params_t
{
    void (*rescan) (const clap_host_t* host, clap_param_rescan_flags flags);
    void (*clear) (const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
    // Asks for a flush or a process call, so that a change made in the editor reaches the host
    // even when no audio runs.
    void (*request_flush) (const clap_host_t* host);
};

//==============================================================================
// state, latency, tail, render

struct clap_istream_t
{
    void* ctx;
    // Returns the number of bytes read, 0 at the end and a negative value on error. It may give
    // fewer than asked for, so a reader loops until it gets 0.
    int64_t (*read) (const clap_istream_t* stream, void* buffer, uint64_t size);
};

struct clap_ostream_t
{
    void* ctx;
    // May likewise accept only part of the data; the writer goes on from the returned count until
    // everything is out.
    int64_t (*write) (const clap_ostream_t* stream, const void* buffer, uint64_t size);
};

struct clap_plugin_state_t
{
    bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
};

struct clap_host_state_t
{
    // Tells the host that the state differs from what was last saved. Changes of parameter values
    // reach it through events instead.
    void (*mark_dirty) (const clap_host_t* host);
};

struct clap_plugin_latency_t
{
    // In sample frames; a change is announced through clap_host_latency_t.
    uint32_t (*get) (const clap_plugin_t* plugin);
};

struct clap_host_latency_t
{
    void (*changed) (const clap_host_t* host);
};

struct clap_plugin_tail_t
{
    // In sample frames; values from INT32_MAX upwards mean an endless tail.
    uint32_t (*get) (const clap_plugin_t* plugin);
};

enum : int32_t
{
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1
};

struct clap_plugin_render_t
{
    // True rules out offline rendering, as for a plug-in that drives hardware.
    bool (*has_hard_realtime_requirement) (const clap_plugin_t* plugin);
    bool (*set) (const clap_plugin_t* plugin, clap_plugin_render_mode mode);
};

//==============================================================================
// gui, timer-support, posix-fd-support

#define CLAP_WINDOW_API_X11 "x11"

struct clap_window_t
{
    // Says which union member is valid: with "x11" it is x11. The members share the 8 bytes at
    // offset 8.
    const char* api;
    union
    {
        void* cocoa;
        void* uikit;
        clap_xwnd x11;
        void* win32;
        void* ptr;
    };
};

// The two aspect ratio numbers count only when preserve_aspect_ratio is set; 16 and 9 would stand
// for 16:9.
struct clap_gui_resize_hints_t
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};

struct clap_plugin_gui_t
{
    bool (*is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
    // Allocates the editor without showing it. Scale and size are set next, then set_parent for an
    // embedded window or set_transient for a floating one, then show; the gui's own destroy frees
    // it.
    bool (*create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin_t* plugin);
    bool (*set_scale) (const clap_plugin_t* plugin, double scale);
    bool (*get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize) (const clap_plugin_t* plugin);
    bool (*get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    // Width and height are read and written: the plug-in turns the proposed size into the nearest
    // one it can take, which the host then passes to set_size.
    bool (*adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title) (const clap_plugin_t* plugin, const char* title);
    bool (*show) (const clap_plugin_t* plugin);
    bool (*hide) (const clap_plugin_t* plugin);
};

struct clap_host_gui_t
{
    void (*resize_hints_changed) (const clap_host_t* host);
    // True means that the host accepted the request, which it may carry out later.
    bool (*request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show) (const clap_host_t* host);
    bool (*request_hide) (const clap_host_t* host);
    // Reports that a floating window was closed or the connection to the gui was lost. If
    // was_destroyed is true, the plug-in's gui destroy still follows as the acknowledgement.
    void (*closed) (const clap_host_t* host, bool was_destroyed);
};

struct clap_plugin_timer_support_t
{
    void (*on_timer) (const clap_plugin_t* plugin, clap_id timer_id);
};

// The host writes the new timer's id through timer_id; on_timer then receives that id, which tells
// several timers apart, and unregister_timer takes it back.
struct clap_host_timer_support_t
{
    bool (*register_timer) (const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host_t* host, clap_id timer_id);
};

enum : uint32_t
{
    CLAP_POSIX_FD_READ = 1,
    CLAP_POSIX_FD_WRITE = 2,
    CLAP_POSIX_FD_ERROR = 4
};

// Lets the host's event loop watch descriptors such as the X11 connection on the plug-in's behalf.
// flags says which of the registered conditions occurred.
struct clap_plugin_posix_fd_support_t
{
    void (*on_fd) (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
};

struct clap_host_posix_fd_support_t
{
    bool (*register_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*modify_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*unregister_fd) (const clap_host_t* host, int fd);
};

//==============================================================================
// thread-check and log (host side)

struct clap_host_thread_check_t
{
    // With its neighbour it lets a plug-in verify that a call came on the thread the interface
    // demands.
    bool (*is_main_thread) (const clap_host_t* host);
    bool (*is_audio_thread) (const clap_host_t* host);
};

enum : int32_t
{
    CLAP_LOG_DEBUG = 0,
    CLAP_LOG_INFO = 1,
    CLAP_LOG_WARNING = 2,
    CLAP_LOG_ERROR = 3,
    CLAP_LOG_FATAL = 4,
    CLAP_LOG_HOST_MISBEHAVING = 5,
    CLAP_LOG_PLUGIN_MISBEHAVING = 6
};

struct clap_host_log_t
{
    // May be called from any thread.
    void (*log) (const clap_host_t* host, clap_log_severity severity, const char* msg);
};

} // extern "C"

//==============================================================================
// Layouts

#define CLAP_ABI_LAYOUT(type, size, align) \
    static_assert (sizeof (type) == (size), #type " size"); \
    static_assert (alignof (type) == (align), #type " alignment");
// Offsets are checked besides sizes because swapping two fields of equal size would leave the size
// unchanged. The macros bring their own semicolons, so the uses below have none.
#define CLAP_ABI_OFFSET(type, field, offset) static_assert (offsetof (type, field) == (offset), #type "." #field);

// The numbers assume 8-byte pointers. For clap_param_info_t: two 4-byte fields, an 8-byte cookie,
// 256 bytes of name from 16, 1024 of module from 272, then three doubles from 1296, 1320 in all. A
// failing line means that the struct no longer matches the ABI, so the struct has to be corrected,
// not the number.
CLAP_ABI_LAYOUT (clap_version_t, 12, 4)
CLAP_ABI_LAYOUT (clap_plugin_entry_t, 40, 8)
CLAP_ABI_OFFSET (clap_plugin_entry_t, init, 16)
CLAP_ABI_OFFSET (clap_plugin_entry_t, get_factory, 32)
CLAP_ABI_LAYOUT (clap_plugin_factory_t, 24, 8)
CLAP_ABI_OFFSET (clap_plugin_factory_t, create_plugin, 16)
CLAP_ABI_LAYOUT (clap_plugin_descriptor_t, 88, 8)
CLAP_ABI_OFFSET (clap_plugin_descriptor_t, id, 16)
CLAP_ABI_OFFSET (clap_plugin_descriptor_t, version, 64)
CLAP_ABI_OFFSET (clap_plugin_descriptor_t, features, 80)
CLAP_ABI_LAYOUT (clap_plugin_t, 96, 8)
CLAP_ABI_OFFSET (clap_plugin_t, init, 16)
CLAP_ABI_OFFSET (clap_plugin_t, activate, 32)
CLAP_ABI_OFFSET (clap_plugin_t, process, 72)
CLAP_ABI_OFFSET (clap_plugin_t, on_main_thread, 88)
CLAP_ABI_LAYOUT (clap_host_t, 88, 8)
CLAP_ABI_OFFSET (clap_host_t, host_data, 16)
CLAP_ABI_OFFSET (clap_host_t, get_extension, 56)
CLAP_ABI_OFFSET (clap_host_t, request_callback, 80)

CLAP_ABI_LAYOUT (clap_event_header_t, 16, 4)
CLAP_ABI_OFFSET (clap_event_header_t, space_id, 8)
CLAP_ABI_OFFSET (clap_event_header_t, type, 10)
CLAP_ABI_OFFSET (clap_event_header_t, flags, 12)
CLAP_ABI_LAYOUT (clap_event_note_t, 40, 8)
CLAP_ABI_OFFSET (clap_event_note_t, note_id, 16)
CLAP_ABI_OFFSET (clap_event_note_t, port_index, 20)
CLAP_ABI_OFFSET (clap_event_note_t, channel, 22)
CLAP_ABI_OFFSET (clap_event_note_t, key, 24)
CLAP_ABI_OFFSET (clap_event_note_t, velocity, 32)
CLAP_ABI_LAYOUT (clap_event_param_value_t, 56, 8)
CLAP_ABI_OFFSET (clap_event_param_value_t, param_id, 16)
CLAP_ABI_OFFSET (clap_event_param_value_t, cookie, 24)
CLAP_ABI_OFFSET (clap_event_param_value_t, note_id, 32)
CLAP_ABI_OFFSET (clap_event_param_value_t, key, 40)
CLAP_ABI_OFFSET (clap_event_param_value_t, value, 48)
CLAP_ABI_LAYOUT (clap_event_param_gesture_t, 20, 4)
CLAP_ABI_OFFSET (clap_event_param_gesture_t, param_id, 16)
CLAP_ABI_LAYOUT (clap_event_transport_t, 104, 8)
CLAP_ABI_OFFSET (clap_event_transport_t, flags, 16)
CLAP_ABI_OFFSET (clap_event_transport_t, song_pos_beats, 24)
CLAP_ABI_OFFSET (clap_event_transport_t, song_pos_seconds, 32)
CLAP_ABI_OFFSET (clap_event_transport_t, tempo, 40)
CLAP_ABI_OFFSET (clap_event_transport_t, tempo_inc, 48)
CLAP_ABI_OFFSET (clap_event_transport_t, loop_start_beats, 56)
CLAP_ABI_OFFSET (clap_event_transport_t, loop_end_seconds, 80)
CLAP_ABI_OFFSET (clap_event_transport_t, bar_start, 88)
CLAP_ABI_OFFSET (clap_event_transport_t, bar_number, 96)
CLAP_ABI_OFFSET (clap_event_transport_t, tsig_num, 100)
CLAP_ABI_OFFSET (clap_event_transport_t, tsig_denom, 102)
CLAP_ABI_LAYOUT (clap_event_midi_t, 24, 4)
CLAP_ABI_OFFSET (clap_event_midi_t, port_index, 16)
CLAP_ABI_OFFSET (clap_event_midi_t, data, 18)
CLAP_ABI_LAYOUT (clap_input_events_t, 24, 8)
CLAP_ABI_LAYOUT (clap_output_events_t, 16, 8)

CLAP_ABI_LAYOUT (clap_audio_buffer_t, 32, 8)
CLAP_ABI_OFFSET (clap_audio_buffer_t, channel_count, 16)
CLAP_ABI_OFFSET (clap_audio_buffer_t, constant_mask, 24)
CLAP_ABI_LAYOUT (clap_process_t, 64, 8)
CLAP_ABI_OFFSET (clap_process_t, frames_count, 8)
CLAP_ABI_OFFSET (clap_process_t, transport, 16)
CLAP_ABI_OFFSET (clap_process_t, audio_outputs, 32)
CLAP_ABI_OFFSET (clap_process_t, audio_inputs_count, 40)
CLAP_ABI_OFFSET (clap_process_t, audio_outputs_count, 44)
CLAP_ABI_OFFSET (clap_process_t, in_events, 48)
CLAP_ABI_OFFSET (clap_process_t, out_events, 56)

CLAP_ABI_LAYOUT (clap_audio_port_info_t, 288, 8)
CLAP_ABI_OFFSET (clap_audio_port_info_t, name, 4)
CLAP_ABI_OFFSET (clap_audio_port_info_t, flags, 260)
CLAP_ABI_OFFSET (clap_audio_port_info_t, channel_count, 264)
CLAP_ABI_OFFSET (clap_audio_port_info_t, port_type, 272)
CLAP_ABI_OFFSET (clap_audio_port_info_t, in_place_pair, 280)
CLAP_ABI_LAYOUT (clap_plugin_audio_ports_t, 16, 8)
CLAP_ABI_LAYOUT (clap_note_port_info_t, 268, 4)
CLAP_ABI_OFFSET (clap_note_port_info_t, supported_dialects, 4)
CLAP_ABI_OFFSET (clap_note_port_info_t, preferred_dialect, 8)
CLAP_ABI_OFFSET (clap_note_port_info_t, name, 12)
CLAP_ABI_LAYOUT (clap_plugin_note_ports_t, 16, 8)

CLAP_ABI_LAYOUT (clap_param_info_t, 1320, 8)
CLAP_ABI_OFFSET (clap_param_info_t, flags, 4)
CLAP_ABI_OFFSET (clap_param_info_t, cookie, 8)
CLAP_ABI_OFFSET (clap_param_info_t, name, 16)
CLAP_ABI_OFFSET (clap_param_info_t, module, 272)
CLAP_ABI_OFFSET (clap_param_info_t, min_value, 1296)
CLAP_ABI_OFFSET (clap_param_info_t, max_value, 1304)
CLAP_ABI_OFFSET (clap_param_info_t, default_value, 1312)
CLAP_ABI_LAYOUT (clap_plugin_params_t, 48, 8)
CLAP_ABI_OFFSET (clap_plugin_params_t, flush, 40)
CLAP_ABI_LAYOUT (clap_host_params_t, 24, 8)

CLAP_ABI_LAYOUT (clap_istream_t, 16, 8)
CLAP_ABI_LAYOUT (clap_ostream_t, 16, 8)
CLAP_ABI_LAYOUT (clap_plugin_state_t, 16, 8)
CLAP_ABI_LAYOUT (clap_host_state_t, 8, 8)
CLAP_ABI_LAYOUT (clap_plugin_latency_t, 8, 8)
CLAP_ABI_LAYOUT (clap_host_latency_t, 8, 8)
CLAP_ABI_LAYOUT (clap_plugin_tail_t, 8, 8)
CLAP_ABI_LAYOUT (clap_plugin_render_t, 16, 8)

CLAP_ABI_LAYOUT (clap_window_t, 16, 8)
CLAP_ABI_OFFSET (clap_window_t, x11, 8)
CLAP_ABI_LAYOUT (clap_gui_resize_hints_t, 12, 4)
CLAP_ABI_OFFSET (clap_gui_resize_hints_t, preserve_aspect_ratio, 2)
CLAP_ABI_OFFSET (clap_gui_resize_hints_t, aspect_ratio_width, 4)
CLAP_ABI_OFFSET (clap_gui_resize_hints_t, aspect_ratio_height, 8)
CLAP_ABI_LAYOUT (clap_plugin_gui_t, 120, 8)
CLAP_ABI_OFFSET (clap_plugin_gui_t, set_scale, 32)
CLAP_ABI_OFFSET (clap_plugin_gui_t, set_parent, 80)
CLAP_ABI_OFFSET (clap_plugin_gui_t, hide, 112)
CLAP_ABI_LAYOUT (clap_host_gui_t, 40, 8)
CLAP_ABI_LAYOUT (clap_plugin_timer_support_t, 8, 8)
CLAP_ABI_LAYOUT (clap_host_timer_support_t, 16, 8)
CLAP_ABI_LAYOUT (clap_plugin_posix_fd_support_t, 8, 8)
CLAP_ABI_LAYOUT (clap_host_posix_fd_support_t, 24, 8)
CLAP_ABI_LAYOUT (clap_host_thread_check_t, 16, 8)
CLAP_ABI_LAYOUT (clap_host_log_t, 8, 8)

#undef CLAP_ABI_LAYOUT
#undef CLAP_ABI_OFFSET
