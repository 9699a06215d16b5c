// The integer implementation of the extended format against the x87 unit
// itself: the same random operands through both, every result bit equal.
// Where there is no x87 (ARM), a digest of the integer implementation's
// results over a shorter run is compared with the digest the x87 gives for
// the same operands, recorded here and checked on every x86-64 run.
//
// ORVIKAL_LONG_SWEEPS=1 runs fifty times as many operands.
#include "calc/number/extended.h"
#include "calc/number/working.h"

#include "calc/testing/extended_operands.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>

namespace orvikal {
namespace {

using operands::OperandSource;

enum class Operation { Add, Subtract, Multiply, Divide, Store, Rint, Truncate, Compare, Widen };

struct OperationCase {
    Operation operation;
    const char* name;
    int operands;  // pairs, or single values for the one-operand operations
};

constexpr int kMillion = 1'000'000;

constexpr std::array<OperationCase, 9> kOperations = {{
    {Operation::Add, "add", 3 * kMillion},
    {Operation::Subtract, "subtract", kMillion},
    {Operation::Multiply, "multiply", 3 * kMillion},
    {Operation::Divide, "divide", 3 * kMillion},
    {Operation::Store, "store to double", 3 * kMillion},
    {Operation::Rint, "rint", kMillion},
    {Operation::Truncate, "truncate to int64", kMillion},
    {Operation::Compare, "compare", kMillion},
    {Operation::Widen, "widen a double", kMillion},
}};

template <typename T>
T Make(X87Bits bits);

template <>
Extended Make<Extended>(X87Bits bits)
{
    return Extended::FromBits(bits);
}

#if ORVIKAL_HAS_X87
template <>
long double Make<long double>(X87Bits bits)
{
    return NativeFromBits(bits);
}
#endif

// One operation's result as bits; a double or an integer sits in the
// significand field.
template <typename T>
X87Bits Apply(Operation operation, X87Bits a, X87Bits b)
{
    const T x = Make<T>(a);
    const T y = Make<T>(b);
    switch (operation) {
        case Operation::Add:
            return BitsOf(x + y);
        case Operation::Subtract:
            return BitsOf(x - y);
        case Operation::Multiply:
            return BitsOf(x * y);
        case Operation::Divide:
            return BitsOf(x / y);
        case Operation::Store:
            return {std::bit_cast<std::uint64_t>(static_cast<double>(x)), 0};
        case Operation::Rint:
            return BitsOf(Rint(x));
        case Operation::Truncate: {
            const T whole = Rint(x);
            const T limit = std::int64_t{1} << 62;
            if (!(whole < limit && -limit < whole)) {
                return {};
            }
            return {static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)), 0};
        }
        case Operation::Compare: {
            const unsigned answers = (x < y ? 1U : 0U) | (x == y ? 2U : 0U) | (x > y ? 4U : 0U) |
                                     (x <= y ? 8U : 0U) | (x >= y ? 16U : 0U) | (x != y ? 32U : 0U);
            return {answers, 0};
        }
        case Operation::Widen:
            return BitsOf(T(std::bit_cast<double>(a.significand ^ b.significand)));
    }
    return {};
}

std::uint64_t Fold(std::uint64_t digest, X87Bits bits)
{
    constexpr std::uint64_t kPrime = 0x100000001b3;
    for (const std::uint64_t part : {bits.significand, std::uint64_t{bits.signExponent}}) {
        digest = (digest ^ part) * kPrime;
    }
    return digest;
}

constexpr std::uint64_t kDifferentialSeed = 20261222;
constexpr std::uint64_t kDigestSeed = 4932;
constexpr int kDigestOperands = 200'000;

// Every operation's results over kDigestOperands operands from kDigestSeed,
// as the x87 unit gives them.
constexpr std::uint64_t kX87Digest = 0x6C81109F5595D479;

template <typename T>
std::uint64_t Digest()
{
    std::uint64_t digest = 0xcbf29ce484222325;
    for (const OperationCase& c : kOperations) {
        OperandSource source(kDigestSeed + static_cast<std::uint64_t>(c.operation));
        for (int i = 0; i < kDigestOperands; ++i) {
            const auto [a, b] = source.NextPair();
            digest = Fold(digest, Apply<T>(c.operation, a, b));
        }
    }
    return digest;
}

TEST(ExtendedDigest, MatchesTheX87Results)
{
    EXPECT_EQ(Digest<Extended>(), kX87Digest);
#if ORVIKAL_HAS_X87
    EXPECT_EQ(Digest<long double>(), kX87Digest) << "the recorded digest is not the x87's";
#endif
}

#if ORVIKAL_HAS_X87

int Scaled(int operands)
{
    return std::getenv("ORVIKAL_LONG_SWEEPS") != nullptr ? operands * 50 : operands;
}

std::string Hex(X87Bits bits)
{
    std::ostringstream out;
    out << std::hex << std::setfill('0') << std::setw(4) << bits.signExponent << ':' << std::setw(16)
        << bits.significand;
    return out.str();
}

// The test's name shows the operation, not the bytes of the case, which hold
// an address that changes from build to build.
void PrintTo(const OperationCase& c, std::ostream* out)
{
    for (const char* p = c.name; *p != 0; ++p) {
        *out << (*p == ' ' ? '_' : *p);
    }
}

class ExtendedAgainstX87 : public ::testing::TestWithParam<OperationCase> {};

TEST_P(ExtendedAgainstX87, EveryResultBitIdentical)
{
    const OperationCase c = GetParam();
    OperandSource source(kDifferentialSeed + static_cast<std::uint64_t>(c.operation));
    const int operands = Scaled(c.operands);
    int failures = 0;
    for (int i = 0; i < operands; ++i) {
        const auto [a, b] = source.NextPair();
        const X87Bits expected = Apply<long double>(c.operation, a, b);
        const X87Bits actual = Apply<Extended>(c.operation, a, b);
        if (actual != expected && ++failures <= 10) {
            ADD_FAILURE() << c.name << " " << Hex(a) << ", " << Hex(b) << ": " << Hex(actual) << ", x87 gives "
                          << Hex(expected);
        }
    }
    EXPECT_EQ(failures, 0) << "of " << operands << " operands";
}

INSTANTIATE_TEST_SUITE_P(Operations, ExtendedAgainstX87, ::testing::ValuesIn(kOperations));

#endif

}  // namespace
}  // namespace orvikal
