#include "calc/lists/long_line.h"

#include "calc/lists/list_readings.h"

#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace orvikal {
namespace {

using test_support::Bits;

// What MatchLine yields for a line: the count and each number's bits.
std::string Yield(std::string_view line, ListPattern pattern)
{
    LineNumbers numbers;
    const int count = MatchLine(line, pattern, numbers);
    std::string out = std::to_string(count);
    for (int i = 0; i < count; ++i) {
        out += ' ';
        out += std::to_string(Bits(numbers[static_cast<std::size_t>(i)]));
    }
    return out;
}

// The line fed in pieces of the given size, as a stream hands it over.
std::string Matched(const std::string& line, ListPattern pattern, std::size_t piece)
{
    LongLineMatcher matcher(pattern);
    for (std::size_t at = 0; at < line.size() && !matcher.Done(); at += piece) {
        const std::size_t n = std::min(piece, line.size() - at);
        matcher.Feed(line.data() + at, line.data() + at + n);
    }
    return matcher.Finish();
}

void ExpectSameNumbers(const std::string& line, const std::string& what)
{
    for (const ListPattern pattern : {ListPattern::Torque, ListPattern::PointMass}) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, line.size() + 1}) {
            const std::string shortLine = Matched(line, pattern, piece);
            EXPECT_FALSE(shortLine.empty()) << what;
            EXPECT_LT(shortLine.size(), std::size_t{4000}) << what;
            EXPECT_EQ(Yield(shortLine, pattern), Yield(line, pattern)) << what << ", pieces of " << piece;
            EXPECT_EQ(IsPartRead(shortLine, pattern), IsPartRead(line, pattern)) << what << ", pieces of " << piece;
        }
    }
}

// The decimal digits of 5^n, by hand: 2^-n is these digits times 10^-n.
std::string DigitsOfPowerOfFive(int n)
{
    std::vector<int> digits{1};  // least significant first
    for (int i = 0; i < n; ++i) {
        int carry = 0;
        for (int& d : digits) {
            const int product = d * 5 + carry;
            d = product % 10;
            carry = product / 10;
        }
        if (carry > 0) {
            digits.push_back(carry);
        }
    }
    std::string text;
    for (const int digit : digits) {
        text += static_cast<char>('0' + digit);
    }
    return {text.rbegin(), text.rend()};
}

// Half the smallest subnormal, 2^-1075, written out in full: its 753 digits
// are a tie, rounded to even (zero), and a digit beyond them rounds it up.
TEST(LongLineMatcher, KeepsEveryDigitOfATieBetweenDoubles)
{
    const std::string half = DigitsOfPowerOfFive(1075);
    const std::string zeros(3000, '0');
    ExpectSameNumbers(half + "e-1075,1,1,1", "2^-1075");
    ExpectSameNumbers(half + zeros + "1e-" + std::to_string(1075 + zeros.size() + 1), "just above 2^-1075");
    ExpectSameNumbers("0." + std::string(1075 - half.size(), '0') + half + zeros + "1", "just above, fixed");
}

// Numbers whose digits run far past what a double holds, where only a digit
// beyond the kept ones decides the rounding, and blanks and zeros without
// end before and inside the numbers.
TEST(LongLineMatcher, KeepsWhatDecidesEachNumber)
{
    const std::string zeros(5000, '0');
    const std::string blanks(5000, ' ');
    const std::string nines(5000, '9');
    const std::string cases[] = {
        "9007199254740993" + zeros,                        // a tie, rounded to even
        "9007199254740993." + zeros + "1",                 // just above the tie
        "9007199254740993" + zeros + "1e-5001,2,3,4",      // the same tie, scaled back
        "0." + zeros + "1e5001,1,1,1",                     // leading zeros of the fraction
        "1" + zeros + ",2,3,4",                            // beyond every double
        "1e-" + zeros + "5,1,1,1",                         // an exponent with zeros before it
        "4.9406564584124654e-324" + zeros + "1,1,1,1",     // half the smallest subnormal, just above
        "2.4703282292062327208828439643411e-324" + zeros,  // below half the smallest
        blanks + "1," + blanks + "2,\t" + blanks + "3," + blanks + "4",
        "-" + zeros + "," + zeros + ".5e" + zeros + "1,-0.0,+INF",
        "0." + nines + "," + nines + "." + nines + "e-5000,+NAN,-INF" + blanks,
        "1,2,3" + blanks + ",4",  // a blank before the comma ends the match
        "1e+,2e-,3e,4.e2",
        "+IN" + zeros,
        "+INFINITY,1",
        "." + zeros,
        "e5," + zeros,
        zeros + "x",
        "1.5" + std::string(10000, 'x'),
    };
    for (const std::string& line : cases) {
        ExpectSameNumbers(line, line.substr(0, 60));
    }
}

// What follows the last number a record takes: a remark of any length is
// passed over, a separator or a digit anywhere in it marks the line.
TEST(LongLineMatcher, JudgesTheRestAfterTheNumbersAsTheWholeLineIs)
{
    const std::string blanks(5000, ' ');
    const std::string remark = blanks + "铁块 N*m" + blanks;
    const std::string cases[] = {
        "1,2,3,4" + remark,  "1,2,3,4" + remark + "5", "1,2,3,4" + remark + ";",       "1,2,3,4" + remark + "\t",
        "2" + blanks + ",5", "0,5,0,0,2" + remark,     "+INF,0,0,+INF" + remark + ",", "1e" + remark,
        "1e,5" + remark,     blanks + "2,5",           "1,2,3" + blanks + ",4",
    };
    for (const std::string& line : cases) {
        ExpectSameNumbers(line, line.substr(0, 60));
    }
}

// Random lines of the pattern's pieces, many of them far longer than any
// number needs, against MatchLine over the whole line.
TEST(LongLineMatcher, RandomLongLinesYieldWhatTheWholeLineYields)
{
    static const char* const kPieces[] = {"1", "0",  "9",   "5",   "-", "+",  ".",   "e",      "E",   ",",
                                          " ", "\t", "INF", "NAN", "x", "中", "3e2", "1e-320", "0.5", "+INF"};
    std::mt19937_64 rng(26);
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        const int pieces = std::uniform_int_distribution<int>(1, 14)(rng);
        for (int j = 0; j < pieces; ++j) {
            const char* piece = kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
            const int repeat = std::uniform_int_distribution<int>(0, 9)(rng) == 0
                                   ? std::uniform_int_distribution<int>(1, 1200)(rng)
                                   : 1;
            for (int k = 0; k < repeat; ++k) {
                line += piece;
            }
        }
        ExpectSameNumbers(line, "random line " + std::to_string(i));
    }
}

}  // namespace
}  // namespace orvikal
