// The memory of the reading threads, held within a budget the program
// states: each thread's stack is small, every thread allocates from the one
// heap, and where the address space is limited fewer threads are started.
#pragma once

#include <cstddef>

namespace orvikal::cli {

// A reading thread's stack: it reads numbers and adds them up, nothing deep.
inline constexpr std::size_t kThreadStackBytes = std::size_t{512} * 1024;
// All a reading thread may take: its stack and its two chunks of the file,
// each at most 512 KiB of bytes and, a line of two bytes at the worst, 10 MiB
// of numbers and products.
inline constexpr std::size_t kThreadBudgetBytes = std::size_t{24} << 20;
// Kept for everything else the program does while the threads read, the
// spare chunks of the reading among it.
inline constexpr std::size_t kReserveBytes = std::size_t{64} << 20;

// Before any thread starts: the stack size of the threads to come, and one
// heap for all of them instead of a reserved arena each.
void LimitThreadMemory();

// The threads a reading takes out of `wanted`: as many as fit their budget
// into the address space left, at least one.
unsigned ThreadsWithinAddressSpace(unsigned wanted);

}  // namespace orvikal::cli
