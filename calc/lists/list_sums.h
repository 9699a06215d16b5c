// The one accumulator of each list calculation: the torque sum and the
// centroid's sums, added in line order on one thread from columns of the
// numbers the lines yielded, wherever those columns were read (a file's
// chunks, a list text's pieces). Private to the list readings.
#pragma once

#include "calc/lists/exact_sum.h"
#include "calc/lists/list_lines.h"
#include "calc/lists/list_results.h"
#include "calc/number/errors.h"
#include "calc/number/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

namespace orvikal::list_sums {

// The bytes the readers cut lines at.
inline constexpr char kCr = '\r';
inline constexpr char kLf = '\n';

// The numbers of the lines that took part, one column per pattern number.
// The exact sums of a piece's lines may come instead, for the exact sums.
struct Columns {
    std::array<double*, kMaxNumbersPerLine> column{};
    const ExactSum* exact = nullptr;
};

// The exact sums of a piece of a list: the torques, or the masses and the
// three sums of mass times coordinate.
using ExactParts = std::array<ExactSum, kMaxNumbersPerLine>;

// Adds one line's numbers to its piece's exact sums.
inline void AddExactly(ListPattern pattern, const LineNumbers& numbers, ExactParts& parts)
{
    constexpr std::size_t kMass = 3;
    if (pattern == ListPattern::Torque) {
        parts[0].Add(numbers[0]);
        return;
    }
    parts[0].Add(numbers[kMass]);
    for (std::size_t axis = 0; axis < kMass; ++axis) {
        parts[axis + 1].AddProduct(numbers[kMass], numbers[axis]);
    }
}

// Whether r, the sum of two doubles a and b rounded once to a double, is
// also what the working type gives: the sum rounded to working precision and
// that rounded to a double. The two differ only where the exact sum a + b =
// r + e lies within a working-precision step of half-way between two
// doubles, where the second rounding meets a tie the first one made; near a
// power of two the doubles below are half as far apart, and near the range's
// ends the two-sum's steps could overflow, so those go the working type's way
// too, as do infinities and NaNs. The running sum's chain is then one double
// addition a line; the test beside it is off the chain.
inline bool RoundsOnceAlike(double a, double b, double r)
{
    constexpr double kLarge = 0x1p1020;
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
    constexpr std::uint64_t kExponent = std::uint64_t{0x7ff} << 52;
    const double bPart = r - a;
    const double e = (a - (r - bPart)) + (b - bPart);  // exact: a + b == r + e
    const auto bits = std::bit_cast<std::uint64_t>(r);
    // Half the distance between the doubles around r; the working type's
    // step is 2^-11 of their distance, so a margin of 2^-10 of it is safe.
    const double half = std::bit_cast<double>(bits & kExponent) * 0x1p-53;
    const bool inRange = std::fabs(r) < kLarge && std::fabs(a) < kLarge;
    const bool farFromHalfWay = std::fabs(e) < half * (1.0 - 0x1p-10) && (bits & kFraction) != 0;
    // Worked out without branches: whether a sum is exact is as random as
    // its digits, and a branch on it would be mispredicted at every other
    // line.
    return static_cast<bool>(static_cast<int>(inRange) &
                             (static_cast<int>(farFromHalfWay) | static_cast<int>(e == 0.0)));
}

// Adds a block of terms to a running sum as the working type would, one
// step a term (each sum rounded to working precision, then to a double),
// where every step stays in the binade [2^e, 2^(e+1)) of |sum|; false, the
// sum untouched, where it cannot be sure they do.
//
// Within one binade the doubles lie on a grid of spacing u = 2^(e-52), and
// the sum lies on it. So each step adds its term rounded to a multiple of
// u, whatever the sum, unless the term lies within a few working steps
// (u / 2^11) of half-way between two multiples, where the rounding to
// working precision can meet a tie whose way is the sum's last bit: a block
// with such a term goes step by step. What each term adds is then known
// without the running sum, and the sums of those multiples of u are exact
// while their magnitude stays below 2^53 u, so the block is added with no
// chain of roundings, its steps side by side.
//
// Load(at, available) gives the terms from `at` on, two of them, zeros past
// `available`: numbers, or products rounded to doubles. `margin` is how
// near half-way, in u, a term may come: what the term's own roundings (to
// working precision, and to a double) may move it must fit in it.
namespace one_binade {

inline constexpr std::size_t kWidth = 2;  // a vector of 16 bytes, which every processor has
// The lines a running sum takes a block at a time: short enough that a
// block rarely reaches the edge of its sum's binade or meets a term near
// half-way, long enough that the test after it costs little.
inline constexpr std::size_t kBlock = 128;
using Doubles = double __attribute__((vector_size(kWidth * sizeof(double))));
using Bits = std::int64_t __attribute__((vector_size(kWidth * sizeof(double))));

template <typename Load>
bool AddTerms(double& sum, std::size_t count, double margin, Load load)
{
    // Binades far from the range's ends, where every step below is normal
    // and nothing overflows.
    constexpr std::uint64_t kLeastExponent = 128;
    constexpr std::uint64_t kMostExponent = 2000;
    constexpr int kExponentShift = 52;
    constexpr std::uint64_t kExponentMask = 0x7ff;
    const auto exponent = (std::bit_cast<std::uint64_t>(sum) >> kExponentShift) & kExponentMask;
    if (exponent < kLeastExponent || exponent > kMostExponent) {
        return false;
    }
    const double low = std::bit_cast<double>(exponent << kExponentShift);  // 2^e
    const double u = low * 0x1p-52;
    // Adding and taking away 1.5 * 2^52 u rounds a number below 2^51 u to a
    // multiple of u; a block whose steps all stay below 2^50 u keeps to that.
    const double toU = 0x1.8p52 * u;
    const double largest = 0x1p50 * u;
    // A term this far or farther from its multiple of u is near half-way;
    // the double just below that tells it by the sign of a difference,
    // which vectors test more cheaply than a comparison.
    const double nearHalfWay = (0.5 - margin) * u;
    const double belowNearHalfWay = std::bit_cast<double>(std::bit_cast<std::uint64_t>(nearHalfWay) - 1);

    // Two vectors in turn, so that each sum waits on its own additions only.
    constexpr std::size_t kWays = 2 * kWidth;
    constexpr std::int64_t kMagnitude = 0x7fffffffffffffff;
    std::array<Doubles, 2> added{};
    std::array<Doubles, 2> reach{};
    Bits doubtful{};
    const auto add = [&](std::size_t way, std::size_t at, std::size_t available) {
        const Doubles term = load(at, available);
        const Doubles onU = (term + toU) - toU;
        const Doubles away = term - onU;
        doubtful |=
            std::bit_cast<Bits>(belowNearHalfWay - std::bit_cast<Doubles>(std::bit_cast<Bits>(away) & kMagnitude));
        added[way] += onU;
        reach[way] += std::bit_cast<Doubles>(std::bit_cast<Bits>(onU) & kMagnitude);
    };
    std::size_t i = 0;
    for (; i + kWays <= count; i += kWays) {
        add(0, i, kWidth);
        add(1, i + kWidth, kWidth);
    }
    // The last few, the rest zeros.
    add(0, i, std::min(count - i, kWidth));
    add(1, i + kWidth, count - i > kWidth ? count - i - kWidth : 0);
    // Every running sum stays within |sum| - reach and |sum| + reach, and
    // the exact sum before each rounding within half a u more.
    const double steps = (reach[0][0] + reach[0][1]) + (reach[1][0] + reach[1][1]) + u;
    const double above = std::fabs(sum) - low;
    const double below = 2.0 * low - std::fabs(sum);
    const bool sure = (doubtful[0] | doubtful[1]) >= 0 && steps <= above && steps < below && steps < largest;
    if (!sure) {  // also where a term was not finite: the sums are then too
        return false;
    }
    sum += (added[0][0] + added[0][1]) + (added[1][0] + added[1][1]);
    return true;
}

// Up to two doubles from `from`, zeros past `available`.
inline Doubles LoadTwo(const double* from, std::size_t available)
{
    Doubles v{};
    std::memcpy(&v, from, std::min(available, kWidth) * sizeof(double));
    return v;
}

}  // namespace one_binade

// A block of numbers, each added as it is.
inline bool AddWithinOneBinade(double& sum, const double* numbers, std::size_t count)
{
    constexpr double kMargin = 0x1p-12;  // half a working step, the sum's own rounding
    return one_binade::AddTerms(sum, count, kMargin, [numbers](std::size_t at, std::size_t available) {
        return one_binade::LoadTwo(numbers + at, available);
    });
}

// A block of products m[i] * x[i], each rounded to working precision before
// it is added. Taken as its double, a product's grid is u / 2^11 or finer
// where it is below 2^41 u, and there the double and the two roundings move
// it less than one working step all told; where it is larger, its double's
// grid holds the half-way points, so a product that rounds onto one is
// refused as near half-way, and one that does not lies at least a spacing
// of that grid from it, beyond what the roundings move it. One working step
// of margin takes both.
inline bool AddProductsWithinOneBinade(double& sum, const double* m, const double* x, std::size_t count)
{
    constexpr double kMargin = 0x1p-11;
    return one_binade::AddTerms(sum, count, kMargin, [m, x](std::size_t at, std::size_t available) {
        return one_binade::LoadTwo(m + at, available) * one_binade::LoadTwo(x + at, available);
    });
}

// Runs over `count` lines a block at a time: atOnce(at, lines) where it can
// add the block, stepByStep(at, lines) where it cannot.
template <typename AtOnce, typename StepByStep>
void InBlocks(std::size_t count, AtOnce atOnce, StepByStep stepByStep)
{
    for (std::size_t at = 0; at < count; at += one_binade::kBlock) {
        const std::size_t lines = std::min(one_binade::kBlock, count - at);
        if (!atOnce(at, lines)) {
            stepByStep(at, lines);
        }
    }
}

// Adds numbers to a running sum as the working type does, each step
// rounded to working precision, then stored as a double: a block at a time
// where it can, otherwise one double addition a step wherever that gives the
// same bits. A fault leaves the sum of the numbers before it.
inline void AddNumbers(double& sum, const double* numbers, std::size_t count)
{
    InBlocks(
        count, [&](std::size_t at, std::size_t lines) { return AddWithinOneBinade(sum, numbers + at, lines); },
        [&](std::size_t at, std::size_t lines) {
            double running = sum;
            for (std::size_t i = at; i < at + lines; ++i) {
                const double number = numbers[i];
                const double once = number + running;
                if (RoundsOnceAlike(number, running, once)) [[likely]] {
                    running = once;
                } else {
                    sum = running;
                    StoreQuantity(sum, orvikal::Add(number, sum));
                    running = sum;
                }
            }
            sum = running;
        });
}

class TorqueSum {
public:
    // One running sum: one thread adds it up.
    static constexpr int kLanes = 1;
    void AddLane(int /*lane*/, const Columns& c, std::size_t lines) { Add(c, lines); }

