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

// A class name cannot stand in parentheses, which the macro check asks for.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ORVIKAL_ERROR_CLASS(Name, Base) \
    class Name : public Base {          \
    public:                             \
        using Base::Base;               \
    }

ORVIKAL_ERROR_CLASS(EConvertError, Exception);
ORVIKAL_ERROR_CLASS(EExternal, Exception);
ORVIKAL_ERROR_CLASS(EMathError, EExternal);
ORVIKAL_ERROR_CLASS(EFCreateError, Exception);
ORVIKAL_ERROR_CLASS(EFOpenError, Exception);
ORVIKAL_ERROR_CLASS(EWriteError, Exception);
ORVIKAL_ERROR_CLASS(EInvalidOperation, Exception);

#undef ORVIKAL_ERROR_CLASS

// The arithmetic faults always say the same thing, so they know their own text.
#define ORVIKAL_MATH_FAULT(Name, Text)                \
    class Name : public EMathError {                  \
    public:                                           \
        static constexpr const char* kMessage = Text; \
        Name() : EMathError(kMessage) {}              \
    }

ORVIKAL_MATH_FAULT(EInvalidOp, "Invalid floating point operation");
ORVIKAL_MATH_FAULT(EZeroDivide, "Floating point division by zero");
ORVIKAL_MATH_FAULT(EOverflow, "Floating point overflow");
ORVIKAL_MATH_FAULT(EUnderflow, "Floating point underflow");

#undef ORVIKAL_MATH_FAULT
// NOLINTEND(bugprone-macro-parentheses)

// The text the error box shows for a message: a full stop is added when the
// last byte sorts above '.', so sentences end properly while messages that
// already end in punctuation are left alone. A multi-byte character's lead
// byte is above '.', so a message ending in Chinese gets its stop too.
std::string ErrorBoxText(const std::string& message);

}  // namespace orvikal
