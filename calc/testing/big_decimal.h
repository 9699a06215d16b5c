// Exact arithmetic for test expectations: a small unsigned big integer and
// the few exact questions about powers of ten that the number rules rest on.
// Slow and simple on purpose; nothing here shares code with calc/.
#pragma once

#include "calc/number/extended.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvikal::test_support {

class BigUint {
public:
    BigUint() = default;
    explicit BigUint(std::uint64_t value);

    static BigUint PowerOfTen(int n);
    static BigUint PowerOfTwo(int n);

    int BitLength() const;
    bool Bit(int index) const;
    bool IsZero() const { return limbs_.empty(); }

    BigUint& MulSmall(std::uint32_t factor);
    BigUint& ShiftLeft(int bits);
    BigUint operator*(const BigUint& other) const;
    // Quotient of *this / divisor; the remainder goes to *remainder.
    BigUint DivMod(const BigUint& divisor, BigUint* remainder) const;
    // The bits [from, from + 64) as an integer.
    std::uint64_t Bits64(int from) const;

    friend int Compare(const BigUint& a, const BigUint& b);

private:
    void Trim();
    BigUint& SubtractInPlace(const BigUint& other);  // requires *this >= other
    std::vector<std::uint32_t> limbs_;               // little-endian
};

inline bool operator<(const BigUint& a, const BigUint& b)
{
    return Compare(a, b) < 0;
}

// 10^k rounded once to a 64-bit significand, nearest, ties to even, as the
// bits of an extended value.
X87Bits RoundedPowerOfTen(int k);

// The sign of v - 10^k, exactly, for finite v > 0.
int CompareWithPowerOfTen(double v, int k);

// The exact decimal exponent E with 10^(E-1) <= v < 10^E, for finite v > 0.
int ExactDecimalExponent(double v);

}  // namespace orvikal::test_support
