#include "calc/lists/list_readings.h"

#include "calc/number/number_text.h"

#include <algorithm>

namespace orvikal {

bool IsPartRead(std::string_view line, ListPattern pattern)
{
    return !line.empty() && NumbersInLine(line, pattern) < PatternNumbers(pattern);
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
