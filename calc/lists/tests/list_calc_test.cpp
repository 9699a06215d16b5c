/*
 * Checks a list calculation from raw text to result: text is cut into lines, numbers are read from
 * each line, and the numbers go into a torque sum or a centre of mass. Most tests walk a table of
 * cases and compare doubles by bit pattern, so a wrong last bit or a lost minus sign fails.
 * Helpers fill outputs with sevens before a call, so a value the call did not write stands out.
 * Later tests cover runs that throw, runs refused scratch storage through a gate, and runs under
 * another locale. Scratch storage is counted globally and must be back at zero after each failed
 * run.
 */
#include "calc/testing/reference_readers.h"

#include "calc/number/errors.h"
#include "calc/number/number_text.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orvikal {
namespace {

using test_support::Bits;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMaxDouble = std::numeric_limits<double>::max();
constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();

// The list ends in two breaks, which leaves one empty line after 30. The sum has to skip it, so
// the expected count is 4 although ListLines returns 5 lines.
const char kDefaultTorqueList[] = "10\r\n-15\r\n25\r\n30\r\n\r\n";
const char kDefaultPointMassList[] = "1,0,0,1\r\n0,2,0,2\r\n0,0,3,3\r\n\r\n";

// Decimal digits of base^exponent, most significant first.
std::string PowerDigits(std::string digits, int base, int exponent)
{
    // Digits are held least significant first, so a carry that outgrows the number is appended at
    // the back and nothing has to be shifted.
    std::vector<int> little(digits.rbegin(), digits.rend());
    for (int& d : little) {
        d -= '0';
    }
    // Each round is one schoolbook multiplication by base. From 5 with base 5: v is 25, the digit
    // becomes 5, the carry 2 is appended, and the reversed result reads 25.
    for (int i = 0; i < exponent; ++i) {
        int carry = 0;
        for (int& d : little) {
            const int v = d * base + carry;
            d = v % 10;
            carry = v / 10;
        }
        // The carry left after the top digit may have several digits when base is above 10, so it
        // is peeled off one decimal digit at a time.
        for (; carry > 0; carry /= 10) {
            little.push_back(carry % 10);
        }
    }
    std::string out(little.size(), '0');
    std::transform(little.rbegin(), little.rend(), out.begin(), [](int d) { return static_cast<char>('0' + d); });
    return out;
}

// 2^-1075, half the smallest subnormal: 5^1075 * 10^-1075.
std::string HalfMinSubnormal()
{
    return PowerDigits("1", 5, 1075) + "e-1075";
}

// 2^1024 - 2^970, halfway between the largest double and 2^1024.
std::string HalfwayAboveMax()
{
    // 18014398509481983 is 2^54 - 1, and (2^54 - 1) * 2^970 = 2^1024 - 2^970. All digits are
    // written out, so the tie is exact and not itself a rounded number.
    return PowerDigits("18014398509481983", 2, 970);
}

// Lowers the number by one by changing its last digit alone. That is right only while the last
// digit is not 0, since no borrow is carried on. The argument is a copy, so the caller's string
// keeps its value.
std::string JustBelow(std::string integerDigits)
{
    --integerDigits.back();  // a power of two times an odd number ends in 2, 4, 6 or 8
    return integerDigits;
}

// --- Line list --------------------------------------------------------------

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// A break is LF or CR LF, and a CR without an LF right after it is ordinary text. Only the piece
// after the final break is dropped, and only when it is empty: "10\r\n\r\n" cuts into "10", "" and
// "", and the last one goes, leaving two lines.
TEST(ListLines, CutsAtEachBreakAndDropsOnlyALastEmptyPiece)
{
    const LinesCase cases[] = {
        {"empty text", "", {}},
        {"one line", "10", {"10"}},
        {"one line and its break", "10\r\n", {"10"}},
        {"two breaks", "10\r\n\r\n", {"10", ""}},
        {"default torque list", kDefaultTorqueList, {"10", "-15", "25", "30", ""}},
        {"one CR LF", "\r\n", {""}},
        {"empty lines before the end stay", "\r\n\r\n5", {"", "", "5"}},
        {"lone LF from the window", "1\n2\n", {"1", "2"}},
        {"LF then CR LF", "a\n\r\nb", {"a", "", "b"}},
        {"CR LF then LF", "a\r\n\nb", {"a", "", "b"}},
        {"lone CR stays in its line", "a\rb\r\n", {"a\rb"}},
        {"CR before CR LF", "a\r\r\n", {"a\r"}},
        {"trailing lone CR", "a\r", {"a\r"}},
    };
    for (const LinesCase& c : cases) {
        const LineList lines = ListLines(c.text);
        // Lines are copied into strings so that the comparison is by content and a mismatch prints
        // readable text.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines) << c.name;
    }
}

// --- Reading numbers --------------------------------------------------------

struct MatchCase {
    // One line, the pattern to read it with, how many numbers must be found, and the values. Slots
    // beyond the count are expected to be 0.
    std::string line;
    ListPattern pattern;
    int count;
    LineNumbers numbers;
};

// Compares bits because == would accept 0.0 for -0.0. NaN takes its own branch: it is unequal even
// to itself and has many bit patterns, so only its being NaN and its sign are checked.
void ExpectSameDouble(double actual, double expected, const std::string& what)
{
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what;
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << what;
    } else {
        EXPECT_EQ(Bits(actual), Bits(expected)) << what << ": got " << actual << ", want " << expected;
    }
}

