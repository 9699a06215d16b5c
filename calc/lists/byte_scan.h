// The search for the few control bytes that end a list's lines.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvikal {

// The first byte from p on for which isStop holds, or end. isStop must hold
// only for bytes below 14 (CR, LF and the zero byte all are): eight bytes at
// a time are tested for any such byte, and a list holds few apart from its
// line breaks. The first low byte of a word is found from its bits, not by
// a loop over its bytes, whose exit at a line's end would be mispredicted at
// nearly every line.
template <typename IsStop>
[[gnu::always_inline]] inline const char* FindLowByte(const char* p, const char* end, IsStop isStop)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    constexpr std::uint64_t kBelow = 14;
    constexpr std::ptrdiff_t kWord = 8;
    while (end - p >= kWord) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        // Exact for the lowest byte below 14; those above it may be flagged
        // wrongly, but are never looked at.
        const std::uint64_t low = (word - kOnes * kBelow) & ~word & kHighBits;
        if (low == 0) {
            p += kWord;
        } else if constexpr (std::endian::native == std::endian::little) {
            p += std::countr_zero(low) / 8;
            if (isStop(*p)) {
                return p;
            }
            ++p;  // a tab or another low byte that stops nothing
        } else {
            for (const char* const stop = p + kWord; p != stop; ++p) {
                if (isStop(*p)) {
                    return p;
                }
            }
        }
    }
    for (; p != end; ++p) {
        if (isStop(*p)) {
            return p;
        }
    }
    return end;
}

}  // namespace orvikal
