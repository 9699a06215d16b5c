// The x87 80-bit extended format computed with integer arithmetic, for
// processors without an x87 unit: every result is the one an x87 gives at
// 64-bit precision control, rounding to nearest even, bit for bit. That is
// what keeps the digits of a typed text the same on an ARM machine.
#pragma once

#include "calc/number/wide128.h"

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

namespace orvikal {

// The 80 bits of an extended value: the 64-bit significand with its explicit
// integer bit, and the sign above a 15-bit exponent biased by 16383. A
// biased exponent of 0 holds zeros and subnormals, 32767 infinities and NaNs.
struct X87Bits {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;

    friend bool operator==(const X87Bits&, const X87Bits&) = default;
};

namespace x87 {
inline constexpr int kBias = 16383;
inline constexpr std::uint16_t kMaxBiased = 0x7FFF;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
}  // namespace x87

class Extended {
public:
    constexpr Extended() = default;

    // Every integer of up to 64 bits is exact.
    template <std::integral T>
    constexpr Extended(T value)  // NOLINT(google-explicit-constructor): widens like a built-in number
    {
        const bool negative = value < 0;
        const auto magnitude =
            negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        *this = FromMagnitude(negative, magnitude);
    }

    // Every double is exact; a signalling NaN becomes quiet, as on loading.
    constexpr Extended(double value)  // NOLINT(google-explicit-constructor): widens like a built-in number
    {
        *this = FromDouble(value);
    }

    // A long double is no extended value on most processors; converting one
    // through double would lose digits without a word.
    Extended(long double) = delete;

    static constexpr Extended FromBits(X87Bits bits)
    {
        Extended e;
        e.bits_ = bits;
        return e;
    }
    constexpr X87Bits Bits() const { return bits_; }

    // Rounded once to the nearest double, ties to even, subnormals included.
    explicit operator double() const;
    // Truncated toward zero; for values that fit.
    explicit operator std::int64_t() const;

    constexpr Extended operator-() const
    {
        Extended e = *this;
        e.bits_.signExponent ^= x87::kSignBit;
        return e;
    }

    friend Extended operator+(Extended left, Extended right);
    // A NaN operand comes out as it went in, not negated.
    friend Extended operator-(Extended left, Extended right);
    friend Extended operator*(Extended left, Extended right);
    friend Extended operator/(Extended left, Extended right);
    Extended& operator+=(Extended other) { return *this = *this + other; }
    Extended& operator-=(Extended other) { return *this = *this - other; }
    Extended& operator*=(Extended other) { return *this = *this * other; }
    Extended& operator/=(Extended other) { return *this = *this / other; }

    friend bool operator==(Extended left, Extended right);
    friend std::partial_ordering operator<=>(Extended left, Extended right);

    constexpr bool IsNegative() const { return (bits_.signExponent & x87::kSignBit) != 0; }
    constexpr int BiasedExponent() const { return bits_.signExponent & x87::kMaxBiased; }
    constexpr std::uint64_t Significand() const { return bits_.significand; }

private:
    static constexpr Extended FromMagnitude(bool negative, std::uint64_t magnitude)
    {
        if (magnitude == 0) {
            return FromBits({0, negative ? x87::kSignBit : std::uint16_t{0}});
        }
        const int shift = std::countl_zero(magnitude);
        const int biased = x87::kBias + 63 - shift;
        return FromBits({magnitude << shift, static_cast<std::uint16_t>((negative ? x87::kSignBit : 0) | biased)});
    }

