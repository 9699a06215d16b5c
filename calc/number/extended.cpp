#include "calc/number/extended.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace orvikal {

namespace {

using extended_detail::Uint128;

constexpr int kMinExponent = 1 - x87::kBias;  // of the smallest normal value
constexpr int kMaxExponent = x87::kBias;      // of the largest finite value
constexpr std::uint64_t kRealIndefinite = x87::kIntegerBit | x87::kQuietBit;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

std::uint16_t SignField(bool negative)
{
    return negative ? x87::kSignBit : std::uint16_t{0};
}

Extended Pack(bool negative, int biased, std::uint64_t significand)
{
    return Extended::FromBits({significand, static_cast<std::uint16_t>(SignField(negative) | biased)});
}

Extended Zero(bool negative)
{
    return Pack(negative, 0, 0);
}

Extended Infinity(bool negative)
{
    return Pack(negative, x87::kMaxBiased, x87::kIntegerBit);
}

// What an x87 gives for an invalid operation: the negative quiet NaN.
Extended RealIndefinite()
{
    return Pack(true, x87::kMaxBiased, kRealIndefinite);
}

Extended Quieted(Extended nan)
{
    return Extended::FromBits({nan.Significand() | x87::kQuietBit, nan.Bits().signExponent});
}

bool IsZero(Extended v)
{
    return v.BiasedExponent() == 0 && v.Significand() == 0;
}

// The x87's choice when an operand is a NaN: a quiet NaN before a
// signalling one, else the larger significand, else the positive one;
// quietened.
Extended PropagateNaN(Extended a, Extended b)
{
    if (!IsNaN(b)) {
        return Quieted(a);
    }
    if (!IsNaN(a)) {
        return Quieted(b);
    }
    const bool aQuiet = (a.Significand() & x87::kQuietBit) != 0;
    const bool bQuiet = (b.Significand() & x87::kQuietBit) != 0;
    if (aQuiet != bQuiet) {
        return aQuiet ? a : b;
    }
    if (a.Significand() != b.Significand()) {
        return Quieted(a.Significand() > b.Significand() ? a : b);
    }
    return Quieted(a.IsNegative() ? b : a);
}

// A finite non-zero value as significand * 2^(exponent - 63) with the
// significand's top bit set; subnormals are normalised here.
struct Unpacked {
    std::uint64_t significand;
    int exponent;
};

Unpacked Unpack(Extended v)
{
    const int biased = v.BiasedExponent();
    if (biased != 0) {
        return {v.Significand(), biased - x87::kBias};
    }
    const int shift = std::countl_zero(v.Significand());
    return {v.Significand() << shift, kMinExponent - shift};
}

int CountLeadingZeros(Uint128 m)
{
    const auto high = static_cast<std::uint64_t>(m >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(m));
}

// Rounds m * 2^(exponent - 127), m non-zero, to the extended format: 64
// significant bits to nearest even, or fewer on the subnormal grid, infinity
// beyond the top. Bit 0 of m may stand for everything below it (sticky), so
// m must have at least two bits below the last bit kept.
Extended Round(bool negative, int exponent, Uint128 m)
{
    const int leading = CountLeadingZeros(m);
    m <<= leading;
    exponent -= leading;
    if (exponent >= kMinExponent) {
        auto kept = static_cast<std::uint64_t>(m >> 64);
        const auto rest = static_cast<std::uint64_t>(m);
        if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) {
            ++kept;
            if (kept == 0) {
                kept = x87::kIntegerBit;
                ++exponent;
            }
        }
        if (exponent > kMaxExponent) {
            return Infinity(negative);
        }
        return Pack(negative, exponent + x87::kBias, kept);
    }
    // Below the normal range the last bit kept is worth 2^(kMinExponent - 63).
    const int dropped = 64 + (kMinExponent - exponent);
    if (dropped > 128) {
        return Zero(negative);  // below half the smallest subnormal
    }
    const Uint128 half = Uint128{1} << (dropped - 1);
    auto kept = dropped == 128 ? std::uint64_t{0} : static_cast<std::uint64_t>(m >> dropped);
    const Uint128 rest = dropped == 128 ? m : m & ((half << 1) - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) {
        ++kept;  // reaching 2^63 makes it the smallest normal value
    }
    return Pack(negative, (kept & x87::kIntegerBit) != 0 ? 1 : 0, kept);
}

