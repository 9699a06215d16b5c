// Exact arithmetic over doubles for test expectations: every double is an
// integer times a power of two, and so are their sums and products. Slow and
// simple on purpose; nothing here shares code with calc/.
#pragma once

#include <cstdint>
#include <vector>

namespace orvikal::test_support {

// A signed integer times 2^exponent, held exactly.
class Dyadic {
public:
    Dyadic() = default;
    explicit Dyadic(double value);  // finite values only

    friend Dyadic operator+(const Dyadic& a, const Dyadic& b);
    friend Dyadic operator-(const Dyadic& a, const Dyadic& b);
    friend Dyadic operator*(const Dyadic& a, const Dyadic& b);
    Dyadic& operator+=(const Dyadic& other) { return *this = *this + other; }

    bool IsZero() const { return magnitude_.empty(); }
    bool IsNegative() const { return negative_; }
    // The value rounded to a long double (to its leading 64 bits).
    long double ToLongDouble() const;
    // The quotient a / b rounded to a long double; b not zero.
    static long double Quotient(const Dyadic& a, const Dyadic& b);

private:
    void Trim();
    // The magnitude shifted left by `bits`.
    std::vector<std::uint32_t> Shifted(int bits) const;
    bool negative_ = false;
    int exponent_ = 0;
    std::vector<std::uint32_t> magnitude_;  // little-endian
};

}  // namespace orvikal::test_support