    void Add(const Columns& c, std::size_t lines)
    {
        AddNumbers(sum_, c.column[0], lines);
        count_ += lines;
    }

    void Finish(DintSumRecord& record) const
    {
        record.TotalJuItemCounter = static_cast<std::int32_t>(count_);
        record.TotalJu = sum_;
    }

private:
    double sum_ = 0.0;
    std::uint64_t count_ = 0;
};

// The total mass runs ahead of the weighted sums: Centroid adds every mass
// before the first product, so a fault of the total mass anywhere in the list
// wins over a fault of a weighted sum earlier in it. A weighted-sum fault is
// kept until the masses are all added, then raised. Of several, the one
// Centroid meets first is raised: the earliest line, x before y before z.
class CentroidSums {
public:
    explicit CentroidSums(CentroidRecord& record) : record_(record) {}

    // The four sums one after the other: the masses first, whose fault is
    // raised at once, then each weighted sum, which keeps its first fault.
    void Add(const Columns& c, std::size_t lines)
    {
        for (int lane = 0; lane < kLanes; ++lane) {
            AddLane(lane, c, lines);
        }
    }

    // With readers on every core one thread cannot keep up with all four
    // sums: the total mass (lane 0, whose fault is raised at once) and each
    // weighted sum (lanes 1 to 3, whose faults wait) then run on threads of
    // their own.
    static constexpr int kLanes = 4;
    void AddLane(int lane, const Columns& c, std::size_t lines)
    {
        const double* const m = c.column[3];
        if (lane == 0) {
            AddNumbers(record_.TotalM, m, lines);
            count_ += lines;
            return;
        }
        const auto axis = static_cast<std::size_t>(lane - 1);
        Axis& a = axes_[axis];
        // Once the weighted sum has faulted, nothing more is added to it.
        InBlocks(
            lines,
            [&](std::size_t at, std::size_t count) {
                return a.fault || AddProductsWithinOneBinade(a.sum, m + at, c.column[axis] + at, count);
            },
            [&](std::size_t at, std::size_t count) {
                for (std::size_t i = at; i < at + count && !a.fault; ++i) {
                    AddProduct(axis, c, i);
                }
            });
        a.lines += lines;
    }

