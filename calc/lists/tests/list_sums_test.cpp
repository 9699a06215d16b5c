#include "calc/lists/list_sums.h"

#include "calc/number/errors.h"
#include "calc/number/number_text.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <array>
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
            const std::size_t longest = random() % 2 == 0 ? 50 : 2000;
            const std::size_t lines = std::min<std::size_t>(torques.size() - at, 1 + random() % longest);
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

// The running sum of a block step by step in the working type, from `sum`.
double StepByStep(double sum, const std::vector<double>& numbers)
{
    for (const double x : numbers) {
        StoreQuantity(sum, Add(x, sum));
    }
    return sum;
}

// A number for a block whose running sum has the spacing u: one time in
// `tieOneIn` a multiple of half a spacing (a tie where the sum is odd), or a
// few working-precision steps (u / 2^11) from one, or half such a step, so
// that the block's sums land on ties of both roundings; one time in
// `largeOneIn` one of up to 2^48 spacings, near and beyond what adding at
// once can take; otherwise one of a
// few spacings or of many, or of a fraction of one.
double NextOnTheGrid(double u, int tieOneIn, int largeOneIn, std::mt19937_64& random)
{
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const double sign = pick(2) == 0 ? 1.0 : -1.0;
    const double halves = pick(64);
    const int kind = pick(tieOneIn) == 0 ? pick(3) : pick(largeOneIn) == 0 ? 5 : 3 + pick(2);
    switch (kind) {
        case 0:
            return sign * halves * 0.5 * u;
        case 1:
            return sign * (halves * 0.5 * u + (pick(9) - 4) * 0x1p-11 * u);
        case 2:
            return sign * (halves * 0.5 * u + (pick(2) == 0 ? 0.5 : -0.5) * 0x1p-11 * u);
        case 3:
            return sign * std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(random), pick(30) - 20) * u;
        case 4:
            return sign * std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(random), pick(16)) * u;
        default:  // near and beyond what the grid's rounding can take
            return sign * std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(random), 36 + pick(12)) * u;
    }
}

// A block is added at once only where that gives the bits of its steps; the
// sweep starts from sums near both ends of their binade, of both signs, in
// binades from tiny to huge, so that blocks both stay in and leave them.
TEST(AddWithinOneBinade, AnAcceptedBlockGivesTheBitsOfItsSteps)
{
    std::mt19937_64 random(271828);
    int accepted = 0;
    constexpr int kBlocks = 30000;
    for (int block = 0; block < kBlocks; ++block) {
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const int exponent = std::array{-800, -40, 0, 20, 52, 60, 900}[static_cast<std::size_t>(pick(7))];
        const double low = std::ldexp(1.0, exponent);
        const double u = low * 0x1p-52;
        // Within a few thousand spacings of either end of the binade, or anywhere in it.
        const double start = pick(3) == 0   ? low * std::uniform_real_distribution<double>(1.0, 2.0)(random)
                             : pick(2) == 0 ? low + u * pick(20000)
                                            : 2.0 * low - u * (1 + pick(20000));
        const double sum = (pick(2) == 0 ? 1.0 : -1.0) * start;
        std::vector<double> numbers(static_cast<std::size_t>(1 + pick(300)));
        const int tieOneIn = std::array{1, 100, 3000, 1000000}[static_cast<std::size_t>(pick(4))];
        const int largeOneIn = std::array{1000000, 300, 20}[static_cast<std::size_t>(pick(3))];
        for (double& x : numbers) {
            x = NextOnTheGrid(u, tieOneIn, largeOneIn, random);
        }
        double added = sum;
        if (list_sums::AddWithinOneBinade(added, numbers.data(), numbers.size())) {
            ++accepted;
            ASSERT_EQ(Bits(added), Bits(StepByStep(sum, numbers))) << "block " << block;
        } else {
            ASSERT_EQ(Bits(added), Bits(sum)) << "a refused block leaves the sum, block " << block;
        }
    }
    // Both ways were taken often.
    EXPECT_GT(accepted, kBlocks / 10);
    EXPECT_LT(accepted, kBlocks - kBlocks / 10);
}

