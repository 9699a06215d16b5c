// The error family of the calculator. Every failure travels as one of these,
// carrying the exact text that the error box shows.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace orvikal {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// clang-format off
struct EConvertError : Exception { using Exception::Exception; };
struct EExternal : Exception { using Exception::Exception; };
struct EMathError : EExternal { using EExternal::EExternal; };
struct EFCreateError : Exception { using Exception::Exception; };
struct EFOpenError : Exception { using Exception::Exception; };
struct EWriteError : Exception { using Exception::Exception; };
struct EInvalidOperation : Exception { using Exception::Exception; };

// The arithmetic faults always say the same thing, so they know their own text.
struct EInvalidOp : EMathError { static constexpr const char* kMessage = "Invalid floating point operation"; EInvalidOp() : EMathError(kMessage) {} };
struct EZeroDivide : EMathError { static constexpr const char* kMessage = "Floating point division by zero"; EZeroDivide() : EMathError(kMessage) {} };
struct EOverflow : EMathError { static constexpr const char* kMessage = "Floating point overflow"; EOverflow() : EMathError(kMessage) {} };
struct EUnderflow : EMathError { static constexpr const char* kMessage = "Floating point underflow"; EUnderflow() : EMathError(kMessage) {} };
// clang-format on

// The text the error box shows for a message: a full stop is added when the
// last byte sorts above '.', so sentences end properly while messages that
// already end in punctuation are left alone. A multi-byte character's lead
// byte is above '.', so a message ending in Chinese gets its stop too.
std::string ErrorBoxText(const std::string& message);

// The message of the exception being handled: a library error's own text,
// any other standard exception's what(), nothing for anything else. Only for
// use inside a catch block.
std::string MessageOfCurrentException();

}  // namespace orvikal
