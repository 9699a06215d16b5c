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

// A line that takes part (holds at least one byte) but yields fewer numbers
// than its pattern asks for: the calculations count it all the same, with
// zeros for what it did not yield.
bool IsPartRead(std::string_view line, ListPattern pattern);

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
