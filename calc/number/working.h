// The working-precision type every formula computes in: the x87 80-bit
// extended format. On x86-64 it is the processor's own long double; on every
// other processor, or when ORVIKAL_PORTABLE_WORKING is defined, it is
// Extended, which gives the same bits with integer arithmetic.
//
// Code that works on Working values uses the functions below (IsNaN, IsInf,
// IsFinite, SignBit, Rint, BitsOf, WorkingFromBits) rather than <cmath>, and
// integer or double operands rather than long double literals, so that it
// means the same with either type.
#pragma once

#include "calc/number/extended.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define ORVIKAL_HAS_X87 1
#else
#define ORVIKAL_HAS_X87 0
#endif

namespace orvikal {

#if ORVIKAL_HAS_X87

namespace x87 {
// A long double in memory: the 80 bits, then padding.
struct NativeLayout {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::uint16_t padding[3];
};
static_assert(sizeof(NativeLayout) == sizeof(long double));
}  // namespace x87

inline bool IsNaN(long double v)
{
    return std::isnan(v);
}

inline bool IsInf(long double v)
{
    return std::isinf(v);
}

inline bool IsFinite(long double v)
{
    return std::isfinite(v);
}

inline bool SignBit(long double v)
{
    return std::signbit(v);
}

inline long double Rint(long double v)
{
    return std::rint(v);
}

inline X87Bits BitsOf(long double v)
{
    const auto layout = std::bit_cast<x87::NativeLayout>(v);
    return {layout.significand, layout.signExponent};
}

constexpr long double NativeFromBits(X87Bits bits)
{
    return std::bit_cast<long double>(x87::NativeLayout{bits.significand, bits.signExponent, {0, 0, 0}});
}

#endif

#if ORVIKAL_HAS_X87 && !defined(ORVIKAL_PORTABLE_WORKING)
using Working = long double;
inline constexpr bool kWorkingIsNative = true;
#else
using Working = Extended;
inline constexpr bool kWorkingIsNative = false;
#endif

constexpr Working WorkingFromBits(X87Bits bits)
{
#if ORVIKAL_HAS_X87 && !defined(ORVIKAL_PORTABLE_WORKING)
    return NativeFromBits(bits);
#else
    return Extended::FromBits(bits);
#endif
}

}  // namespace orvikal
