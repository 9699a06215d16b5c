// An unsigned 128-bit integer from two 64-bit halves, for compilers without
// unsigned __int128: just the operations the extended arithmetic uses, with
// the same meaning (arithmetic modulo 2^128, shifts by 0 to 127).
#pragma once

#include <bit>
#include <cstdint>

namespace orvikal {

// Holds a value as high_ * 2^64 + low_ and carries bits between the halves by hand. Multiplication
// takes the full product of the low halves from MultiplyHalves and adds the cross terms. Division
// and remainder share DivideWithRemainder, which is built on the shifts, the subtraction and the
// comparison here, so a change to one of those reaches both. The other orderings are derived from
// operator<.
class Wide128 {
public:
    constexpr Wide128() = default;
    constexpr Wide128(std::uint64_t low)  // NOLINT(google-explicit-constructor): widens like the built-in type
        : low_(low)
    {
    }
    constexpr Wide128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

    constexpr explicit operator std::uint64_t() const { return low_; }
    constexpr std::uint64_t High() const { return high_; }
    constexpr std::uint64_t Low() const { return low_; }

    friend constexpr Wide128 operator+(Wide128 a, Wide128 b)
    {
        const std::uint64_t low = a.low_ + b.low_;
        // An unsigned sum that wrapped is smaller than either operand, which reveals the carry: a
        // low half of 2^64 - 1 plus 1 gives 0, so 1 goes into the high half.
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
    }
    friend constexpr Wide128 operator-(Wide128 a, Wide128 b)
    {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
    }
    friend constexpr Wide128 operator*(Wide128 a, Wide128 b)
    {
        Wide128 product = MultiplyHalves(a.low_, b.low_);
        // The cross products are worth 2^64 each, so just their low 64 bits reach the result. The
        // product of the two high halves is a multiple of 2^128 and drops out.
        product.high_ += a.high_ * b.low_ + a.low_ * b.high_;
        return product;
    }
    // Restoring division, a bit at a time: slow, and only for this fallback.
    friend constexpr Wide128 operator/(Wide128 a, Wide128 b) { return DivideWithRemainder(a, b, nullptr); }
    friend constexpr Wide128 operator%(Wide128 a, Wide128 b)
    {
        Wide128 remainder;
        DivideWithRemainder(a, b, &remainder);
        return remainder;
    }

    friend constexpr Wide128 operator&(Wide128 a, Wide128 b) { return {a.high_ & b.high_, a.low_ & b.low_}; }
    friend constexpr Wide128 operator|(Wide128 a, Wide128 b) { return {a.high_ | b.high_, a.low_ | b.low_}; }
    friend constexpr Wide128 operator^(Wide128 a, Wide128 b) { return {a.high_ ^ b.high_, a.low_ ^ b.low_}; }

    friend constexpr Wide128 operator<<(Wide128 a, int n)
    {
        // Without this return the last line would shift a 64-bit half by 64 - 0 = 64, which is
        // undefined.
        if (n == 0) {
            return a;
        }
        if (n >= 64) {
            return {a.low_ << (n - 64), 0};
        }
        return {(a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n};
    }
    friend constexpr Wide128 operator>>(Wide128 a, int n)
    {
        if (n == 0) {
            return a;
        }
        if (n >= 64) {
            return {0, a.high_ >> (n - 64)};
        }
        return {a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n))};
    }
    constexpr Wide128& operator<<=(int n) { return *this = *this << n; }

    friend constexpr bool operator==(Wide128 a, Wide128 b) = default;
    friend constexpr bool operator<(Wide128 a, Wide128 b)
    {
        return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
    }
    friend constexpr bool operator>(Wide128 a, Wide128 b) { return b < a; }
    friend constexpr bool operator<=(Wide128 a, Wide128 b) { return !(b < a); }
    friend constexpr bool operator>=(Wide128 a, Wide128 b) { return !(a < b); }

private:
    static constexpr Wide128 MultiplyHalves(std::uint64_t a, std::uint64_t b)
    {
        constexpr std::uint64_t kMask = 0xFFFFFFFF;
        const std::uint64_t lowLow = (a & kMask) * (b & kMask);
        const std::uint64_t lowHigh = (a & kMask) * (b >> 32);
        const std::uint64_t highLow = (a >> 32) * (b & kMask);
        const std::uint64_t highHigh = (a >> 32) * (b >> 32);
        // Three terms below 2^32 cannot overflow 64 bits. For a = b = 2^64 - 1 they are 0xFFFFFFFE
        // + 1 + 1 = 2^32, so middle passes 1 to the high half and the low half ends as 1.
        const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kMask) + (highLow & kMask);
        return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & kMask)};
    }

    static constexpr Wide128 DivideWithRemainder(Wide128 a, Wide128 b, Wide128* remainder)
    {
        Wide128 quotient;
        Wide128 rest;
        // A zero dividend gives 0 bits, so the loop is skipped and both results stay zero.
        const int bits = a.high_ != 0 ? 128 - std::countl_zero(a.high_) : 64 - std::countl_zero(a.low_);
        for (int i = bits - 1; i >= 0; --i) {
            // Brings down the next bit of a. For 7 / 2, rest goes 1, then 3 reduced to 1, then 3
            // reduced to 1, giving quotient 3 and remainder 1.
            rest = (rest << 1) | ((a >> i).low_ & 1);
            quotient <<= 1;
            if (rest >= b) {
                rest = rest - b;
                quotient = quotient | 1;
            }
        }
        if (remainder != nullptr) {
            *remainder = rest;
        }
        return quotient;
    }

    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

}  // namespace orvikal
