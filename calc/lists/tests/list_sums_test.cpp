#include "calc/lists/list_sums.h"

#include "calc/number/errors.h"
#include "calc/number/number_text.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace orvikal {
namespace {

using test_support::Bits;

// A running sum's outcome: the bits of its sum, or the fault it raised.
struct RunningSum {
    std::uint64_t bits = 0;
    std::string fault;
    friend bool operator==(const RunningSum&, const RunningSum&) = default;
};

// The plain running sum, each step in the working type and stored as a double.
RunningSum Plain(const std::vector<double>& torques)
{
    double sum = 0.0;
    try {
        for (const double torque : torques) {
            StoreQuantity(sum, Add(torque, sum));
        }
    } catch (const EMathError& e) {
        return {0, typeid(e).name()};
    }
    return {Bits(sum), ""};
}

// The torque sum, the list handed over in pieces of random lengths.
RunningSum Summed(std::vector<double> torques, std::mt19937_64& random)
{
    list_sums::TorqueSum sums;
    try {
        for (std::size_t at = 0; at < torques.size();) {
            const std::size_t lines = std::min<std::size_t>(torques.size() - at, 1 + random() % 50);
            list_sums::Columns columns;
            columns.column[0] = torques.data() + at;
            sums.Add(columns, lines);
            at += lines;
        }
    } catch (const EMathError& e) {
        return {0, typeid(e).name()};
    }
    DintSumRecord record;
    sums.Finish(record);
    return {Bits(record.TotalJu), ""};
}

// The distance from a finite double to the next one away from zero.
double Spacing(double x)
{
    return std::nextafter(std::fabs(x), std::numeric_limits<double>::infinity()) - std::fabs(x);
}

// The next torque of a list whose running sum is `sum`: often one that
// takes the sum to within a working-precision step of half-way between two
// doubles, or onto a power of two, or across one, where rounding twice and
// rounding once part ways; otherwise numbers of every size and the values
// that fault.
double NextTorque(double sum, std::mt19937_64& random)
{
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const double sign = pick(2) == 0 ? 1.0 : -1.0;
    const double spacing = std::isfinite(sum) && sum != 0.0 ? Spacing(sum) : 1.0;
    switch (pick(8)) {
        case 0:
        case 1: {  // half a spacing give or take a few working-precision steps
            const double steps = pick(9) - 4;
            const double scale = pick(3) == 0 ? 0.5 : 1.0;  // the spacing below a power of two
            return sign * scale * spacing * (0.5 + steps * 0x1p-12);
        }
        case 2:  // to a power of two, or a spacing beside it
            return std::ldexp(1.0, pick(120) - 60) * sign - sum + (pick(3) - 1) * spacing * 0.5;
        case 3:
            return -sum * (1.0 + (pick(5) - 2) * 0x1p-52);  // cancels
        case 4: {
            const double specials[] = {std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(),
                                       1e308,
                                       std::numeric_limits<double>::denorm_min(),
                                       0x1p1020,
                                       -0.0,
                                       0x1p-1022};
            return sign * specials[pick(static_cast<int>(std::size(specials)))];
        }
        default:
            return sign * std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(random), pick(140) - 70);
    }
}

TEST(TorqueSum, EveryStepRoundsAsTheWorkingTypeThenADouble)
{
    std::mt19937_64 random(1729);
    int faults = 0;
    for (int list = 0; list < 20000; ++list) {
        std::vector<double> torques;
        double sum = 0.0;
        const int length = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) {
            const double torque = NextTorque(sum, random);
            torques.push_back(torque);
            sum = static_cast<double>(static_cast<long double>(torque) + sum);
        }
        const RunningSum plain = Plain(torques);
        faults += plain.fault.empty() ? 0 : 1;
        ASSERT_EQ(Summed(torques, random), plain) << "list " << list;
    }
    EXPECT_GT(faults, 0);  // the faults were reached too
}

// Cases the sweep finds only by chance, each a sum rounded twice that a
// single rounding would give otherwise, or a fault at the range's end.
TEST(TorqueSum, RoundingTwiceIsKeptWhereItDiffersFromRoundingOnce)
{
    const double one = 1.0;
    const double spacing = 0x1p-52;
    const double largest = std::numeric_limits<double>::max();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<double> torques;
        bool twiceDiffersFromOnce;  // for the last step
    } cases[] = {
        // 1 + 2^-52 is odd; adding just under half a spacing rounds to the
        // half-way point in working precision, which then ties to even.
        {"just under half-way from an odd double", {one + spacing, spacing * (0.5 - 0x1p-13)}, true},
        {"just over half-way from an even double", {one, spacing * (0.5 + 0x1p-13)}, true},
        {"just under half-way below a power of two", {2.0, -spacing * (0.5 + 0x1p-13)}, true},
        {"just under half-way above the largest double", {largest, 0x1p971 * (0.5 - 0x1p-13)}, true},
        {"overflow", {1e308, 1e308}, false},
        {"infinities of both signs", {infinity, -infinity}, false},
        {"near the largest double", {largest, -0x1p1020, 0x1p1020}, false},
    };
    std::mt19937_64 random(3);
    for (const auto& c : cases) {
        const RunningSum plain = Plain(c.torques);
        EXPECT_EQ(Summed(c.torques, random), plain) << c.name;
        if (c.twiceDiffersFromOnce) {
            const double before = c.torques[0];
            EXPECT_NE(Bits(before + c.torques[1]), plain.bits) << c.name;
        }
    }
}

}  // namespace
}  // namespace orvikal
