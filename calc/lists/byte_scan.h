// The search for the few control bytes that end a list's lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvikal {

// The first byte from p on for which isStop holds, or end. isStop must hold
// only for bytes below 14 (CR, LF and the zero byte all are): eight bytes at
// a time are tested for any such byte, and a list holds few apart from its
// line breaks.
template <typename IsStop>
const char* FindLowByte(const char* p, const char* end, IsStop isStop)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    constexpr std::uint64_t kBelow = 14;
    for (;;) {
        while (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, sizeof word);
            if (((word - kOnes * kBelow) & ~word & kHighBits) != 0) {
                break;
            }
            p += 8;
        }
        const char* const stop = std::min(p + 8, end);
        for (; p != stop; ++p) {
            if (isStop(*p)) {
                return p;
            }
        }
        if (p == end) {
            return end;
        }
    }
}

}  // namespace orvikal