// Blocks that must go step by step, where adding them at once would be
// wrong or could not be known to be right.
TEST(AddWithinOneBinade, ABlockThatCouldLeaveItsBinadeOrMeetATieGoesStepByStep)
{
    const double odd = 1.0 + 0x1p-52;  // 1 + u, whose last bit is set
    const double u = 0x1p-52;
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double sum;
        std::vector<double> numbers;
    } cases[] = {
        {"a tie at the sum's spacing", odd, {0.5 * u}},
        {"a working-precision rounding onto a tie", odd, {0.5 * u + 0x1p-13 * u}},
        {"up to the next power of two", 2.0 - 4 * u, {u, u, u, u}},
        {"down to the power of two below", 1.0 + 2 * u, {-u, -u}},
        {"a sum near the subnormals", 0x1p-900, {0.0}},
        {"a sum of zero", 0.0, {1.0}},
        {"a subnormal sum", std::numeric_limits<double>::denorm_min(), {0.0}},
        {"a sum near the largest double", 0x1p1020, {0.0}},
        {"an infinite sum", infinity, {0.0}},
        {"a NaN sum", std::numeric_limits<double>::quiet_NaN(), {0.0}},
        {"an infinite number", 1.5, {infinity}},
        {"a NaN number", 1.5, {std::numeric_limits<double>::quiet_NaN()}},
        {"a number too large for the grid", 1.5, {0x1p-12, 0.25}},
    };
    for (const auto& c : cases) {
        double sum = c.sum;
        EXPECT_FALSE(list_sums::AddWithinOneBinade(sum, c.numbers.data(), c.numbers.size())) << c.name;
        EXPECT_EQ(Bits(sum), Bits(c.sum)) << c.name;
    }
    // And one each side of the edges it must keep, taken at once.
    double sum = 1.5;
    const std::vector<double> small = {0x1p-14, -0x1p-15, 0.5 * u + 0x1p-11 * u};
    EXPECT_TRUE(list_sums::AddWithinOneBinade(sum, small.data(), small.size()));
    EXPECT_EQ(Bits(sum), Bits(StepByStep(1.5, small)));
}

// Long lists, whose blocks the torque sum adds at once where it can: the
// sums land on ties of both roundings, and now and then are taken to just
// under a power of two, which the next steps cross.
TEST(TorqueSum, LongListsOfTiesAndPowersOfTwoGiveTheBitsOfThePlainSum)
{
    std::mt19937_64 random(314159);
    for (int list = 0; list < 300; ++list) {
        const double u = std::ldexp(1.0, static_cast<int>(random() % 80) - 60);
        const double sign = random() % 2 == 0 ? 1.0 : -1.0;
        std::vector<double> torques = {sign * 0x1p52 * u * (1.0 + static_cast<double>(random() % 4) * 0.25)};
        double sum = torques[0];
        const auto length = static_cast<std::size_t>(500 + random() % 5000);
        while (torques.size() < length) {
            double torque = NextOnTheGrid(u, 1000, 1000000, random);
            if (random() % 300 == 0) {
                const double power = std::ldexp(1.0, std::ilogb(sum) + 1);
                torque = std::copysign(power, sum) - sum - std::copysign(u * static_cast<double>(random() % 8), sum);
            }
            torques.push_back(torque);
            sum = StepByStep(sum, {torque});
        }
        ASSERT_EQ(Summed(torques, random), Plain(torques)) << "list " << list;
    }
}

// The running sum of a block of products step by step in the working type:
// each product rounded to working precision, then added, then stored.
double ProductsStepByStep(double sum, const std::vector<double>& m, const std::vector<double>& x)
{
    for (std::size_t i = 0; i < m.size(); ++i) {
        StoreQuantity(sum, Add(Multiply(m[i], x[i]), sum));
    }
    return sum;
}

