/*
 * Sums doubles and products of doubles without rounding, by cutting each addend into 32-bit pieces
 * that are added to signed 64-bit limbs. Carries are put off: Carry settles them after a fixed
 * count of adds, before and after a merge, and on a copy when the sum is read. Rounded and
 * Quotient then take a sign and a trimmed magnitude from the limbs, which the free functions
 * compare, shift, subtract and round once. Infinities and NaNs are kept beside the limbs and, when
 * present, decide the result.
 */
#include "calc/lists/exact_sum.h"

#include "calc/number/errors.h"
#include "calc/number/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orvikal {

namespace {

using Limbs = std::vector<std::uint32_t>;

constexpr std::uint64_t kLow32 = 0xffffffffU;
constexpr int kSignificandBits = 53;
constexpr int kStoredFractionBits = 52;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kStoredFractionBits) - 1;
constexpr int kExponentMask = 0x7ff;
constexpr int kExponentBias = 1075;       // value = significand * 2^(biased - 1075)
constexpr int kSmallestExponent = -1074;  // of the last bit of a subnormal

// A finite non-zero double as significand * 2^exponent.
struct Parts {
    std::uint64_t significand;
    int exponent;
    bool negative;
};

// Gives 1.0 as 2^52 * 2^-52. The implied leading one is put back for normal numbers only; a biased
// exponent of 0 marks a subnormal, which has none. Callers must keep out infinities and NaNs,
// whose exponent field would be read as an ordinary one.
Parts PartsOf(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> kStoredFractionBits) & kExponentMask);
    const std::uint64_t fraction = bits & kFractionMask;
    const bool negative = (bits >> 63) != 0;
    if (biased == 0) {
        return {fraction, kSmallestExponent, negative};
    }
    return {fraction | (std::uint64_t{1} << kStoredFractionBits), biased - kExponentBias, negative};
}

// The top limb must be non-zero, as Trim leaves it: {0, 5} gives 32 + 3 = 35.
int BitLength(const Limbs& limbs)
{
    return limbs.empty() ? 0 : static_cast<int>(32 * (limbs.size() - 1)) + static_cast<int>(std::bit_width(limbs.back()));
}

bool Bit(const Limbs& limbs, int index)
{
    const auto limb = static_cast<std::size_t>(index / 32);
    // A negative index must be turned away before the shift, whose count would be negative too.
    // Such indexes do occur, when RoundLimbs reads a magnitude shorter than 64 bits.
    return index >= 0 && limb < limbs.size() && ((limbs[limb] >> (index % 32)) & 1U) != 0;
}

bool AnyBitBelow(const Limbs& limbs, int index)
{
    for (int i = 0; i < index && i < BitLength(limbs); ++i) {
        if (Bit(limbs, i)) {
            return true;
        }
    }
    return false;
}

// The 64 bits [from, from + 64), bits below 0 read as zeros.
std::uint64_t Bits64(const Limbs& limbs, int from)
{
    std::uint64_t bits = 0;
    for (int i = 63; i >= 0; --i) {
        bits = (bits << 1) | (Bit(limbs, from + i) ? 1U : 0U);
    }
    return bits;
}

void Trim(Limbs& limbs)
{
    while (!limbs.empty() && limbs.back() == 0) {
        limbs.pop_back();
    }
}

Limbs ShiftedLeft(const Limbs& limbs, int bits)
{
    Limbs out(limbs.size() + static_cast<std::size_t>(bits / 32) + 1, 0);
    const int whole = bits / 32;
    const int part = bits % 32;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        const std::uint64_t shifted = std::uint64_t{limbs[i]} << part;
        out[i + static_cast<std::size_t>(whole)] |= static_cast<std::uint32_t>(shifted & kLow32);
        out[i + static_cast<std::size_t>(whole) + 1] |= static_cast<std::uint32_t>(shifted >> 32);
    }
    Trim(out);
    return out;
}

// The limb counts decide first, which is right only while neither number has leading zero limbs;
// ShiftedLeft, Subtract and Magnitude trim their results for this.
int Compare(const Limbs& a, const Limbs& b)
{
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// a -= b, for a >= b.
void Subtract(Limbs& a, const Limbs& b)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t d = std::int64_t{a[i]} - borrow - (i < b.size() ? std::int64_t{b[i]} : 0);
        borrow = d < 0 ? 1 : 0;
        d += borrow << 32;
        a[i] = static_cast<std::uint32_t>(d);
    }
    Trim(a);
}

