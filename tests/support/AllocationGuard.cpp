/*
 * Counts heap allocations per thread by replacing the global operator new and, on glibc without
 * sanitizers, malloc, calloc and realloc. They report to noteAllocation, which counts only while a
 * guard has armed the thread. A guard remembers the count at its start and reports the difference.
 */
#include "AllocationGuard.h"

#include <cstdlib>
#include <new>

namespace
{
// Being thread-local, these need no locking, and other threads' allocations don't disturb a test.
// A guard must therefore be made, read and destroyed on one thread.
thread_local bool armed = false;
thread_local std::size_t count = 0;

inline void noteAllocation() noexcept
{
    if (armed)
        ++count;
}

// Where malloc is wrapped below, one call adds 2 to the count, once here and once in malloc, so
// test the result against zero rather than an exact number.
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    // malloc (0) may return null, which would look like a failure here, while new must return a
    // real pointer.
    if (size == 0)
        size = 1;
    if (void* p = std::malloc (size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::size_t alignment)
{
    noteAllocation();
    if (size == 0)
        size = 1;
    void* p = nullptr;
    // posix_memalign needs a multiple of the pointer size: with 8-byte pointers, a request for 4
    // becomes 8.
    if (posix_memalign (&p, alignment < sizeof (void*) ? sizeof (void*) : alignment, size) != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

namespace testing_support
{
// Saving the old state lets guards nest: when an inner one ends, the outer one goes on counting.
AllocationGuard::AllocationGuard() : startCount (count), previouslyArmed (armed) { armed = true; }
AllocationGuard::~AllocationGuard() { armed = previouslyArmed; }
std::size_t AllocationGuard::allocations() const { return count - startCount; }
std::size_t countedAllocations() { return count; }
} // namespace testing_support

// Every C++ allocation in the test binary passes through here. Plain malloc calls made by
// JUCE code (HeapBlock, String storage) are caught by the malloc wrappers below.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so it becomes null here.
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, (std::size_t) a); }
// Memory from malloc and from posix_memalign both goes back through free, so size and alignment
// can be ignored in all these overloads.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// Sanitizer runtimes interpose malloc themselves; there the operator new count suffices.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
  #if defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
      #define MORVEX_NO_MALLOC_WRAP 1
    #endif
  #endif
#else
  #define MORVEX_NO_MALLOC_WRAP 1
#endif

#if ! defined(MORVEX_NO_MALLOC_WRAP) && defined(__GLIBC__)
extern "C"
{
// These are glibc's own entry points. Calling malloc from its replacement would recurse without
// end.
void* __libc_malloc (std::size_t) noexcept;
void* __libc_calloc (std::size_t, std::size_t) noexcept;
void* __libc_realloc (void*, std::size_t) noexcept;

void* malloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (n, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc (p, size);
}
}
#endif

namespace testing_support
{
// This condition must stay the same as the one around the wrappers.
bool countsPlainMalloc()
{
#if ! defined(MORVEX_NO_MALLOC_WRAP) && defined(__GLIBC__)
    return true;
#else
    return false;
#endif
}
} // namespace testing_support
