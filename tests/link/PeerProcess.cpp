/*
 * Starts a child program with a pipe on its stdin and one on its stdout, then exchanges whole
 * lines with it. The constructor waits for the "ready" line, and request writes a command and
 * takes the next line as its reply, so calls must not overlap. The process id doubles as the
 * state: it is positive while there is a child to talk to or reap, and -1 after that, which turns
 * later calls into harmless failures.
 */
#include "PeerProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end.
int millisecondsLeft (Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
    return left > 0 ? (int) left : 0;
}

} // namespace

PeerProcess::PeerProcess (const std::string& program, const std::string& memberName) : name (memberName)
{
    std::signal (SIGPIPE, SIG_IGN); // a dead child must fail a write, not end the test

    // Close-on-exec keeps these ends out of peers started later; a copy of the write end held
    // there would stop this child from seeing its stdin close. The dup2 copies made for the child
    // do not carry the flag.
    int input[2], output[2];
    if (::pipe2 (input, O_CLOEXEC) != 0)
        return;
    if (::pipe2 (output, O_CLOEXEC) != 0)
    {
        ::close (input[0]);
        ::close (input[1]);
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, output[1], STDOUT_FILENO);

    std::string programCopy (program), nameCopy (memberName);
    char* arguments[] = { programCopy.data(), nameCopy.data(), nullptr };
    const bool spawned = ::posix_spawn (&pid, program.c_str(), &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy (&actions);

    ::close (input[0]);
    ::close (output[1]);
    toChild = input[1];
    fromChild = output[0];

    if (! spawned)
    {
        pid = -1;
        return;
    }

    const auto line = readLine (10000);
    if (line.rfind ("ready ", 0) == 0)
        id = line.substr (6);
}

PeerProcess::~PeerProcess()
{
    // A child that does not quit normally in time is killed; if it has already been reaped, kill
    // does nothing.
    if (pid > 0 && ! quit())
        kill();

    if (toChild >= 0)
        ::close (toChild);
    if (fromChild >= 0)
        ::close (fromChild);
}

std::string PeerProcess::request (const std::string& command, int timeoutMs)
{
    const auto line = command + "\n";
    if (pid <= 0 || ::write (toChild, line.data(), line.size()) != (ssize_t) line.size())
        return {};

    return readLine (timeoutMs);
}

void PeerProcess::kill()
{
    if (pid <= 0)
        return;

    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
    pid = -1;
}

bool PeerProcess::quit (int timeoutMs)
{
    if (pid <= 0)
        return false;

    const std::string line = "quit\n";
    if (::write (toChild, line.data(), line.size()) != (ssize_t) line.size())
        return false;

    return waitForExit (timeoutMs);
}

// Polls without blocking so that the deadline holds. Clearing the id after reaping matters, as the
// system may give the number to another process.
bool PeerProcess::waitForExit (int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        int status = 0;
        const auto done = ::waitpid (pid, &status, WNOHANG);
        if (done == pid)
        {
            pid = -1;
            return WIFEXITED (status) && WEXITSTATUS (status) == 0;
        }
        if (done < 0 || Clock::now() >= deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

// Bytes after the newline stay in the buffer for the next call, since one read may bring more than
// a line. Timeout, end of file and errors all return an empty string.
std::string PeerProcess::readLine (int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        const auto end = buffered.find ('\n');
        if (end != std::string::npos)
        {
            auto line = buffered.substr (0, end);
            buffered.erase (0, end + 1);
            return line;
        }

        pollfd wait { fromChild, POLLIN, 0 };
        const int ready = ::poll (&wait, 1, millisecondsLeft (deadline));
        // An interrupted poll is repeated with only the time that is left.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {};

        char chunk[4096];
        const auto got = ::read (fromChild, chunk, sizeof (chunk));
        if (got <= 0)
            return {};
        buffered.append (chunk, (size_t) got);
    }
}