// significand * 2^exponent rounded once to a double, nearest, ties to even;
// the significand's top bit is set, and `sticky` says that non-zero bits
// below it were left out. Beyond the largest double: an infinity.
double RoundToDouble(std::uint64_t significand, bool sticky, int exponent)
{
    // Bits dropped: down to 53, or to the last bit of a subnormal.
    const int dropped = std::max(64 - kSignificandBits, kSmallestExponent - exponent);
    if (dropped > 64) {
        return 0.0;  // below half the smallest subnormal
    }
    // With 64 bits dropped the shift would be undefined. Nothing is kept then and the top bit is
    // the half: exactly 2^-1075 is a tie and gives 0, anything above it gives 2^-1074.
    const std::uint64_t kept = dropped == 64 ? 0 : significand >> dropped;
    const bool half = ((significand >> (dropped - 1)) & 1U) != 0;
    const std::uint64_t belowHalf = dropped == 1 ? 0 : significand & ((std::uint64_t{1} << (dropped - 1)) - 1);
    const bool up = half && (belowHalf != 0 || sticky || (kept & 1U) != 0);
    // Rounding up can carry into 2^53, which a double still holds exactly. As dropped already
    // allows for subnormals, ldexp has no bits left to round a second time.
    return std::ldexp(static_cast<double>(kept + (up ? 1 : 0)), exponent + dropped);
}

// The magnitude limbs * 2^scale rounded once to a double.
double RoundLimbs(const Limbs& limbs, bool sticky, int scale)
{
    // The window is the top 64 bits, so its first bit is set as RoundToDouble requires; the limbs
    // must therefore not be empty. For a short magnitude `from` is negative and zeros fill the low
    // end.
    const int from = BitLength(limbs) - 64;
    return RoundToDouble(Bits64(limbs, from), sticky || AnyBitBelow(limbs, from), from + scale);
}

double Signed(double magnitude, bool negative)
{
    return negative ? -magnitude : magnitude;
}

}  // namespace

// A product counts as one add although it calls AddBits four times; the limit leaves room for
// that.
void ExactSum::CountAdd()
{
    if (++adds_ == kAddsBetweenCarries) {
        Carry();
    }
}

// Brings each limb but the last into 0 to 2^32 - 1; the last keeps the sign of the whole sum. A
// limb of -1 becomes 2^32 - 1 and passes -1 upwards.
void ExactSum::Carry()
{
    for (std::size_t i = 0; i + 1 < limbs_.size(); ++i) {
        const std::int64_t carry = limbs_[i] >> kLimbBits;  // rounds down, for negative limbs too
        limbs_[i] -= carry * (std::int64_t{1} << kLimbBits);
        limbs_[i + 1] += carry;
    }
    adds_ = 0;
}

// For 1.0, the value 2^52 with exponent -52 has position 2096, so limb 65 and shift 16. The pieces
// are 0, 0 and 16, and limb 67 weighs 2^-4, which makes 1 again.
void ExactSum::AddBits(std::uint64_t value, int exponent, bool negative)
{
    const int position = exponent - kBottom;
    const auto limb = static_cast<std::size_t>(position / kLimbBits);
    const int shift = position % kLimbBits;
    const std::uint64_t low = (value & kLow32) << shift;
    const std::uint64_t high = (value >> kLimbBits) << shift;
    const std::int64_t pieces[] = {static_cast<std::int64_t>(low & kLow32),
                                   static_cast<std::int64_t>((low >> kLimbBits) + (high & kLow32)),
                                   static_cast<std::int64_t>(high >> kLimbBits)};
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
        limbs_[limb + i] += negative ? -pieces[i] : pieces[i];
    }
}

void ExactSum::AddSpecial(double value)
{
    MergeSpecial(true, value);
}

// A fault is only noted here; SpecialDecides throws it once a result is asked for.
void ExactSum::MergeSpecial(bool hasSpecial, double special)
{
    if (!hasSpecial) {
        return;
    }
    if (!hasSpecial_) {
        hasSpecial_ = true;
        special_ = special;
        return;
    }
    try {
        StoreQuantity(special_, orvikal::Add(special_, special));
    } catch (const EInvalidOp&) {
        invalid_ = true;
    }
}

void ExactSum::Add(double value)
{
    if (!std::isfinite(value)) {
        AddSpecial(value);
        return;
    }
    // Zeros of either sign are skipped, so a sum of nothing but -0.0 comes out as +0.0.
    if (value == 0.0) {
        return;
    }
    const Parts parts = PartsOf(value);
    AddBits(parts.significand, parts.exponent, parts.negative);
    CountAdd();
}

void ExactSum::AddProduct(double value, double factor)
{
    if (!std::isfinite(value) || !std::isfinite(factor)) {
        try {
            AddSpecial(static_cast<double>(Multiply(value, factor)));
        } catch (const EInvalidOp&) {
            invalid_ = true;
        }
        return;
    }
    if (value == 0.0 || factor == 0.0) {
        return;
    }
    const Parts a = PartsOf(value);
    const Parts b = PartsOf(factor);
    const bool negative = a.negative != b.negative;
    const int exponent = a.exponent + b.exponent;
    // Split into 32 low and at most 21 high bits, the significands give four partial products that
    // each fit in 64 bits.
    const std::uint64_t a0 = a.significand & kLow32;
    const std::uint64_t a1 = a.significand >> kLimbBits;
    const std::uint64_t b0 = b.significand & kLow32;
    const std::uint64_t b1 = b.significand >> kLimbBits;
    AddBits(a0 * b0, exponent, negative);
    AddBits(a0 * b1, exponent + kLimbBits, negative);
    AddBits(a1 * b0, exponent + kLimbBits, negative);
    AddBits(a1 * b1, exponent + 2 * kLimbBits, negative);
    CountAdd();
}

