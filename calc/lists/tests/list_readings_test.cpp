#include "calc/lists/list_readings.h"

#include "calc/testing/reference_readers.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orvikal {
namespace {

using test_support::Bits;

struct PartReadCase {
    const char* name;
    std::string line;
    ListPattern pattern;
    bool partRead;
};

const PartReadCase kPartReadCases[] = {
    {"empty line takes no part", "", ListPattern::PointMass, false},
    {"complete point mass", "1,0,0,1", ListPattern::PointMass, false},
    {"blanks after commas", "1, 2, 3, 4", ListPattern::PointMass, false},
    {"text after the last number", "1,0,0,1;x", ListPattern::PointMass, false},
    {"two of four numbers", "1,2", ListPattern::PointMass, true},
    {"line of blanks", "   ", ListPattern::PointMass, true},
    {"blank before a comma", "1 ,2,3,4", ListPattern::PointMass, true},
    {"full-width commas", "1\xEF\xBC\x8C" "2\xEF\xBC\x8C" "3\xEF\xBC\x8C" "4", ListPattern::PointMass, true},
    {"byte-order mark first", "\xEF\xBB\xBF" "1,0,0,1", ListPattern::PointMass, true},
    {"a word", "abc", ListPattern::PointMass, true},
    {"torque", "10", ListPattern::Torque, false},
    {"torque with a unit", "10 N*m", ListPattern::Torque, false},
    {"torque with a decimal comma", "2,5", ListPattern::Torque, false},
    {"torque word", "abc", ListPattern::Torque, true},
    {"torque blanks", "   ", ListPattern::Torque, true},
    {"torque empty", "", ListPattern::Torque, false},
};

TEST(ListReadings, PartReadLinesAreThoseTheReaderYieldsTooFewNumbersFor)
{
    for (const PartReadCase& c : kPartReadCases) {
        EXPECT_EQ(IsPartRead(c.line, c.pattern), c.partRead) << c.name;
    }
}

TEST(ListReadings, CountPartReadCountsOnlyTakingPartLines)
{
    const std::string text = "1,0,0,1\r\n\r\n   \r\n1,2\r\nabc\r\n0,0,3,3\r\n\r\n";
    EXPECT_EQ(CountPartRead(ListLines(text), ListPattern::PointMass), 3U);
    EXPECT_EQ(CountPartRead(ListLines(text), ListPattern::Torque), 2U);  // blanks and abc
    EXPECT_EQ(CountPartRead(ListLines(""), ListPattern::Torque), 0U);
}

TEST(ListReadings, TorquesAndRunningSumsAreTheTorqueSumsSteps)
{
    const LineList lines = ListLines("10\r\n\r\n-15\r\nabc\r\n25\r\n30\r\n");
    const TorqueReadings readings = ReadTorques(lines);
    EXPECT_EQ(readings.torques, (std::vector<double>{10, -15, 0, 25, 30}));
    EXPECT_EQ(readings.runningSums, (std::vector<double>{10, -5, -5, 20, 50}));
    EXPECT_EQ(readings.partRead, 1U);
}

TEST(ListReadings, LastRunningSumIsTheTorqueSumOnRandomLists)
{
    std::mt19937_64 rng(13);
    std::uniform_real_distribution<double> value(-1e6, 1e6);
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += std::to_string(value(rng)) + "\r\n";
    }
    const LineList lines = ListLines(text);
    DintSumRecord record;
    ASSERT_EQ(DintSum(lines, record), ListFailure::None);
    const TorqueReadings readings = ReadTorques(lines);
    ASSERT_EQ(readings.runningSums.size(), static_cast<std::size_t>(record.TotalJuItemCounter));
    EXPECT_EQ(Bits(readings.runningSums.back()), Bits(record.TotalJu));
}

TEST(ListReadings, PointMassesAreTheTakingPartLinesWithZerosForWhatWasNotRead)
{
    const LineList lines = ListLines("1,0,0,1\r\n\r\n1,2\r\n0,-2.5,3,-3\r\n");
    const PointMassReadings readings = ReadPointMasses(lines);
    ASSERT_EQ(readings.points.size(), 3U);
    CentroidRecord record;
    ASSERT_EQ(Centroid(lines, record), ListFailure::None);
    EXPECT_EQ(static_cast<std::int32_t>(readings.points.size()), record.TotalCount);
    const PointMass& partRead = readings.points[1];
    EXPECT_EQ(Bits(partRead.x), Bits(1.0));
    EXPECT_EQ(Bits(partRead.y), Bits(2.0));
    EXPECT_EQ(Bits(partRead.z), Bits(0.0));
    EXPECT_EQ(Bits(partRead.m), Bits(0.0));
    EXPECT_EQ(Bits(readings.points[2].y), Bits(-2.5));
    EXPECT_EQ(Bits(readings.points[2].m), Bits(-3.0));
    EXPECT_EQ(readings.partRead, 1U);
}

// Long enough to be read in several chunks, with part-read lines and empty
// lines at random places: the values come out in list order, as line by line.
TEST(ListReadings, ALongListReadInChunksGivesTheValuesInOrder)
{
    std::mt19937_64 rng(1313);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<double> value(-1e3, 1e3);
    std::string text;
    for (int i = 0; i < 300'017; ++i) {
        const int k = kind(rng);
        if (k == 0) {
            text += "\r\n";
        } else if (k == 1) {
            text += std::to_string(value(rng)) + ",1\r\n";
        } else {
            text += std::to_string(value(rng)) + "," + std::to_string(i) + ",0.5," + std::to_string(k) + "\r\n";
        }
    }
    const LineList lines = ListLines(text);
    const PointMassReadings points = ReadPointMasses(lines);
    const TorqueReadings torques = ReadTorques(lines);
    std::size_t k = 0;
    LineNumbers numbers;
    for (std::string_view line : lines) {
        if (line.empty()) {
            continue;
        }
        MatchLine(line, ListPattern::PointMass, numbers);
        ASSERT_LT(k, points.points.size());
        ASSERT_EQ(Bits(points.points[k].x), Bits(numbers[0]));
        ASSERT_EQ(Bits(points.points[k].y), Bits(numbers[1]));
        ASSERT_EQ(Bits(points.points[k].m), Bits(numbers[3]));
        ASSERT_EQ(Bits(torques.torques[k]), Bits(numbers[0]));
        ++k;
    }
    EXPECT_EQ(k, points.points.size());
    EXPECT_EQ(points.partRead, CountPartRead(lines, ListPattern::PointMass));
    EXPECT_GT(points.partRead, 0U);
    EXPECT_EQ(torques.partRead, 0U);
    DintSumRecord record;
    ASSERT_EQ(DintSum(lines, record), ListFailure::None);
    EXPECT_EQ(Bits(torques.runningSums.back()), Bits(record.TotalJu));
}

}  // namespace
}  // namespace orvikal
