#include "calc/lists/long_line.h"

#include "calc/lists/scan_characters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace orvikal {

namespace {

// A boundary between two doubles' rounding ranges has at most 768
// significant digits, so a number cut after more digits than that, with one
// non-zero digit standing for all it had beyond, rounds as the whole number
// does.
constexpr std::size_t kKeptDigits = 800;

// The exponent is held as the line reading holds it: beyond any exponent that
// could give a finite non-zero double, and far below where adding a line's
// digit count could overflow.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

constexpr std::string_view kInfinity = "INF";
constexpr std::string_view kNotANumber = "NAN";

std::string Decimal(std::int64_t value)
{
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return {digits.data(), end};
}

}  // namespace

void LongLineMatcher::Feed(const char* p, const char* end)
{
    for (; p != end && step_ != Step::Done; ++p) {
        if (step_ == Step::Rest) {
            // Megabytes of remark may follow: only a hint at more numbers ends them.
            p = std::find_if(p, end, HintsAtMoreNumbers);
            if (p == end) {
                return;
            }
        }
        Take(*p);
    }
}

void LongLineMatcher::StartNumber()
{
    negative_ = false;
    sign_ = false;
    special_.clear();
    anyDigit_ = false;
    significant_.clear();
    sticky_ = false;
    decade_ = 0;
    exponent_ = 0;
    negativeExponent_ = false;
    step_ = Step::Space;
}

void LongLineMatcher::Take(char c)
{
    switch (step_) {
        case Step::Space:
            if (IsScanSpace(c)) {
                return;
            }
            if (IsSign(c)) {
                sign_ = true;
                negative_ = c == '-';
                step_ = Step::AfterSign;
                return;
            }
            step_ = Step::Integer;
            Take(c);
            return;
        case Step::AfterSign:
            if (c == kInfinity[0] || c == kNotANumber[0]) {
                step_ = Step::Special;
                Take(c);
                return;
            }
            step_ = Step::Integer;
            Take(c);
            return;
        case Step::Special:
            if (special_.size() == kInfinity.size()) {
                EndNumber(c, false);
                return;
            }
            special_.push_back(c);
            if (!kInfinity.starts_with(special_) && !kNotANumber.starts_with(special_)) {
                Fail();
            }
            return;
        case Step::Integer:
            if (IsDigit(c)) {
                anyDigit_ = true;
                if (significant_.empty() && c == '0') {
                    return;
                }
                ++decade_;
                if (significant_.size() < kKeptDigits) {
                    significant_.push_back(c);
                } else {
                    sticky_ = sticky_ || c != '0';
                }
                return;
            }
            if (c == '.') {
                step_ = Step::Fraction;
                return;
            }
            [[fallthrough]];
        case Step::Fraction:
            if (step_ == Step::Fraction && IsDigit(c)) {
                anyDigit_ = true;
                if (significant_.empty() && c == '0') {
                    --decade_;
                } else if (significant_.size() < kKeptDigits) {
                    significant_.push_back(c);
                } else {
                    sticky_ = sticky_ || c != '0';
                }
                return;
            }
            if (IsExponentLetter(c) && anyDigit_) {
                step_ = Step::ExponentSign;
                return;
            }
            EndNumber(c, false);
            return;
        case Step::ExponentSign:
            step_ = Step::Exponent;
            if (IsSign(c)) {
                negativeExponent_ = c == '-';
                return;
            }
            Take(c);
            return;
        case Step::Exponent:
            if (IsDigit(c)) {
                exponent_ = std::min(exponent_ * 10 + (c - '0'), kExponentCap);
                return;
            }
            EndNumber(c, false);
            return;
        case Step::Rest:
            if (HintsAtMoreNumbers(c)) {
                restHintsAtMore_ = true;
                step_ = Step::Done;
            }
            return;
        case Step::Done:
            return;
    }
}

// The byte after a number decides whether the match goes on: only a comma
// right after it, and only while the pattern wants more. After the last
// number the record takes, that byte starts the rest of the line.
void LongLineMatcher::EndNumber(char next, bool atEnd)
{
    const bool special = special_.size() == kInfinity.size();
    if (!special && !anyDigit_) {
        Fail();
        return;
    }
    if (count_ > 0) {
        line_.push_back(',');
    }
    line_ += NumberText();
    ++count_;
    if (count_ == wanted_ && !atEnd) {
        step_ = Step::Rest;
        Take(next);
        return;
    }
    if (count_ == wanted_ || atEnd || next != ',') {
        Fail();
        return;
    }
    StartNumber();
}

std::string LongLineMatcher::NumberText() const
{
    if (special_.size() == kInfinity.size()) {
        return (negative_ ? "-" : "+") + special_;
    }
    const std::string sign = negative_ ? "-" : "";
    if (significant_.empty()) {
        return sign + "0";
    }
    const std::int64_t exponent = negativeExponent_ ? -exponent_ : exponent_;
    return sign + "." + significant_ + (sticky_ ? "1" : "") + "e" + Decimal(decade_ + exponent);
}

std::string LongLineMatcher::Finish()
{
    switch (step_) {
        case Step::Special:
        case Step::Integer:
        case Step::Fraction:
        case Step::ExponentSign:
        case Step::Exponent:
            EndNumber('\0', true);
            break;
        case Step::Space:
        case Step::AfterSign:
        case Step::Rest:
        case Step::Done:
            break;
    }
    step_ = Step::Done;
    // A line that yields nothing still took part. A rest that hints at more
    // numbers leaves one such byte behind the numbers, so that the short line
    // is read in part as the whole one is.
    if (line_.empty()) {
        return "x";
    }
    return restHintsAtMore_ ? line_ + "," : line_;
}

}  // namespace orvikal
