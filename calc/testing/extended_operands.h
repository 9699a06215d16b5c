// Random extended operands weighted toward the cases where rounding goes
// wrong first: ties, carries into the exponent, the edges of the double and
// extended ranges, subnormals, cancellation, and infinities and NaNs.
// Fixed seeds give the same operands on every processor.
#pragma once

#include "calc/number/extended.h"

#include <cstdint>
#include <random>
#include <utility>

namespace orvikal::operands {

inline constexpr int kDoubleBias = 1023;

class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

    X87Bits Next()
    {
        X87Bits bits = Magnitude();
        bits.signExponent |= Below(2) != 0 ? x87::kSignBit : 0;
        return bits;
    }

    // A pair, the second often made from the first so that the two meet:
    // equal or neighbouring magnitudes of either sign (cancellation; for a
    // NaN, the same NaN with the other sign), or a
    // second operand exactly at or near half a unit of the first's last bit.
    std::pair<X87Bits, X87Bits> NextPair()
    {
        const X87Bits a = Next();
        const int biased = a.signExponent & x87::kMaxBiased;
        switch (Below(8)) {
            case 0: {  // cancellation: the same value give or take a few units, either sign
                if (biased == x87::kMaxBiased && a.significand != x87::kIntegerBit) {
                    return {a, {a.significand, static_cast<std::uint16_t>(a.signExponent ^ x87::kSignBit)}};
                }
                if (biased == 0 || biased == x87::kMaxBiased) {
                    break;
                }
                X87Bits b = a;
                b.significand += Below(5) - 2;
                b.significand |= x87::kIntegerBit;
                b.signExponent ^= Below(4) != 0 ? x87::kSignBit : 0;
                return {a, b};
            }
            case 1: {  // half a unit of a's last bit, or a neighbour of it
                if (biased <= 66 || biased >= x87::kMaxBiased) {
                    break;
                }
                X87Bits b{x87::kIntegerBit, static_cast<std::uint16_t>(biased - 64 - static_cast<int>(Below(3)))};
                b.significand += Below(3) == 0 ? Below(3) : 0;
                b.signExponent |= Below(2) != 0 ? x87::kSignBit : 0;
                return {a, b};
            }
            case 2: {  // exponents a few binades apart
                if (biased <= 70 || biased >= x87::kMaxBiased - 70) {
                    break;
                }
                X87Bits b = Next();
                if ((b.signExponent & x87::kMaxBiased) == x87::kMaxBiased) {
                    break;
                }
                b.significand |= x87::kIntegerBit;
                b.signExponent = static_cast<std::uint16_t>((b.signExponent & x87::kSignBit) |
                                                            (biased + static_cast<int>(Below(141)) - 70));
                return {a, b};
            }
            default:
                break;
        }
        return {a, Next()};
    }

    std::uint64_t Raw() { return rng_(); }
    std::uint64_t Below(std::uint64_t n) { return rng_() % n; }

private:
    static X87Bits Normal(std::uint64_t significand, int biased)
    {
        return {significand | x87::kIntegerBit, static_cast<std::uint16_t>(biased)};
    }

    // A significand whose set bits all lie in the top `width` bits: products
    // and sums of these land on ties and just beside them.
    std::uint64_t Narrow()
    {
        const int width = 1 + static_cast<int>(Below(40));
        return (rng_() | 1) << (64 - width) | x87::kIntegerBit;
    }

    // All ones, or the integer bit alone, give or take a few units: carries
    // out of the significand and borrows across a power of two.
    std::uint64_t NearPowerOfTwo()
    {
        const std::uint64_t offset = Below(8);
        return Below(2) != 0 ? ~std::uint64_t{0} - offset : x87::kIntegerBit + offset;
    }

    std::uint64_t AnySignificand()
    {
        switch (Below(3)) {
            case 0:
                return Narrow();
            case 1:
                return NearPowerOfTwo();
            default:
                return rng_();
        }
    }

    // A double's edge in extended terms: the largest and smallest normal
    // doubles and the subnormal doubles, with the 11 bits a double drops
    // set to a tie or to either side of one.
    X87Bits NearDoubleEdge()
    {
        static constexpr int kEdges[] = {1023, 1024, -1022, -1023, -1060, -1073, -1074, -1075, -1076};
        const int edge = kEdges[Below(std::size(kEdges))];
        const int exponent = edge + static_cast<int>(Below(3)) - 1;
        std::uint64_t significand = AnySignificand();
        if (Below(2) != 0) {
            const int dropped = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
            if (dropped < 64) {
                const std::uint64_t low = (std::uint64_t{1} << dropped) - 1;
                const std::uint64_t tie = std::uint64_t{1} << (dropped - 1);
                significand = (significand & ~low) | (tie + Below(3) - 1);
            }
        }
        return Normal(significand, exponent + x87::kBias);
    }

    X87Bits Special()
    {
        switch (Below(6)) {
            case 0:
                return {0, 0};
            case 1:
                return {x87::kIntegerBit, x87::kMaxBiased};  // infinity
            case 2:  // a quiet NaN with some payload
                return {x87::kIntegerBit | x87::kQuietBit | (Below(2) != 0 ? rng_() : 0), x87::kMaxBiased};
            case 3:
                return {~std::uint64_t{0}, x87::kMaxBiased - 1};  // the largest finite value
            case 4:
                return {x87::kIntegerBit, 1};  // the smallest normal value
            default:
                return {1 + Below(3), 0};  // the smallest subnormals
        }
    }

    // Every draw from the generator is a statement of its own: the order in
    // which a call's arguments are evaluated differs between compilers, and
    // the operands must not.
    X87Bits Magnitude()
    {
        const std::uint64_t kind = Below(16);
        if (kind < 2) {  // a double, as every formula operand is
            const Extended wide(std::bit_cast<double>(rng_()));
            return wide.Bits();
        }
        if (kind == 10) {  // extended subnormals
            const std::uint64_t significand = rng_() & ~x87::kIntegerBit;
            return {significand >> Below(64), 0};
        }
        if (kind == 11 || kind == 12) {
            return NearDoubleEdge();
        }
        if (kind == 15) {
            return Special();
        }
        const std::uint64_t significand = kind == 2 ? rng_() : (kind == 6 || kind == 7) ? Narrow() : AnySignificand();
        return Normal(significand, BiasedExponentFor(kind));
    }

    int BiasedExponentFor(std::uint64_t kind)
    {
        const int spread = static_cast<int>(Below(141)) - 70;
        switch (kind) {
            case 2:  // anywhere in the whole range
                return 1 + static_cast<int>(Below(x87::kMaxBiased - 1));
            case 6:
            case 7:  // narrow significands around one
                return x87::kBias + spread / 4;
            case 8:  // the top of the extended range
                return x87::kMaxBiased - 1 - (spread + 70) / 2;
            case 9:  // the bottom of the normal extended range
                return 1 + (spread + 70) / 2;
            case 13: {  // the square roots of the range edges, for products
                const int side = Below(2) != 0 ? 1 : -1;
                return x87::kBias + side * 8191 + spread / 20;
            }
            case 14: {  // the square roots of the double range's edges
                const int side = Below(2) != 0 ? 512 : -537;
                return x87::kBias + side + spread / 20;
            }
            default:  // around one, where most values live
                return x87::kBias + spread;
        }
    }

    std::mt19937_64 rng_;
};

}  // namespace orvikal::operands
