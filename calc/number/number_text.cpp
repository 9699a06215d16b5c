#include "calc/number/number_text.h"

#include "calc/number/errors.h"
#include "calc/number/pow10_tables.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

namespace orvikal {

namespace {

char gDecimalSeparator = '.';

// An exponent takes digits while its value is below this; the digit that
// reaches it is the last one read, so a text cannot ask for an unbounded power.
constexpr int kExponentDigitStop = 500;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void ThrowNotANumber(std::string_view text)
{
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    throw EConvertError(message);
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    bool Take(char c)
    {
        if (AtEnd() || text_[pos_] != c) {
            return false;
        }
        ++pos_;
        return true;
    }
    void SkipBlanks()
    {
        while (Take(' ')) {
        }
    }
    // The next character, taken; only after Peek() showed there is one.
    char Next() { return text_[pos_++]; }
    // Takes '+' or '-' if present; true when it was '-'.
    bool TakeSign()
    {
        if (Take('+')) {
            return false;
        }
        return Take('-');
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The mantissa digits as one whole number, value * 10 + digit per digit, each
// step rounded to working precision. While the sum stays below 2^64 every
// step is exact, so an integer gives the same value faster; past that the
// sum continues in working precision and rounds as the rules say.
class DigitSum {
public:
    void Append(char digit)
    {
        const auto d = static_cast<unsigned>(digit - '0');
        if (exactDigits_ < kExactDigits) {
            exact_ = exact_ * 10 + d;
            ++exactDigits_;
            return;
        }
        if (exactDigits_ == kExactDigits) {
            wide_ = static_cast<Working>(exact_);
            ++exactDigits_;
        }
        wide_ = wide_ * Working(10) + static_cast<Working>(d);
    }
    Working Value() const { return exactDigits_ <= kExactDigits ? static_cast<Working>(exact_) : wide_; }

private:
    // 19 digits stay below 10^19 < 2^64: exact in the integer and in working precision.
    static constexpr int kExactDigits = 19;
    std::uint64_t exact_ = 0;
    int exactDigits_ = 0;
    Working wide_ = 0;
};

}  // namespace

char DecimalSeparator()
{
    return gDecimalSeparator;
}

void SetDecimalSeparator(char separator)
{
    gDecimalSeparator = separator;
}

char DecimalSeparatorFor(std::string_view desktopSymbol)
{
    if (desktopSymbol.size() == 1 && static_cast<unsigned char>(desktopSymbol[0]) < 0x80) {
        return desktopSymbol[0];
    }
    return '.';
}

Working ParseQuantity(std::string_view text)
{
    const char separator = gDecimalSeparator;
    Scanner in(text);
    in.SkipBlanks();
    const bool negative = in.TakeSign();

    DigitSum digits;
    std::int64_t fractionDigits = 0;
    bool tookMantissa = false;
    while (IsDigit(in.Peek())) {
        digits.Append(in.Next());
        tookMantissa = true;
    }
    if (in.Take(separator)) {
        tookMantissa = true;
        while (IsDigit(in.Peek())) {
            digits.Append(in.Next());
            ++fractionDigits;
        }
    }
    if (!tookMantissa) {
        ThrowNotANumber(text);
    }

    std::int64_t exponent = 0;
    if (in.Take('E') || in.Take('e')) {
        const bool negativeExponent = in.TakeSign();
        while (exponent < kExponentDigitStop && IsDigit(in.Peek())) {
            exponent = exponent * 10 + (in.Next() - '0');
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    in.SkipBlanks();
    if (!in.AtEnd()) {
        ThrowNotANumber(text);
    }

    // Overflow shows as an infinity and an invalid operation as a NaN; the
    // digit sum itself can only overflow, never become invalid.
    const Working sum = digits.Value();
    if (IsInf(sum)) {
        ThrowNotANumber(text);
    }
    const Working value = pow10::Scale(sum, exponent - fractionDigits);
    if (!IsFinite(value)) {
        ThrowNotANumber(text);
    }
    return negative ? -value : value;
}

void ThrowInvalidOp()
{
    throw EInvalidOp();
}

void ThrowZeroDivide()
{
    throw EZeroDivide();
}

void ThrowOverflow()
{
    throw EOverflow();
}

namespace {

// The decimal exponent E with 10^(E-1) <= v < 10^E, for finite v > 0. The
// binary exponent gives E to within one; exact comparisons settle it.
int DecimalExponent(double v)
{
    int binaryExponent = 0;
    std::frexp(v, &binaryExponent);  // v = f * 2^binaryExponent, 0.5 <= f < 1
    // 0.30103 slightly exceeds log10(2): the estimate is E or E + 1.
    int e = static_cast<int>(std::floor(binaryExponent * 0.30102999566398120)) + 1;
    const Working wide = v;
    while (e - 1 > pow10::kExactMin && wide < pow10::Exact(e - 1)) {
        --e;
    }
    while (e < pow10::kExactMax && wide >= pow10::Exact(e)) {
        ++e;
    }
    return e;
}

constexpr std::int64_t kTen15 = 1'000'000'000'000'000;
constexpr std::int64_t kTen18 = 1'000'000'000'000'000'000;

void AppendUnsigned(std::string& out, std::uint64_t n)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
    out.append(buffer.data(), result.ptr);
}

}  // namespace

std::string FormatQuantity(double value)
{
    if (value == 0.0) {
        return "0";
    }
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }

    const double magnitude = std::fabs(value);
    int e = DecimalExponent(magnitude);
    Working scaled = Rint(pow10::Scale(magnitude, 18 - e));
    if (scaled >= static_cast<Working>(kTen18)) {
        scaled = Rint(scaled / Working(10));
        ++e;
    }
    const auto n = static_cast<std::int64_t>(scaled);

    // Fifteen significant digits, rounding half up on the sixteenth.
    std::int64_t digits = n / 1000;
    if ((n / 100) % 10 >= 5) {
        ++digits;
        if (digits == kTen15) {
            digits = 1;
            ++e;
        }
    }
    while (digits % 10 == 0) {
        digits /= 10;
    }
    std::array<char, 16> d{};
    const int k = static_cast<int>(std::to_chars(d.data(), d.data() + d.size(), digits).ptr - d.data());

    const char separator = gDecimalSeparator;
    std::string out;
    out.reserve(24);
    if (value < 0) {
        out += '-';
    }
    if (e > 15 || e < -3) {
        out += d[0];
        if (k > 1) {
            out += separator;
            out.append(d.data() + 1, k - 1);
        }
        out += 'E';
        if (e - 1 < 0) {
            out += '-';
        }
        AppendUnsigned(out, static_cast<std::uint64_t>(e - 1 < 0 ? 1 - e : e - 1));
    } else if (e >= 1) {
        if (k <= e) {
            out.append(d.data(), k);
            out.append(static_cast<std::size_t>(e - k), '0');
        } else {
            out.append(d.data(), e);
            out += separator;
            out.append(d.data() + e, k - e);
        }
    } else {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-e), '0');
        out.append(d.data(), k);
    }
    return out;
}

std::string FormatCount(std::int32_t count)
{
    std::array<char, 12> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), count);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace orvikal
