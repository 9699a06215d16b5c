#include "calc/lists/exact_sum.h"

#include "calc/number/errors.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace orvikal {
namespace {

using test_support::Bits;

// The exact reference: whole numbers of 2^-kUnitBits, added in 128 bits,
// far from any overflow for the lists below.
__extension__ using Int128 = __int128;
constexpr int kUnitBits = 16;

struct PointMass {
    std::int64_t x;  // in units of 2^-kUnitBits
    std::int64_t m;
};

double FromUnits(std::int64_t units)
{
    return std::ldexp(static_cast<double>(units), -kUnitBits);
}

// q is the quotient n / d (n, d > 0) rounded to nearest, ties to even, when
// it lies within half a unit of its last place of n / d: with q = Q * 2^t,
// (2Q - 1) * 2^(t-1) <= n / d <= (2Q + 1) * 2^(t-1), an end only for an even Q.
bool IsRoundedQuotient(double q, Int128 n, Int128 d)
{
    int exponent = 0;
    const double fraction = std::frexp(q, &exponent);
    const auto significand = static_cast<Int128>(std::ldexp(fraction, 53));
    const int t = exponent - 53;
    // Both sides times 2^(1 - t), whichever way that moves the bits.
    Int128 low = (2 * significand - 1) * d;
    Int128 high = (2 * significand + 1) * d;
    Int128 middle = n;
    if (1 - t >= 0) {
        middle <<= (1 - t);
    } else {
        low <<= (t - 1);
        high <<= (t - 1);
    }
    const bool even = (significand & 1) == 0;
    return (low < middle || (even && low == middle)) && (middle < high || (even && middle == high));
}

// Masses and coordinates of every size the reference can hold, with
// cancellation: the sums need rounding, the quotient always.
TEST(ExactSum, GivesTheCorrectlyRoundedQuotientOfTheExactSums)
{
    std::mt19937_64 rng(2026);
    for (int list = 0; list < 2000; ++list) {
        const int lines = std::uniform_int_distribution<int>(1, 300)(rng);
        const int bits = std::uniform_int_distribution<int>(1, 31)(rng);
        std::uniform_int_distribution<std::int64_t> coordinate(-(std::int64_t{1} << bits), std::int64_t{1} << bits);
        std::uniform_int_distribution<std::int64_t> mass(1, std::int64_t{1} << 31);
        std::vector<PointMass> points;
        points.reserve(static_cast<std::size_t>(lines));
        for (int i = 0; i < lines; ++i) {
            points.push_back({coordinate(rng), mass(rng)});
        }
        ExactSum weighted;
        ExactSum masses;
        Int128 sumMX = 0;  // units of 2^-2kUnitBits
        Int128 sumM = 0;   // units of 2^-kUnitBits
        for (const PointMass& p : points) {
            weighted.AddProduct(FromUnits(p.m), FromUnits(p.x));
            masses.Add(FromUnits(p.m));
            sumMX += Int128{p.x} * p.m;
            sumM += p.m;
        }
        EXPECT_EQ(Bits(masses.Rounded()), Bits(std::ldexp(static_cast<double>(sumM), -kUnitBits)));
        const double q = ExactSum::Quotient(weighted, masses);
        if (sumMX == 0) {
            EXPECT_EQ(Bits(q), Bits(0.0)) << list;
            continue;
        }
        // n / d = sumMX * 2^-2u / (sumM * 2^-u): the reference's n carries 2^u less.
        const double magnitude = std::fabs(q);
        EXPECT_EQ(std::signbit(q), sumMX < 0) << list;
        EXPECT_TRUE(IsRoundedQuotient(std::ldexp(magnitude, kUnitBits), sumMX < 0 ? -sumMX : sumMX, sumM))
            << "list " << list << ": " << q;
    }
}

// Sums that must be rounded: addends far apart, and ties between doubles.
TEST(ExactSum, RoundsTheExactSumOnce)
{
    const double smallest = std::numeric_limits<double>::denorm_min();
    const double largest = std::numeric_limits<double>::max();
    const struct {
        std::vector<double> addends;
        double rounded;
    } cases[] = {
        {{1.0, 0x1p-53}, 1.0},                      // a tie, to even
        {{1.0, 0x1p-53, 0x1p-105}, 1.0 + 0x1p-52},  // just above the tie
        {{1.0 + 0x1p-52, 0x1p-53}, 1.0 + 0x1p-51},  // a tie, to even upwards
        {{0.1, 0.2, -0.3}, 0x1p-55},                // what the three doubles hold, exactly
        {{1e308, 1e308, -1e308}, 1e308},            // beyond the largest on the way, not at the end
        {{smallest, smallest, -smallest}, smallest},
        {{largest, -largest, 1e-300}, 1e-300},
        {{1e16, 1.0, -1e16}, 1.0},
        {{}, 0.0},
        {{-0.0, -0.0}, 0.0},
    };
    for (const auto& c : cases) {
        ExactSum sum;
        for (const double a : c.addends) {
            sum.Add(a);
        }
        EXPECT_EQ(Bits(sum.Rounded()), Bits(c.rounded)) << c.rounded;
    }
    ExactSum tiny;
    tiny.AddProduct(smallest, smallest);  // 2^-2148, rounded once: zero
    EXPECT_EQ(Bits(tiny.Rounded()), Bits(0.0));
    ExactSum half;
    half.AddProduct(0x1p-538, 0x1p-537);  // exactly half the smallest subnormal: a tie, to zero
    EXPECT_EQ(Bits(half.Rounded()), Bits(0.0));
    half.AddProduct(smallest, smallest);  // just above the tie
    EXPECT_EQ(Bits(half.Rounded()), Bits(smallest));
}

// Parts merged in any order give the same bits as one sum of all.
TEST(ExactSum, MergesInAnyOrderToTheSameBits)
{
    std::mt19937_64 rng(7);
    std::vector<double> values;
    for (int i = 0; i < 5000; ++i) {
        const double v = test_support::FromBits(rng());
        values.push_back(std::isfinite(v) ? v : 1.0);
    }
    ExactSum whole;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        whole.AddProduct(values[i], values[i + 1]);
        whole.Add(values[i]);
    }
    for (int order = 0; order < 5; ++order) {
        std::vector<ExactSum> parts(7);
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
            ExactSum& part = parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(rng)];
            part.AddProduct(values[i], values[i + 1]);
            part.Add(values[i]);
        }
        std::shuffle(parts.begin(), parts.end(), rng);
        ExactSum merged;
        for (const ExactSum& part : parts) {
            merged.Merge(part);
        }
        double a = 0;
        double b = 0;
        try {
            a = whole.Rounded();
            b = merged.Rounded();
        } catch (const EOverflow&) {
            EXPECT_THROW(merged.Rounded(), EOverflow);
            continue;
        }
        EXPECT_EQ(Bits(a), Bits(b));
        ExactSum one;
        one.Add(1.0);
        EXPECT_EQ(Bits(ExactSum::Quotient(whole, one)), Bits(ExactSum::Quotient(merged, one)));
    }
}

