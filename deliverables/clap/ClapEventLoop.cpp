/*
 * Moves JUCE's event dispatch onto the host's main thread while editors are attached. The first
 * attachment creates the shared loop, which stops JUCE's own message thread and registers
 * descriptors and a timer with one serving host; the host's callbacks then come back through onFd
 * and onTimer. Destroying the last attachment deletes the loop and restarts JUCE's thread. The
 * shared state has no lock, so attaching, detaching and callbacks must stay on the host's main
 * thread.
 */
#include "deliverables/clap/ClapEventLoop.h"

// JUCE's plug-in message thread needs the X11 declarations of juce_gui_basics.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <algorithm>
#include <vector>

namespace tb::clap
{
namespace
{

constexpr uint32_t drainPeriodMs = 16;

// Lives while at least one editor is attached; everything in it runs on the host's main thread.
class HostDrivenLoop : private juce::LinuxEventLoopInternal::Listener
{
public:
    HostDrivenLoop()
    {
        // JUCE's thread must have stopped before this one claims the message thread role, or two
        // threads would dispatch the same queue. The destructor hands back in the reverse order.
        messageThread->stop();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
    }

    ~HostDrivenLoop() override
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        messageThread->start();
    }

    void add (const ClapHost& host)
    {
        hosts.push_back (&host);
        if (serving == nullptr)
            serve (host);
    }

    // False once no host is left.
    bool remove (const ClapHost& host)
    {
        // When the serving host leaves, the longest-attached one left takes over. With A serving
        // and B waiting, removing A registers the descriptors and timer with B; removing B then
        // returns false and the loop is deleted.
        hosts.erase (std::remove (hosts.begin(), hosts.end(), &host), hosts.end());

        if (serving == &host)
        {
            stopServing();
            if (! hosts.empty())
                serve (*hosts.front());
        }

        return ! hosts.empty();
    }

    void dispatchFd (int fd)
    {
        makeThisTheMessageThread();
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    }

    // Runs on the host timer, about every 16 ms, and stops early once nothing is pending. Whatever
    // remains after 16 passes waits for a later tick or descriptor callback.
    void drain()
    {
        makeThisTheMessageThread();

        // Bounded, so a steady stream of messages cannot hold the host's thread.
        for (int pass = 0; pass < 16; ++pass)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                break;
    }

    bool ownsTimer (clap_id id) const { return serving != nullptr && id == timerId; }

private:
    static void makeThisTheMessageThread()
    {
        auto* manager = juce::MessageManager::getInstance();
        if (! manager->isThisTheMessageThread())
            manager->setCurrentThreadAsMessageThread();
    }

    void serve (const ClapHost& host)
    {
        serving = &host;
        registerFds();

        // Used without null checks, because attach admits a host only after hasEventLoop has
        // confirmed these functions.
        const auto* timers = host.timerSupport();
        if (! timers->register_timer (host.host(), drainPeriodMs, &timerId))
            timerId = CLAP_INVALID_ID;
    }

    void stopServing()
    {
        // Needs serving to be set still, since both unregister steps call through it; it is
        // cleared last.
        unregisterFds();

        if (timerId != CLAP_INVALID_ID)
            serving->timerSupport()->unregister_timer (serving->host(), timerId);

        timerId = CLAP_INVALID_ID;
        serving = nullptr;
    }

    void registerFds()
    {
        const auto* fds = serving->fdSupport();
        // Only descriptors the host accepted are recorded, so unregisterFds never hands back one
        // it refused.
        for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (fds->register_fd (serving->host(), fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
                registeredFds.push_back (fd);
    }

    void unregisterFds()
    {
        const auto* fds = serving->fdSupport();
        for (const int fd : registeredFds)
            fds->unregister_fd (serving->host(), fd);
        registeredFds.clear();
    }

    // JUCE's set of descriptors changed while the loop runs, so the whole set is registered
    // afresh; the timer stays as it is.
    void fdCallbacksChanged() override
    {
        if (serving == nullptr)
            return;

        unregisterFds();
        registerFds();
    }

    // Reference-counted and shared with JuceRuntime::Holder, so stop and start act on the same
    // thread object that the instances keep alive.
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
    std::vector<const ClapHost*> hosts;
    const ClapHost* serving = nullptr;
    std::vector<int> registeredFds;
    clap_id timerId = CLAP_INVALID_ID;
};

std::unique_ptr<HostDrivenLoop>& sharedLoop()
{
    static std::unique_ptr<HostDrivenLoop> loop;
    return loop;
}

class HostAttachment : public EditorEventLoop::Attachment
{
public:
    explicit HostAttachment (const ClapHost& hostToServe) : host (hostToServe)
    {
        auto& loop = sharedLoop();
        if (loop == nullptr)
            loop = std::make_unique<HostDrivenLoop>();
        loop->add (host);
    }

    ~HostAttachment() override
    {
        auto& loop = sharedLoop();
        if (! loop->remove (host))
            loop.reset();
    }

private:
    const ClapHost& host;
};

} // namespace

std::unique_ptr<EditorEventLoop::Attachment> EditorEventLoop::attach (const ClapHost& host)
{
    if (! host.hasEventLoop())
        return nullptr;
    return std::make_unique<HostAttachment> (host);
}

void EditorEventLoop::onFd (int fd)
{
    if (auto& loop = sharedLoop())
        loop->dispatchFd (fd);
}

void EditorEventLoop::onTimer (clap_id timerId)
{
    // Ticks for a timer id other than the loop's own, or arriving after the loop is gone, are
    // ignored.
    if (auto& loop = sharedLoop(); loop != nullptr && loop->ownsTimer (timerId))
        loop->drain();
}

// Member order matters: JUCE is initialised before the message thread object is obtained and shut
// down after it is released.
struct JuceRuntime::Holder
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
};

JuceRuntime::JuceRuntime() : holder (std::make_unique<Holder>()) {}

// Defined here because unique_ptr needs the complete Holder type to delete it.
JuceRuntime::~JuceRuntime() = default;

} // namespace tb::clap
