/*
 * Checks the conversions between text and number, the arithmetic and the power-of-ten tables
 * against worked results. Parsing and arithmetic give a Working value of wider range and
 * precision, and StoreQuantity is the separate step that rounds it to a double, so overflow past
 * the double range shows up there and not before. Case tables run through shared test bodies, and
 * results are compared as bit patterns where a zero's sign or the last bit matters. The texts use
 * a full stop unless a test sets a comma.
 */
#include "calc/number/number_text.h"

#include "calc/number/errors.h"
#include "calc/number/pow10_tables.h"

#include "calc/testing/big_decimal.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orvikal {
namespace {

using test_support::Bits;
using test_support::FromBits;
using test_support::SeparatorScope;

double Stored(std::string_view text)
{
    double target = 0.0;
    StoreQuantity(target, ParseQuantity(text));
    return target;
}

// ---------------------------------------------------------------- formatting

struct FormatCase {
    double value;
    const char* text;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.text; }
};

class FormatWorkedExamples : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatWorkedExamples, ShowsFifteenDigitText)
{
    EXPECT_EQ(FormatQuantity(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FormatWorkedExamples,
    ::testing::Values(FormatCase{1.0, "1"}, FormatCase{100.0, "100"}, FormatCase{-2.5, "-2.5"},
                      FormatCase{6.283185307179586, "6.28318530717959"}, FormatCase{0.1 + 0.2, "0.3"},
                      FormatCase{1.0 / 3.0, "0.333333333333333"}, FormatCase{2.0 / 3.0, "0.666666666666667"},
                      FormatCase{999999999999999.0, "999999999999999"},
                      FormatCase{123456789012345678.0, "1.23456789012346E17"}, FormatCase{0.0001, "0.0001"},
                      FormatCase{0.00012345, "0.00012345"}, FormatCase{0.00001, "1E-5"}, FormatCase{1.5e-7, "1.5E-7"},
                      FormatCase{1e100, "1E100"},
                      FormatCase{std::numeric_limits<double>::max(), "1.79769313486232E308"},
                      FormatCase{std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
                      FormatCase{-0.0, "0"}, FormatCase{0.0, "0"}, FormatCase{-1e-300, "-1E-300"},
                      FormatCase{std::numeric_limits<double>::min(), "2.2250738585072E-308"}, FormatCase{1e15, "1E15"},
                      FormatCase{123.456, "123.456"}, FormatCase{0.001, "0.001"}));

// Sixteen or more nines round up at the fifteenth, so the carry runs through all the digits and
// raises the exponent. The layout has to be chosen after that: 999999999999999.9 has fifteen whole
// digits but shows as 1E15.
INSTANTIATE_TEST_SUITE_P(CarryIntoTheExponent, FormatWorkedExamples,
                         ::testing::Values(FormatCase{99999.99999999999, "100000"},
                                           FormatCase{999999999999999.9, "1E15"},
                                           // Rounds up to 0.0001 and so moves into the plain range.
                                           FormatCase{0.00009999999999999999, "0.0001"},
                                           FormatCase{9.9999999999999999e-301, "1E-300"},
                                           FormatCase{-9.999999999999999e22, "-1E23"}));

INSTANTIATE_TEST_SUITE_P(
    SixteenthDigitRoundsHalfUp, FormatWorkedExamples,
    // The sixteenth digit decides alone; there is no tie to even at 15 digits.
    ::testing::Values(FormatCase{1.0000000000000025,
                                 "1"},  // 1.00000000000000244...
                                        // An exact 5 in the sixteenth place rounds up even after an even digit.
                      FormatCase{1000000000000005.0, "1.00000000000001E15"}, FormatCase{1000000000000004.0, "1E15"},
                      // The double's own digits decide: 0.12345678901234549...
                      FormatCase{0.1234567890123455, "0.123456789012345"}));

// The double itself has 153 whole digits, so without raising the exponent along with the division
// the text would be 1E152.
INSTANTIATE_TEST_SUITE_P(ScalingReachesTenToTheEighteenth, FormatWorkedExamples,
                         // The double nearest 10^153 lies below it, yet scaling by 10^-135 rounds
                         // to 10^18 and takes the divide-by-ten path.
                         ::testing::Values(FormatCase{1e153, "1E153"}));

// These texts go one way: the parser refuses INF and NAN, as the rejected cases show.
INSTANTIATE_TEST_SUITE_P(NonFinite, FormatWorkedExamples,
                         ::testing::Values(FormatCase{std::numeric_limits<double>::infinity(), "INF"},
                                           FormatCase{-std::numeric_limits<double>::infinity(), "-INF"},
                                           FormatCase{std::numeric_limits<double>::quiet_NaN(), "NAN"}));

TEST(FormatQuantity, UsesTheDecimalSeparatorSetting)
{
    // Needs a name: an unnamed temporary would be destroyed before the first check, while this one
    // lasts to the end of the test.
    SeparatorScope comma(',');
    EXPECT_EQ(FormatQuantity(6.283185307179586), "6,28318530717959");
    EXPECT_EQ(FormatQuantity(1.5e-7), "1,5E-7");
    EXPECT_EQ(FormatQuantity(0.0001), "0,0001");
}

TEST(FormatCount, WritesPlainDecimalDigits)
{
    EXPECT_EQ(FormatCount(0), "0");
    EXPECT_EQ(FormatCount(4), "4");
    EXPECT_EQ(FormatCount(-15), "-15");
    // The smallest value has no positive counterpart in 32 bits, so its digits cannot be had by
    // simply negating it as an int32.
    EXPECT_EQ(FormatCount(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(FormatCount(std::numeric_limits<std::int32_t>::max()), "2147483647");
}

// ---------------------------------------------------------------- parsing

struct ParseCase {
    const char* text;
    // Bits of the double after storing, not of the working value, compared as an integer because
    // -0 equals 0 as a number.
    std::uint64_t storedBits;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.text; }
};

class ParseAccepted : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseAccepted, StoresExpectedDouble)
{
    EXPECT_EQ(Bits(Stored(GetParam().text)), GetParam().storedBits) << "text [" << GetParam().text << "]";
}

constexpr std::uint64_t kOne = 0x3FF0000000000000;
constexpr std::uint64_t kNegativeZero = 0x8000000000000000;

// An exponent without digits counts as 0, so 1E and 1e- are both 1. 1E-400 is nonzero in working
// precision and becomes zero at the store; 1E-4999 is too small even for that. 0E4999 is accepted
// because zero stays zero, while 1E4999 is refused further down.
INSTANTIATE_TEST_SUITE_P(Grammar, ParseAccepted,
                         ::testing::Values(ParseCase{"1", kOne}, ParseCase{"  -2.5  ", 0xC004000000000000},
                                           ParseCase{"+3", 0x4008000000000000}, ParseCase{"007", 0x401C000000000000},
                                           ParseCase{".5", 0x3FE0000000000000}, ParseCase{"5.", 0x4014000000000000},
                                           ParseCase{".", 0}, ParseCase{"-.", kNegativeZero},
                                           ParseCase{"-0", kNegativeZero}, ParseCase{"1e3", 0x408F400000000000},
                                           ParseCase{"1E+3", 0x408F400000000000},
                                           ParseCase{"1000E0", 0x408F400000000000}, ParseCase{"1E", kOne},
                                           ParseCase{"1e-", kOne}, ParseCase{"2.5e-", 0x4004000000000000},
                                           ParseCase{".e5", 0}, ParseCase{" 3", 0x4008000000000000},
                                           ParseCase{"2.50", 0x4004000000000000}, ParseCase{"1E-4999", 0},
                                           ParseCase{"1E-400", 0}, ParseCase{"0E4999", 0},
                                           // The nearest subnormal, 9.99999999999997E-311 when shown.
                                           ParseCase{"1E-310", 0x000012688B70E62B}));

// With the factor tables 8E126 is 8 times 10^30 times 10^96, since 126 is 30 + 3 * 32. Both
// factors are already rounded and so is their product, which is how the result can miss the
// nearest double.
INSTANTIATE_TEST_SUITE_P(WorkingPrecisionSteps, ParseAccepted,
                         ::testing::Values(
                             // Up to 19 digits the digit sum is exact, so these round once.
                             ParseCase{"0.1", 0x3FB999999999999A}, ParseCase{"6.283185307179586", 0x401921FB54442D18},
                             ParseCase{"1234567890123456789", 0x43B12210F47DE981},
                             // Twenty-one digits: the digit sum is rounded before it is stored.
                             ParseCase{"123456789012345678901", 0x441AC53A7E04BCDA},
                             // Two roundings in working precision land one unit above the correctly
                             // rounded double; the box must show what the rules give, not strtod.
                             ParseCase{"8E126", 0x5A47A2ECC414A040}, ParseCase{"1059668477979E-16", 0x3F1BC75095400FE8},
                             ParseCase{"221724037E-297", 0x04014941F90B7EEA},
                             // Many fraction digits take all three factors of the divisor.
                             ParseCase{"1.7976931348623157E308", 0x7FEFFFFFFFFFFFFF}));

TEST(ParseQuantity, BeyondTheDoubleRangeIsAWorkingValueUntilStored)
{
    // These exceed the double limit of about 1.8E308 but stay under the working limit of about
    // 1.19E4932. The leading zero in 1E0499 is read like any other digit, and the exponent still
    // ends at 499.
    for (const char* text : {"1E0499", "1E400", "1E4932", "-1E400"}) {
        const Working value = ParseQuantity(text);
        EXPECT_TRUE(IsFinite(value)) << text;
        double target = 42.0;
        try {
            StoreQuantity(target, value);
            ADD_FAILURE() << text << " stored without overflow";
        } catch (const EOverflow& fault) {
            EXPECT_STREQ(fault.what(), "Floating point overflow");
        }
        EXPECT_EQ(target, 42.0) << "an overflowing store keeps the old value";
    }
}

TEST(ParseQuantity, HugeFractionsUnderflowToSignedZero)
{
    // Leading zeros keep the digit sum small while the fraction digits push
    // the power past 10^5120, where the third factor leaves the working range.
    const std::string digits = "0." + std::string(6000, '0') + "1";
    // The 6001 fraction digits make the power -6001, and 6001 / 512 is 11, past the ten entries of
    // the large table. The comparison with zero cannot see a sign, so the negative text is checked
    // through SignBit.
    EXPECT_EQ(ParseQuantity(digits), Working(0));
    EXPECT_TRUE(SignBit(ParseQuantity("-" + digits)));
}

class ParseRejected : public ::testing::TestWithParam<const char*> {};

// The message must quote the text as given, so the spaces around 7x have to appear inside the
// quotes.
TEST_P(ParseRejected, NamesTheWholeTextUnchanged)
{
    const std::string text = GetParam();
    try {
        ParseQuantity(text);
        ADD_FAILURE() << "accepted [" << text << "]";
    } catch (const EConvertError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid floating point value");
    }
}

// Blanks may be spaces at the ends, so a tab or an inner space is refused. E5 has neither digit
// nor separator before the exponent, though .e5 is zero. The last case is a full-width digit one,
// several bytes in UTF-8 and none of them an ASCII digit.
INSTANTIATE_TEST_SUITE_P(NotANumber, ParseRejected,
                         ::testing::Values("", "   ", "abc", "-", "+", "1,5", "1 000", "- 5", "+-1", "1.5.2", "0x10",
                                           "INF", "NAN", "inf", "\t1", "1\t", " 7x ", "1e5e", "E5", "e", "1E+-3",
                                           "１"));

// Digits are taken while the value is below 500, so 5000 stops at 500 with a 0 unread and the text
// fails, even for a negative exponent that would just give zero. Leading zeros do not help:
// 0005000 also reaches 500 with one digit left.
INSTANTIATE_TEST_SUITE_P(ExponentDigitsStopAtFiveHundred, ParseRejected,
                         ::testing::Values("1E5000", "1E-5000", "1E50000", "1E0005000"));

// Here the exponent is readable but the value passes the largest working number, about 1.19E4932,
// which is why 1E4932 is accepted above and 1E4933 is not.
INSTANTIATE_TEST_SUITE_P(BeyondTheWorkingRange, ParseRejected,
                         ::testing::Values("1E4999", "-1E4999", "99999E4930", "1E4933"));

TEST(ParseQuantity, DigitSumOverflowIsAConversionError)
{
    // Mathematically this is about 10, but 5000 nines overflow the digit sum before the exponent
    // is applied, and infinity cannot be scaled back.
    const std::string text = std::string(5000, '9') + "E-4999";
    EXPECT_THROW(ParseQuantity(text), EConvertError);
}

TEST(ParseQuantity, FollowsTheDecimalSeparatorSetting)
{
    SeparatorScope comma(',');
    EXPECT_EQ(Stored("1,5"), 1.5);
    EXPECT_EQ(Stored(",5"), 0.5);
    try {
        ParseQuantity("1.5");
        ADD_FAILURE() << "the full stop is no separator under a comma setting";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'1.5' is not a valid floating point value");
    }
}

// The result is one char, so an empty or longer symbol cannot be used and falls back to the full
// stop.
TEST(DecimalSeparatorFor, TakesOnlySingleByteSymbols)
{
    EXPECT_EQ(DecimalSeparatorFor("."), '.');
    EXPECT_EQ(DecimalSeparatorFor(","), ',');
    EXPECT_EQ(DecimalSeparatorFor(""), '.');
    EXPECT_EQ(DecimalSeparatorFor(",,"), '.');
    EXPECT_EQ(DecimalSeparatorFor("\xD9\xAB"), '.');  // Arabic decimal separator, two bytes in UTF-8
}

TEST(FormatThenParse, RoundTripsWorkedTexts)
{
    EXPECT_EQ(FormatQuantity(Stored("2.50")), "2.5");
    EXPECT_EQ(FormatQuantity(Stored("1e3")), "1000");
    EXPECT_EQ(FormatQuantity(Stored(" 3")), "3");
    // Parses to negative zero, whose sign the formatter drops.
    EXPECT_EQ(FormatQuantity(Stored("-.")), "0");
}

// ---------------------------------------------------------------- arithmetic

enum class Expect { Value, ZeroDivide, InvalidOp, OverflowAtStore };

struct ArithmeticCase {
    // Also becomes part of the test's name, so it must be unique in the table and use letters and
    // digits alone.
    const char* name;
    char op;  // '/', '*'
    double left;
    double right;
    Expect expect;
    std::uint64_t storedBits;  // when Expect::Value
    friend void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }
};

class ArithmeticFaults : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(ArithmeticFaults, RaiseAtTheStatedPoint)
{
    const ArithmeticCase& c = GetParam();
    // A lambda delays the calculation until it runs inside EXPECT_THROW; calculating here would
    // let the fault escape.
    const auto compute = [&] { return c.op == '/' ? Divide(c.left, c.right) : Multiply(c.left, c.right); };
    double target = 7.0;
    switch (c.expect) {
        case Expect::ZeroDivide:
            EXPECT_THROW(compute(), EZeroDivide);
            break;
        case Expect::InvalidOp:
            EXPECT_THROW(compute(), EInvalidOp);
            break;
        case Expect::OverflowAtStore: {
            // Computed outside the check for a throw, so a fault raised this early would fail the
            // test.
            const Working result = compute();
            EXPECT_THROW(StoreQuantity(target, result), EOverflow);
            EXPECT_EQ(target, 7.0);
            break;
        }
        case Expect::Value:
            StoreQuantity(target, compute());
            EXPECT_EQ(Bits(target), c.storedBits);
            break;
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A zero divisor raises EZeroDivide for a finite nonzero dividend; 0/0 is invalid, and infinity or
// NaN over zero passes through. 1e200 * 1e200 is 10^400, which the working range holds and a
// double does not. Results near 10^-400 become zero with their sign and no fault.
INSTANTIATE_TEST_SUITE_P(
    DivisionAndProduct, ArithmeticFaults,
    ::testing::Values(
        ArithmeticCase{"OneByZero", '/', 1.0, 0.0, Expect::ZeroDivide, 0},
        ArithmeticCase{"OneByNegativeZero", '/', 1.0, -0.0, Expect::ZeroDivide, 0},
        ArithmeticCase{"ZeroByZero", '/', 0.0, 0.0, Expect::InvalidOp, 0},
        ArithmeticCase{"ZeroByNegativeZero", '/', 0.0, -0.0, Expect::InvalidOp, 0},
        ArithmeticCase{"InfinityByInfinity", '/', kInf, -kInf, Expect::InvalidOp, 0},
        ArithmeticCase{"ZeroTimesInfinity", '*', 0.0, kInf, Expect::InvalidOp, 0},
        ArithmeticCase{"InfinityTimesZero", '*', -kInf, 0.0, Expect::InvalidOp, 0},
        ArithmeticCase{"HugeProduct", '*', 1e200, 1e200, Expect::OverflowAtStore, 0},
        ArithmeticCase{"TwoPiByTinyDivisor", '/', 6.283185307179586, 1e-308, Expect::OverflowAtStore, 0},
        ArithmeticCase{"TwoPiBySubnormal", '/', 6.283185307179586, 1e-310, Expect::OverflowAtStore, 0},
        ArithmeticCase{"TinyProductUnderflowsSilently", '*', 1e-200, 1e-200, Expect::Value, 0},
        ArithmeticCase{"TinyQuotientUnderflowsSilently", '/', 1e-200, 1e200, Expect::Value, 0},
        ArithmeticCase{"NegativeTinyQuotientKeepsSign", '/', -1e-200, 1e200, Expect::Value, kNegativeZero},
        ArithmeticCase{"InfinityByZeroIsInfinity", '/', kInf, 0.0, Expect::Value, 0x7FF0000000000000},
        ArithmeticCase{"ProductOfZeroIsNoFault", '*', 0.0, 5.0, Expect::Value, 0},
        ArithmeticCase{"NaNPassesQuietly", '/', kNaN, 0.0, Expect::Value, Bits(kNaN)},
        // 2 pi / 10^308 is a normal double near 6.28318530717959E-308.
        ArithmeticCase{"TwoPiByHugeDivisor", '/', 6.283185307179586, 1e308, Expect::Value, 0x0026972994076E32}),
    [](const ::testing::TestParamInfo<ArithmeticCase>& info) { return std::string(info.param.name); });

TEST(Arithmetic, RoundsOnceToWorkingThenOnceToDouble)
{
    // 1/3 in working precision, then to double: the same as 1.0/3.0 here.
    double target = 0.0;
    StoreQuantity(target, Divide(1.0, 3.0));
    EXPECT_EQ(Bits(target), Bits(1.0 / 3.0));
    EXPECT_EQ(FormatQuantity(target), "0.333333333333333");
    // A product exact in 64 bits but not in 53 rounds only at the store.
    const double a = 1.0 + 0x1p-30;
    // 2^-29 is bit 34 and 2^-60 is bit 3 of the significand, whose top bit stands for 1. A double
    // near 1 stops at 2^-52 and would lose the last term, so this fails if the product is rounded
    // to double early.
    EXPECT_EQ(BitsOf(Multiply(a, a)), (X87Bits{0x8000000400000008, 0x3FFF}));  // 1 + 2^-29 + 2^-60
}

TEST(Arithmetic, OppositeInfinitiesDoNotAdd)
{
    EXPECT_THROW(Add(kInf, -kInf), EInvalidOp);
    EXPECT_EQ(Add(kInf, kInf), static_cast<Working>(kInf));
    EXPECT_EQ(Add(Working(1), Working(2)), Working(3));
}

// Overflow is a fault for finite values that do not fit, so an infinity that is already there is
// stored as it is.
TEST(StoreQuantity, StoresInfinityAndNaNWithoutFault)
{
    double target = 1.0;
    StoreQuantity(target, std::numeric_limits<Working>::infinity());
    EXPECT_EQ(target, kInf);
    StoreQuantity(target, std::numeric_limits<Working>::quiet_NaN());
    EXPECT_TRUE(std::isnan(target));
}

TEST(StoreQuantity, RoundsAtTheTopOfTheDoubleRange)
{
    double target = 0.0;
    // Just below the halfway point to 2^1024 still rounds to the largest double.
    const Working halfway = WorkingFromBits({0xFFFFFFFFFFFFFC00, 0x43FE});
    // With this exponent the largest double has the significand 0xFFFFFFFFFFFFF800. Half a unit
    // more adds 0x400, which gives the halfway value, and this one is a single bit step below it.
    const Working belowHalf = WorkingFromBits({0xFFFFFFFFFFFFFBFF, 0x43FE});
    StoreQuantity(target, belowHalf);
    EXPECT_EQ(target, std::numeric_limits<double>::max());
    // The tie goes to even, which is 2^1024 and out of range.
    EXPECT_THROW(StoreQuantity(target, halfway), EOverflow);
}

TEST(StoreQuantity, SubnormalBoundaryRoundsToNearest)
{
    double target = 1.0;
    // 2^-1075, half the smallest subnormal: ties to even, zero; a unit more rounds up.
    StoreQuantity(target, WorkingFromBits({0x8000000000000000, 0x3BCC}));
    EXPECT_EQ(Bits(target), 0U);
    StoreQuantity(target, WorkingFromBits({0x8000000000000001, 0x3BCC}));
    EXPECT_EQ(target, std::numeric_limits<double>::denorm_min());
}

// ---------------------------------------------------------------- tables

TEST(PowerOfTenTables, EntriesAreTheCorrectlyRoundedPowers)
{
    // Powers past 10^27 no longer fit 64 bits and are rounded, so entries are checked against
    // exact integers; one wrong last bit could shift the numbers scaled by that entry.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(BitsOf(pow10::kSmall[i]), test_support::RoundedPowerOfTen(i)) << "10^" << i;
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(BitsOf(pow10::kMedium[i]), test_support::RoundedPowerOfTen(32 * i)) << "10^" << 32 * i;
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(BitsOf(pow10::kLarge[i]), test_support::RoundedPowerOfTen(512 * i)) << "10^" << 512 * i;
    }
    for (int k = pow10::kExactMin; k <= pow10::kExactMax; ++k) {
        EXPECT_EQ(BitsOf(pow10::Exact(k)), test_support::RoundedPowerOfTen(k)) << "10^" << k;
    }
}

TEST(PowerOfTenTables, NoDoubleEqualsAnInexactEntry)
{
    // This is what makes comparing a double with an entry exact.
    for (int k = pow10::kExactMin; k <= pow10::kExactMax; ++k) {
        const Working entry = pow10::Exact(k);
        // Going to double and back leaves the entry unchanged just when it is itself a double.
        const bool doubleValued = static_cast<Working>(static_cast<double>(entry)) == entry;
        if (doubleValued) {
            EXPECT_GE(k, 0) << "10^" << k;
            // 5^22 fits the 53 bits of a double and 5^23 does not, so 10^22 is the last power a
            // double holds exactly.
            EXPECT_LE(k, 22) << "10^" << k << " rounds onto a double";
        }
    }
}

}  // namespace
}  // namespace orvikal