    static constexpr Extended FromDouble(double value)
    {
        constexpr int kFractionBits = 52;
        constexpr int kDoubleBias = 1023;
        constexpr int kDoubleMaxBiased = 0x7FF;
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const bool negative = (bits >> 63) != 0;
        const auto sign = negative ? x87::kSignBit : std::uint16_t{0};
        const int biased = static_cast<int>(bits >> kFractionBits) & kDoubleMaxBiased;
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << kFractionBits) - 1);
        if (biased == kDoubleMaxBiased) {
            const std::uint64_t quiet = fraction == 0 ? 0 : x87::kQuietBit;
            return FromBits({x87::kIntegerBit | quiet | (fraction << 11),
                             static_cast<std::uint16_t>(sign | x87::kMaxBiased)});
        }
        if (biased == 0) {
            // Zero, or a subnormal double: a normal extended value.
            const Extended magnitude = FromMagnitude(false, fraction);
            if (fraction == 0) {
                return FromBits({0, sign});
            }
            const int scaled = magnitude.BiasedExponent() - kDoubleBias - (kFractionBits - 1);
            return FromBits({magnitude.Significand(), static_cast<std::uint16_t>(sign | scaled)});
        }
        return FromBits({x87::kIntegerBit | (fraction << 11),
                         static_cast<std::uint16_t>(sign | (biased - kDoubleBias + x87::kBias))});
    }

    X87Bits bits_;
};

// Every case of the operations the list calculations run a million times;
// the inline fast paths below cover normal operands with normal results.
namespace extended_detail {

// The compiler's own 128-bit integer where it has one; ORVIKAL_WITHOUT_INT128
// tests the fallback on a compiler that does.
#if defined(__SIZEOF_INT128__) && !defined(ORVIKAL_WITHOUT_INT128)
__extension__ using Uint128 = unsigned __int128;
#else
using Uint128 = Wide128;
#endif

Extended Add(Extended left, Extended right);
Extended Multiply(Extended left, Extended right);
double ToDouble(Extended v);

constexpr bool IsNormal(int biased)
{
    return static_cast<unsigned>(biased - 1) < x87::kMaxBiased - 1;
}

// hi:lo with hi's top bit set, rounded to hi, nearest even; false when the
// biased exponent leaves the normal range. The fast paths avoid branches on
// the data: a rounding direction or a sign is a coin toss the processor
// would mispredict half the time.
inline bool RoundNormal(bool negative, int biased, std::uint64_t hi, std::uint64_t lo, Extended& result)
{
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    const auto up = static_cast<std::uint64_t>(lo > kHalf) | (static_cast<std::uint64_t>(lo == kHalf) & hi);
    hi += up & 1;
    if (hi == 0) [[unlikely]] {
        hi = x87::kIntegerBit;
        ++biased;
    }
    if (!IsNormal(biased)) [[unlikely]] {
        return false;
    }
    result = Extended::FromBits(
        {hi, static_cast<std::uint16_t>((negative ? x87::kSignBit : 0) | static_cast<unsigned>(biased))});
    return true;
}

}  // namespace extended_detail

inline Extended operator+(Extended left, Extended right)
{
    using extended_detail::Uint128;
    Extended result;
    const int leftBiased = left.BiasedExponent();
    const int rightBiased = right.BiasedExponent();
    if (extended_detail::IsNormal(leftBiased) && extended_detail::IsNormal(rightBiased)) [[likely]] {
        const bool leftLarger =
            leftBiased > rightBiased || (leftBiased == rightBiased && left.Significand() >= right.Significand());
        const int largeBiased = leftLarger ? leftBiased : rightBiased;
        const int distance = leftLarger ? leftBiased - rightBiased : rightBiased - leftBiased;
        const std::uint64_t large = leftLarger ? left.Significand() : right.Significand();
        const std::uint64_t small = leftLarger ? right.Significand() : left.Significand();
        const bool negative = leftLarger ? left.IsNegative() : right.IsNegative();
        // Within 63 binades the smaller operand shifts down without losing a bit.
        if (distance <= 63) [[likely]] {
            const Uint128 x = Uint128{large} << 63;
            const Uint128 y = (Uint128{small} << 63) >> distance;
            const Uint128 flip = Uint128{0} - static_cast<Uint128>(left.IsNegative() != right.IsNegative());
            Uint128 sum = x + ((y ^ flip) - flip);
            const auto high = static_cast<std::uint64_t>(sum >> 64);
            // high is zero only when the operands cancelled almost entirely.
            if (high != 0) [[likely]] {
                const int leading = std::countl_zero(high);
                sum <<= leading;
                if (extended_detail::RoundNormal(negative, largeBiased + 1 - leading,
                                                 static_cast<std::uint64_t>(sum >> 64),
                                                 static_cast<std::uint64_t>(sum), result)) [[likely]] {
                    return result;
                }
            }
        }
    }
    return extended_detail::Add(left, right);
}

