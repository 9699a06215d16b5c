// Small helpers shared by the calc tests.
#pragma once

#include "calc/number/number_text.h"

#include <bit>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

namespace orvikal {

// GoogleTest shows extended values and their bits in hexadecimal.
inline void PrintTo(const X87Bits& bits, std::ostream* out)
{
    std::ostringstream text;
    text << std::hex << std::setfill('0') << std::setw(4) << bits.signExponent << ':' << std::setw(16)
         << bits.significand;
    *out << text.str();
}

inline void PrintTo(const Extended& value, std::ostream* out)
{
    PrintTo(value.Bits(), out);
}

}  // namespace orvikal

namespace orvikal::test_support {

// The arithmetic expectations are computed in: the x87 unit itself where the
// processor has one, so that a portable Working is held to the hardware.
#if ORVIKAL_HAS_X87
using Reference = long double;
constexpr Reference ReferenceFromBits(X87Bits bits)
{
    return NativeFromBits(bits);
}
#else
using Reference = Working;
constexpr Reference ReferenceFromBits(X87Bits bits)
{
    return WorkingFromBits(bits);
}
#endif

inline double FromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

inline std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// The 80 significant bits of a working or reference value, for exact
// comparisons that also tell a negative zero from a positive one.
template <typename T>
std::string WorkingBits(T value)
{
    std::ostringstream text;
    PrintTo(BitsOf(value), &text);
    return text.str();
}

// Sets the decimal separator for the life of one scope.
class SeparatorScope {
public:
    explicit SeparatorScope(char separator) : saved_(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~SeparatorScope() { SetDecimalSeparator(saved_); }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;

private:
    char saved_;
};

}  // namespace orvikal::test_support