void ExpectMatches(const std::vector<MatchCase>& cases)
{
    for (const MatchCase& c : cases) {
        // Sevens make a slot that MatchLine leaves untouched differ from the 0 expected there.
        LineNumbers numbers{7, 7, 7, 7};
        const std::string what = "line '" + c.line + "'";
        EXPECT_EQ(MatchLine(c.line, c.pattern, numbers), c.count) << what;
        // Counting alone must give the same answer as reading, or callers of the two functions
        // would disagree about the same line.
        EXPECT_EQ(NumbersInLine(c.line, c.pattern), c.count) << what;
        // The loop covers all slots and not just the first count of them, so the zeros behind the
        // last number read are part of the contract.
        for (int i = 0; i < kMaxNumbersPerLine; ++i) {
            ExpectSameDouble(numbers[i], c.numbers[i], what + " number " + std::to_string(i));
        }
    }
}

// One-letter names keep the case tables below narrow.
constexpr ListPattern T = ListPattern::Torque;
constexpr ListPattern P = ListPattern::PointMass;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Leading blanks are passed over, then the longest valid number is taken and the rest of the line
// ignored. An exponent without digits adds nothing, so "1e+" reads as 1, and "0x10" stops at the x
// and reads as 0. Infinity and NaN are accepted only with a sign and in capitals, which is why
// "INF" and "+inf" both give no number.
TEST(MatchLine, TorquePatternReadsWhatPercentLfReads)
{
    ExpectMatches({
        {"10", T, 1, {10}},
        {" \t\v\f\r-2.5", T, 1, {-2.5}},
        {"+3", T, 1, {3}},
        {"007", T, 1, {7}},
        {".5", T, 1, {0.5}},
        {"5.", T, 1, {5}},
        {"1.5.2", T, 1, {1.5}},
        {"-0", T, 1, {-0.0}},
        {"0.1", T, 1, {0.1}},
        {"10 N*m", T, 1, {10}},
        {"2,5", T, 1, {2}},
        {"0x10", T, 1, {0}},
        {"1e", T, 1, {1}},
        {"1e+", T, 1, {1}},
        {"2.5E-", T, 1, {2.5}},
        {"1e5", T, 1, {1e5}},
        {"1E+3x", T, 1, {1000}},
        {"+INF", T, 1, {kInf}},
        {"-INF", T, 1, {-kInf}},
        {"-INFINITY", T, 1, {-kInf}},
        {"+NAN", T, 1, {kNaN}},
        {"-NAN", T, 1, {-kNaN}},
        // No number at all: the line still counts in the sums, with 0.
        {"INF", T, 0, {}},
        {"inf", T, 0, {}},
        {"+inf", T, 0, {}},
        {"+Inf", T, 0, {}},
        {"NAN", T, 0, {}},
        {"+IN", T, 0, {}},
        {".", T, 0, {}},
        {"-.", T, 0, {}},
        {".e5", T, 0, {}},
        {"+-1", T, 0, {}},
        {"- 5", T, 0, {}},
        {"   ", T, 0, {}},
        {"abc", T, 0, {}},
        {"\xef\xbb\xbf"
         "10",
         T,
         0,
         {}},  // a byte-order mark
        {"\xa0"
         "5",
         T,
         0,
         {}},  // no byte above 127 is white space
    });
}

