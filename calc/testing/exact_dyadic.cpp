/*
 * Adds, subtracts and multiplies doubles without rounding, as a sign, a magnitude in 32-bit limbs
 * with the lowest first, and a power of two. Addition aligns both operands to the smaller exponent
 * and then adds or subtracts magnitudes according to the signs; subtraction is addition with the
 * second sign flipped. Results go through Dyadic::Trim, which gives zero a single form and keeps
 * the top limb non-zero, as BitLength and the comparison need. Precision is lost at the end, in
 * ToLongDouble and Quotient.
 */
#include "calc/testing/exact_dyadic.h"

#include <algorithm>
#include <cmath>

namespace orvikal::test_support {

namespace {

using Limbs = std::vector<std::uint32_t>;
constexpr int kLimbBits = 32;

Limbs WithoutTopZeros(Limbs a)
{
    while (!a.empty() && a.back() == 0) {
        a.pop_back();
    }
    return a;
}

// Magnitudes without zeros on top: the longer is the larger, and of two as
// long the one larger at the first limb from the top where they differ.
int CompareMagnitudes(const Limbs& a, const Limbs& b)
{
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const auto [x, y] = std::mismatch(a.rbegin(), a.rend(), b.rbegin());
    if (x == a.rend()) {
        return 0;
    }
    return *x < *y ? -1 : 1;
}

Limbs AddMagnitudes(const Limbs& a, const Limbs& b)
{
    // One limb more than the longer operand, for the last carry; the caller trims it when it stays
    // zero.
    Limbs sum(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        carry += (i < a.size() ? a[i] : 0U) + std::uint64_t{i < b.size() ? b[i] : 0U};
        sum[i] = static_cast<std::uint32_t>(carry);
        carry >>= kLimbBits;
    }
    return sum;
}

// a - b for a >= b.
Limbs SubtractMagnitudes(const Limbs& a, const Limbs& b)
{
    Limbs difference(a.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t d = std::int64_t{a[i]} - (i < b.size() ? b[i] : 0U) - borrow;
        borrow = d < 0 ? 1 : 0;
        // Adding 2^32 after a borrow brings d back into limb range: 0 - 1 becomes 4294967295.
        d += borrow << kLimbBits;
        difference[i] = static_cast<std::uint32_t>(d);
    }
    return difference;
}

int BitLength(const Limbs& a)
{
    if (a.empty()) {
        return 0;
    }
    int top = kLimbBits;
    // Stops at the highest set bit, so the top limb must not be zero.
    while (((a.back() >> (top - 1)) & 1U) == 0) {
        --top;
    }
    return static_cast<int>(a.size() - 1) * kLimbBits + top;
}

bool BitAt(const Limbs& a, int index)
{
    // There is no upper bound check: index must lie within the limbs, as it does when counting
    // down from BitLength - 1.
    return index >= 0 && (a[static_cast<std::size_t>(index / kLimbBits)] >> (index % kLimbBits) & 1U) != 0;
}

}  // namespace

Dyadic::Dyadic(double value)
{
    if (value == 0.0) {
        return;
    }
    negative_ = value < 0;
    int e = 0;
    const double fraction = std::frexp(std::fabs(value), &e);
    constexpr int kDoubleBits = 53;
    // Scaling by 2^53 makes the fraction a whole number. For 1.0 the fraction is 0.5 and e is 1,
    // giving 2^52 with exponent -52; Trim then drops the zero low limb, leaving 2^20 with exponent
    // -20.
    auto integer = static_cast<std::uint64_t>(std::ldexp(fraction, kDoubleBits));
    exponent_ = e - kDoubleBits;
    magnitude_ = {static_cast<std::uint32_t>(integer), static_cast<std::uint32_t>(integer >> kLimbBits)};
    Trim();
}

void Dyadic::Trim()
{
    while (!magnitude_.empty() && magnitude_.back() == 0) {
        magnitude_.pop_back();
    }
    if (magnitude_.empty()) {
        negative_ = false;
        exponent_ = 0;
        return;
    }
    // Whole zero limbs at the bottom go into the exponent, to keep sums short.
    std::size_t low = 0;
    // Ends within the vector, since the top limb is known to be non-zero here.
    while (magnitude_[low] == 0) {
        ++low;
    }
    magnitude_.erase(magnitude_.begin(), magnitude_.begin() + static_cast<std::ptrdiff_t>(low));
    exponent_ += static_cast<int>(low) * kLimbBits;
}

Limbs Dyadic::Shifted(int bits) const
{
    const auto limbs = static_cast<std::size_t>(bits / kLimbBits);
    const int rest = bits % kLimbBits;
    Limbs shifted(magnitude_.size() + limbs + 1, 0);
    for (std::size_t i = 0; i < magnitude_.size(); ++i) {
        const std::uint64_t wide = std::uint64_t{magnitude_[i]} << rest;
        shifted[i + limbs] |= static_cast<std::uint32_t>(wide);
        shifted[i + limbs + 1] |= static_cast<std::uint32_t>(wide >> kLimbBits);
    }
    return shifted;
}

Dyadic operator+(const Dyadic& a, const Dyadic& b)
{
    // Zero has exponent 0, and aligning to it would stretch a large operand for nothing.
    if (a.IsZero()) {
        return b;
    }
    if (b.IsZero()) {
        return a;
    }
    // With the smaller exponent as the common one, both shifts are zero or positive, which Shifted
    // needs.
    const int exponent = std::min(a.exponent_, b.exponent_);
    const Limbs x = WithoutTopZeros(a.Shifted(a.exponent_ - exponent));
    const Limbs y = WithoutTopZeros(b.Shifted(b.exponent_ - exponent));
    Dyadic sum;
    sum.exponent_ = exponent;
    if (a.negative_ == b.negative_) {
        sum.magnitude_ = AddMagnitudes(x, y);
        sum.negative_ = a.negative_;
    } else if (CompareMagnitudes(x, y) >= 0) {
        sum.magnitude_ = SubtractMagnitudes(x, y);
        sum.negative_ = a.negative_;
    } else {
        sum.magnitude_ = SubtractMagnitudes(y, x);
        sum.negative_ = b.negative_;
    }
    sum.Trim();
    return sum;
}

Dyadic operator-(const Dyadic& a, const Dyadic& b)
{
    Dyadic negated = b;
    // Zero keeps its positive sign, so IsNegative stays false for it.
    negated.negative_ = !b.negative_ && !b.IsZero();
    return a + negated;
}

Dyadic operator*(const Dyadic& a, const Dyadic& b)
{
    Dyadic product;
    if (a.IsZero() || b.IsZero()) {
        return product;
    }
    product.magnitude_.assign(a.magnitude_.size() + b.magnitude_.size(), 0);
    for (std::size_t i = 0; i < a.magnitude_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.magnitude_.size(); ++j) {
            carry += std::uint64_t{a.magnitude_[i]} * b.magnitude_[j] + product.magnitude_[i + j];
            product.magnitude_[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= kLimbBits;
        }
        // A plain store is enough, because earlier rows ended one limb below this one.
        product.magnitude_[i + b.magnitude_.size()] = static_cast<std::uint32_t>(carry);
    }
    product.negative_ = a.negative_ != b.negative_;
    product.exponent_ = a.exponent_ + b.exponent_;
    product.Trim();
    return product;
}

long double Dyadic::ToLongDouble() const
{
    if (IsZero()) {
        return 0.0L;
    }
    // The leading 64 bits, truncated; the tests' tolerances are far wider
    // than the one unit this may lose.
    const int length = BitLength(magnitude_);
    constexpr int kKept = 64;
    long double value = 0.0L;
    // Takes at most 64 bits from the top. The bits left out are made up for in the scaling below:
    // a length of 70 reads bits 69 to 6 and adds 6 to the exponent.
    for (int bit = length - 1; bit >= std::max(0, length - kKept); --bit) {
        value = value * 2 + (BitAt(magnitude_, bit) ? 1 : 0);
    }
    value = std::ldexp(value, exponent_ + std::max(0, length - kKept));
    return negative_ ? -value : value;
}

long double Dyadic::Quotient(const Dyadic& a, const Dyadic& b)
{
    // Both operands are cut to 64 bits before the division, so the quotient is close but not
    // correctly rounded.
    return a.ToLongDouble() / b.ToLongDouble();
}

}  // namespace orvikal::test_support
