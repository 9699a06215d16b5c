// Number text and the arithmetic rules every formula obeys.
//
// Working values are x87 80-bit extended numbers (64-bit significand, see
// calc/working.h); stored quantities are doubles. Nothing here reads the C locale: the decimal
// separator is our own setting, so a German desktop cannot change a digit.
#pragma once

#include "calc/number/working.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvikal {

// Converts the whole text of a box. Throws EConvertError naming the text.
Working ParseQuantity(std::string_view text);

// Rounds a working value to the nearest double and stores it. A finite value
// whose rounding lies beyond the double range throws EOverflow and leaves the
// target as it was; infinities and NaNs are stored as they are.
inline void StoreQuantity(double& target, Working value);

// The text a box shows: at most 15 significant digits, plain from 0.0001 up
// to 10^15, E notation outside. Never fails.
std::string FormatQuantity(double value);

// A count in decimal digits, "-" first when negative.
std::string FormatCount(std::int32_t count);

// The process-wide decimal separator used by ParseQuantity and FormatQuantity.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The separator to use for a desktop's decimal symbol: the symbol itself when
// it is a single one-byte character, the full stop otherwise.
char DecimalSeparatorFor(std::string_view desktopSymbol);

// Formula arithmetic: the first operand is widened, the operation is rounded
// once to working precision. Faults are detected from the operands:
// x / 0 with x finite non-zero -> EZeroDivide; 0 / 0, inf / inf, 0 * inf and
// inf - inf -> EInvalidOp. Overflow is left to StoreQuantity.
inline Working Divide(double dividend, double divisor);
inline Working Multiply(double left, double right);
inline Working Add(Working left, Working right);

// The list calculations run these once per number of a million-line list, so
// they are inline; the faults are thrown out of line to keep them small.
[[noreturn]] void ThrowInvalidOp();
[[noreturn]] void ThrowZeroDivide();
[[noreturn]] void ThrowOverflow();

inline void StoreQuantity(double& target, Working value)
{
    const double rounded = static_cast<double>(value);
    if (std::isinf(rounded) && IsFinite(value)) [[unlikely]] {
        ThrowOverflow();
    }
    target = rounded;
}

inline Working Divide(double dividend, double divisor)
{
    if (divisor == 0.0 && std::isfinite(dividend)) [[unlikely]] {
        if (dividend == 0.0) {
            ThrowInvalidOp();
        }
        ThrowZeroDivide();
    }
    if (std::isinf(dividend) && std::isinf(divisor)) [[unlikely]] {
        ThrowInvalidOp();
    }
    return static_cast<Working>(dividend) / divisor;
}

inline Working Multiply(double left, double right)
{
    if ((left == 0.0 && std::isinf(right)) || (std::isinf(left) && right == 0.0)) [[unlikely]] {
        ThrowInvalidOp();
    }
    return static_cast<Working>(left) * right;
}

inline Working Add(Working left, Working right)
{
    if (IsInf(left) && IsInf(right) && SignBit(left) != SignBit(right)) [[unlikely]] {
        ThrowInvalidOp();
    }
    return left + right;
}

}  // namespace orvikal