// The larger magnitude first.
bool MagnitudeBelow(Extended a, Extended b)
{
    return std::pair(a.BiasedExponent(), a.Significand()) < std::pair(b.BiasedExponent(), b.Significand());
}

Extended AddFinite(Extended a, Extended b)
{
    if (IsZero(a) || IsZero(b)) {
        if (IsZero(a) && IsZero(b)) {
            return Zero(a.IsNegative() && b.IsNegative());
        }
        return IsZero(a) ? b : a;
    }
    if (MagnitudeBelow(a, b)) {
        std::swap(a, b);
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    const Uint128 mx = Uint128{x.significand} << 63;
    const Uint128 yWide = Uint128{y.significand} << 63;
    const int distance = x.exponent - y.exponent;
    Uint128 my = 1;  // all of y below the last bit: sticky only
    if (distance < 127) {
        const Uint128 lost = yWide & ((Uint128{1} << distance) - 1);
        my = (yWide >> distance) | (lost != 0 ? 1 : 0);
    }
    if (a.IsNegative() == b.IsNegative()) {
        return Round(a.IsNegative(), x.exponent + 1, mx + my);
    }
    const Uint128 difference = mx - my;
    if (difference == 0) {
        return Zero(false);
    }
    return Round(a.IsNegative(), x.exponent + 1, difference);
}

Extended MultiplyFinite(Extended a, Extended b)
{
    const bool negative = a.IsNegative() != b.IsNegative();
    if (IsZero(a) || IsZero(b)) {
        return Zero(negative);
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    // Both significands have their top bit set: the product's top bit is bit
    // 127 or 126; Round normalises either.
    return Round(negative, x.exponent + y.exponent + 1, Uint128{x.significand} * y.significand);
}

Extended DivideFinite(Extended a, Extended b)
{
    const bool negative = a.IsNegative() != b.IsNegative();
    if (IsZero(b)) {
        return IsZero(a) ? RealIndefinite() : Infinity(negative);
    }
    if (IsZero(a)) {
        return Zero(negative);
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    // 64 or 65 quotient bits from one division, one more from the
    // remainder, and whether anything is left below.
    const Uint128 dividend = Uint128{x.significand} << 64;
    const Uint128 quotient = dividend / y.significand;
    const Uint128 remainder = dividend - quotient * y.significand;
    const Uint128 twice = remainder << 1;
    const bool extraBit = twice >= y.significand;
    const bool sticky = (extraBit ? twice - y.significand : twice) != 0;
    const Uint128 bits = (quotient << 1) | (extraBit ? 1 : 0);
    return Round(negative, x.exponent - y.exponent + 1, (bits << 61) | (sticky ? 1 : 0));
}

}  // namespace

namespace extended_detail {

Extended Add(Extended left, Extended right)
{
    if (IsFinite(left) && IsFinite(right)) [[likely]] {
        return AddFinite(left, right);
    }
    if (IsNaN(left) || IsNaN(right)) {
        return PropagateNaN(left, right);
    }
    if (IsInf(left) && IsInf(right)) {
        return left.IsNegative() == right.IsNegative() ? left : RealIndefinite();
    }
    return IsInf(left) ? left : right;
}

Extended Multiply(Extended left, Extended right)
{
    if (IsFinite(left) && IsFinite(right)) [[likely]] {
        return MultiplyFinite(left, right);
    }
    if (IsNaN(left) || IsNaN(right)) {
        return PropagateNaN(left, right);
    }
    if (IsZero(left) || IsZero(right)) {
        return RealIndefinite();
    }
    return Infinity(left.IsNegative() != right.IsNegative());
}

}  // namespace extended_detail

Extended operator-(Extended left, Extended right)
{
    if (IsNaN(left) || IsNaN(right)) [[unlikely]] {
        return PropagateNaN(left, right);
    }
    return left + -right;
}

Extended operator/(Extended left, Extended right)
{
    if (IsFinite(left) && IsFinite(right)) [[likely]] {
        return DivideFinite(left, right);
    }
    if (IsNaN(left) || IsNaN(right)) {
        return PropagateNaN(left, right);
    }
    const bool negative = left.IsNegative() != right.IsNegative();
    if (IsInf(left)) {
        return IsInf(right) ? RealIndefinite() : Infinity(negative);
    }
    return Zero(negative);  // finite / infinity
}

bool operator==(Extended left, Extended right)
{
    if (IsNaN(left) || IsNaN(right)) {
        return false;
    }
    if (IsZero(left) && IsZero(right)) {
        return true;
    }
    return left.Bits() == right.Bits();
}

std::partial_ordering operator<=>(Extended left, Extended right)
{
    if (IsNaN(left) || IsNaN(right)) {
        return std::partial_ordering::unordered;
    }
    if (left == right) {
        return std::partial_ordering::equivalent;
    }
    if (left.IsNegative() != right.IsNegative()) {
        return left.IsNegative() ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    const bool below = MagnitudeBelow(left, right) != left.IsNegative();
    return below ? std::partial_ordering::less : std::partial_ordering::greater;
}

namespace extended_detail {

double ToDouble(Extended v)
{
    constexpr int kDoubleBias = 1023;
    constexpr int kDoubleMinExponent = 1 - kDoubleBias;
    constexpr int kDropped = 11;  // of 64 significand bits, 53 are kept
    constexpr std::uint64_t kDoubleInfinity = std::uint64_t{0x7FF} << 52;
    const std::uint64_t sign = v.IsNegative() ? std::uint64_t{1} << 63 : 0;
    if (!IsFinite(v)) {
        const std::uint64_t payload = IsNaN(v) ? (((v.Significand() | x87::kQuietBit) & ~x87::kIntegerBit) >> kDropped) : 0;
        return std::bit_cast<double>(sign | kDoubleInfinity | payload);
    }
    if (IsZero(v) || v.BiasedExponent() == 0) {
        return std::bit_cast<double>(sign);  // extended subnormals lie far below every double
    }
    int exponent = v.BiasedExponent() - x87::kBias;
    const std::uint64_t significand = v.Significand();
    // The bits dropped, and the weight of the first of them.
    const int dropped = exponent >= kDoubleMinExponent ? kDropped : kDropped + (kDoubleMinExponent - exponent);
    if (dropped > 64) {
        return std::bit_cast<double>(sign);  // below half the smallest subnormal
    }
    const Uint128 wide = significand;
    const Uint128 half = Uint128{1} << (dropped - 1);
    const Uint128 rest = wide & ((half << 1) - 1);
    auto kept = static_cast<std::uint64_t>(wide >> dropped);
    if (rest > half || (rest == half && (kept & 1) != 0)) {
        ++kept;
    }
    if (exponent < kDoubleMinExponent) {
        // The subnormal field; a carry to 2^52 is the smallest normal double.
        return std::bit_cast<double>(sign | kept);
    }
    if (kept == std::uint64_t{1} << 53) {
        kept >>= 1;
        ++exponent;
    }
    if (exponent > kDoubleBias) {
        return std::bit_cast<double>(sign | kDoubleInfinity);
    }
    const int biasedExponent = exponent + kDoubleBias;
    const auto biased = static_cast<std::uint64_t>(biasedExponent);
    return std::bit_cast<double>(sign | (biased << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
}

}  // namespace extended_detail

Extended::operator std::int64_t() const
{
    const int exponent = BiasedExponent() - x87::kBias;
    if (!IsFinite(*this) || exponent > 62) {
        return std::numeric_limits<std::int64_t>::min();  // the x87's integer indefinite
    }
    if (exponent < 0) {
        return 0;
    }
    const auto magnitude = static_cast<std::int64_t>(Significand() >> (63 - exponent));
    return IsNegative() ? -magnitude : magnitude;
}

Extended Rint(Extended v)
{
    if (IsNaN(v)) {
        return Quieted(v);
    }
    const int exponent = v.BiasedExponent() - x87::kBias;
    if (!IsFinite(v) || IsZero(v) || exponent >= 63) {
        return v;
    }
    if (exponent < -1) {
        return Zero(v.IsNegative());  // below one half
    }
    // The bits below the units, and whether they round the units up.
    const int dropped = 63 - exponent;  // 1 to 64
    const Uint128 wide = v.Significand();
    const Uint128 half = Uint128{1} << (dropped - 1);
    const Uint128 rest = wide & ((half << 1) - 1);
    auto units = static_cast<std::uint64_t>(wide >> dropped);
    if (rest > half || (rest == half && (units & 1) != 0)) {
        ++units;
    }
    const Extended magnitude(units);
    return IsZero(magnitude) ? Zero(v.IsNegative()) : (v.IsNegative() ? -magnitude : magnitude);
}

}  // namespace orvikal
