#pragma once

#include <string>
#include <sys/types.h>

// A link peer program running as a child process, driven through its stdin and stdout. It
// inherits this process's environment, so all peers of one test share its HOME.
class PeerProcess
{
public:
    PeerProcess (const std::string& program, const std::string& memberName);
    ~PeerProcess();

    // Whether the child started and announced itself within the time allowed.
    bool isReady() const { return ! id.empty(); }

    // Sends one command and returns the reply line, or an empty string after timeoutMs.
    std::string request (const std::string& command, int timeoutMs = 3000);

    // Ends the child without its last pass, as a crash would.
    void kill();

    // Asks the child to quit and waits for it; true when it exited normally.
    bool quit (int timeoutMs = 5000);

    const std::string name;
    std::string id;

private:
    std::string readLine (int timeoutMs);
    bool waitForExit (int timeoutMs);

    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    std::string buffered;

    PeerProcess (const PeerProcess&) = delete;
    PeerProcess& operator= (const PeerProcess&) = delete;
};