// Products near half-way between two multiples of the sum's spacing u, by
// a few working steps or a fraction of one, where rounding the product to
// working precision and then the sum decides, from a few spacings up to
// 2^46, where the product's double is coarser than a working step; and
// products of numbers near the range's ends.
TEST(AddProductsWithinOneBinade, AnAcceptedBlockGivesTheBitsOfItsSteps)
{
    std::mt19937_64 random(161803);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto uniform = [&](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    int accepted = 0;
    constexpr int kBlocks = 30000;
    for (int block = 0; block < kBlocks; ++block) {
        const int exponent = std::array{-800, -40, 0, 20, 52, 60, 900}[static_cast<std::size_t>(pick(7))];
        const double low = std::ldexp(1.0, exponent);
        const double u = low * 0x1p-52;
        const double start = pick(3) == 0   ? low * uniform(1.0, 2.0)
                             : pick(2) == 0 ? low + u * pick(20000)
                                            : 2.0 * low - u * (1 + pick(20000));
        const double sum = (pick(2) == 0 ? 1.0 : -1.0) * start;
        const int nearOneIn = std::array{1, 30, 1000, 1000000}[static_cast<std::size_t>(pick(4))];
        const int hugeOneIn = std::array{1000000, 1000000, 50}[static_cast<std::size_t>(pick(3))];
        const std::size_t length = 1 + static_cast<std::size_t>(pick(300));
        std::vector<double> m(length);
        std::vector<double> x(length);
        for (std::size_t i = 0; i < length; ++i) {
            const double sign = pick(2) == 0 ? 1.0 : -1.0;
            m[i] = std::ldexp(uniform(1.0, 2.0), pick(40) - 20);
            double target = 0.0;
            if (pick(nearOneIn) == 0) {  // near half-way, from a few spacings to 2^46
                const double multiple = std::floor(std::ldexp(uniform(1.0, 2.0), pick(47)));
                target = (0.5 + multiple) * u + (pick(17) - 8) * 0x1p-14 * u;
            } else if (pick(hugeOneIn) == 0) {  // a factor near the range's end
                m[i] = std::ldexp(uniform(1.0, 2.0), 996 + pick(20));
                target = pick(2) == 0 ? uniform(0.0, 100.0) * u : (0.5 + pick(64)) * u + (pick(17) - 8) * 0x1p-14 * u;
            } else {
                target = std::ldexp(uniform(1.0, 2.0), pick(24) - 8) * u;
            }
            x[i] = sign * target / m[i];
        }
        double added = sum;
        if (list_sums::AddProductsWithinOneBinade(added, m.data(), x.data(), length)) {
            ++accepted;
            ASSERT_EQ(Bits(added), Bits(ProductsStepByStep(sum, m, x))) << "block " << block;
        } else {
            ASSERT_EQ(Bits(added), Bits(sum)) << "a refused block leaves the sum, block " << block;
        }
    }
    EXPECT_GT(accepted, kBlocks / 10);
    EXPECT_LT(accepted, kBlocks - kBlocks / 10);
}

// The centroid's sums over long lists, which it adds a block at a time
// where it can, against the plain steps of the working type: the total
// mass, the weighted sums and their quotients, to the bit.
TEST(CentroidSums, LongListsGiveTheBitsOfThePlainSteps)
{
    std::mt19937_64 random(57721);
    const auto uniform = [&](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    for (int list = 0; list < 200; ++list) {
        const auto length = static_cast<std::size_t>(500 + random() % 4000);
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 40) - 20);
        std::array<std::vector<double>, 4> columns;
        for (std::size_t i = 0; i < length; ++i) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // Coordinates on coarse grids now and then, so that products land on ties.
                const double coordinate = uniform(-100.0, 100.0) * scale;
                columns[axis].push_back(random() % 4 == 0 ? std::round(coordinate * 4) / 4 : coordinate);
            }
            columns[3].push_back(random() % 3 == 0 ? std::round(uniform(0.0, 8.0)) : uniform(0.0, 8.0));
        }
        CentroidRecord plain;
        std::array<double, 3> weighted{};
        for (std::size_t i = 0; i < length; ++i) {
            StoreQuantity(plain.TotalM, Add(columns[3][i], plain.TotalM));
            for (std::size_t axis = 0; axis < 3; ++axis) {
                StoreQuantity(weighted[axis], Add(Multiply(columns[3][i], columns[axis][i]), weighted[axis]));
            }
        }
        StoreQuantity(plain.TotalX, Divide(weighted[0], plain.TotalM));
        StoreQuantity(plain.TotalY, Divide(weighted[1], plain.TotalM));
        StoreQuantity(plain.TotalZ, Divide(weighted[2], plain.TotalM));

        CentroidRecord record;
        list_sums::CentroidSums sums(record);
        for (std::size_t at = 0; at < length;) {
            const std::size_t lines = std::min<std::size_t>(length - at, 1 + random() % 1000);
            list_sums::Columns c;
            for (std::size_t k = 0; k < 4; ++k) {
                c.column[k] = columns[k].data() + at;
            }
            if (random() % 2 == 0) {
                sums.Add(c, lines);
            } else {
                for (int lane = 0; lane < list_sums::CentroidSums::kLanes; ++lane) {
                    sums.AddLane(lane, c, lines);
                }
            }
            at += lines;
        }
        sums.Finish();
        EXPECT_EQ(Bits(record.TotalM), Bits(plain.TotalM)) << "list " << list;
        EXPECT_EQ(Bits(record.TotalX), Bits(plain.TotalX)) << "list " << list;
        EXPECT_EQ(Bits(record.TotalY), Bits(plain.TotalY)) << "list " << list;
        EXPECT_EQ(Bits(record.TotalZ), Bits(plain.TotalZ)) << "list " << list;
    }
}

}  // namespace
}  // namespace orvikal
