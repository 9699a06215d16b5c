/*
 * Takes blocks of 2 MiB and more from mmap and smaller ones from malloc. Nothing in a block
 * records its source: FreeLarge repeats the size test and the rounding that AllocateLarge made. A
 * change to either helper therefore applies to both sides at once.
 */
#include "calc/lists/large_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace orvikal {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Under AddressSanitizer every block comes from malloc, where overruns show.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
#else
constexpr bool kMapLargeBlocks = true;
#endif

bool Mapped(std::size_t bytes)
{
    return kMapLargeBlocks && bytes >= kHugePage;
}

std::size_t MappedSize(std::size_t bytes)
{
    // Rounds up to whole huge pages: 2 MiB stays as it is, 2 MiB and one byte becomes 4 MiB.
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* AllocateLarge(std::size_t bytes) noexcept
{
    if (!Mapped(bytes)) {
        // malloc(0) may return null, which a caller would take for lack of memory.
        return std::malloc(bytes == 0 ? 1 : bytes);
    }
    // Above this the sum in MappedSize could wrap around.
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
    if (!Mapped(bytes)) {
        std::free(block);
    } else {
        ::munmap(block, MappedSize(bytes));
    }
}

}  // namespace orvikal
