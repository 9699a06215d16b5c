// Random sweeps with a fixed seed against expectations derived separately from
// the code under test: exact big-integer powers of ten and decimal exponents,
// and a grammar check written as a regular expression. Correct rounding is
// not the expectation: the working-precision steps differ from it in many
// cases, and those are the cases the sweeps pin down.
//
// ORVIKAL_LONG_SWEEPS=1 runs a hundred times as many cases.
#include "calc/number/errors.h"
#include "calc/number/number_text.h"

#include "calc/testing/big_decimal.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <string>

namespace orvikal {
namespace {

using test_support::Bits;
using test_support::Reference;
using test_support::WorkingBits;

Reference PowerOfTen(int k)
{
    return test_support::ReferenceFromBits(test_support::RoundedPowerOfTen(k));
}

// Each sweep adds its own offset, 0 to 3, so the four draw different cases and a failure repeats
// on the next run.
constexpr std::uint64_t kSeed = 20211222;

int Cases(int normal)
{
    return std::getenv("ORVIKAL_LONG_SWEEPS") != nullptr ? normal * 100 : normal;
}

// Factor tables rebuilt from exact integers.
struct Factors {
    // Steps of 32 and 512 let one entry from each table make up any power from 0 to 5119, which is
    // 31 + 480 + 4608.
    std::array<Reference, 32> small{};
    std::array<Reference, 16> medium{};
    std::array<Reference, 10> large{};
    Factors()
    {
        for (int i = 0; i < 32; ++i) {
            small[i] = PowerOfTen(i);
        }
        for (int i = 0; i < 16; ++i) {
            medium[i] = PowerOfTen(32 * i);
        }
        for (int i = 0; i < 10; ++i) {
            large[i] = PowerOfTen(512 * i);
        }
    }
    // Splits |p| into n % 32, the next four bits and n / 512, and applies the three factors in
    // that order. The result is rounded after each one, so merging or reordering them could change
    // the last bits. For p = -135 it divides by 10^7 and then by 10^128; the third factor is one
    // and is skipped.
    Reference Apply(Reference value, long long p) const
    {
        const long long n = p < 0 ? -p : p;
        const Reference inf = std::numeric_limits<Reference>::infinity();
        const Reference f1 = small[n % 32];
        const Reference f2 = medium[(n / 32) % 16];
        // From 5120 on the table has no entry; infinity then turns a nonzero product into infinity
        // and a finite quotient into zero.
        const Reference f3 = n / 512 < 10 ? large[n / 512] : inf;
        for (Reference f : {f1, f2, f3}) {
            if (f != Reference(1)) {
                // Negative powers divide by the positive power, since even 10^-1 has no exact
                // binary form while 10^n is exact for small n.
                value = p > 0 ? value * f : value / f;
            }
        }
        return value;
    }
};

const Factors& Tables()
{
    static const Factors factors;
    return factors;
}

// Carries from the last digit: 129 becomes 130. All nines gain a digit, 999 becoming 1000, which
// the caller detects by length.
std::string IncrementDecimal(std::string digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// Works with e such that 10^(e-1) <= |v| < 10^e, so scaling by 10^(18-e) leaves 18 integer digits.
// For 2.5, e is 1 and the digits are 25 followed by sixteen zeros; trimming leaves 25, and the
// separator goes after the first digit.
std::string ExpectedFormat(double v, char sep)
{
    // Negative zero compares equal too, so its sign is not shown.
    if (v == 0) {
        return "0";
    }
    if (std::isnan(v)) {
        return "NAN";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-INF" : "INF";
    }
    const double a = std::fabs(v);
    int e = test_support::ExactDecimalExponent(a);
    Reference n = Rint(Tables().Apply(a, 18 - e));
    if (n >= Reference(1'000'000'000'000'000'000)) {
        // Rounding in the scaling can reach 10^18, which has 19 digits; dividing by ten restores
        // 18 and e takes up the factor.
        n = Rint(n / Reference(10));
        ++e;
    }
    std::string all = std::to_string(static_cast<std::int64_t>(n));
    EXPECT_EQ(all.size(), 18U) << "scaled digits of " << v;
    std::string d = all.substr(0, 15);
    if (all[15] >= '5') {
        d = IncrementDecimal(d);
        if (d.size() == 16) {
            d = "1";
            ++e;
        }
    }
    d.erase(d.find_last_not_of('0') + 1);
    const int k = static_cast<int>(d.size());
    std::string out = v < 0 ? "-" : "";
    // The plain layout covers e from -3 to 15, that is 0.0001 up to 999999999999999; 10^15 has e =
    // 16 and becomes 1E15.
    if (e > 15 || e < -3) {
        out += d.substr(0, 1);
        if (k > 1) {
            out += sep + d.substr(1);
        }
        out += "E" + std::to_string(e - 1);
    } else if (e >= 1) {
        out += k <= e ? d + std::string(e - k, '0') : d.substr(0, e) + sep + d.substr(e);
    } else {
        out += std::string("0") + sep + std::string(-e, '0') + d;
    }
    return out;
}

double RandomDouble(std::mt19937_64& rng)
{
    switch (rng() % 4) {
        case 0: {  // any finite bit pattern: every binade, subnormals included
            double v;
            do {
                v = std::bit_cast<double>(rng());
            } while (!std::isfinite(v));
            return v;
        }
        case 1: {  // a few units from a power of ten
            const int k = static_cast<int>(rng() % 632) - 323;
            double v = static_cast<double>(PowerOfTen(k));
            for (int steps = static_cast<int>(rng() % 7) - 3; steps != 0; steps += steps < 0 ? 1 : -1) {
                v = std::nextafter(v, steps < 0 ? 0.0 : 1e308);
            }
            return v;
        }
        default: {  // short decimals sit on or near the sixteenth-digit edge
            std::string text = std::to_string(rng() % 9 + 1) + ".";
            // Makes 15 to 18 significant digits with the leading one; a final 5 after 15 fraction
            // digits sits in the sixteenth place.
            const int digits = 14 + static_cast<int>(rng() % 4);
            for (int i = 0; i < digits; ++i) {
                text += static_cast<char>('0' + rng() % 10);
            }
            if (rng() % 2) {
                text.back() = '5';
            }
            text += "e" + std::to_string(static_cast<int>(rng() % 600) - 300);
            double v = 0;
            std::from_chars(text.data(), text.data() + text.size(), v);
            return (rng() % 2) ? -v : v;
        }
    }
}

TEST(FormatSweep, MatchesExactDerivationAcrossTheWholeRange)
{
    std::mt19937_64 rng(kSeed);
    int mismatches = 0;
    for (int i = 0; i < Cases(20000) && mismatches < 10; ++i) {
        const double v = RandomDouble(rng);
        const std::string expected = ExpectedFormat(v, '.');
        const std::string actual = FormatQuantity(v);
        if (actual != expected) {
            ++mismatches;
            ADD_FAILURE() << "bits 0x" << std::hex << Bits(v) << std::dec << ": " << actual << " != " << expected;
        }
    }
}

TEST(FormatSweep, ShownTextReadsBackToTheSameText)
{
    std::mt19937_64 rng(kSeed + 1);
    for (int i = 0; i < Cases(20000); ++i) {
        const double v = RandomDouble(rng);
        const std::string text = FormatQuantity(v);
        double stored = 0;
        try {
            StoreQuantity(stored, ParseQuantity(text));
        } catch (const EOverflow&) {
            // Only the top of the range rounds at 15 digits beyond the largest double.
            EXPECT_GT(std::fabs(v), 1.797693134862315e308) << text;
            continue;
        }
        ASSERT_EQ(FormatQuantity(stored), text) << "bits 0x" << std::hex << Bits(v);
    }
}

// ---------------------------------------------------------------- parsing

// The number shape for a separator, from its sign to its exponent digits.
const std::regex& NumberShape(char sep)
{
    // Groups 1, 2, 4, 7 and 8 hold the sign, whole digits, fraction digits, exponent sign and
    // exponent digits. Group 3 includes the separator, so it tells a bare separator from no
    // fraction at all.
    const auto shape = [](const std::string& s) {
        return std::regex("^ *([+-]?)([0-9]*)(" + s + "([0-9]*))?(([eE])([+-]?)([0-9]*))? *$");
    };
    static const std::regex fullStop = shape("\\.");
    static const std::regex comma = shape(",");
    return sep == '.' ? fullStop : comma;
}

std::optional<Reference> ExpectedParse(const std::string& text, char sep)
{
    std::smatch m;
    if (!std::regex_match(text, m, NumberShape(sep))) {
        return std::nullopt;
    }
    const std::string whole = m[2], fraction = m[4], exponentDigits = m[8];
    // A separator with no digits is accepted as zero, but a text with neither, such as E5 or
    // blanks, is not a number.
    if (whole.empty() && !m[3].matched) {
        return std::nullopt;
    }
    // Exponent digits stop once the value reaches 500; any left over fail.
    long long exponent = 0;
    std::size_t used = 0;
    // 4999 is read whole, since the value is 499 before its last digit; 5000 stops at 500 with a
    // zero left over.
    while (used < exponentDigits.size() && exponent < 500) {
        exponent = exponent * 10 + (exponentDigits[used++] - '0');
    }
    if (used != exponentDigits.size()) {
        return std::nullopt;
    }
    if (m[7] == "-") {
        exponent = -exponent;
    }
    // Accumulates in working precision, digit by digit, because past about 19 digits the rounding
    // at each step is part of the expected result.
    Reference d = 0;
    for (char c : whole + fraction) {
        d = d * Reference(10) + Reference(c - '0');
    }
    if (IsInf(d)) {
        return std::nullopt;
    }
    // The digits were read as one integer, so each fraction digit lowers the power by one: 2.50 is
    // 250 scaled by 10^-2.
    const Reference value = Tables().Apply(d, exponent - static_cast<long long>(fraction.size()));
    if (!IsFinite(value)) {
        return std::nullopt;
    }
    // Negating last gives -0 its sign.
    return m[1] == "-" ? -value : value;
}

std::string RandomText(std::mt19937_64& rng, char sep)
{
    // Draws 0 to most digits, so a part can come out empty, as in 1E or .5.
    const auto digits = [&](int most) {
        std::string out;
        for (int n = static_cast<int>(rng() % (most + 1)); n > 0; --n) {
            out += static_cast<char>('0' + rng() % 10);
        }
        return out;
    };
    std::string text(rng() % 3, ' ');
    if (rng() % 3 == 0) {
        text += (rng() % 2) ? '-' : '+';
    }
    text += digits(rng() % 4 == 0 ? 30 : 12);
    if (rng() % 2) {
        text += sep + digits(rng() % 4 == 0 ? 30 : 10);
    }
    if (rng() % 2) {
        text += (rng() % 2) ? 'E' : 'e';
        if (rng() % 2) {
            text += (rng() % 2) ? '-' : '+';
        }
        text += digits(4);
    }
    text += std::string(rng() % 3, ' ');
    if (rng() % 4 == 0 && !text.empty()) {  // a near miss
        // Overwrites one character in about a quarter of the texts. Both separators are among the
        // choices, so the wrong one can turn up under either setting.
        static const char kOdd[] = "\t x,.+-eE05";
        text[rng() % text.size()] = kOdd[rng() % (sizeof kOdd - 1)];
    }
    return text;
}

void SweepParse(char sep, std::uint64_t seed)
{
    test_support::SeparatorScope scope(sep);
    std::mt19937_64 rng(seed);
    int accepted = 0, mismatches = 0;
    for (int i = 0; i < Cases(30000) && mismatches < 10; ++i) {
        const std::string text = RandomText(rng, sep);
        const auto expected = ExpectedParse(text, sep);
        std::optional<Working> actual;
        try {
            actual = ParseQuantity(text);
        } catch (const EConvertError&) {
        }
        // Both must reject, or both accept with the same bits; == would not tell -0 from 0.
        const bool same =
            expected.has_value() == actual.has_value() && (!expected || WorkingBits(*expected) == WorkingBits(*actual));
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << "[" << text << "] " << (actual ? WorkingBits(*actual) : "rejected") << " expected "
                          << (expected ? WorkingBits(*expected) : "rejected");
        }
        accepted += expected ? 1 : 0;
    }
    // Guards against a sweep that agrees merely by rejecting nearly everything. Stopping early at
    // ten mismatches can also leave the count short.
    EXPECT_GT(accepted, Cases(30000) / 3) << "the generator must mostly produce numbers";
}

TEST(ParseSweep, GrammarAndValueWithFullStop)
{
    SweepParse('.', kSeed + 2);
}

TEST(ParseSweep, GrammarAndValueWithComma)
{
    SweepParse(',', kSeed + 3);
}

}  // namespace
}  // namespace orvikal
