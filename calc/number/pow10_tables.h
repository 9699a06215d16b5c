// Powers of ten in the working format.
#pragma once

#include "calc/number/working.h"

#include <array>
#include <cstdint>

namespace orvikal::pow10 {

// The three factor tables of decimal scaling. Entry i of kSmall is 10^i
// (0..31), of kMedium 10^(32 i) (0..15), of kLarge 10^(512 i) (0..9); each
// entry is the exact power rounded once to the 64-bit significand, nearest,
// ties to even, given as its bits (a test checks each against the exact
// power). 10^4608 is the largest power below the working range's top near
// 1.19e4932.
extern const std::array<Working, 32> kSmall;
extern const std::array<Working, 16> kMedium;
extern const std::array<Working, 10> kLarge;

// Multiplies (p > 0) or divides (p < 0) by 10^|p| with up to three factors,
// 10^(|p| mod 32), 10^(32 (|p| / 32 mod 16)), 10^(512 (|p| / 512)), each
// operation rounded on its own; a factor of 1 is skipped. A large factor
// beyond the table is beyond the working range: multiplying then gives
// infinity and dividing zero.
Working Scale(Working value, std::int64_t p);

// 10^k rounded once to the 64-bit significand, for k from kExactMin to
// kExactMax: the whole decimal exponent range of doubles, subnormals
// included. No double equals an inexact entry (checked by a test), so a
// comparison of a double with an entry is exact.
inline constexpr int kExactMin = -324;
inline constexpr int kExactMax = 310;
Working Exact(int k);

}  // namespace orvikal::pow10