TEST(MatchLine, ValuesAreTheDecimalValueCorrectlyRounded)
{
    // The tie at 2^-1075 lies between 0 and the smallest subnormal and goes to the even side, 0.
    // Appending a digit 1 and lowering the exponent to -1076 keeps all the earlier digits and adds
    // a tiny amount, which must tip the result up to kMinSubnormal. A reader that drops digits far
    // to the right would miss it.
    const std::string half = HalfMinSubnormal();
    // The exact tie rounds away from kMaxDouble to infinity, while the integer one lower rounds
    // back to kMaxDouble.
    const std::string halfway = HalfwayAboveMax();
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, so it rounds down to the even one
    // until a 1 far behind the point pushes it up. Exponents of 23 digits do not fit 64 bits, and
    // must still end in infinity or zero with the right sign. Long digit runs must be weighed
    // against the exponent: a 1 at decimal place 100001 with e100190 is 1e189.
    ExpectMatches({
        {"9007199254740993", T, 1, {9007199254740992.0}},  // tie to even
        {"9007199254740993.000000000000000000001", T, 1, {9007199254740994.0}},
        {"1e-310", T, 1, {test_support::FromBits(0x000012688b70e62bu)}},
        {"3e-324", T, 1, {kMinSubnormal}},
        {half, T, 1, {0.0}},  // tie to even: zero
        {"-" + half, T, 1, {-0.0}},
        {PowerDigits("1", 5, 1075) + "1e-1076", T, 1, {kMinSubnormal}},  // just above the tie
        {"1e-400", T, 1, {0.0}},
        {"-1e-400", T, 1, {-0.0}},
        {halfway, T, 1, {kInf}},  // tie to even: beyond the largest double
        {"-" + halfway, T, 1, {-kInf}},
        {JustBelow(halfway), T, 1, {kMaxDouble}},
        {"1e400", T, 1, {kInf}},
        {"-1e400", T, 1, {-kInf}},
        {"1e4932", T, 1, {kInf}},
        {"1e-4932", T, 1, {0.0}},
        {"1e99999999999999999999999", T, 1, {kInf}},
        {"-1e-99999999999999999999999", T, 1, {-0.0}},
        {"0e99999999999999999999999", T, 1, {0.0}},
        {"0." + std::string(100000, '0') + "1e100190", T, 1, {1e189}},
        {std::string(100000, '9') + "e-100210", T, 1, {1e-210}},
        {"0.000" + std::string(400, '0') + "1e-1", T, 1, {0.0}},
        {std::string(400, '1') + "e-80", T, 1, {kInf}},
    });
}

// Short numbers take a quicker road than from_chars; both must agree to the
// last bit over the whole range of digit counts, points and exponents.
TEST(MatchLine, EveryNumberMatchesFromChars)
{
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    auto digitRun = [&](int length) {
        std::string run;
        for (int i = 0; i < length; ++i) {
            run += static_cast<char>('0' + random() % 10);
        }
        return run;
    };
    for (int i = 0; i < 200000; ++i) {
        const int intDigits = static_cast<int>(random() % 12);
        const int fracDigits = static_cast<int>(random() % 12);
        std::string number = digitRun(intDigits);
        // Guarantees at least one digit: with neither integer nor fraction digits drawn, one
        // fraction digit is added, giving for example ".7". A lone "." would not be a number and
        // from_chars would reject it.
        if (fracDigits > 0 || intDigits == 0) {
            number += '.';
            number += digitRun(std::max(fracDigits, intDigits == 0 ? 1 : 0));
        }
        if (random() % 2 == 0) {
            // Exponents run from -40 to 39. With at most 11 digits on either side of the point,
            // values stay far inside the range of double, so from_chars reports no range error and
            // the check on ec holds.
            number += "e" + std::to_string(static_cast<int>(random() % 80) - 40);
        }
        double expected = 0.0;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), expected);
        ASSERT_EQ(result.ec, std::errc()) << number;
        const bool negative = random() % 2 == 0;
        LineNumbers numbers;
        // The sign is put in front only for MatchLine and applied to the expected value
        // afterwards. A number made of zeros thus also checks that "-0" gives -0.0.
        ASSERT_EQ(MatchLine((negative ? "-" : "") + number, ListPattern::Torque, numbers), 1) << number;
        ASSERT_EQ(Bits(numbers[0]), Bits(negative ? -expected : expected)) << number;
    }
}

