// Small helpers shared by the calc tests.
#pragma once

#include "calc/number_text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace orvikal::test_support {

inline double FromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

inline std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// The 80 significant bits of a working value, for exact comparisons that
// also tell a negative zero from a positive one.
inline std::string WorkingBits(Working value)
{
    unsigned char bytes[sizeof(Working)] = {};
    std::memcpy(bytes, &value, 10);
    std::string hex;
    for (int i = 9; i >= 0; --i) {
        static const char kDigits[] = "0123456789abcdef";
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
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
