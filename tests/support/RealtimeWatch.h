#pragma once

// Counts the heap allocations and mutex locks that the calling thread makes while a watch is
// armed. Other threads (timers, the host) are not counted. The counting wrappers around malloc
// and pthread_mutex_lock live in RealtimeWatch.cpp, which the test executable links (they also
// serve libraries it loads, such as a plug-in).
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

// Follows the bytes in use on the heap of the whole process, every thread, while it is armed (one
// at a time): how far they rose above where they were when it was armed. Blocks that were there
// before and are freed meanwhile lower the count, as they lower the process's memory.
class HeapGrowthWatch
{
public:
    HeapGrowthWatch();
    ~HeapGrowthWatch();

    long long peakGrowth() const; // bytes

    HeapGrowthWatch (const HeapGrowthWatch&) = delete;
    HeapGrowthWatch& operator= (const HeapGrowthWatch&) = delete;
};

} // namespace testsupport
