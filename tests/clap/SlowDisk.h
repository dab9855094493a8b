#pragma once

// A disk on which fsync takes its time, as on a busy or network disk. The test executable defines
// fsync itself and exports it, so the plug-in module's writes come through it too.
#include <chrono>

namespace claptest
{

// While one lives, every fsync called on a thread other than the one that made it is held up by
// the given delay (the plug-in's own background threads, not the host's main thread).
class SlowDisk
{
public:
    explicit SlowDisk (std::chrono::milliseconds delay);
    ~SlowDisk();

    // Slowed calls still inside their delay.
    int slowSyncsInProgress() const;

    // Waits until a slowed call has begun; false when none did within the timeout.
    bool waitForSlowSync (std::chrono::milliseconds timeout) const;

    SlowDisk (const SlowDisk&) = delete;
    SlowDisk& operator= (const SlowDisk&) = delete;
};

} // namespace claptest
