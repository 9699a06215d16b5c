// Memory for the big buffers of a million-line list: the line list and the
// calculations' scratch. Blocks of 2 MiB and more are mapped in huge pages
// where the system offers them, because faulting tens of megabytes in 4 KiB
// pages costs more than reading the numbers into them.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace orvikal {

// Null when the memory cannot be had; never throws.
void* AllocateLarge(std::size_t bytes) noexcept;
// Gives back a block from AllocateLarge; `bytes` must be the size asked for.
void FreeLarge(void* block, std::size_t bytes) noexcept;

template <typename T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    explicit LargeAllocator(const LargeAllocator<U>& /*other*/) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        void* block = AllocateLarge(n * sizeof(T));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t n) noexcept { FreeLarge(block, n * sizeof(T)); }

    template <typename U>
    bool operator==(const LargeAllocator<U>& /*other*/) const noexcept
    {
        return true;
    }
};

}  // namespace orvikal
