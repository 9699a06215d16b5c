/*
 * Bounds what threads cost in address space: one function sets process-wide heap and stack
 * defaults, the other divides what RLIMIT_AS leaves by a per-thread budget.
 */
#include "cli/thread_memory.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace orvikal::cli {

namespace {

// The bytes of address space the process holds now; 0 where the system
// does not say.
std::uint64_t AddressSpaceInUse()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%llu", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

void LimitThreadMemory()
{
#if defined(__GLIBC__)
    ::mallopt(M_ARENA_MAX, 1);
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) == 0) {
        if (::pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0) {
            ::pthread_setattr_default_np(&attributes);
        }
        ::pthread_attr_destroy(&attributes);
    }
#endif
}

unsigned ThreadsWithinAddressSpace(unsigned wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return wanted;
    }
    const std::uint64_t used = AddressSpaceInUse() + kReserveBytes;
    // Unsigned subtraction would wrap to a huge room once use passes the limit, so that case
    // becomes 0.
    const std::uint64_t room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    // With a 256 MiB limit and 100 MiB mapped, the reserve leaves 92 MiB, and 92 / 24 gives 3
    // threads. `wanted` must be at least 1, since clamp needs ordered bounds.
    return static_cast<unsigned>(std::clamp<std::uint64_t>(room / kThreadBudgetBytes, 1, wanted));
}

}  // namespace orvikal::cli
