/*
 * Works on unsigned integers of any size, stored as 32-bit limbs with the lowest first, and uses
 * them to answer questions about powers of ten without rounding error. Operations that can leave
 * zero limbs on top end in Trim, because zero is the empty vector and Compare judges by limb count
 * first. RoundedPowerOfTen builds an exact integer or a long quotient and hands it to
 * RoundToWorking for a single rounding. ExactDecimalExponent starts from a floating-point guess
 * and corrects it through CompareWithPowerOfTen, which scales both sides to integers.
 */
#include "calc/testing/big_decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace orvikal::test_support {

BigUint::BigUint(std::uint64_t value)
{
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

BigUint BigUint::PowerOfTen(int n)
{
    BigUint result(1);
    for (int i = 0; i < n; ++i) {
        result.MulSmall(10);
    }
    return result;
}

BigUint BigUint::PowerOfTwo(int n)
{
    BigUint result(1);
    return result.ShiftLeft(n);
}

void BigUint::Trim()
{
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

int BigUint::BitLength() const
{
    if (limbs_.empty()) {
        return 0;
    }
    // Every limb below the top one counts for a full 32 bits, so limbs {0, 1} have length 32 + 1 =
    // 33.
    int bits = static_cast<int>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) {
        ++bits;
    }
    return bits;
}

bool BigUint::Bit(int index) const
{
    const auto limb = static_cast<std::size_t>(index / 32);
    // Positions below zero or above the top limb read as 0, so Bits64 may run past either end of
    // the number.
    return index >= 0 && limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1U) != 0;
}

std::uint64_t BigUint::Bits64(int from) const
{
    std::uint64_t result = 0;
    for (int i = 63; i >= 0; --i) {
        result = (result << 1) | (Bit(from + i) ? 1U : 0U);
    }
    return result;
}

BigUint& BigUint::MulSmall(std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // A factor of 0 leaves nothing but zero limbs, which must go for IsZero to hold.
    Trim();
    return *this;
}

BigUint& BigUint::ShiftLeft(int bits)
{
    if (limbs_.empty() || bits == 0) {
        return *this;
    }
    const int whole = bits / 32;
    const int part = bits % 32;
    // The extra limb takes the bits pushed out of the top one; Trim removes it if it stays zero.
    std::vector<std::uint32_t> shifted(limbs_.size() + static_cast<std::size_t>(whole) + 1, 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t wide = static_cast<std::uint64_t>(limbs_[i]) << part;
        shifted[i + static_cast<std::size_t>(whole)] |= static_cast<std::uint32_t>(wide);
        shifted[i + static_cast<std::size_t>(whole) + 1] |= static_cast<std::uint32_t>(wide >> 32);
    }
    limbs_ = std::move(shifted);
    Trim();
    return *this;
}

BigUint BigUint::operator*(const BigUint& other) const
{
    BigUint result;
    result.limbs_.assign(limbs_.size() + other.limbs_.size() + 1, 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        // Runs on past the end of other until the carry is stored. The sum cannot overflow: (2^32
        // - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
        for (std::size_t j = 0; j < other.limbs_.size() || carry != 0; ++j) {
            const std::uint64_t b = j < other.limbs_.size() ? other.limbs_[j] : 0;
            const std::uint64_t sum = result.limbs_[i + j] + static_cast<std::uint64_t>(limbs_[i]) * b + carry;
            result.limbs_[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
    }
    result.Trim();
    return result;
}

int Compare(const BigUint& a, const BigUint& b)
{
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) {
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
    }
    return 0;
}

BigUint& BigUint::SubtractInPlace(const BigUint& other)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t diff = static_cast<std::int64_t>(limbs_[i]) - borrow -
                            (i < other.limbs_.size() ? static_cast<std::int64_t>(other.limbs_[i]) : 0);
        borrow = diff < 0 ? 1 : 0;
        // A negative difference takes 2^32 from the next limb: 0 - 1 is stored as 4294967295 with
        // borrow 1. Since *this >= other, no borrow is left at the end.
        limbs_[i] = static_cast<std::uint32_t>(diff + (borrow << 32));
    }
    Trim();
    return *this;
}