    void Finish()
    {
        record_.TotalCount = static_cast<std::int32_t>(count_);
        const Axis* first = nullptr;
        for (const Axis& axis : axes_) {
            if (axis.fault && (first == nullptr || axis.faultLine < first->faultLine)) {
                first = &axis;
            }
        }
        if (first != nullptr) {
            std::rethrow_exception(first->fault);
        }
        // A fault in any quotient leaves all three results at zero.
        std::array<double, kAxes> quotients{};
        for (std::size_t axis = 0; axis < kAxes; ++axis) {
            StoreQuantity(quotients[axis], Divide(axes_[axis].sum, record_.TotalM));
        }
        record_.TotalX = quotients[0];
        record_.TotalY = quotients[1];
        record_.TotalZ = quotients[2];
    }

private:
    static constexpr std::size_t kAxes = 3;
    static constexpr std::size_t kCacheLine = 64;

    // One weighted sum, on a cache line of its own: its lane writes it at
    // every line.
    struct alignas(kCacheLine) Axis {
        double sum = 0.0;
        std::uint64_t lines = 0;  // added before the current chunk
        std::uint64_t faultLine = 0;
        std::exception_ptr fault;
    };

    // Each product stays in working precision until it has been added.
    // False once the weighted sum has faulted.
    bool AddProduct(std::size_t axis, const Columns& c, std::size_t i)
    {
        Axis& a = axes_[axis];
        try {
            const Working product = Multiply(c.column[3][i], c.column[axis][i]);
            StoreQuantity(a.sum, orvikal::Add(product, a.sum));
            return true;
        } catch (const EMathError&) {
            a.fault = std::current_exception();
            a.faultLine = a.lines + i;
            return false;
        }
    }

