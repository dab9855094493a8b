// One running instance for the multi-process link tests: a processor on this process's message
// thread, driven by one command per line on stdin and answering one line per command on stdout.
//
//   key K S        set key K and scale S as the user would          -> "ok"
//   link 0|1       switch the link off or on                        -> "ok"
//   wander SEED MS change key and scale at random for MS ms         -> "ok"
//   state          -> "state KEY SCALE LINKKEY LINKSCALE WANDERING PEER,PEER,..." ("-" for no peers)
//   quit           destroy the processor (its last link pass) and exit
//
// On start it prints "ready ID" with its link id. The first argument names its link member.
#include "processor/TambrelProcessor.h"

#include <iostream>
#include <string>
#include <thread>

namespace
{

void setChoice (tb::TambrelProcessor& processor, const char* id, int index)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    parameter->endChangeGesture();
}

// Changes key and scale at random intervals of 20 to 200 ms until its time is up.
class Wanderer : private juce::Timer
{
public:
    explicit Wanderer (tb::TambrelProcessor& p) : processor (p) {}

    void start (juce::int64 seed, int durationMs)
    {
        random.setSeed (seed);
        endTime = juce::Time::getMillisecondCounter() + (juce::uint32) durationMs;
        startTimer (20);
    }

    bool isWandering() const { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        if (juce::Time::getMillisecondCounter() >= endTime)
        {
            stopTimer();
            return;
        }

        setChoice (processor, "key", random.nextInt (12));
        setChoice (processor, "scale", random.nextInt (5));
        startTimer (20 + random.nextInt (181));
    }

    tb::TambrelProcessor& processor;
    juce::Random random;
    juce::uint32 endTime = 0;
};

class Peer
{
public:
    explicit Peer (const juce::String& memberName)
    {
        processor.keyLink.name = memberName;
        std::cout << "ready " << processor.keyLink.id << std::endl;
    }

    // Returns false when the peer is to stop.
    bool handle (const juce::String& line)
    {
        const auto words = juce::StringArray::fromTokens (line, " ", "");
        const auto& command = words[0];

        if (command == "quit")
            return false;

        if (command == "key")
        {
            setChoice (processor, "key", words[1].getIntValue());
            setChoice (processor, "scale", words[2].getIntValue());
            std::cout << "ok" << std::endl;
        }
        else if (command == "link")
        {
            setChoice (processor, "link", words[1].getIntValue());
            std::cout << "ok" << std::endl;
        }
        else if (command == "wander")
        {
            wanderer.start (words[1].getLargeIntValue(), words[2].getIntValue());
            std::cout << "ok" << std::endl;
        }
        else if (command == "state")
        {
            const auto& link = processor.keyLink;
            juce::StringArray names;
            for (const auto& peer : link.peers)
                names.add (peer.name);

            std::cout << "state " << link.currentKeyIndex() << ' ' << link.currentScaleIndex() << ' ' << link.linkKey << ' '
                      << link.linkScale << ' ' << (wanderer.isWandering() ? 1 : 0) << ' '
                      << (names.isEmpty() ? juce::String ("-") : names.joinIntoString (",")) << std::endl;
        }
        else
        {
            std::cout << "unknown " << line << std::endl;
        }

        return true;
    }

private:
    tb::TambrelProcessor processor;
    Wanderer wanderer { processor };
};

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto* messageManager = juce::MessageManager::getInstance();
    auto peer = std::make_unique<Peer> (argc > 1 ? juce::String (argv[1]) : juce::String ("peer"));

    // Commands arrive on a reader thread and run on the message thread, in order.
    std::thread reader ([messageManager, &peer]
    {
        std::string line;
        bool more = true;
        while (more && std::getline (std::cin, line))
        {
            more = line != "quit";
            juce::MessageManager::callAsync ([&peer, messageManager, text = juce::String (line)]
            {
                if (! peer->handle (text))
                    messageManager->stopDispatchLoop();
            });
        }
        if (more) // stdin closed: the test that drove us is gone
            juce::MessageManager::callAsync ([messageManager] { messageManager->stopDispatchLoop(); });
    });

    messageManager->runDispatchLoop();
    reader.join();
    peer.reset();
    return 0;
}
