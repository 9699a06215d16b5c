/*
 * Pins down how one line of a list is read as a torque or a point mass, and how the readings of a
 * whole list follow from its lines. A table fixes the part read, the part left and the numbers;
 * two sweeps then hold IsPartRead to the rule of IsPartReadPlainly. The other tests pass CRLF text
 * through ListLines and compare counts, indexes, torques, running sums and points with written-out
 * values or with DintSum, Centroid and MatchLine. Many doubles are compared through Bits, where
 * even the sign of a zero counts.
 */
#include "calc/lists/list_readings.h"

#include "calc/testing/reference_readers.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orvikal {
namespace {

using test_support::Bits;

// A line, whether it is read only in part, what of it was read and what was
// left, and the numbers the calculation takes from it (zeros beyond those
// read), which the marks never change.
struct PartReadCase {
    const char* name;
    std::string line;
    ListPattern pattern;
    bool partRead;
    // In each row, read followed by left gives back the whole line, leading blanks included; keep
    // that when adding rows.
    std::string read;
    std::string left;
    // A row lists just the numbers read, and aggregate initialization fills the others with zeros:
    // {1, 2} stands for 1, 2, 0, 0.
    LineNumbers numbers;
};

constexpr auto kTorque = ListPattern::Torque;
constexpr auto kPoint = ListPattern::PointMass;

// A torque wants one number and a point mass four separated by commas. A nonempty line with fewer
// is read in part, and so is one whose rest looks like more numbers: "10 N*m" is not, "10 N*m 3"
// is, because of the digit. Literals holding UTF-8 bytes are split before a digit, since a hex
// escape would otherwise take that digit as its own.
const PartReadCase kPartReadCases[] = {
    // Torques.
    {"torque", "10", kTorque, false, "10", "", {10}},
    {"decimal comma", "2,5", kTorque, true, "2", ",5", {2}},
    {"another decimal comma", "1,5", kTorque, true, "1", ",5", {1}},
    {"semicolon before more", "2;5", kTorque, true, "2", ";5", {2}},
    {"tab before more", "1\t2", kTorque, true, "1", "\t2", {1}},
    {"blank before more", "1 2", kTorque, true, "1", " 2", {1}},
    {"a lone trailing comma", "10,", kTorque, true, "10", ",", {10}},
    {"a lone trailing tab", "10\t", kTorque, true, "10", "\t", {10}},
    {"a unit", "10 N*m", kTorque, false, "10", " N*m", {10}},
    {"a unit in Chinese", "10 牛米", kTorque, false, "10", " 牛米", {10}},
    {"a remark that holds a digit", "10 N*m 3", kTorque, true, "10", " N*m 3", {10}},
    {"trailing blanks", "10  ", kTorque, false, "10", "  ", {10}},
    {"a letter right after", "5x", kTorque, false, "5", "x", {5}},
    {"an exponent", "1e5", kTorque, false, "1e5", "", {1e5}},
    {"an exponent, then more", "1e5,3", kTorque, true, "1e5", ",3", {1e5}},
    {"an exponent letter with no digit", "1e,5", kTorque, true, "1e", ",5", {1}},
    {"blanks and a sign first", "  -2.5;", kTorque, true, "  -2.5", ";", {-2.5}},
    {"infinity, then more", "+INF,5", kTorque, true, "+INF", ",5", {std::numeric_limits<double>::infinity()}},
    {"full-width comma before a digit",
     "2\xEF\xBC\x8C"
     "5",
     kTorque,
     true,
     "2",
     "\xEF\xBC\x8C"
     "5",
     {2}},
    {"torque word", "abc", kTorque, true, "", "abc", {}},
    {"torque blanks", "   ", kTorque, true, "", "   ", {}},
    {"torque empty", "", kTorque, false, "", "", {}},
    // Point masses.
    {"complete point mass", "1,0,0,1", kPoint, false, "1,0,0,1", "", {1, 0, 0, 1}},
    {"blanks after commas", "1, 2, 3, 4", kPoint, false, "1, 2, 3, 4", "", {1, 2, 3, 4}},
    {"decimal commas", "0,5,0,0,2", kPoint, true, "0,5,0,0", ",2", {0, 5, 0, 0}},
    {"a fifth field", "1,2,3,4,5", kPoint, true, "1,2,3,4", ",5", {1, 2, 3, 4}},
    {"semicolons", "1;2;3;4", kPoint, true, "1", ";2;3;4", {1}},
    {"tabs", "1\t2\t3\t4", kPoint, true, "1", "\t2\t3\t4", {1}},
    {"a tab before a fifth", "1,2,3,4\t5", kPoint, true, "1,2,3,4", "\t5", {1, 2, 3, 4}},
    {"a trailing semicolon", "1,2,3,4;", kPoint, true, "1,2,3,4", ";", {1, 2, 3, 4}},
    {"a semicolon and a word", "1,0,0,1;x", kPoint, true, "1,0,0,1", ";x", {1, 0, 0, 1}},
    {"a remark", "1,2,3,4 铁块", kPoint, false, "1,2,3,4", " 铁块", {1, 2, 3, 4}},
    {"a trailing blank", "1,2,3,4 ", kPoint, false, "1,2,3,4", " ", {1, 2, 3, 4}},
    {"an exponent mass", "0,0,0,1e5", kPoint, false, "0,0,0,1e5", "", {0, 0, 0, 1e5}},
    {"three of four numbers", "1,2,3", kPoint, true, "1,2,3", "", {1, 2, 3}},
    {"two of four numbers", "1,2", kPoint, true, "1,2", "", {1, 2}},
    {"line of blanks", "   ", kPoint, true, "", "   ", {}},
    {"blank before a comma", "1 ,2,3,4", kPoint, true, "1", " ,2,3,4", {1}},
    {"full-width commas",
     "1\xEF\xBC\x8C"
     "2\xEF\xBC\x8C"
     "3\xEF\xBC\x8C"
     "4",
     kPoint,
     true,
     "1",
     "\xEF\xBC\x8C"
     "2\xEF\xBC\x8C"
     "3\xEF\xBC\x8C"
     "4",
     {1}},
    {"byte-order mark first",
     "\xEF\xBB\xBF"
     "1,0,0,1",
     kPoint,
     true,
     "",
     "\xEF\xBB\xBF"
     "1,0,0,1",
     {}},
    {"a word", "abc", kPoint, true, "", "abc", {}},
    {"empty line takes no part", "", kPoint, false, "", "", {}},
};

TEST(ListReadings, PartReadLinesYieldTooFewNumbersOrLeaveARestThatLooksLikeMore)
{
    for (const PartReadCase& c : kPartReadCases) {
        EXPECT_EQ(IsPartRead(c.line, c.pattern), c.partRead) << c.name;
        EXPECT_EQ(IsPartReadPlainly(c.line, c.pattern), c.partRead) << c.name;
        // ReadingOf has to agree with both predicates on partRead and also say where the reading
        // stopped: for "1e,5" the letter belongs to the part read, though the number is just 1.
        const LineReading reading = ReadingOf(c.line, c.pattern);
        EXPECT_EQ(reading.partRead, c.partRead) << c.name;
        EXPECT_EQ(reading.read, c.read) << c.name;
        EXPECT_EQ(reading.left, c.left) << c.name;
        LineNumbers numbers;
        // The table has no column for the count, so the two functions are held to each other here.
        EXPECT_EQ(MatchLine(c.line, c.pattern, numbers), reading.count) << c.name;
        // The slots beyond the count are compared too, so MatchLine must leave positive zeros
        // there: "1,2" as a point mass gives 1, 2, 0, 0.
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            EXPECT_EQ(Bits(numbers[i]), Bits(c.numbers[i])) << c.name << ", number " << i;
        }
    }
}