    CentroidRecord& record_;
    std::uint64_t count_ = 0;
    std::array<Axis, kAxes> axes_{};
};

// The exact sums of both calculations, on request: each piece's exact sums
// are worked out where its lines are read and merged here, in any order;
// the results are rounded once at the end. Their faults are raised then too,
// the total mass's before the quotients', x before y before z.
class ExactTorqueSum {
public:
    static constexpr bool kTakesExactParts = true;
    static constexpr int kLanes = 1;
    void AddLane(int /*lane*/, const Columns& c, std::size_t lines) { Add(c, lines); }

    void Add(const Columns& c, std::size_t lines)
    {
        sum_.Merge(c.exact[0]);
        count_ += lines;
    }

    void Finish(DintSumRecord& record) const
    {
        record.TotalJu = sum_.Rounded();
        record.TotalJuItemCounter = static_cast<std::int32_t>(count_);
    }

private:
    ExactSum sum_;
    std::uint64_t count_ = 0;
};

class ExactCentroidSums {
public:
    static constexpr bool kTakesExactParts = true;
    static constexpr int kLanes = 1;
    explicit ExactCentroidSums(CentroidRecord& record) : record_(record) {}
    void AddLane(int /*lane*/, const Columns& c, std::size_t lines) { Add(c, lines); }

    void Add(const Columns& c, std::size_t lines)
    {
        for (std::size_t i = 0; i < sums_.size(); ++i) {
            sums_[i].Merge(c.exact[i]);
        }
        count_ += lines;
    }

    void Finish()
    {
        record_.TotalM = sums_[0].Rounded();
        record_.TotalCount = static_cast<std::int32_t>(count_);
        // A fault in any quotient leaves all three results at zero.
        const double x = ExactSum::Quotient(sums_[1], sums_[0]);
        const double y = ExactSum::Quotient(sums_[2], sums_[0]);
        const double z = ExactSum::Quotient(sums_[3], sums_[0]);
        record_.TotalX = x;
        record_.TotalY = y;
        record_.TotalZ = z;
    }

private:
    CentroidRecord& record_;
    ExactParts sums_{};
    std::uint64_t count_ = 0;
};

}  // namespace orvikal::list_sums
