/*
 * Serves small requests from the heap and those of 2 MiB or more from their own anonymous mapping,
 * rounded up to whole 2 MiB units. No size is stored with a block, so FreeLarge must be given the
 * same byte count as AllocateLarge to choose the matching release.
 */
#include "calc/large_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace orvikal {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedSize(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* AllocateLarge(std::size_t bytes) noexcept
{
    if (bytes < kHugePage) {
        // malloc(0) may return null, which would look like a failure.
        return std::malloc(bytes == 0 ? 1 : bytes);
    }
    // Keeps the rounding sum from wrapping to a small size.
    if (bytes > std::numeric_limits<std::size_t>::max() - kHugePage) {
        return nullptr;
    }
    const std::size_t mapped = MappedSize(bytes);
    void* block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        return nullptr;
    }
    ::madvise(block, mapped, MADV_HUGEPAGE);  // a hint: without it the pages are only smaller
    return block;
}

void FreeLarge(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr) {
        return;
    }
    if (bytes < kHugePage) {
        std::free(block);
    } else {
        ::munmap(block, MappedSize(bytes));
    }
}

}  // namespace orvikal
