#include "calc/lists/list_lines.h"

#include "calc/lists/scan_characters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

namespace orvikal {

namespace {

constexpr char kComma = ',';

// Far beyond any exponent that could still give a finite non-zero double, and
// far below where adding a line's digit count could overflow.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// Decimal numbers that a single IEEE operation rounds correctly: a mantissa
// that a double holds exactly times or over a power of ten that it holds
// exactly. The common list number takes this road; all others go to
// from_chars, which is correctly rounded too.
constexpr int kMaxFastDigits = 19;  // no uint64 overflow
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t kMaxExactPower = std::size(kExactPowersOfTen) - 1;
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double at each operation");

// from_chars leaves the value alone when it is out of range, which happens only
// for a value rounding beyond the largest double or rounding to zero. These lie
// more than 600 decades apart, so the decade of the leading digit decides.
double OutOfRangeMagnitude(const char* first, const char* last)
{
    std::int64_t decade = 0;  // the value without its exponent lies below 10^decade
    bool inFraction = false;
    bool significant = false;
    const char* p = first;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            inFraction = true;
        } else if (significant) {
            decade += inFraction ? 0 : 1;
        } else if (*p != '0') {
            significant = true;
            decade += inFraction ? 0 : 1;
        } else if (inFraction) {
            --decade;
        }
    }
    std::int64_t exponent = 0;
    if (p != last) {
        ++p;  // the exponent letter
        const bool negative = *p == '-';
        p += IsSign(*p) ? 1 : 0;
        for (; p != last; ++p) {
            exponent = std::min(exponent * 10 + (*p - '0'), kExponentCap);
        }
        exponent = negative ? -exponent : exponent;
    }
    return decade + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// The magnitude of the digits in [first, last), which from_chars reads.
double SlowMagnitude(const char* first, const char* last)
{
    double magnitude = 0.0;
    const auto [next, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
    return error == std::errc::result_out_of_range ? OutOfRangeMagnitude(first, next) : magnitude;
}

// Reads what "%lf" reads from `pos` on, correctly rounded to a double. On
// success the value is stored and `pos` moves past the number.
bool ReadNumber(std::string_view line, std::size_t& pos, double& value)
{
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* p = begin + pos;
    while (p != end && IsScanSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p != end && IsSign(*p)) {
        negative = *p == '-';
        ++p;
        if (end - p >= 3 && (std::memcmp(p, "INF", 3) == 0 || std::memcmp(p, "NAN", 3) == 0)) {
            const double special =
                *p == 'I' ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
            value = negative ? -special : special;
            pos = static_cast<std::size_t>(p + 3 - begin);
            return true;
        }
    }
    const char* const first = p;
    // Counts come from the pointers afterwards: a million-line list has tens
    // of millions of digits, and every instruction per digit shows. Past 19
    // digits the sum wraps, harmlessly: such numbers take the slow path.
    std::uint64_t mantissa = 0;
    while (p != end && IsDigit(*p)) {
        mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
        ++p;
    }
    std::int64_t digits = p - first;
    std::int64_t fractionDigits = 0;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        while (p != end && IsDigit(*p)) {
            mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
            ++p;
        }
        fractionDigits = p - fraction;
        digits += fractionDigits;
    }
    if (digits == 0) {
        return false;  // nothing that starts a number, or a point alone
    }
    // The exponent letter and its sign are taken even with no digit after
    // them; the exponent is then 0.
    const char* digitsEnd = p;
    std::int64_t exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p != end && *p == '-';
        p += p != end && IsSign(*p) ? 1 : 0;
        for (; p != end && IsDigit(*p); ++p) {
            exponent = std::min(exponent * 10 + (*p - '0'), kExponentCap);
            digitsEnd = p + 1;
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    const std::int64_t power = exponent - fractionDigits;
    double magnitude = 0.0;
    if (digits <= kMaxFastDigits && mantissa <= kMaxExactMantissa && power >= -kMaxExactPower &&
        power <= kMaxExactPower) {
        const double exact = static_cast<double>(mantissa);
        magnitude = power >= 0 ? exact * kExactPowersOfTen[power] : exact / kExactPowersOfTen[-power];
    } else {
        magnitude = SlowMagnitude(first, digitsEnd);
    }
    value = negative ? -magnitude : magnitude;
    pos = static_cast<std::size_t>(p - begin);
    return true;
}

// The line feeds of a text, sixteen bytes at a time: one compare and one mask
// per block instead of a library call per line, which for lines of forty
// bytes costs more than the search itself.
template <typename OnLineFeed>
void ForEachLineFeed(std::string_view text, OnLineFeed onLineFeed)
{
    const char* const begin = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    constexpr std::size_t kBlock = 16;
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    for (; i + kBlock <= size; i += kBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lineFeeds)));
        while (mask != 0) {
            onLineFeed(i + static_cast<std::size_t>(std::countr_zero(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (begin[i] == '\n') {
            onLineFeed(i);
        }
    }
}

std::size_t CountLineFeeds(std::string_view text)
{
    std::size_t count = 0;
    ForEachLineFeed(text, [&count](std::size_t) { ++count; });
    return count;
}

}  // namespace

// The lines are the text's own lines, not the lines the list box displays:
// a box wraps a long line into several display lines, and computing over
// those would make one record two and the result depend on the window's
// width. Word wrap stays on screen and changes nothing computed.
//
// A list text breaks its lines with CR LF, but text that comes from the
// window may hold lone LFs too (that is how the toolkit ends its lines), so a
// lone LF is a break as well. A lone CR stays a character of its line.
LineList ListLines(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    LineList lines;
    lines.reserve(CountLineFeeds(text) + 1);
    std::size_t start = 0;
    ForEachLineFeed(text, [&](std::size_t lf) {
        const std::size_t lineEnd = lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
        lines.push_back(text.substr(start, lineEnd - start));
        start = lf + 1;
    });
    if (start != text.size()) {
        lines.push_back(text.substr(start));  // a last empty piece is no line
    }
    return lines;
}

LineMatch ScanLine(std::string_view line, ListPattern pattern, LineNumbers& numbers)
{
    numbers.fill(0.0);
    const int wanted = PatternNumbers(pattern);
    LineMatch match;
    std::size_t pos = 0;
    while (match.count < wanted) {
        // The comma must follow the number at once; a blank before it ends the match.
        if (match.count > 0) {
            if (pos == line.size() || line[pos] != kComma) {
                break;
            }
            ++pos;
        }
        if (!ReadNumber(line, pos, numbers[match.count])) {
            break;
        }
        ++match.count;
        match.end = pos;
    }
    return match;
}

int MatchLine(std::string_view line, ListPattern pattern, LineNumbers& numbers)
{
    return ScanLine(line, pattern, numbers).count;
}

int NumbersInLine(std::string_view line, ListPattern pattern)
{
    LineNumbers numbers;
    return MatchLine(line, pattern, numbers);
}

}  // namespace orvikal