inline Extended operator*(Extended left, Extended right)
{
    using extended_detail::Uint128;
    Extended result;
    if (extended_detail::IsNormal(left.BiasedExponent()) && extended_detail::IsNormal(right.BiasedExponent()))
        [[likely]] {
        const Uint128 product = Uint128{left.Significand()} * right.Significand();
        auto hi = static_cast<std::uint64_t>(product >> 64);
        auto lo = static_cast<std::uint64_t>(product);
        // The product of two significands in [1, 2) lies in [1, 4): one bit
        // of normalisation or none.
        const auto shift = static_cast<int>(1 - (hi >> 63));
        hi = (hi << shift) | ((lo >> 63) & static_cast<std::uint64_t>(shift));
        lo <<= shift;
        const int biased = left.BiasedExponent() + right.BiasedExponent() - x87::kBias + 1 - shift;
        if (extended_detail::RoundNormal(left.IsNegative() != right.IsNegative(), biased, hi, lo, result))
            [[likely]] {
            return result;
        }
    }
    return extended_detail::Multiply(left, right);
}

inline Extended::operator double() const
{
    constexpr int kDoubleBias = 1023;
    constexpr int kDropped = 11;  // of 64 significand bits, 53 are kept
    constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDropped) - 1;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDropped - 1);
    const int exponent = BiasedExponent() - x87::kBias;
    // Normal doubles short of the top binade, where no carry can overflow.
    if (exponent >= 1 - kDoubleBias && exponent < kDoubleBias) {
        std::uint64_t kept = Significand() >> kDropped;
        const std::uint64_t rest = Significand() & kDroppedMask;
        // A carry to 2^53 lands in the exponent field below.
        kept += (static_cast<std::uint64_t>(rest > kHalf) | (static_cast<std::uint64_t>(rest == kHalf) & kept)) & 1;
        const auto sign = static_cast<std::uint64_t>(IsNegative()) << 63;
        const int biasedBelow = exponent + kDoubleBias - 1;  // the integer bit of kept adds the last one
        const auto biased = static_cast<std::uint64_t>(biasedBelow);
        return std::bit_cast<double>(sign | ((biased << 52) + kept));
    }
    return extended_detail::ToDouble(*this);
}

constexpr bool IsNaN(Extended v)
{
    return v.BiasedExponent() == x87::kMaxBiased && v.Significand() != x87::kIntegerBit;
}

constexpr bool IsInf(Extended v)
{
    return v.BiasedExponent() == x87::kMaxBiased && v.Significand() == x87::kIntegerBit;
}

constexpr bool IsFinite(Extended v)
{
    return v.BiasedExponent() != x87::kMaxBiased;
}

constexpr bool SignBit(Extended v)
{
    return v.IsNegative();
}

constexpr X87Bits BitsOf(Extended v)
{
    return v.Bits();
}

// The nearest integer, ties to even, keeping the sign of a zero.
Extended Rint(Extended v);

}  // namespace orvikal

template <>
class std::numeric_limits<orvikal::Extended> {
public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr int digits = 64;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;

    static constexpr orvikal::Extended infinity() noexcept
    {
        return orvikal::Extended::FromBits({orvikal::x87::kIntegerBit, orvikal::x87::kMaxBiased});
    }
    static constexpr orvikal::Extended quiet_NaN() noexcept
    {
        return orvikal::Extended::FromBits(
            {orvikal::x87::kIntegerBit | orvikal::x87::kQuietBit, orvikal::x87::kMaxBiased});
    }
    static constexpr orvikal::Extended max() noexcept
    {
        return orvikal::Extended::FromBits({~std::uint64_t{0}, orvikal::x87::kMaxBiased - 1});
    }
    static constexpr orvikal::Extended lowest() noexcept { return -max(); }
    static constexpr orvikal::Extended min() noexcept
    {
        return orvikal::Extended::FromBits({orvikal::x87::kIntegerBit, 1});
    }
    static constexpr orvikal::Extended denorm_min() noexcept { return orvikal::Extended::FromBits({1, 0}); }
};
