// Any bytes as a table, under the guess and under choices the first byte
// picks: every list line written re-reads complete under its pattern, the
// rows add up to the lines, a refusal writes nothing, and the same table
// streamed in pieces gives the same list and the same unread rows.
#include "calc/files/table_source.h"
#include "calc/lists/list_lines.h"
#include "calc/lists/table_reading.h"
#include "calc/number/errors.h"
#include "calc/testing/text_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orvikal;

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

using PieceSource = test::TextSource;

std::size_t CountLines(std::string_view text)
{
    std::size_t count = 0;
    TableLines lines;
    const TableLines::OnLine one = [&](std::string_view, std::size_t, bool) { ++count; };
    lines.Feed(WithoutByteOrderMark(text), one);
    lines.Finish(one);
    return count;
}

void CheckReading(std::string_view text, ListPattern pattern, const TableChoices& choices)
{
    const TableReading reading = ReadTable(text, pattern, choices, 8);
    if (reading.refusal != TableRefusal::None) {
        Check(reading.listText.empty() && reading.rowsRead == 0 && !reading.refusalMessage.empty());
        return;
    }
    std::size_t listLines = 0;
    for (const std::string_view line : ListLines(reading.listText)) {
        Check(NumbersInLine(line, pattern) == PatternNumbers(pattern));
        ++listLines;
    }
    Check(listLines == reading.rowsRead && reading.rowsRead > 0);
    Check(reading.rowsRead + reading.rowsSkipped + reading.unreadableLines.size() == CountLines(text));
    Check(std::is_sorted(reading.unreadableLines.begin(), reading.unreadableLines.end()));
    for (const TableRow& row : reading.preview) {
        Check((row.state == TableRowState::Read) == !row.listLine.empty());
        Check((row.state == TableRowState::Unreadable) == !row.reason.empty());
        if (row.state == TableRowState::Read) {
            Check(NumbersInLine(row.listLine, pattern) == PatternNumbers(pattern));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const unsigned pick = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ListPattern pattern = (pick & 1U) != 0 ? ListPattern::Torque : ListPattern::PointMass;

    const TableGuess guess = GuessTable(text, pattern);
    Check(guess.choices.columns.size() == static_cast<std::size_t>(PatternNumbers(pattern)));
    CheckReading(text, pattern, guess.choices);
    (void)LooksLikeTable(text);

    TableChoices chosen;
    chosen.separator = static_cast<TableSeparator>((pick >> 1U) % 4U);
    chosen.decimal = (pick & 8U) != 0 ? DecimalMark::Comma : DecimalMark::Point;
    chosen.skipLines = (pick >> 4U) % 3U;
    chosen.columns = pattern == ListPattern::Torque ? std::vector<int>{static_cast<int>(pick >> 6U)}
                                                    : std::vector<int>{3, kNoColumn, 0, static_cast<int>(pick >> 6U)};
    CheckReading(text, pattern, chosen);

    // Streamed, under the guess of the same first part (all of a short text).
    if (text.size() <= kTableGuessBytes) {
        const TableReading whole = ReadTable(text, pattern, guess.choices, 0);
        PieceSource bytes(std::string(text), 1 + pick % 7U);
        TableSource table(bytes, pattern, {});
        std::string streamed;
        bool refused = false;
        try {
            char buffer[5];
            for (std::size_t got = table.Read(buffer, sizeof buffer); got > 0;
                 got = table.Read(buffer, sizeof buffer)) {
                streamed.append(buffer, got);
            }
        } catch (const Exception& e) {
            refused = true;
            Check(e.Message() == whole.refusalMessage);
        }
        // The stream refuses what the whole reading refuses before reading a
        // row; a table with no number in its columns it reads as no rows.
        Check(refused == (whole.refusal == TableRefusal::Binary || whole.refusal == TableRefusal::NoColumns));
        if (!refused) {
            Check(streamed == whole.listText);
            Check(std::equal(table.UnreadableLines().begin(), table.UnreadableLines().end(),
                             whole.unreadableLines.begin(), whole.unreadableLines.end()));
        }
    }
    return 0;
}
