/*
 * Pins down the text that reaches the user when a calculation fails. One parameterised test feeds
 * messages to ErrorBoxText and compares the result, full stop included. The others fix the
 * exception hierarchy and its wording at compile time and run time, then throw inside a handler to
 * see what MessageOfCurrentException recovers.
 */
#include "calc/number/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace orvikal {
namespace {

struct StopCase {
    const char* message;
    const char* shown;
    // GoogleTest finds this by argument-dependent lookup when it prints a parameter; the empty
    // message gets a visible label.
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << (*c.message != 0 ? c.message : "(empty)"); }
};

class ErrorBoxFullStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(ErrorBoxFullStop, AddsAStopOnlyAfterCharactersAboveFullStop)
{
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

// The last byte decides: '/' (0x2F) lies just above '.' (0x2E) and gains a stop, while '-' (0x2D)
// and '.' itself do not. The Chinese text ends in byte 0xAE in UTF-8, which is above only if
// compared as unsigned.
INSTANTIATE_TEST_SUITE_P(
    LastCharacter, ErrorBoxFullStop,
    ::testing::Values(StopCase{"Floating point division by zero", "Floating point division by zero."},
                      StopCase{"'abc' is not a valid floating point value",
                               "'abc' is not a valid floating point value."},
                      StopCase{"ends in digit 7", "ends in digit 7."}, StopCase{"a/", "a/."}, StopCase{"a:", "a:."},
                      StopCase{"why?", "why?."}, StopCase{"[x]", "[x]."}, StopCase{"没有输入数据", "没有输入数据."},
                      StopCase{"done.", "done."}, StopCase{"trailing ", "trailing "}, StopCase{"wow!", "wow!"},
                      StopCase{"say \"", "say \""}, StopCase{"it'", "it'"}, StopCase{"(x)", "(x)"},
                      StopCase{"a,", "a,"}, StopCase{"a-", "a-"}, StopCase{"", ""}));

TEST(ErrorFamily, FaultsAreMathErrorsWithFixedMessages)
{
    static_assert(std::is_base_of_v<EMathError, EInvalidOp>);
    static_assert(std::is_base_of_v<EExternal, EMathError>);
    static_assert(std::is_base_of_v<Exception, EExternal>);
    static_assert(std::is_base_of_v<Exception, EConvertError>);
    static_assert(std::is_base_of_v<std::exception, Exception>);
    // A handler for EMathError must not catch the error ParseQuantity throws for bad text.
    static_assert(!std::is_base_of_v<EMathError, EConvertError>);
    EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
    EXPECT_STREQ(EZeroDivide().what(), "Floating point division by zero");
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
    EXPECT_STREQ(EUnderflow().what(), "Floating point underflow");
    EXPECT_STREQ(EFOpenError("Cannot open file /x").what(), "Cannot open file /x");
}

TEST(ErrorFamily, TheMessageOfWhatWasThrown)
{
    const auto messageOf = [](const std::function<void()>& thrower) {
        try {
            thrower();
        } catch (...) {
            // Called inside the handler, because the current exception exists only there.
            return MessageOfCurrentException();
        }
        // Differs from the empty string, so a thrower that returns normally cannot pass the int
        // case below.
        return std::string("nothing thrown");
    };
    EXPECT_EQ(messageOf([] { throw EZeroDivide(); }), "Floating point division by zero");
    EXPECT_EQ(messageOf([] { throw std::runtime_error("disk full"); }), "disk full");
    // An int has no what() to read, so the message is empty.
    EXPECT_EQ(messageOf([] { throw 42; }), "");
}

}  // namespace
}  // namespace orvikal
