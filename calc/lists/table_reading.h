// Tables people bring (spreadsheet exports, clipboard rows) read as the user
// says: which separator, which decimal mark, how many header lines, which
// column is which number. A table is turned into the calculator's own list
// text ("x,y,z,m" or one torque a line, full stops), so that the list box
// shows exactly what the calculation then reads; nothing is ever read from a
// table by any other rule.
//
// Texts are UTF-8 (the caller decodes a file's bytes first); a leading byte
// order mark is noticed and skipped.
#pragma once

#include "calc/lists/list_lines.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvikal {

enum class TableSeparator {
    Comma,      // ","  (quoted fields allowed, as spreadsheets write them)
    Semicolon,  // ";"
    Tab,        // "\t" (what a spreadsheet puts on the clipboard)
    Blanks,     // one or more spaces or tabs
};

enum class DecimalMark {
    Point,  // 1.5
    Comma,  // 1,5
};

// How much of a table's start a guess looks at, at most.
inline constexpr std::size_t kTableGuessBytes = std::size_t{256} * 1024;

// A column chosen for none of the record's numbers.
inline constexpr int kNoColumn = -1;

struct TableChoices {
    TableSeparator separator = TableSeparator::Comma;
    DecimalMark decimal = DecimalMark::Point;
    std::size_t skipLines = 0;  // header lines, after the byte order mark
    // For each number of the record in order (x, y, z, m; or the torque), the
    // table's column it comes from, counted from 0; kNoColumn gives 0 for it.
    std::vector<int> columns;
};

// What a look at the text suggests; every choice stays the user's to change.
struct TableGuess {
    TableChoices choices;
    std::size_t columnCount = 0;  // the most fields a data row holds
    bool byteOrderMark = false;
    // Names from a header line, one for each column, when it has them.
    std::vector<std::string> columnNames;
};

// Detects the separator (the one that splits the rows into the same number
// of numeric fields most often), the decimal mark, the header lines (leading
// lines whose fields are not all numbers) and, by header names or position,
// the columns for `pattern`.
TableGuess GuessTable(std::string_view text, ListPattern pattern);

// The same guess with the separator, the decimal mark or both fixed by the
// user: the rest is guessed under them.
TableGuess GuessTable(std::string_view text, ListPattern pattern, std::optional<TableSeparator> separator,
                      std::optional<DecimalMark> decimal);

// True when the text looks like a table rather than a list: some line holds
// a tab or a semicolon between numbers. The paste offer asks this.
bool LooksLikeTable(std::string_view text);

enum class TableRowState {
    Read,        // every chosen field is a number
    Skipped,     // a header line, or an empty line
    Unreadable,  // a chosen field is missing or not a number
};

struct TableRow {
    std::size_t lineNumber = 0;       // in the text, from 1
    std::vector<std::string> fields;  // as split, unquoted
    TableRowState state = TableRowState::Read;
    std::string listLine;  // the line written for it, when Read
    // Why a row is Unreadable, bilingual, e.g.
    // "第 3 列不是数字 Column 3 is not a number: '1.234,5'".
    std::string reason;
};

enum class TableRefusal {
    None,
    Binary,           // a zero byte or other control bytes: not a text table
    NoNumericColumn,  // no row holds a number in a chosen column
    NoColumns,        // `columns` is empty or longer than the record
};

struct TableReading {
    TableRefusal refusal = TableRefusal::None;
    std::string refusalMessage;  // bilingual, for the user, when refused
    // The list text: one line for each Read row, CR LF after each.
    std::string listText;
    std::vector<TableRow> preview;  // the first `previewRows` rows
    std::size_t rowsRead = 0;
    std::size_t rowsSkipped = 0;
    // The line numbers of the rows that could not be read, all of them.
    std::vector<std::size_t> unreadableLines;
};

// Reads `text` as a table under `choices`. A field is a number when, with a
// decimal comma turned into a point, the list reader reads it whole as one
// number; the written line keeps each number's own digits, so the list
// gives the same result as the field's text. A field with a thousands
// separator ("1,234.5", "1.234,5", "1 234") is not a number and makes its
// row Unreadable: a table is never silently misread.
TableReading ReadTable(std::string_view text, ListPattern pattern, const TableChoices& choices,
                       std::size_t previewRows = 20);

// The text after a UTF-8 byte order mark, or the whole text without one.
std::string_view WithoutByteOrderMark(std::string_view text);

// Binary when the bytes hold a zero byte or a control byte other than tab,
// CR, LF and form feed; None otherwise. A UTF-8 byte order mark is text.
TableRefusal RefusalOfBytes(std::string_view bytes);

// True where the choices take no column for the pattern's numbers (none,
// more than it has, or every one left out): ReadTable refuses them as
// NoColumns, and so does the streamed reading.
bool ChoosesNoColumns(ListPattern pattern, const TableChoices& choices);

// The bilingual message for a refusal, as ReadTable words it.
std::string TableRefusalText(TableRefusal refusal);

// The field count most rows after the header lines hold under `choices`;
// a row with another count is Unreadable, so that a thousands separator
// taken for a separator ("1,234.5,2,3,4") never shifts a row's numbers into
// the wrong columns. At least 1.
std::size_t TableColumnCount(std::string_view text, const TableChoices& choices);

// The lines of a table as its bytes arrive in pieces: cut at CR LF, a lone
// LF and a lone CR (a CR at the end of one piece and an LF at the start of
// the next are one break). Lines are numbered from 1; the view handed over
// lives until the next call. A line that runs on over pieces is kept up to
// `maxLineBytes` and handed over cut, with `whole` false.
class TableLines {
public:
    using OnLine = std::function<void(std::string_view line, std::size_t lineNumber, bool whole)>;

    explicit TableLines(std::size_t maxLineBytes = std::numeric_limits<std::size_t>::max())
        : maxLineBytes_(maxLineBytes)
    {
    }

    void Feed(std::string_view bytes, const OnLine& onLine);
    // The last line, when the text does not end with a line break.
    void Finish(const OnLine& onLine);

private:
    void Emit(std::string_view line, const OnLine& onLine);
    void KeepPartial(std::string_view bytes);

    std::size_t maxLineBytes_;
    std::string partial_;
    bool partialCut_ = false;
    std::size_t lineNumber_ = 0;
    bool afterCarriageReturn_ = false;
};

// One row at a time under ReadTable's rules, for readings that stream:
// a Read row appends its list line and CR LF to `listText`.
class TableRowReader {
public:
    TableRowReader(ListPattern pattern, TableChoices choices, std::size_t columnCount);

    // `reason` receives why an Unreadable row cannot be read.
    TableRowState ReadRow(std::string_view line, std::size_t lineNumber, std::string& listText,
                          std::string* reason = nullptr);

    // The fields of the row last read, as split (quotes still on); they
    // point into its line.
    const std::vector<std::string_view>& Fields() const { return fields_; }

private:
    TableRowState ReadFields(std::string& listText, std::string* reason) const;

    ListPattern pattern_;
    TableChoices choices_;
    std::size_t columnCount_;
    std::vector<std::string_view> fields_;  // kept from row to row: no allocation per row
};

// A field as a user reads it: outer blanks and CSV quotes removed, a doubled
// quote inside made one.
std::string UnquotedField(std::string_view field);

}  // namespace orvikal