BigUint BigUint::DivMod(const BigUint& divisor, BigUint* remainder) const
{
    if (divisor.IsZero()) {
        throw std::invalid_argument("division by zero");
    }
    BigUint quotient;
    BigUint rest;
    const int bits = BitLength();
    quotient.limbs_.assign(static_cast<std::size_t>(bits) / 32 + 1, 0);
    for (int i = bits - 1; i >= 0; --i) {
        rest.ShiftLeft(1);
        if (Bit(i)) {
            // ShiftLeft leaves a zero value without limbs, so one has to exist before its lowest
            // bit can be set.
            if (rest.limbs_.empty()) {
                rest.limbs_.push_back(0);
            }
            rest.limbs_[0] |= 1U;
        }
        // One subtraction is enough: rest was below divisor before the shift, so 2 * rest + 1 is
        // below 2 * divisor.
        if (Compare(rest, divisor) >= 0) {
            rest.SubtractInPlace(divisor);
            quotient.limbs_[static_cast<std::size_t>(i / 32)] |= 1U << (i % 32);
        }
    }
    quotient.Trim();
    if (remainder != nullptr) {
        *remainder = rest;
    }
    return quotient;
}

namespace {

// Rounds q * 2^shift to 64 significant bits, where q has at least 64 bits and
// `sticky` says whether anything non-zero lies below q's last bit.
X87Bits RoundToWorking(const BigUint& q, int shift, bool sticky)
{
    const int length = q.BitLength();
    const int drop = length - 64;
    std::uint64_t top = q.Bits64(drop);
    bool half = drop > 0 && q.Bit(drop - 1);
    for (int i = 0; i < drop - 1 && !sticky; ++i) {
        sticky = q.Bit(i);
    }
    int exponent = shift + drop;
    // Exactly half rounds to the even neighbour: an odd top goes up, an even one stays unless
    // something non-zero lies below the half bit.
    if (half && (sticky || (top & 1U) != 0)) {
        ++top;
        if (top == 0) {  // carried out of 64 bits
            top = 1ULL << 63;
            ++exponent;
        }
    }
    // top * 2^exponent, with top's leading bit worth 2^(exponent + 63).
    return {top, static_cast<std::uint16_t>(exponent + 63 + 16383)};
}

}  // namespace

X87Bits RoundedPowerOfTen(int k)
{
    if (k >= 0) {
        const BigUint n = BigUint::PowerOfTen(k);
        if (n.BitLength() < 64) {
            const int length = n.BitLength();
            // Padding with zero bits keeps the value exact. For k = 0, the 1 is shifted left by 63
            // and passed with shift -63, so the biased exponent is -63 + 63 + 16383 = 16383.
            return RoundToWorking(BigUint(n).ShiftLeft(64 - length), length - 64, false);
        }
        return RoundToWorking(n, 0, false);
    }
    const BigUint divisor = BigUint::PowerOfTen(-k);
    // The divisor is below 2^BitLength, so the quotient exceeds 2^66 and has at least the 64 bits
    // RoundToWorking needs, plus some to round by. For k = -1 the shift is 4 + 66 = 70. A non-zero
    // remainder becomes the sticky flag.
    const int shift = divisor.BitLength() + 66;
    BigUint rest;
    const BigUint q = BigUint::PowerOfTwo(shift).DivMod(divisor, &rest);
    return RoundToWorking(q, -shift, !rest.IsZero());
}

int CompareWithPowerOfTen(double v, int k)
{
    int e2 = 0;
    const double fraction = std::frexp(v, &e2);
    // The fraction is in [0.5, 1) and a double has 53 significant bits, so this product is a whole
    // number and the cast loses nothing.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    e2 -= 53;  // v = mantissa * 2^e2
    // Compare mantissa * 2^e2 with 10^k, both sides scaled to integers.
    BigUint left = k >= 0 ? BigUint(mantissa) : BigUint::PowerOfTen(-k) * BigUint(mantissa);
    BigUint right = k >= 0 ? BigUint::PowerOfTen(k) : BigUint(1);
    if (e2 >= 0) {
        left.ShiftLeft(e2);
    } else {
        // A negative power moves to the other side as a factor. For v = 0.5 and k = -1, left is 10
        // * 2^52 and right is 2^53, so the result is 1.
        right.ShiftLeft(-e2);
    }
    return Compare(left, right);
}

int ExactDecimalExponent(double v)
{
    // The logarithm may round across a power of ten, so this is a first guess, which the two loops
    // move down or up by exact comparison. For 0.05 it gives -2 + 1 = -1, and 10^-2 <= 0.05 <
    // 10^-1 holds.
    int e = static_cast<int>(std::floor(std::log10(v))) + 1;
    while (CompareWithPowerOfTen(v, e - 1) < 0) {
        --e;
    }
    while (CompareWithPowerOfTen(v, e) >= 0) {
        ++e;
    }
    return e;
}

}  // namespace orvikal::test_support
