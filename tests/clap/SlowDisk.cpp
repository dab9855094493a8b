/*
 * Interposes fsync so that, while a SlowDisk lives, threads other than its creator sleep before
 * the real sync, and counters let a test catch them in that delay.
 */
#include "SlowDisk.h"

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>

namespace
{

std::atomic<bool> slowing { false };
std::atomic<pthread_t> unaffected {};
std::atomic<long> delayMs { 0 };
std::atomic<int> begun { 0 };
std::atomic<int> inProgress { 0 };

} // namespace

extern "C" int fsync (int fd)
{
    using Fsync = int (*) (int);
    // RTLD_NEXT skips this definition; calling fsync by name would recurse.
    static const auto realFsync = reinterpret_cast<Fsync> (dlsym (RTLD_NEXT, "fsync"));

    if (slowing.load() && pthread_equal (pthread_self(), unaffected.load()) == 0)
    {
        ++inProgress;
        ++begun;
        std::this_thread::sleep_for (std::chrono::milliseconds (delayMs.load()));
        // Drops before the real sync, so the count covers only the sleep.
        --inProgress;
    }

    return realFsync (fd);
}

namespace claptest
{

SlowDisk::SlowDisk (std::chrono::milliseconds delay)
{
    unaffected = pthread_self();
    delayMs = (long) delay.count();
    begun = 0;
    // Set last, so a thread that sees it also sees the values above.
    slowing = true;
}

SlowDisk::~SlowDisk()
{
    slowing = false;
}

int SlowDisk::slowSyncsInProgress() const
{
    return inProgress.load();
}

bool SlowDisk::waitForSlowSync (std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Tests begun, not inProgress, so a sleep that ended between polls still counts.
    while (begun.load() == 0)
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}

} // namespace claptest
