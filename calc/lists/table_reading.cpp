#include "calc/lists/table_reading.h"

namespace orvikal {

TableGuess GuessTable(std::string_view /*text*/, ListPattern pattern)
{
    TableGuess guess;
    for (int i = 0; i < PatternNumbers(pattern); ++i) {
        guess.choices.columns.push_back(i);
    }
    return guess;
}

bool LooksLikeTable(std::string_view /*text*/)
{
    return false;
}

TableReading ReadTable(std::string_view /*text*/, ListPattern /*pattern*/, const TableChoices& /*choices*/,
                       std::size_t /*previewRows*/)
{
    return {};
}

}  // namespace orvikal
