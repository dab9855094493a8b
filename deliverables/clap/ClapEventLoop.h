#pragma once

#include "deliverables/clap/ClapHost.h"

#include <memory>

namespace tb::clap
{

// JUCE's Linux event loop handed to a CLAP host while an editor is open, as JUCE's VST3 wrapper
// hands it to a host's run loop: the host's main thread becomes JUCE's message thread, JUCE's file
// descriptors are registered through the host's posix-fd-support and a host timer drains whatever
// is pending. While no editor is open, JUCE's own plug-in message thread serves the loop.
//
// One loop is shared by every instance in the module; the first attached host serves it.
class EditorEventLoop
{
public:
    // Attaches for as long as the returned object lives. Call on the host's main thread.
    class Attachment
    {
    public:
        virtual ~Attachment() = default;
    };

    static std::unique_ptr<Attachment> attach (const ClapHost& host);

    // The host's callbacks for what was registered; any instance may receive them.
    static void onFd (int fd);
    static void onTimer (clap_id timerId);
};

// Keeps JUCE initialised and its plug-in message thread running for an instance's lifetime.
class JuceRuntime
{
public:
    JuceRuntime();
    ~JuceRuntime();

private:
    struct Holder;
    std::unique_ptr<Holder> holder;
};

} // namespace tb::clap
