// The threads of a list reading: how many "every core" means, and the parts
// of one job run on several threads, the calling one among them.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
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
// fewer where the system gives no more (no thread, or no memory for one).
// A part that throws (short memory is the one to expect) ends the job: no
// part starts after it, every thread is joined, and the first exception
// reaches the caller, so none ends the program on a helper thread or in a
// joinable thread's destructor.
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
    std::mutex failing;
    std::exception_ptr failure;
    const auto work = [&]() noexcept {
        try {
            for (std::size_t i = next++; i < count; i = next++) {
                part(i);
            }
        } catch (...) {
            next = count;
            const std::lock_guard<std::mutex> lock(failing);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(used - 1);
        for (std::size_t i = 1; i < used; ++i) {
            helpers.emplace_back(work);
        }
    } catch (...) {
        // No more threads to be had: those started and this one share the parts.
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace orvikal
