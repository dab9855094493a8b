#pragma once

#include "deliverables/clap/ClapAbi.h"

namespace tb::clap
{

// The host's callbacks and extensions as one plug-in instance sees them. Every lookup tolerates a
// host that leaves a callback or an extension out.
class ClapHost
{
public:
    explicit ClapHost (const clap_host_t* host);

    // Looks the extensions up; allowed only from the plug-in's init on.
    void queryExtensions();

    const clap_host_t* host() const { return hostPointer; }

    // Without thread-check every call counts as being on the thread it claims.
    bool isMainThread() const;
    bool isAudioThread() const;

    // Reports a call on the wrong thread to the host's log; returns false when the call must be refused.
    bool checkMainThread (const char* function) const;

    void log (clap_log_severity severity, const char* message) const;
    void requestFlush() const;
    void rescanParameterValues() const;
    void latencyChanged() const;
    bool requestResize (uint32_t width, uint32_t height) const;

    const clap_host_timer_support_t* timerSupport() const { return timers; }
    const clap_host_posix_fd_support_t* fdSupport() const { return fds; }

    // The editor runs on the host's event loop, so it is offered only where the host has one.
    bool hasEventLoop() const;

private:
    template <typename Extension>
    const Extension* extension (const char* id) const;

    const clap_host_t* hostPointer;
    const clap_host_thread_check_t* threadCheck = nullptr;
    const clap_host_log_t* hostLog = nullptr;
    const clap_host_params_t* params = nullptr;
    const clap_host_latency_t* latency = nullptr;
    const clap_host_gui_t* gui = nullptr;
    const clap_host_timer_support_t* timers = nullptr;
    const clap_host_posix_fd_support_t* fds = nullptr;
};

} // namespace tb::clap
