/*
 * Takes two locks in a fixed order against one deadline: first the process-wide mutex, then flock
 * on the opened file. Only a regular file that gets locked sets descriptor.
 */
#include "shared/ScopedFileLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dv
{
namespace
{

std::timed_mutex& processWideMutex()
{
    static std::timed_mutex mutex;
    return mutex;
}

} // namespace

ScopedFileLock::ScopedFileLock (const juce::File& lockFile, int timeoutMs)
    : processLock (processWideMutex(), std::defer_lock)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);

    if (! processLock.try_lock_until (deadline))
        return;

    // O_NOFOLLOW and O_NONBLOCK: a link or a FIFO planted in place of the lock file is refused, not waited on.
    const int candidate = ::open (lockFile.getFullPathName().toRawUTF8(),
                                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (candidate >= 0)
    {
        struct stat info {};
        if (::fstat (candidate, &info) == 0 && S_ISREG (info.st_mode))
        {
            for (;;)
            {
                // Polled without blocking, because flock itself has no timeout. Even a timeout of
                // 0 gets one try.
                if (::flock (candidate, LOCK_EX | LOCK_NB) == 0)
                {
                    descriptor = candidate;
                    return;
                }
                if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline)
                    break;

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        }

        ::close (candidate);
    }

    // Reached whenever the file lock was not had; without it, this object would keep other threads
    // out while isHeld is false.
    processLock.unlock();
}

// processLock is released after this body, so the file lock goes before the mutex.
ScopedFileLock::~ScopedFileLock()
{
    if (descriptor >= 0)
    {
        ::flock (descriptor, LOCK_UN);
        ::close (descriptor);
    }
}

} // namespace dv
