// What the lists' lines yielded, for the window to show beside the results:
// the lines read only in part, and the values of the lines that took part.
//
// Everything here reads lines through MatchLine, the calculations' own
// reader, so what the window shows is what the calculations took.
#pragma once

#include "calc/lists/list_lines.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvikal {

// Whether the rest of a line, after the last number its record takes, looks
// like more numbers: it holds a separator (a comma, a semicolon or a tab) or
// a decimal digit anywhere. So a decimal comma ("2,5": 2 read, ",5" not), a
// fifth field, numbers split by semicolons, tabs or blanks are flagged; a
// rest of blanks, words or a unit ("10 N*m", "1,2,3,4 铁块") is a remark and
// is not, while a remark that holds a digit is ("10 N*m 3"): a number the
// calculation passed over is worth a look.
bool RestLooksLikeNumbers(std::string_view rest);

// A line that takes part (holds at least one byte) but is read only in part:
// it yields fewer numbers than its pattern asks for, or all of them with a
// rest that looks like more (RestLooksLikeNumbers). The calculations count it
// all the same, with zeros for what it did not yield; only the user is told.
bool IsPartRead(std::string_view line, ListPattern pattern);

// The same on a line already scanned, for the loops that read every line:
// the rest of a complete line is nearly always empty, and costs nothing then.
inline bool IsPartRead(std::string_view line, ListPattern pattern, const LineMatch& match)
{
    return !line.empty() && (match.count < PatternNumbers(pattern) ||
                             (match.end != line.size() && RestLooksLikeNumbers(line.substr(match.end))));
}

// How a line was read, for a tip over it: its numbers, the text they were
// read from and the text left unread after them (views into the line).
struct LineReading {
    int count = 0;
    std::string_view read;
    std::string_view left;
    bool partRead = false;
};

LineReading ReadingOf(std::string_view line, ListPattern pattern);

std::size_t CountPartRead(const LineList& lines, ListPattern pattern);

// The indexes (from 0) of the lines read only in part, in order: what a key
// that goes to the next such line walks through.
std::vector<std::size_t> PartReadLineIndexes(const LineList& lines, ListPattern pattern);

struct TorqueReadings {
    std::vector<double> torques;      // one for each line that took part
    std::vector<double> runningSums;  // after each of them, as the sum ran
    std::size_t partRead = 0;
};

struct PointMass {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double m = 0.0;
};

struct PointMassReadings {
    std::vector<PointMass> points;  // one for each line that took part
    std::size_t partRead = 0;
};

// The numbers of the lines that took part as a calculation holds them, one
// column per number, valid only while it hands them over. `stride` doubles
// lie between one point's number and the next's: 1 for columns of their own,
// 4 over PointMass records.
struct PointColumns {
    const double* x = nullptr;
    const double* y = nullptr;
    const double* z = nullptr;
    const double* m = nullptr;
    std::size_t count = 0;
    std::size_t stride = 1;

    PointMass At(std::size_t i) const
    {
        const std::size_t at = i * stride;
        return {x[at], y[at], z[at], m[at]};
    }
};

}  // namespace orvikal
