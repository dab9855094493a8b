#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace dv
{

// An exclusive lock between processes on a file in a folder of the caller's choosing, held for
// the object's lifetime. Within one process all such locks also share one mutex, so two holders
// in one host never overlap even where the file lock would let them. Waits at most timeoutMs;
// when the lock is not had by then (a stuck peer, a file that cannot be made), isHeld is false.
class ScopedFileLock
{
public:
    ScopedFileLock (const juce::File& lockFile, int timeoutMs);
    ~ScopedFileLock();

    bool isHeld() const noexcept { return descriptor >= 0; }

private:
    std::unique_lock<std::timed_mutex> processLock;
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileLock)
};

} // namespace dv