// Every short line of the bytes that matter, against the rule worked out
// from the written syntax alone.
TEST(ListReadings, EveryShortLineIsJudgedAsThePlainRuleJudgesIt)
{
    // One byte for each role in the syntax. The last one starts a three-byte UTF-8 character that
    // no line here completes, so stray bytes are covered as well.
    static const char kBytes[] = {'1', '0', ',', ';', '\t', ' ', '.', 'e', '-', 'x', '\xE4'};
    // With 11 bytes, lengths 0 to 5 make 1 + 11 + 121 + 1331 + 14641 + 161051 = 177156 lines, each
    // judged under both patterns. One more length would multiply the work by about eleven.
    for (int length = 0; length <= 5; ++length) {
        // Indexes into kBytes, stepped like an odometer whose first place turns fastest.
        std::vector<std::size_t> digits(static_cast<std::size_t>(length), 0);
        for (;;) {
            std::string line;
            for (const std::size_t d : digits) {
                line.push_back(kBytes[d]);
            }
            for (const ListPattern pattern : {kTorque, kPoint}) {
                ASSERT_EQ(IsPartRead(line, pattern), IsPartReadPlainly(line, pattern))
                    << '"' << line << '"' << (pattern == kTorque ? " torque" : " point mass");
            }
            // Adds one with carry: at length 2, {10, 0} wraps its first place to 0 and becomes {0,
            // 1}.
            std::size_t i = 0;
            while (i < digits.size() && ++digits[i] == std::size(kBytes)) {
                digits[i++] = 0;
            }
            // The carry ran off the end, so every line of this length has been seen. At length 0
            // this holds at once, after the empty line was checked a single time.
            if (i == digits.size()) {
                break;
            }
        }
    }
}

