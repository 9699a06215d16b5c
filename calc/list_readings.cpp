/*
 * Turns list lines into values and counts the lines that yield fewer numbers than their pattern
 * needs. Empty lines are skipped and not counted, so positions in the results follow the non-empty
 * lines.
 */
#include "calc/list_readings.h"

#include "calc/number_text.h"

#include <algorithm>

namespace orvikal {

bool IsPartRead(std::string_view line, ListPattern pattern)
{
    // For a point mass, "1,2,3" yields 3 of 4 numbers and counts as part read.
    return !line.empty() && NumbersInLine(line, pattern) < PatternNumbers(pattern);
}

std::size_t CountPartRead(const LineList& lines, ListPattern pattern)
{
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [pattern](std::string_view line) { return IsPartRead(line, pattern); }));
}

TorqueReadings ReadTorques(const LineList& lines)
{
    TorqueReadings readings;
    LineNumbers numbers;
    double sum = 0.0;
    for (const std::string_view line : lines) {
        if (line.empty()) {
            continue;
        }
        // A short line is counted but still stored. MatchLine zeroes what it did not yield, so
        // nothing carries over from the line before.
        if (MatchLine(line, ListPattern::Torque, numbers) < PatternNumbers(ListPattern::Torque)) {
            ++readings.partRead;
        }
        // The same steps as the torque sum, in order, so the last is its total.
        StoreQuantity(sum, Add(numbers[0], sum));
        readings.torques.push_back(numbers[0]);
        readings.runningSums.push_back(sum);
    }
    return readings;
}

PointMassReadings ReadPointMasses(const LineList& lines)
{
    PointMassReadings readings;
    LineNumbers numbers;
    for (const std::string_view line : lines) {
        if (line.empty()) {
            continue;
        }
        if (MatchLine(line, ListPattern::PointMass, numbers) < PatternNumbers(ListPattern::PointMass)) {
            ++readings.partRead;
        }
        readings.points.push_back({numbers[0], numbers[1], numbers[2], numbers[3]});
    }
    return readings;
}

}  // namespace orvikal
