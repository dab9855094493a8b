/*
 * Wraps the raw host pointer and turns optional extension functions into calls that can be made
 * unconditionally. queryExtensions fills the cached pointers once; until then they are null, so
 * thread checks answer true, requests do nothing and hasEventLoop is false. The other methods test
 * both the extension and the function they need before calling.
 */
#include "deliverables/clap/ClapHost.h"

#include <string>

namespace tb::clap
{

ClapHost::ClapHost (const clap_host_t* host) : hostPointer (host) {}

// The cast is unchecked, so the type given by the caller must be the struct that belongs to the
// id.
template <typename Extension>
const Extension* ClapHost::extension (const char* id) const
{
    if (hostPointer == nullptr || hostPointer->get_extension == nullptr)
        return nullptr;
    return static_cast<const Extension*> (hostPointer->get_extension (hostPointer, id));
}

void ClapHost::queryExtensions()
{
    threadCheck = extension<clap_host_thread_check_t> (CLAP_EXT_THREAD_CHECK);
    hostLog = extension<clap_host_log_t> (CLAP_EXT_LOG);
    params = extension<clap_host_params_t> (CLAP_EXT_PARAMS);
    latency = extension<clap_host_latency_t> (CLAP_EXT_LATENCY);
    gui = extension<clap_host_gui_t> (CLAP_EXT_GUI);
    timers = extension<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    fds = extension<clap_host_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
}

bool ClapHost::isMainThread() const
{
    return threadCheck == nullptr || threadCheck->is_main_thread == nullptr || threadCheck->is_main_thread (hostPointer);
}

// Without the extension this and isMainThread are both true at once, so a true result does not
// prove which thread is running.
bool ClapHost::isAudioThread() const
{
    return threadCheck == nullptr || threadCheck->is_audio_thread == nullptr || threadCheck->is_audio_thread (hostPointer);
}

bool ClapHost::checkMainThread (const char* function) const
{
    if (isMainThread())
        return true;

    // The temporary string lives until the log call returns; a host that keeps the text must copy
    // it.
    log (CLAP_LOG_HOST_MISBEHAVING, (std::string (function) + " called off the main thread").c_str());
    return false;
}

void ClapHost::log (clap_log_severity severity, const char* message) const
{
    if (hostLog != nullptr && hostLog->log != nullptr)
        hostLog->log (hostPointer, severity, message);
}

void ClapHost::requestFlush() const
{
    if (params != nullptr && params->request_flush != nullptr)
        params->request_flush (hostPointer);
}

void ClapHost::rescanParameterValues() const
{
    if (params != nullptr && params->rescan != nullptr)
        params->rescan (hostPointer, CLAP_PARAM_RESCAN_VALUES);
}

void ClapHost::latencyChanged() const
{
    if (latency != nullptr && latency->changed != nullptr)
        latency->changed (hostPointer);
}

// False covers both a refusal and a host with no way to ask.
bool ClapHost::requestResize (uint32_t width, uint32_t height) const
{
    return gui != nullptr && gui->request_resize != nullptr && gui->request_resize (hostPointer, width, height);
}

// Checks both halves of each pair, because the event loop later calls register and unregister
// directly on these structs.
bool ClapHost::hasEventLoop() const
{
    return timers != nullptr && timers->register_timer != nullptr && timers->unregister_timer != nullptr
        && fds != nullptr && fds->register_fd != nullptr && fds->unregister_fd != nullptr;
}

} // namespace tb::clap