// Longer lines of the pieces records and their rests are made of.
TEST(ListReadings, RandomLinesAreJudgedAsThePlainRuleJudgesThem)
{
    static const char* const kPieces[] = {"1",  "0.5", "-2", "1e5", "e",    "+INF", ",", ";",
                                          "\t", " ",   "x",  "N*m", "铁块", ".",    "+", "\xEF\xBC\x8C"};
    // A fixed seed repeats the same lines on each run with a given standard library, so a failure
    // can be reproduced.
    std::mt19937_64 rng(2112);
    for (int i = 0; i < 200'000; ++i) {
        std::string line;
        // Zero pieces are allowed and give the empty line, which is never read in part.
        const int pieces = std::uniform_int_distribution<int>(0, 12)(rng);
        for (int j = 0; j < pieces; ++j) {
            // Both bounds of the distribution are inclusive, hence the - 1.
            line += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
        }
        for (const ListPattern pattern : {kTorque, kPoint}) {
            ASSERT_EQ(IsPartRead(line, pattern), IsPartReadPlainly(line, pattern))
                << '"' << line << '"' << (pattern == kTorque ? " torque" : " point mass");
        }
    }
}

TEST(ListReadings, CountPartReadCountsOnlyTakingPartLines)
{
    const std::string text = "1,0,0,1\r\n\r\n   \r\n1,2\r\nabc\r\n0,0,3,3\r\n\r\n";
    // The three are the line of blanks, "1,2" with two numbers of four, and abc. The empty lines
    // take no part and are not counted.
    EXPECT_EQ(CountPartRead(ListLines(text), ListPattern::PointMass), 3U);
    // The blanks, abc, and the commas after the first number of the others.
    EXPECT_EQ(CountPartRead(ListLines(text), ListPattern::Torque), 5U);
    EXPECT_EQ(CountPartRead(ListLines(""), ListPattern::Torque), 0U);
}

// What the key that walks the part-read lines goes through.
TEST(ListReadings, PartReadLineIndexesFollowTheRule)
{
    const LineList lines = ListLines("10\r\n2,5\r\n10 N*m\r\n\r\n1;2\r\n1,2,3,4\r\nabc\r\n0,5,0,0,2\r\n");
    EXPECT_EQ(PartReadLineIndexes(lines, ListPattern::Torque), (std::vector<std::size_t>{1, 4, 5, 6, 7}));
    EXPECT_EQ(PartReadLineIndexes(lines, ListPattern::PointMass), (std::vector<std::size_t>{0, 1, 2, 4, 6, 7}));
}