// A run of digits of any length, cut by any byte or by the end of the line
// with more digits right behind it in memory, reads as its own digits and
// no others.
TEST(MatchLine, ADigitRunEndsAtTheFirstOtherByteOrTheLineEnd)
{
    std::mt19937_64 random(8);
    // Goes through all 256 byte values, including those that are negative where char is signed.
    for (int stop = 0; stop < 256; ++stop) {
        const char after = static_cast<char>(stop);
        if ((after >= '0' && after <= '9') || after == '.' || after == 'e' || after == 'E') {
            continue;  // bytes that go on with the number
        }
        for (int intDigits = 0; intDigits <= 20; ++intDigits) {
            // -1 means no point at all, and 0 a point with nothing behind it. The other lengths
            // lie on both sides of 8 and 16 digits, where code that handles digits in blocks would
            // change its path.
            for (const int fracDigits : {-1, 0, 1, 7, 8, 9, 15, 16, 17}) {
                std::string number;
                for (int i = 0; i < intDigits; ++i) {
                    // Integer digits are 1 to 9, so there are no leading zeros and a run of 20
                    // really has 20 significant digits.
                    number += static_cast<char>('1' + random() % 9);
                }
                if (fracDigits >= 0) {
                    number += '.';
                    for (int i = 0; i < fracDigits; ++i) {
                        number += static_cast<char>('0' + random() % 10);
                    }
                }
                if (number.empty()) {
                    continue;  // blanks and signs before a number are read past
                }
                // A point without digits on either side is no number: the count must be 0 and the
                // value 0, which is what expected already holds.
                const bool isNumber = intDigits > 0 || fracDigits > 0;
                double expected = 0.0;
                if (isNumber) {
                    std::from_chars(number.data(), number.data() + number.size(), expected);
                }
                // The same number cut by the byte, and cut by the line's end
                // with digits after it in memory.
                std::string cut = number;
                // More digits follow the cutting byte, so a reader that skips over the byte gets a
                // different value and fails.
                cut += after;
                cut += "12345678";
                // Here nothing but the view's length ends the number. With "12" in the view, the
                // memory goes on with 9876..., and a reader that looks for a terminator or loads
                // past the end would pick those digits up.
                std::string memory = number;
                memory += "98765432109876543210";
                for (const std::string_view line :
                     {std::string_view(cut), std::string_view(memory).substr(0, number.size())}) {
                    LineNumbers numbers;
                    ASSERT_EQ(MatchLine(line, ListPattern::Torque, numbers), isNumber ? 1 : 0) << number << " " << stop;
                    // Also checked when no number was read: numbers[0] must then be 0, because
                    // MatchLine has to set its output on failure too.
                    ASSERT_EQ(Bits(numbers[0]), Bits(expected)) << number << " " << stop;
                }
            }
        }
    }
}

// Blanks may follow a comma but not precede it, so "1 ,2,3,4" stops after one number. Reading also
// stops at the first field without a number, and whatever follows the fourth number is ignored. In
// "1.,.5,1e,4" the unfinished exponent is used up together with the 1, otherwise the next comma
// would not come right after it. "2,5" gives two numbers here but only one with the torque
// pattern.
TEST(MatchLine, PointMassPatternNeedsACommaRightAfterEachNumber)
{
    ExpectMatches({
        {"1,2,3,4", P, 4, {1, 2, 3, 4}},
        {"1, 2, 3, 4", P, 4, {1, 2, 3, 4}},
        {"1,\t2,\r3,\v4", P, 4, {1, 2, 3, 4}},
        {"  1.5,-2e1,+INF,3", P, 4, {1.5, -20, kInf, 3}},
        {"1,0,0,1;x", P, 4, {1, 0, 0, 1}},
        {"1,2,3,4,5", P, 4, {1, 2, 3, 4}},
        {"2,5", P, 2, {2, 5}},
        {"1 ,2,3,4", P, 1, {1}},
        {"1\xef\xbc\x8c"
         "2,3,4",
         P,
         1,
         {1}},  // a full-width comma is no comma
        {"1,,3,4", P, 1, {1}},
        {"1,2,x,4", P, 2, {1, 2}},
        {"1.,.5,1e,4", P, 4, {1, 0.5, 1, 4}},
        {",1,2,3", P, 0, {}},
        {"   ", P, 0, {}},
    });
}

// --- Results ------------------------------------------------------------------

DintSumRecord RunDintSum(const std::string& text)
{
    // Starts from a dirty record, so totals that the run fails to reset or write show up in the
    // callers' checks.
    DintSumRecord record{7, 7};
    EXPECT_EQ(DintSum(ListLines(text), record), ListFailure::None) << text;
    return record;
}

CentroidRecord RunCentroid(const std::string& text)
{
    CentroidRecord record{7, 7, 7, 7, 7};
    EXPECT_EQ(Centroid(ListLines(text), record), ListFailure::None) << text;
    return record;
}

// 10 - 15 + 25 + 30 = 50.
TEST(DintSum, DefaultListGivesFiftyFromFourLines)
{
    const DintSumRecord r = RunDintSum(kDefaultTorqueList);
    EXPECT_EQ(r.TotalJu, 50.0);
    EXPECT_EQ(r.TotalJuItemCounter, 4);
    EXPECT_EQ(FormatQuantity(r.TotalJu), "50");
    EXPECT_EQ(FormatCount(r.TotalJuItemCounter), "4");
}

