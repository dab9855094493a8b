#pragma once

#include "deliverables/clap/ClapEditor.h"
#include "deliverables/clap/ClapEventLoop.h"
#include "deliverables/clap/ClapHost.h"
#include "deliverables/clap/ClapParameters.h"
#include "deliverables/clap/ClapPlayHead.h"

#include "processor/TambrelProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace tb::clap
{

// One plug-in instance: the processor made by createPluginFilter behind the CLAP plug-in
// interface and its extensions. The host's calls come in through the function tables in
// ClapPlugin.cpp, each mapped to the JUCE AudioProcessor interface as JUCE's own wrappers do.
class ClapPlugin
{
public:
    ClapPlugin (const clap_plugin_descriptor_t& descriptor, const clap_host_t* host);

    const clap_plugin_t* plugin() const { return &clapPlugin; }

private:
    static ClapPlugin& from (const clap_plugin_t* plugin);

    bool init();
    void releaseProcessor();
    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();
    clap_process_status process (const clap_process_t& process);
    void render (int start, int numSamples);
    void addNoteEvent (const clap_event_header_t& event, int offset);
    const void* extension (const char* id) const;

    bool saveState (const clap_ostream_t* stream);
    bool loadState (const clap_istream_t* stream);
    uint32_t latency() const;
    uint32_t tail() const;

    bool createEditor (const char* api, bool floating);
    void destroyEditor();
    // The open editor when the call is on the main thread, else nothing.
    static ClapEditor* openEditor (const clap_plugin_t* plugin, const char* function);
    static bool setEditorVisible (const clap_plugin_t* plugin, bool visible);

    static const clap_plugin_audio_ports_t audioPorts;
    static const clap_plugin_note_ports_t notePorts;
    static const clap_plugin_params_t params;
    static const clap_plugin_state_t state;
    static const clap_plugin_latency_t latencyExtension;
    static const clap_plugin_tail_t tailExtension;
    static const clap_plugin_render_t renderExtension;
    static const clap_plugin_gui_t gui;
    static const clap_plugin_timer_support_t timerSupport;
    static const clap_plugin_posix_fd_support_t fdSupport;

    clap_plugin_t clapPlugin;
    ClapHost host;

    // Destroyed in reverse: the editor, the parameter bridge and the processor before JUCE goes.
    std::unique_ptr<JuceRuntime> juce;
    std::unique_ptr<TambrelProcessor> processor;
    std::unique_ptr<ClapParameters> parameters;
    std::unique_ptr<ClapEditor> editor;

    ClapPlayHead playHead;
    juce::AudioBuffer<float> scratch;  // channels the host did not give
    juce::AudioBuffer<float> block;    // refers to the host's channels for one part of a block
    float* channels[4] {};
    juce::MidiBuffer midi;
    double sampleRate = 48000.0;
    int maxBlock = 0;
    int reportedLatency = -1;
    bool active = false;
    std::atomic<bool> offline { false };
};

} // namespace tb::clap
