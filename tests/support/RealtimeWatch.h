#pragma once

// Counts the heap allocations and mutex locks that the calling thread makes while a watch is
// armed. Other threads (timers, the host) are not counted. The counting wrappers around malloc
// and pthread_mutex_lock live in RealtimeWatch.cpp, which the test executable links.
namespace testsupport
{

struct RealtimeCounts
{
    long allocations = 0;
    long locks = 0;
};

class RealtimeWatch
{
public:
    RealtimeWatch();   // arms the watch for this thread, counts from zero
    ~RealtimeWatch();  // disarms

    // What this thread did since the watch was armed.
    RealtimeCounts counts() const;

    RealtimeWatch (const RealtimeWatch&) = delete;
    RealtimeWatch& operator= (const RealtimeWatch&) = delete;
};

} // namespace testsupport