// The faults of the working arithmetic: for the sums of infinities, for a
// product of zero and an infinity, for a division by zero, for a result
// beyond the largest double.
TEST(ExactSum, RaisesTheWorkingArithmeticsFaults)
{
    const double inf = std::numeric_limits<double>::infinity();
    ExactSum both;
    both.Add(inf);
    both.Add(-inf);
    EXPECT_THROW(both.Rounded(), EInvalidOp);
    ExactSum zeroTimesInf;
    zeroTimesInf.AddProduct(0.0, inf);
    EXPECT_THROW(zeroTimesInf.Rounded(), EInvalidOp);
    ExactSum infinite;
    infinite.Add(inf);
    infinite.Add(-1e308);
    EXPECT_EQ(infinite.Rounded(), inf);
    ExactSum over;
    over.Add(1e308);
    over.Add(1e308);
    EXPECT_THROW(over.Rounded(), EOverflow);
    ExactSum zero;
    ExactSum one;
    one.Add(1.0);
    EXPECT_THROW(ExactSum::Quotient(one, zero), EZeroDivide);
    EXPECT_THROW(ExactSum::Quotient(zero, zero), EInvalidOp);
    EXPECT_THROW(ExactSum::Quotient(infinite, infinite), EInvalidOp);
    EXPECT_EQ(ExactSum::Quotient(one, infinite), 0.0);
    // A weighted sum beyond the largest double whose quotient is not.
    ExactSum weighted;
    weighted.AddProduct(1e300, 1e10);
    ExactSum mass;
    mass.Add(1e300);
    EXPECT_EQ(ExactSum::Quotient(weighted, mass), 1e10);
}

}  // namespace
}  // namespace orvikal
