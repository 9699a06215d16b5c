// The threads of a list reading: how many "every core" means, and the parts
// of one job run on several threads, the calling one among them.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace orvikal {

// The most threads a reading takes, whatever it is asked for.
inline constexpr unsigned kMaxListThreads = 256;

// How many threads "every core" means on this machine; at least 1.
inline unsigned AvailableCores()
{
    return std::max(std::thread::hardware_concurrency(), 1U);
}

// The threads a reading asked for `asked` takes (0: every core).
inline unsigned ThreadsFor(unsigned asked)
{
    return std::clamp(asked == 0 ? AvailableCores() : asked, 1U, kMaxListThreads);
}

// Calls part(i) once for every i below `count`, on up to `threads` threads,
// fewer where the system gives no more. The parts must not throw.
template <typename Part>
void ForEachPart(std::size_t count, unsigned threads, Part part)
{
    const std::size_t used = std::min<std::size_t>(threads, count);
    if (used <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            part(i);
        }
        return;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            part(i);
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(used - 1);
    for (std::size_t i = 1; i < used; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: those started and this one share the parts
        }
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

}  // namespace orvikal