TEST(Centroid, DefaultListGivesTheCentreOfThreeMasses)
{
    const CentroidRecord r = RunCentroid(kDefaultPointMassList);
    EXPECT_EQ(r.TotalM, 6.0);
    EXPECT_EQ(r.TotalCount, 3);
    // Each coordinate is the sum of coordinate times mass over the total mass 6: x is 1*1/6, y is
    // 2*2/6 and z is 3*3/6. The stored value must be the double nearest to the true quotient.
    EXPECT_EQ(Bits(r.TotalX), Bits(1.0 / 6.0));
    EXPECT_EQ(Bits(r.TotalY), Bits(2.0 / 3.0));
    EXPECT_EQ(r.TotalZ, 1.5);
    EXPECT_EQ(FormatQuantity(r.TotalM), "6");
    EXPECT_EQ(FormatCount(r.TotalCount), "3");
    // Formatting keeps 15 significant digits, and 1.5 shows that trailing zeros are left out.
    EXPECT_EQ(FormatQuantity(r.TotalX), "0.166666666666667");
    EXPECT_EQ(FormatQuantity(r.TotalY), "0.666666666666667");
    EXPECT_EQ(FormatQuantity(r.TotalZ), "1.5");
}

struct DintSumCase {
    const char* name;
    std::string text;
    double total;
    int count;
};

// Separates two kinds of line without a number: an empty one is skipped, while one with blanks or
// a word is counted and adds 0. So "10", "", "5" counts 2 and "10", "abc", "5" counts 3, both with
// total 15.
TEST(DintSum, EdgeCaseLists)
{
    const std::string twoToMinus53 = "1.1102230246251565404236316680908203125e-16";
    const DintSumCase cases[] = {
        {"empty line counts nowhere", "10\r\n\r\n5", 15, 2},
        {"one CR LF is one empty line", "\r\n", 0, 0},
        {"a line of blanks counts, with 0", "10\r\n   \r\n5", 15, 3},
        {"a word counts, with 0", "10\r\nabc\r\n5\r\n", 15, 3},
        {"text after the number", "10 N*m", 10, 1},
        {"decimal comma", "2,5", 2, 1},
        {"lone LF lines", "1\n2\n3", 6, 3},
        {"infinity is no fault", "+INF\r\n1", kInf, 2},
        // Every addition is rounded to a double: 1 + 2^-53 ties back to 1
        // each time, where one working-precision sum would reach 1 + 2^-52.
        {"rounded after each addition", "1\r\n" + twoToMinus53 + "\r\n" + twoToMinus53, 1, 3},
    };
    for (const DintSumCase& c : cases) {
        const DintSumRecord r = RunDintSum(c.text);
        EXPECT_EQ(Bits(r.TotalJu), Bits(c.total)) << c.name;
        EXPECT_EQ(r.TotalJuItemCounter, c.count) << c.name;
    }
    // Kept out of the table because the table compares bits, and a NaN result has no single bit
    // pattern to expect. It also shows that adding to a NaN raises no fault.
    EXPECT_TRUE(std::isnan(RunDintSum("+NAN\r\n1").TotalJu));
}

struct CentroidCase {
    const char* name;
    std::string text;
    // Values are given in the order total mass, x, y, z, count.
    CentroidRecord expected;
};

// A line cut short keeps the numbers read so far and has 0 for the rest. "1 ,2,3,4" therefore has
// x = 1 but mass 0: it adds nothing to the sums and still raises the count to 2.
TEST(Centroid, EdgeCaseLists)
{
    // 1 + 2^-29 and 1 + 2^-30, written exactly.
    const std::string a = "1.000000001862645149230957031250";
    // With masses 1 and b, the x sum is -(1 + 2^-29) + (1 + 2^-30)^2 = 2^-60 and the mass is 2 +
    // 2^-30. Rounding the product first would give exactly 1 + 2^-29 and an x of 0. The expected
    // quotient is formed in Working and rounded to double once.
    const std::string b = "1.000000000931322574615478515625";
    const CentroidCase cases[] = {
        {"empty line counts nowhere", "1,0,0,1\r\n\r\n0,0,3,3", {4, 0.25, 0, 2.25, 2}},
        {"blanks after commas", "1, 2, 3, 4", {4, 1, 2, 3, 1}},
        {"text after the mass", "1,0,0,1;x", {1, 1, 0, 0, 1}},
        {"short line counts with zeros", "1 ,2,3,4\r\n1,1,1,1", {1, 1, 1, 1, 2}},
        {"full-width comma line counts",
         "1\xef\xbc\x8c"
         "2,3,4\r\n2,4,6,2",
         {2, 2, 4, 6, 2}},
        // The product (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60 is added before it is
        // rounded; rounding it to a double first would lose the 2^-60.
        {"product added unrounded",
         "-" + a + ",0,0,1\r\n" + b + ",0,0," + b,
         {2 + 0x1p-30, static_cast<double>(Working(0x1p-60) / Working(2 + 0x1p-30)), 0, 0, 2}},
    };
    for (const CentroidCase& c : cases) {
        const CentroidRecord r = RunCentroid(c.text);
        EXPECT_EQ(Bits(r.TotalM), Bits(c.expected.TotalM)) << c.name;
        EXPECT_EQ(Bits(r.TotalX), Bits(c.expected.TotalX)) << c.name;
        EXPECT_EQ(Bits(r.TotalY), Bits(c.expected.TotalY)) << c.name;
        EXPECT_EQ(Bits(r.TotalZ), Bits(c.expected.TotalZ)) << c.name;
        EXPECT_EQ(r.TotalCount, c.expected.TotalCount) << c.name;
    }
}