void ExactSum::Merge(const ExactSum& other)
{
    // Carrying first leaves room for the other sum's limbs, which may still hold waiting carries.
    // The second Carry settles these and restarts the count.
    Carry();
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        limbs_[i] += other.limbs_[i];
    }
    Carry();
    invalid_ = invalid_ || other.invalid_;
    MergeSpecial(other.hasSpecial_, other.special_);
}

// Once carried, the lower limbs are not negative, so the last limb alone shows the sign. Negating
// every limb spoils their range, hence the second Carry.
std::vector<std::uint32_t> ExactSum::Magnitude(bool& negative) const
{
    ExactSum copy = *this;
    copy.Carry();
    negative = copy.limbs_.back() < 0;
    if (negative) {
        for (std::int64_t& limb : copy.limbs_) {
            limb = -limb;
        }
        copy.Carry();
    }
    Limbs limbs(copy.limbs_.size());
    std::transform(copy.limbs_.begin(), copy.limbs_.end(), limbs.begin(),
                   [](std::int64_t limb) { return static_cast<std::uint32_t>(limb); });
    Trim(limbs);
    return limbs;
}

bool ExactSum::SpecialDecides() const
{
    if (invalid_) {
        ThrowInvalidOp();
    }
    return hasSpecial_;
}

double ExactSum::Rounded() const
{
    if (SpecialDecides()) {
        return special_;
    }
    bool negative = false;
    const Limbs magnitude = Magnitude(negative);
    if (magnitude.empty()) {
        return 0.0;
    }
    const double rounded = Signed(RoundLimbs(magnitude, false, kBottom), negative);
    if (std::isinf(rounded)) {
        ThrowOverflow();
    }
    return rounded;
}

double ExactSum::Quotient(const ExactSum& dividend, const ExactSum& divisor)
{
    bool dividendNegative = false;
    bool divisorNegative = false;
    Limbs n = dividend.Magnitude(dividendNegative);
    Limbs d = divisor.Magnitude(divisorNegative);
    // Asked before the condition, so that a fault in either sum is thrown even when the other is
    // not finite; the dividend's comes first.
    const bool dividendSpecial = dividend.SpecialDecides();
    if (divisor.SpecialDecides() || dividendSpecial) {
        // A finite part stands in by its sign alone, which is all an
        // infinity or a NaN leaves of it.
        const double top = dividendSpecial ? dividend.special_ : Signed(n.empty() ? 0.0 : 1.0, dividendNegative);
        const double bottom = divisor.hasSpecial_ ? divisor.special_ : Signed(d.empty() ? 0.0 : 1.0, divisorNegative);
        double quotient = 0.0;
        StoreQuantity(quotient, Divide(top, bottom));
        return quotient;
    }
    const bool negative = dividendNegative != divisorNegative;
    if (d.empty()) {
        if (n.empty()) {
            ThrowInvalidOp();
        }
        ThrowZeroDivide();
    }
    if (n.empty()) {
        // A zero dividend counts as positive, so over a negative divisor the result is -0.0.
        return Signed(0.0, negative);
    }
    // Line the two up so that d <= n < 2d; then each step gives one bit of
    // the quotient, the first a one.
    int scale = 0;
    // For 1 / 3 the gap is -1: n becomes 2, is still below 3, and is doubled to 4, with scale -2.
    // Indeed 1/3 is 4/3 * 2^-2.
    const int gap = BitLength(n) - BitLength(d);
    if (gap > 0) {
        d = ShiftedLeft(d, gap);
    } else if (gap < 0) {
        n = ShiftedLeft(n, -gap);
    }
    scale = gap;
    if (Compare(n, d) < 0) {
        n = ShiftedLeft(n, 1);
        --scale;
    }
    std::uint64_t bits = 0;
    // Long division in binary: after each step n is below d, so doubling it keeps n < 2d and one
    // subtraction is enough.
    for (int i = 0; i < 64; ++i) {
        bits <<= 1;
        if (Compare(n, d) >= 0) {
            Subtract(n, d);
            bits |= 1U;
        }
        n = ShiftedLeft(n, 1);
    }
    // The first bit weighs 2^scale, so the last of the 64 weighs 2^(scale - 63). A remainder left
    // in n is the sticky part, which keeps an inexact quotient from passing for a tie.
    const double quotient = Signed(RoundToDouble(bits, !n.empty(), scale - 63), negative);
    if (std::isinf(quotient)) {
        ThrowOverflow();
    }
    return quotient;
}

}  // namespace orvikal
