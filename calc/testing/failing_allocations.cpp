/*
 * Replaces the program's global allocation operators with ones over malloc and free that can fail
 * on demand. FailAllocation sets a shared counter, and Allocate takes it down until the request
 * that finds zero throws.
 */
#include "calc/testing/failing_allocations.h"

#include <atomic>
#include <cstdlib>

namespace {

// Counts down the allocations of every thread while armed; the one that
// reaches zero fails.
std::atomic<long> gAllocationsLeft{-1};

void* Allocate(std::size_t size)
{
    // Armed with 2, two requests pass at 2 and 1, the third finds 0 and throws, and the counter
    // rests at -1, disarmed.
    if (gAllocationsLeft.load(std::memory_order_relaxed) >= 0 && gAllocationsLeft.fetch_sub(1) == 0) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhausted memory, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

namespace orvikal::test {

void FailAllocation(long failing)
{
    gAllocationsLeft = failing;
}

}  // namespace orvikal::test

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