// Running twice over the same lines must give the same result, so a run may not use up its input.
// The sum is run twice into one record: without zeroing first it would end at 100 and 8.
TEST(ListRuns, RepeatAndZeroTheirRecordFirst)
{
    const LineList lines = ListLines(kDefaultPointMassList);
    CentroidRecord first;
    CentroidRecord second;
    ASSERT_EQ(Centroid(lines, first), ListFailure::None);
    ASSERT_EQ(Centroid(lines, second), ListFailure::None);
    EXPECT_EQ(Bits(first.TotalX), Bits(second.TotalX));
    EXPECT_EQ(second.TotalM, 6.0);
    EXPECT_EQ(second.TotalCount, 3);

    DintSumRecord sum;
    ASSERT_EQ(DintSum(ListLines(kDefaultTorqueList), sum), ListFailure::None);
    ASSERT_EQ(DintSum(ListLines(kDefaultTorqueList), sum), ListFailure::None);
    EXPECT_EQ(sum.TotalJu, 50.0);
    EXPECT_EQ(sum.TotalJuItemCounter, 4);
}

// --- Faults -------------------------------------------------------------------

enum class Fault { InvalidOp, ZeroDivide, Overflow };

// Runs the call once and expects the exception that belongs to the fault. The scratch count is
// read after the exception has been caught, when unwinding must already have released every
// sequence.
template <typename Run>
void ExpectFault(Fault fault, Run run, const std::string& what)
{
    switch (fault) {
        case Fault::InvalidOp:
            EXPECT_THROW(run(), EInvalidOp) << what;
            break;
        case Fault::ZeroDivide:
            EXPECT_THROW(run(), EZeroDivide) << what;
            break;
        case Fault::Overflow:
            EXPECT_THROW(run(), EOverflow) << what;
            break;
    }
    EXPECT_EQ(ScratchSequencesInUse(), 0u) << what << ": scratch storage not given back";
}

// A throw leaves both fields at 0, even though the first line had been added without trouble, so
// no partial sum is visible. In the last case 1e292 is just over half the spacing of doubles at
// the top of the range (2^970, about 9.98e291), which is enough to round the sum past the largest
// double.
TEST(DintSum, FaultsLeaveTheRecordZero)
{
    const struct {
        const char* text;
        Fault fault;
    } cases[] = {
        {"+INF\r\n-INF", Fault::InvalidOp},
        {"1e308\r\n1e308", Fault::Overflow},
        {"-1.7976931348623157e308\r\n-1e292", Fault::Overflow},
    };
    for (const auto& c : cases) {
        DintSumRecord record{7, 7};
        const LineList lines = ListLines(c.text);
        ExpectFault(
            c.fault, [&] { DintSum(lines, record); }, c.text);
        EXPECT_EQ(Bits(record.TotalJu), Bits(0.0)) << c.text;
        EXPECT_EQ(record.TotalJuItemCounter, 0) << c.text;
    }
}

struct CentroidFaultCase {
    const char* name;
    const char* text;
    Fault fault;
    CentroidRecord left;  // what the record holds afterwards
};