TEST(ListReadings, TorquesAndRunningSumsAreTheTorqueSumsSteps)
{
    const LineList lines = ListLines("10\r\n\r\n-15\r\nabc\r\n25\r\n30\r\n");
    const TorqueReadings readings = ReadTorques(lines);
    // The empty line gives no entry, while abc gives a 0, so five entries come from six lines.
    EXPECT_EQ(readings.torques, (std::vector<double>{10, -15, 0, 25, 30}));
    // 10, then 10 - 15 = -5, unchanged by the 0 of abc, then 20 and 50.
    EXPECT_EQ(readings.runningSums, (std::vector<double>{10, -5, -5, 20, 50}));
    EXPECT_EQ(readings.partRead, 1U);
}

TEST(ListReadings, LastRunningSumIsTheTorqueSumOnRandomLists)
{
    std::mt19937_64 rng(13);
    std::uniform_real_distribution<double> value(-1e6, 1e6);
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        // to_string keeps six decimals, so both sides must work from the text and not from the
        // values drawn.
        text += std::to_string(value(rng)) + "\r\n";
    }
    const LineList lines = ListLines(text);
    DintSumRecord record;
    ASSERT_EQ(DintSum(lines, record), ListFailure::None);
    const TorqueReadings readings = ReadTorques(lines);
    // Stops here on a mismatch, before back() is called on a list that might be empty.
    ASSERT_EQ(readings.runningSums.size(), static_cast<std::size_t>(record.TotalJuItemCounter));
    // Equal bits mean that both additions rounded alike at the end; a sum taken in another order
    // could differ in its last places.
    EXPECT_EQ(Bits(readings.runningSums.back()), Bits(record.TotalJu));
}

TEST(ListReadings, PointMassesAreTheTakingPartLinesWithZerosForWhatWasNotRead)
{
    const LineList lines = ListLines("1,0,0,1\r\n\r\n1,2\r\n0,-2.5,3,-3\r\n");
    const PointMassReadings readings = ReadPointMasses(lines);
    ASSERT_EQ(readings.points.size(), 3U);
    CentroidRecord record;
    // The masses 1, 0 and -3 add up to -2, so there is a nonzero total to divide by.
    ASSERT_EQ(Centroid(lines, record), ListFailure::None);
    EXPECT_EQ(static_cast<std::int32_t>(readings.points.size()), record.TotalCount);
    // Index 1 is "1,2", since the empty line before it yields no point. It still counts towards
    // TotalCount, with a mass of 0.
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
            // The second number is the loop index, different on each such line, so chunks joined
            // in the wrong order would show. The mass runs from 2 to 9.
            text += std::to_string(value(rng)) + "," + std::to_string(i) + ",0.5," + std::to_string(k) + "\r\n";
        }
    }
    const LineList lines = ListLines(text);
    const PointMassReadings points = ReadPointMasses(lines);
    const TorqueReadings torques = ReadTorques(lines);
    // Counts the nonempty lines, and is thereby the index of the current line's entry in both
    // readings.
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
        // Both patterns read the first number alike, so the point-mass match also gives the
        // expected torque.
        ASSERT_EQ(Bits(torques.torques[k]), Bits(numbers[0]));
        ++k;
    }
    // No points are left over after the last nonempty line.
    EXPECT_EQ(k, points.points.size());
    EXPECT_EQ(points.partRead, CountPartRead(lines, ListPattern::PointMass));
    // Makes sure the list did hold lines read in part, or the comparison above would prove little.
    EXPECT_GT(points.partRead, 0U);
    EXPECT_EQ(torques.partRead, k);  // a comma follows every first number
    DintSumRecord record;
    ASSERT_EQ(DintSum(lines, record), ListFailure::None);
    // Each running sum builds on the one before, so the last matches only if the sum is carried
    // correctly from chunk to chunk.
    EXPECT_EQ(Bits(torques.runningSums.back()), Bits(record.TotalJu));
}

}  // namespace
}  // namespace orvikal
