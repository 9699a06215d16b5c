// The x87 80-bit extended format computed with integer arithmetic, for
// processors without an x87 unit: every result is the one an x87 gives at
// 64-bit precision control, rounding to nearest even, bit for bit. That is
// what keeps the digits of a typed text the same on an ARM machine.
#pragma once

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