// The expected records show the order of storing: the running mass after each addition, the count
// once all masses are added, and the three coordinates together at the end. Two masses of 1e308
// thus leave mass 1e308 and count 0, while masses 1 and -1 leave mass 0 and count 2 before the
// division fails. Zero over zero is an invalid operation, anything else over zero a division by
// zero.
TEST(Centroid, FaultsLeaveWhatWasStoredBeforeThem)
{
    const CentroidFaultCase cases[] = {
        {"one CR LF: zero over zero", "\r\n", Fault::InvalidOp, {0, 0, 0, 0, 0}},
        {"zero mass, Sx not zero", "1,0,0,1\r\n2,0,0,-1", Fault::ZeroDivide, {0, 0, 0, 0, 2}},
        {"single zero mass", "1,0,0,0", Fault::InvalidOp, {0, 0, 0, 0, 1}},
        {"masses of both infinities", "0,0,0,+INF\r\n0,0,0,-INF", Fault::InvalidOp, {kInf, 0, 0, 0, 0}},
        {"running mass overflows", "0,0,0,1e308\r\n0,0,0,1e308\r\n0,0,0,1", Fault::Overflow, {1e308, 0, 0, 0, 0}},
        {"zero times infinity", "+INF,0,0,0\r\n0,0,0,1", Fault::InvalidOp, {1, 0, 0, 0, 2}},
        {"weighted sum overflows", "1e200,0,0,1e200", Fault::Overflow, {1e200, 0, 0, 0, 1}},
        // The x quotient (2) is computed before the y quotient overflows, yet
        // none of the three is stored.
        {"second quotient overflows", "1,1e308,0,1\r\n0,0,0,-0.5", Fault::Overflow, {0.5, 0, 0, 0, 2}},
    };
    for (const CentroidFaultCase& c : cases) {
        CentroidRecord record{7, 7, 7, 7, 7};
        const LineList lines = ListLines(c.text);
        ExpectFault(
            c.fault, [&] { Centroid(lines, record); }, c.name);
        EXPECT_EQ(Bits(record.TotalM), Bits(c.left.TotalM)) << c.name;
        // Compared with zero and not with the case's record, since no fault may leave a coordinate
        // behind.
        EXPECT_EQ(Bits(record.TotalX), Bits(0.0)) << c.name;
        EXPECT_EQ(Bits(record.TotalY), Bits(0.0)) << c.name;
        EXPECT_EQ(Bits(record.TotalZ), Bits(0.0)) << c.name;
        EXPECT_EQ(record.TotalCount, c.left.TotalCount) << c.name;
    }
}

// --- Failures -------------------------------------------------------------------

// Refuses the scratch request with the given index within one run and notes,
// at every request, how many sequences were already held and the slots asked.
class ScratchRefusal {
public:
    explicit ScratchRefusal(int refused)
        : gate([this, refused](std::size_t slots) {
              // Read before the request is granted, so the number does not include the sequence
              // being asked for.
              held.push_back(ScratchSequencesInUse());
              asked.push_back(slots);
              // The index of this request is the number of requests so far less one, and returning
              // false refuses it. With refused set to -1 no index matches and everything is
              // granted.
              return static_cast<int>(asked.size()) - 1 != refused;
          })
    {
    }
    // The gate's lambda holds this. A copied object would carry a gate that still writes into the
    // vectors of the original.
    ScratchRefusal(const ScratchRefusal&) = delete;
    ScratchRefusal& operator=(const ScratchRefusal&) = delete;

    std::vector<std::size_t> held;
    std::vector<std::size_t> asked;
    const ScratchGate gate;
};

// An empty list is reported through the return value and not by an exception, and the record is
// zeroed all the same. The gate grants everything here and serves only to show that it was not
// called.
TEST(ListFailures, EmptyListHasNoLines)
{
    DintSumRecord sum{7, 7};
    CentroidRecord centre{7, 7, 7, 7, 7};
    ScratchRefusal gate(-1);
    EXPECT_EQ(DintSum(ListLines(""), sum, gate.gate), ListFailure::NoLines);
    EXPECT_EQ(Centroid(ListLines(""), centre, gate.gate), ListFailure::NoLines);
    EXPECT_TRUE(gate.asked.empty()) << "no storage is asked for an empty list";
    EXPECT_EQ(sum.TotalJu, 0.0);
    EXPECT_EQ(sum.TotalJuItemCounter, 0);
    EXPECT_EQ(centre.TotalM, 0.0);
    EXPECT_EQ(centre.TotalX, 0.0);
    EXPECT_EQ(centre.TotalCount, 0);
    EXPECT_EQ(FailureTexts(ListFailure::NoLines).message, "没有输入数据，检查输入数据列表！");
    EXPECT_TRUE(FailureTexts(ListFailure::NoLines).followUp.empty());
}

