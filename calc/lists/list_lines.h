// The lines of a list text and how one line is read: the pattern of each
// calculation's records, "%lf" for a torque and "%lf,%lf,%lf,%lf" for a
// point mass, with the scanning rules of the C library's formatted input but
// none of its locale.
//
// Lines are views into the caller's text, so a list of a million lines is read
// without copying a single line.
#pragma once

#include "calc/lists/large_memory.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace orvikal {

using LineList = std::vector<std::string_view, LargeAllocator<std::string_view>>;

// The lines of a list text, each without its line break, a last empty piece
// left out. The views point into `text`, which must outlive them.
LineList ListLines(std::string_view text);

enum class ListPattern {
    Torque,     // "%lf"
    PointMass,  // "%lf,%lf,%lf,%lf": x, y, z, mass
};

inline constexpr int kMaxNumbersPerLine = 4;
using LineNumbers = std::array<double, kMaxNumbersPerLine>;

// How many numbers a complete line of the pattern holds: 1 or 4.
constexpr int PatternNumbers(ListPattern pattern)
{
    return pattern == ListPattern::Torque ? 1 : kMaxNumbersPerLine;
}

// What matching a line took: how many numbers, and the offset just past
// the last of them (0 when none), where the unread rest of the line starts.
struct LineMatch {
    int count = 0;
    std::size_t end = 0;
};

// A byte of a line's unread rest that says more numbers were meant: a
// separator of numbers (comma, semicolon, tab) or a decimal digit. None is a
// byte of a multi-byte character: those are 0x40 and above in the East Asian
// code pages and 0x80 and above in UTF-8.
constexpr bool HintsAtMoreNumbers(char c)
{
    return c == ',' || c == ';' || c == '\t' || (c >= '0' && c <= '9');
}

// Matches a line against its pattern, the numbers it yielded in order into
// `numbers` (those it did not yield are 0), and tells where it stopped.
LineMatch ScanLine(std::string_view line, ListPattern pattern, LineNumbers& numbers);

// ScanLine's count alone.
int MatchLine(std::string_view line, ListPattern pattern, LineNumbers& numbers);

// How many numbers a line yields under its pattern: 1 (torque) or 4 (point
// mass) for a complete line, fewer for a line the window should mark.
int NumbersInLine(std::string_view line, ListPattern pattern);

}  // namespace orvikal
