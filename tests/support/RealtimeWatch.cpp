// Counting wrappers for the allocation and locking entry points of the C library. Every heap
// allocation (operator new included, which allocates through malloc) and every pthread mutex
// lock (std::mutex, juce::CriticalSection, the shared_ptr atomics' mutex pool) goes through
// them; they count only on a thread whose watch is armed, or, for the heap's size, while a heap
// watch is armed, and forward to the C library.
#include "RealtimeWatch.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace
{

thread_local bool armed = false;
thread_local testsupport::RealtimeCounts counted;

void countAllocation()
{
    if (armed)
        ++counted.allocations;
}

void countLock()
{
    if (armed)
        ++counted.locks;
}

std::atomic<bool> heapWatched { false };
std::atomic<long long> heapInUse { 0 };
std::atomic<long long> heapPeak { 0 };

void* heapGained (void* pointer)
{
    if (pointer != nullptr && heapWatched.load (std::memory_order_relaxed))
    {
        const auto size = (long long) malloc_usable_size (pointer);
        const auto now = heapInUse.fetch_add (size, std::memory_order_relaxed) + size;
        auto peak = heapPeak.load (std::memory_order_relaxed);
        while (now > peak && ! heapPeak.compare_exchange_weak (peak, now, std::memory_order_relaxed)) {}
    }
    return pointer;
}

void heapLost (void* pointer)
{
    if (pointer != nullptr && heapWatched.load (std::memory_order_relaxed))
        heapInUse.fetch_sub ((long long) malloc_usable_size (pointer), std::memory_order_relaxed);
}

using LockFunction = int (*) (pthread_mutex_t*);

// The C library's own function, found once (dlsym locks nothing through the public symbols).
LockFunction realFunction (std::atomic<LockFunction>& cache, const char* name)
{
    auto function = cache.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
        cache.store (function, std::memory_order_release);
    }
    return function;
}

std::atomic<LockFunction> realLock { nullptr };
std::atomic<LockFunction> realTryLock { nullptr };

} // namespace

extern "C"
{

void* malloc (size_t size)
{
    countAllocation();
    return heapGained (__libc_malloc (size));
}

void* calloc (size_t count, size_t size)
{
    countAllocation();
    return heapGained (__libc_calloc (count, size));
}

void* realloc (void* pointer, size_t size)
{
    countAllocation();
    heapLost (pointer);
    return heapGained (__libc_realloc (pointer, size));
}

void* memalign (size_t alignment, size_t size)
{
    countAllocation();
    return heapGained (__libc_memalign (alignment, size));
}

void* aligned_alloc (size_t alignment, size_t size)
{
    countAllocation();
    return heapGained (__libc_memalign (alignment, size));
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    countAllocation();
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    *result = heapGained (__libc_memalign (alignment, size));
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}

void free (void* pointer)
{
    heapLost (pointer);
    __libc_free (pointer);
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    countLock();
    return realFunction (realLock, "pthread_mutex_lock") (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    countLock();
    return realFunction (realTryLock, "pthread_mutex_trylock") (mutex);
}

} // extern "C"

namespace testsupport
{

RealtimeWatch::RealtimeWatch()
{
    counted = {};
    armed = true;
}

RealtimeWatch::~RealtimeWatch()
{
    armed = false;
}

RealtimeCounts RealtimeWatch::counts() const
{
    return counted;
}

HeapGrowthWatch::HeapGrowthWatch()
{
    heapInUse = 0;
    heapPeak = 0;
    heapWatched = true;
}

HeapGrowthWatch::~HeapGrowthWatch()
{
    heapWatched = false;
}

long long HeapGrowthWatch::peakGrowth() const
{
    return heapPeak.load();
}

} // namespace testsupport