// A centroid run asks for x, y, z and mass in that order, a sum for a single sequence. The index
// of the refused request therefore decides which failure is returned, and of these failures only
// the mass one has a second message.
TEST(ListFailures, StorageIsObtainedInOrderAndGivenBack)
{
    const struct {
        bool centroid;
        int refused;
        ListFailure failure;
        const char* message;
        const char* followUp;
    } cases[] = {
        {false, 0, ListFailure::TorqueStorage, "不能申请输入数据缓冲，请有了系统空闲内存后再尝试！", ""},
        {true, 0, ListFailure::XStorage, "不能申请输入数据X轴缓冲，请有了系统空闲内存后再尝试！", ""},
        {true, 1, ListFailure::YStorage, "不能申请输入数据Y轴缓冲，请有了系统空闲内存后再尝试！", ""},
        {true, 2, ListFailure::ZStorage, "不能申请输入数据Z轴缓冲，请有了系统空闲内存后再尝试！", ""},
        {true, 3, ListFailure::MassStorage, "不能申请输入数据M缓冲，请有了系统空闲内存后再尝试！",
         "不能输入数据到数据缓冲，请有了系统空闲内存后再尝试！"},
    };
    // Three lines, one of them empty: every sequence has a slot for each line.
    const LineList lines = ListLines("1,0,0,1\r\n\r\n0,2,0,2");
    for (const auto& c : cases) {
        ScratchRefusal gate(c.refused);
        ListFailure failure = ListFailure::None;
        if (c.centroid) {
            CentroidRecord record{7, 7, 7, 7, 7};
            failure = Centroid(lines, record, gate.gate);
            EXPECT_EQ(record.TotalM, 0.0);
            EXPECT_EQ(record.TotalX, 0.0);
            EXPECT_EQ(record.TotalY, 0.0);
            EXPECT_EQ(record.TotalZ, 0.0);
            EXPECT_EQ(record.TotalCount, 0);
        } else {
            DintSumRecord record{7, 7};
            failure = DintSum(lines, record, gate.gate);
            EXPECT_EQ(record.TotalJu, 0.0);
            EXPECT_EQ(record.TotalJuItemCounter, 0);
        }
        EXPECT_EQ(failure, c.failure) << c.message;
        // Requests stop at the refused one, and each asks for three slots, the empty line
        // included. With refused = 2, asked is {3, 3, 3} and held is {0, 1, 2}.
        EXPECT_EQ(gate.asked, std::vector<std::size_t>(c.refused + 1, 3)) << c.message;
        std::vector<std::size_t> held;
        for (int i = 0; i <= c.refused; ++i) {
            held.push_back(i);  // each request comes while the earlier ones are held
        }
        EXPECT_EQ(gate.held, held) << c.message;
        // Sequences obtained before the refusal must be released by the time the run returns.
        EXPECT_EQ(ScratchSequencesInUse(), 0u) << c.message;
        EXPECT_EQ(FailureTexts(c.failure).message, c.message);
        EXPECT_EQ(FailureTexts(c.failure).followUp, c.followUp);
    }
}

// --- Locale -------------------------------------------------------------------

std::vector<std::uint64_t> ResultBits()
{
    // Results are collected as bits so that two runs can be compared exactly. The locale test
    // relies on the order: the first torque total comes first and the number count last.
    std::vector<std::uint64_t> bits;
    // "2,5" is the telling line: a reader that follows a locale with a decimal comma would take it
    // as 2.5 instead of 2, and would stop at the point in "0.1".
    for (const char* text : {"2.5\r\n1e-310\r\n-0.125", "0.1\r\n0.2\r\n2,5"}) {
        DintSumRecord r;
        DintSum(ListLines(text), r);
        bits.push_back(Bits(r.TotalJu));
    }
    CentroidRecord c;
    Centroid(ListLines("0.5,1.25,-3.75,2.5\r\n1.1,2.2,3.3,0.7\r\n"), c);
    for (double v : {c.TotalM, c.TotalX, c.TotalY, c.TotalZ}) {
        bits.push_back(Bits(v));
    }
    bits.push_back(static_cast<std::uint64_t>(NumbersInLine("1.5, 2.5, 3.5, 4.5", ListPattern::PointMass)));
    return bits;
}

TEST(ListLocale, GermanLocaleChangesNothing)
{
    const std::vector<std::uint64_t> plain = ResultBits();
    // A null argument only asks for the current locale. The answer is copied into a string because
    // later setlocale calls may overwrite the buffer it points to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        // With the variable set, a missing locale is an error; without it the test is skipped, so
        // machines lacking the locale can still run the rest.
        if (std::getenv("ORVIKAL_REQUIRE_DE_LOCALE") != nullptr) {
            FAIL() << "de_DE.UTF-8 is unavailable although ./test builds it";
        }
        GTEST_SKIP() << "de_DE.UTF-8 is not available; ./test provides it";
    }
    const std::vector<std::uint64_t> german = ResultBits();
    // The locale belongs to the whole process, so it is put back before the checks and before
    // other tests run.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(german, plain);
    // Equal runs could still be equally wrong, so one total and the count are also held against
    // known values. 1e-310 is far too small to change 2.5, so the total is 2.375.
    EXPECT_EQ(plain[0], Bits(2.5 + 1e-310 - 0.125));
    EXPECT_EQ(plain.back(), 4u);
}

}  // namespace
}  // namespace orvikal
