/*
 * Scans lines against a pattern and judges from the count and the stopping place whether each was
 * read only in part. The numbers themselves are dropped. Counting and listing share one test, so
 * the count equals the length of the index list.
 */
#include "calc/lists/list_readings.h"

#include "calc/number/number_text.h"

#include <algorithm>

namespace orvikal {

bool RestLooksLikeNumbers(std::string_view rest)
{
    return std::any_of(rest.begin(), rest.end(), HintsAtMoreNumbers);
}

bool IsPartRead(std::string_view line, ListPattern pattern)
{
    LineNumbers numbers;
    return IsPartRead(line, pattern, ScanLine(line, pattern, numbers));
}

LineReading ReadingOf(std::string_view line, ListPattern pattern)
{
    LineNumbers numbers;
    const LineMatch match = ScanLine(line, pattern, numbers);
    // The two views meet at match.end: the torque line "2,5" gives "2" and ",5". With no number
    // read, the whole line is left.
    return {match.count, line.substr(0, match.end), line.substr(match.end), IsPartRead(line, pattern, match)};
}

std::size_t CountPartRead(const LineList& lines, ListPattern pattern)
{
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [pattern](std::string_view line) { return IsPartRead(line, pattern); }));
}

std::vector<std::size_t> PartReadLineIndexes(const LineList& lines, ListPattern pattern)
{
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsPartRead(lines[i], pattern)) {
            indexes.push_back(i);
        }
    }
    return indexes;
}

}  // namespace orvikal
