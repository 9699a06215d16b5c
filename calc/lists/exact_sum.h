// A sum of doubles and of products of two doubles, kept exactly: every
// finite addend, down to the smallest product of two subnormals, is a whole
// multiple of 2^-2148, and the sum is held as that whole number in limbs of
// 32 bits whose carries wait until they are needed. Exact addition is
// associative, so sums over pieces of a list merge in any order to the same
// bits; the result is rounded once, to nearest, ties to even.
//
// Infinities and NaNs take no part in the exact sum: they are added in
// working precision beside it, and their sum, when there is one, is the
// result, with the faults the working arithmetic raises (an infinity minus an
// infinity, zero times an infinity).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orvikal {

class ExactSum {
public:
    void Add(double value);
    // value * factor, exactly.
    void AddProduct(double value, double factor);
    void Merge(const ExactSum& other);

    // The sum rounded once to a double; EOverflow when that is beyond the
    // largest double, the working arithmetic's fault for a non-finite part.
    double Rounded() const;

    // dividend / divisor, each exact, the quotient rounded once to a double.
    // The faults are those of the working arithmetic's division of the two
    // rounded sums: a finite dividend over a zero divisor, zero over zero,
    // an infinity over an infinity.
    static double Quotient(const ExactSum& dividend, const ExactSum& divisor);

private:
    static constexpr int kLimbBits = 32;
    // 2^-2148 up to beyond 2^2112, the largest product times 2^64 addends.
    static constexpr int kBottom = -2148;
    static constexpr int kLimbs = 134;
    // Adds between carries: each puts at most a few 2^32 into a limb, far
    // below what 63 bits hold.
    static constexpr std::uint32_t kAddsBetweenCarries = std::uint32_t{1} << 26;

    // value * 2^exponent, value below 2^64, added or taken away.
    void AddBits(std::uint64_t value, int exponent, bool negative);
    void CountAdd();
    void Carry();
    void AddSpecial(double value);
    void MergeSpecial(bool hasSpecial, double special);
    // Throws the non-finite part's fault; true when it decides the result.
    bool SpecialDecides() const;
    // |sum| in limbs of 32 bits, least significant first, with no leading
    // zero limb; empty for zero.
    std::vector<std::uint32_t> Magnitude(bool& negative) const;

    std::array<std::int64_t, kLimbs> limbs_{};
    std::uint32_t adds_ = 0;
    bool hasSpecial_ = false;
    double special_ = 0.0;
    bool invalid_ = false;  // the non-finite part faulted
};

}  // namespace orvikal
