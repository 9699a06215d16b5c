// The numbers of a line too long for a chunk, taken as its bytes stream by.
//
// A record needs only the first numbers of its line, but those may be
// preceded by any number of blanks, or be written with any number of digits.
// The matcher follows the line's pattern byte by byte, as MatchLine does, and
// keeps each number in a short text that reads to the same double: its
// significant digits up to a bound, a last digit that stands for any non-zero
// digits beyond, and the decimal exponent. At the first byte that ends the
// match early, the rest of the line is skipped; past the last number it
// wants, the rest is only searched for a hint at more numbers, which makes
// the line one read in part.
#pragma once

#include "calc/lists/list_lines.h"

#include <cstdint>
#include <string>

namespace orvikal {

class LongLineMatcher {
public:
    explicit LongLineMatcher(ListPattern pattern) : wanted_(PatternNumbers(pattern)) {}

    // The next bytes of the line, which holds no line break.
    void Feed(const char* p, const char* end);
    // True once the rest of the line cannot change what it yields, nor
    // whether it is read in part.
    bool Done() const { return step_ == Step::Done; }

    // A short line that MatchLine reads to the same numbers as the whole
    // line, and IsPartRead judges as it; never empty, since the line took
    // part. Ends the matcher.
    std::string Finish();

private:
    // Rest: past the last number wanted, looking for a hint at more.
    enum class Step { Space, AfterSign, Special, Integer, Fraction, ExponentSign, Exponent, Rest, Done };

    void Take(char c);
    void StartNumber();
    void EndNumber(char next, bool atEnd);
    void Fail() { step_ = Step::Done; }
    std::string NumberText() const;

    int wanted_;
    int count_ = 0;
    Step step_ = Step::Space;
    std::string line_;  // the numbers found, each as its short text
    bool restHintsAtMore_ = false;

    // The number being read.
    bool negative_ = false;
    bool sign_ = false;
    std::string special_;  // the letters after a sign: INF or NAN
    bool anyDigit_ = false;
    std::string significant_;  // no leading zero, at most kKeptDigits
    bool sticky_ = false;      // a non-zero digit beyond those kept
    std::int64_t decade_ = 0;  // the value is 0.significant * 10^(decade + exponent)
    std::int64_t exponent_ = 0;
    bool negativeExponent_ = false;
};

}  // namespace orvikal
