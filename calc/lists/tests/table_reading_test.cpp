// Tables as people bring them: real-looking exports as fixtures, read from
// the guess to the list text and on through the list calculation to the
// digits the result boxes show; the number fields one by one; the refusals;
// and random tables written in every form against the numbers they were
// written from.
#include "calc/lists/table_reading.h"

#include "calc/lists/list_lines.h"
#include "calc/lists/text_readings.h"
#include "calc/number/number_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orvikal {
namespace {

using State = TableRowState;

// Gives a fixture's raw bytes. A file that cannot be opened is recorded as a failure under its
// name and comes back as an empty string, because a function that returns a value cannot use the
// ASSERT macros to stop the test.
std::string ReadFixture(const std::string& name)
{
    // Binary mode keeps CR, LF and the byte order mark as they stand in the file. A text-mode read
    // may turn CR LF into LF, and then the cases about line ends would no longer test what they
    // are meant to. The directory macro has to be defined by the build.
    std::ifstream file(std::string(ORVIKAL_TABLES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What the result boxes show after the list calculation over `listText`.
std::vector<std::string> ResultTexts(const std::string& listText, ListPattern pattern)
{
    // The order of the returned strings is the order FixtureCase::results uses: sum and count for
    // a torque list; total mass, count, X, Y, Z for point masses.
    if (pattern == ListPattern::Torque) {
        DintSumRecord record;
        EXPECT_EQ(DintSumOfText(listText, record), ListFailure::None);
        return {FormatQuantity(record.TotalJu), FormatCount(record.TotalJuItemCounter)};
    }
    CentroidRecord record;
    EXPECT_EQ(CentroidOfText(listText, record), ListFailure::None);
    return {FormatQuantity(record.TotalM), FormatCount(record.TotalCount), FormatQuantity(record.TotalX),
            FormatQuantity(record.TotalY), FormatQuantity(record.TotalZ)};
}

// One fixture with all that is expected of it, from the guess to the result digits. The cases fill
// it by position, so a field added or moved here needs the same change in each entry of
// FixtureCases.
struct FixtureCase {
    const char* file;
    ListPattern pattern;
    TableSeparator separator;
    DecimalMark decimal;
    // Lines before the data, which the guess should put into skipLines. The same lines show up as
    // Skipped at the head of `states`.
    std::size_t skipLines;
    std::size_t columnCount;
    bool byteOrderMark;
    // Column names as the header gives them, or empty where the file has no header.
    std::vector<std::string> names;
    // For each number of the list line in its order (x, y, z, m for a point mass), the zero-based
    // field it comes from. {1, 2, 3, 0} thus takes x from the second field and the mass from the
    // first.
    std::vector<int> columns;
    std::vector<State> states;         // of every row, which all fit the preview
    std::vector<std::string> reasons;  // of the Unreadable rows, in order
    // The exact bytes of the list: full stops for decimals, commas between numbers and CR LF after
    // each line, whatever the fixture itself uses.
    std::string listText;
    std::vector<std::string> results;
};

// The same three points in the forms spreadsheets write them.
const char kThreePoints[] = "1.5,2,0,3.25\r\n-0.75,1.125,2,0.5\r\n0,0,4,1.25\r\n";
// By hand: the mass is 3.25 + 0.5 + 1.25 = 5. X is (1.5*3.25 - 0.75*0.5) / 5 = 4.5 / 5 = 0.9, Y is
// (6.5 + 0.5625) / 5 = 1.4125 and Z is (1 + 5) / 5 = 1.2. The second entry is the number of
// points.
const std::vector<std::string> kThreePointsResults = {"5", "3", "0.9", "1.4125", "1.2"};
const std::vector<std::string> kXyzm = {"x", "y", "z", "m"};

// Several fixtures share kThreePoints, so separator, decimal mark, column order and unreadable
// rows must all leave the same list and digits. In the file with mixed line ends the mass is 6 and
// the centre is 1/6, 4/6 and 9/6. The torque column adds up to 10 - 15 + 25 + 30 = 50 over 4
// items.
const std::vector<FixtureCase>& FixtureCases()
{
    static const std::vector<FixtureCase> cases = {
        {"csv_utf8_bom_header.csv",
         ListPattern::PointMass,
         TableSeparator::Comma,
         DecimalMark::Point,
         1,
         4,
         true,
         kXyzm,
         {0, 1, 2, 3},
         {State::Skipped, State::Read, State::Read, State::Read},
         {},
         kThreePoints,
         kThreePointsResults},
        {"european_semicolon.csv",
         ListPattern::PointMass,
         TableSeparator::Semicolon,
         DecimalMark::Comma,
         1,
         4,
         false,
         kXyzm,
         {0, 1, 2, 3},
         {State::Skipped, State::Read, State::Read, State::Read},
         {},
         kThreePoints,
         kThreePointsResults},
        {"clipboard_rows.tsv",
         ListPattern::PointMass,
         TableSeparator::Tab,
         DecimalMark::Point,
         0,
         4,
         false,
         {},
         {0, 1, 2, 3},
         {State::Read, State::Read, State::Read},
         {},
         kThreePoints,
         kThreePointsResults},
        {"named_columns_reordered.csv",
         ListPattern::PointMass,
         TableSeparator::Semicolon,
         DecimalMark::Comma,
         1,
         4,
         false,
         {"质量", "X", "Y", "Z"},
         {1, 2, 3, 0},
         {State::Skipped, State::Read, State::Read, State::Read},
         {},
         kThreePoints,
         kThreePointsResults},
        {"thousands_separators.csv",
         ListPattern::PointMass,
         TableSeparator::Comma,
         DecimalMark::Point,
         1,
         4,
         false,
         kXyzm,
         {0, 1, 2, 3},
         {State::Skipped, State::Read, State::Unreadable, State::Unreadable, State::Read, State::Read},
         {"第 1 列有千位分隔符或另一种小数点 Column 1 holds a thousands separator or the other decimal mark: "
          "'1,234.5'",
          "有 5 列，表格每行 4 列 5 fields where the table's rows have 4"},
         kThreePoints,
         kThreePointsResults},
        {"european_thousands.csv",
         ListPattern::PointMass,
         TableSeparator::Semicolon,
         DecimalMark::Comma,
         1,
         4,
         false,
         kXyzm,
         {0, 1, 2, 3},
         {State::Skipped, State::Read, State::Unreadable, State::Read, State::Read},
         {"第 1 列有千位分隔符或另一种小数点 Column 1 holds a thousands separator or the other decimal mark: "
          "'1.234,5'"},
         kThreePoints,
         kThreePointsResults},
        {"mixed_line_ends.csv",
         ListPattern::PointMass,
         TableSeparator::Comma,
         DecimalMark::Point,
         1,
         4,
         false,
         kXyzm,
         {0, 1, 2, 3},
         {State::Skipped, State::Read, State::Read, State::Read},
         {},
         "1,0,0,1\r\n0,2,0,2\r\n0,0,3,3\r\n",
         {"6", "3", "0.166666666666667", "0.666666666666667", "1.5"}},
        {"torque_column.csv",
         ListPattern::Torque,
         TableSeparator::Comma,
         DecimalMark::Point,
         1,
         1,
         true,
         {"Torque (N*m)"},
         {0},
         {State::Skipped, State::Read, State::Read, State::Read, State::Read},
         {},
         "10\r\n-15\r\n25\r\n30\r\n",
         {"50", "4"}},
    };
    return cases;
}

// Takes each fixture the whole way: GuessTable makes the choices, ReadTable gets them unchanged,
// and the resulting list text goes through the list calculation. A wrong guess therefore shows
// both in its own field and in the list.
TEST(TableFixtures, GuessPreviewListAndDigits)
{
    for (const FixtureCase& c : FixtureCases()) {
        // Names the fixture in each failure below, since all cases run through the same
        // expectations.
        SCOPED_TRACE(c.file);
        const std::string text = ReadFixture(c.file);
        const TableGuess guess = GuessTable(text, c.pattern);
        EXPECT_EQ(guess.choices.separator, c.separator);
        EXPECT_EQ(guess.choices.decimal, c.decimal);
        EXPECT_EQ(guess.choices.skipLines, c.skipLines);
        EXPECT_EQ(guess.columnCount, c.columnCount);
        EXPECT_EQ(guess.byteOrderMark, c.byteOrderMark);
        EXPECT_EQ(guess.columnNames, c.names);
        EXPECT_EQ(guess.choices.columns, c.columns);

        const TableReading reading = ReadTable(text, c.pattern, guess.choices);
        EXPECT_EQ(reading.refusal, TableRefusal::None);
        std::vector<State> states;
        std::vector<std::string> reasons;
        std::vector<std::size_t> unreadable;
        for (std::size_t i = 0; i < reading.preview.size(); ++i) {
            const TableRow& row = reading.preview[i];
            // Line numbers start at 1 and count the skipped header lines too, so they point at the
            // line of the file itself.
            EXPECT_EQ(row.lineNumber, i + 1);
            states.push_back(row.state);
            if (row.state == State::Unreadable) {
                reasons.push_back(row.reason);
                // Gathered from the preview and compared below with unreadableLines, so that the
                // two reports of the same rows cannot drift apart.
                unreadable.push_back(row.lineNumber);
            }
            // A list line is present exactly when the row was read; skipped and unreadable rows
            // leave it empty.
            EXPECT_EQ(row.state == State::Read, !row.listLine.empty());
        }
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(reasons, c.reasons);
        EXPECT_EQ(reading.unreadableLines, unreadable);
        EXPECT_EQ(reading.listText, c.listText);
        // The totals can be checked against the preview's states because the preview holds each
        // row of these files. With a smaller preview the two would differ, as the test of the
        // preview limit shows.
        EXPECT_EQ(reading.rowsSkipped,
                  static_cast<std::size_t>(std::count(states.begin(), states.end(), State::Skipped)));
        EXPECT_EQ(reading.rowsRead, static_cast<std::size_t>(std::count(states.begin(), states.end(), State::Read)));
        EXPECT_EQ(ResultTexts(reading.listText, c.pattern), c.results);
    }
}

TEST(TableFixtures, PreviewShowsTheHeaderAndEachRowAsWritten)
{
    // The fixture is guessed and read with the same pattern, so the preview reflects the choices a
    // guess would make without any change by the user.
    const TableReading reading =
        ReadTable(ReadFixture("european_semicolon.csv"), ListPattern::PointMass,
                  GuessTable(ReadFixture("european_semicolon.csv"), ListPattern::PointMass).choices);
    ASSERT_EQ(reading.preview.size(), 4U);
    EXPECT_EQ(reading.preview[0].fields, kXyzm);
    // The fields keep the decimal comma of the file, while listLine below holds the same numbers
    // with full stops.
    EXPECT_EQ(reading.preview[1].fields, (std::vector<std::string>{"1,5", "2", "0", "3,25"}));
    EXPECT_EQ(reading.preview[1].listLine, "1.5,2,0,3.25");
    EXPECT_EQ(reading.preview[3].listLine, "0,0,4,1.25");
}

TEST(TableFixtures, PreviewStopsAtItsRowsWhileTheCountsGoOn)
{
    const TableReading reading =
        ReadTable(ReadFixture("thousands_separators.csv"), ListPattern::PointMass,
                  GuessTable(ReadFixture("thousands_separators.csv"), ListPattern::PointMass).choices, 2);
    EXPECT_EQ(reading.preview.size(), 2U);
    EXPECT_EQ(reading.rowsRead, 3U);
    EXPECT_EQ(reading.unreadableLines, (std::vector<std::size_t>{3, 4}));
}

TEST(TableFixtures, TheUsersChoicesOverruleTheGuess)
{
    // The European file read with a decimal point: each row holds a decimal
    // comma, which is refused rather than read as a separator.
    TableChoices choices;
    choices.separator = TableSeparator::Semicolon;
    choices.decimal = DecimalMark::Point;
    choices.skipLines = 1;
    choices.columns = {0, 1, 2, 3};
    const TableReading reading = ReadTable(ReadFixture("european_semicolon.csv"), ListPattern::PointMass, choices);
    // With no row left that reads as numbers, the whole table is refused and the list stays empty,
    // while the line numbers of the failing rows are still given.
    EXPECT_EQ(reading.refusal, TableRefusal::NoNumericColumn);
    EXPECT_EQ(reading.listText, "");
    EXPECT_EQ(reading.unreadableLines, (std::vector<std::size_t>{2, 3, 4}));
    choices.decimal = DecimalMark::Comma;
    // A number without a column is written as 0 in each row: the first point 1.5, 2, 0 becomes
    // 1.5, 0, 0, with its mass unchanged.
    choices.columns = {0, kNoColumn, 2, 3};
    EXPECT_EQ(ReadTable(ReadFixture("european_semicolon.csv"), ListPattern::PointMass, choices).listText,
              "1.5,0,0,3.25\r\n-0.75,0,2,0.5\r\n0,0,4,1.25\r\n");
}

// The outcomes a single field can have. The Grouped cases would be numbers if the other decimal
// mark were taken out: '1,234.5' read with a point leaves 1234.5. '1,2.3.4' would still have two
// points, so it is NotNumber.
enum class Answer { Read, NotNumber, Grouped, Empty };

struct FieldCase {
    const char* field;
    DecimalMark decimal;
    Answer answer;
    // The quoted field is cut to at most 40 bytes, between characters: 40 ASCII letters stay, but
    // of fifteen Chinese characters at 3 bytes each just 13 (39 bytes) do, since a fourteenth
    // would need 42.
    const char* shown;  // the list line when Read, else the field as the reason quotes it
};

// Builds the reason for the first column, which is field index 0 in the choices but is shown to
// people as 1. A Read field has no reason, so it falls out of the switch to the empty string.
std::string ExpectedReason(Answer answer, const char* shown)
{
    switch (answer) {
        case Answer::NotNumber:
            return std::string("第 1 列不是数字 Column 1 is not a number: ") + shown;
        case Answer::Grouped:
            return std::string(
                       "第 1 列有千位分隔符或另一种小数点 Column 1 holds a thousands separator or the other decimal "
                       "mark: ") +
                   shown;
        case Answer::Empty:
            return "第 1 列是空的 Column 1 is empty";
        case Answer::Read:
            break;
    }
    return "";
}

// Puts one field at a time through ReadTable as the torque column of a one-row table, so the row's
// state, list line and reason depend on that field alone.
TEST(TableFields, EachFieldReadWholeOrRefusedWithItsReason)
{
    // The numbers follow the list's own notation: '1e', '2E+', '.5' and '5.' are accepted and
    // copied as written, digits beyond a double's precision included, while INF and NAN need a
    // sign. Blanks around the number go, inside quotes as well as outside. A no-break space within
    // a number is not dropped. The literals holding it are split because a hex escape would
    // otherwise swallow the digits that follow.
    const std::vector<FieldCase> cases = {
        {"1.5", DecimalMark::Point, Answer::Read, "1.5"},
        {"  1.5 ", DecimalMark::Point, Answer::Read, "1.5"},
        {"\"1.5\"", DecimalMark::Point, Answer::Read, "1.5"},
        {" \" 2.5 \" ", DecimalMark::Point, Answer::Read, "2.5"},
        {"1,5", DecimalMark::Comma, Answer::Read, "1.5"},
        {"-1,5e3", DecimalMark::Comma, Answer::Read, "-1.5e3"},
        {"1,234", DecimalMark::Comma, Answer::Read, "1.234"},
        {".5", DecimalMark::Point, Answer::Read, ".5"},
        {"5.", DecimalMark::Point, Answer::Read, "5."},
        {"1e", DecimalMark::Point, Answer::Read, "1e"},
        {"2E+", DecimalMark::Point, Answer::Read, "2E+"},
        {"+INF", DecimalMark::Point, Answer::Read, "+INF"},
        {"-NAN", DecimalMark::Comma, Answer::Read, "-NAN"},
        {"0.1000000000000000055511151231257827", DecimalMark::Point, Answer::Read,
         "0.1000000000000000055511151231257827"},
        {"1,234.5", DecimalMark::Point, Answer::Grouped, "'1,234.5'"},
        {"1.234,5", DecimalMark::Comma, Answer::Grouped, "'1.234,5'"},
        {"1.234.567,5", DecimalMark::Comma, Answer::Grouped, "'1.234.567,5'"},
        {"1.5", DecimalMark::Comma, Answer::Grouped, "'1.5'"},
        {"\"1,5\"", DecimalMark::Point, Answer::Grouped, "'1,5'"},
        {"1,2,3", DecimalMark::Comma, Answer::NotNumber, "'1,2,3'"},
        {"1,2.3.4", DecimalMark::Point, Answer::NotNumber, "'1,2.3.4'"},
        {"a,5", DecimalMark::Point, Answer::NotNumber, "'a,5'"},
        {"1 234", DecimalMark::Point, Answer::NotNumber, "'1 234'"},
        {"1\xC2\xA0"
         "234,5",
         DecimalMark::Comma, Answer::NotNumber,
         "'1\xC2\xA0"
         "234,5'"},
        {"inf", DecimalMark::Point, Answer::NotNumber, "'inf'"},
        {"INF", DecimalMark::Point, Answer::NotNumber, "'INF'"},
        {"+INFINITY", DecimalMark::Point, Answer::NotNumber, "'+INFINITY'"},
        {"0x10", DecimalMark::Point, Answer::NotNumber, "'0x10'"},
        {"12 N*m", DecimalMark::Point, Answer::NotNumber, "'12 N*m'"},
        {".", DecimalMark::Point, Answer::NotNumber, "'.'"},
        {"-", DecimalMark::Point, Answer::NotNumber, "'-'"},
        {"\"1\"\"5\"", DecimalMark::Point, Answer::NotNumber, "'1\"5'"},
        // An open quote takes the rest of the line, separators and all.
        {"\"1.5", DecimalMark::Point, Answer::NotNumber, "'1.5;1'"},
        {"1.5\"", DecimalMark::Point, Answer::NotNumber, "'1.5\"'"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", DecimalMark::Point, Answer::NotNumber,
         "'abcdefghijklmnopqrstuvwxyzabcdefghijklmn…'"},
        {"一二三四五六七八九十一二三四五", DecimalMark::Point, Answer::NotNumber, "'一二三四五六七八九十一二三…'"},
        {"", DecimalMark::Point, Answer::Empty, ""},
        {"\"\"", DecimalMark::Point, Answer::Empty, ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.field);
        TableChoices choices;
        // The semicolon leaves both the comma and the point free to stand inside the field, so one
        // separator serves the cases of either decimal mark.
        choices.separator = TableSeparator::Semicolon;
        choices.decimal = c.decimal;
        choices.columns = {0};
        // A second column keeps an empty field from making an empty line.
        const TableReading reading = ReadTable(std::string(c.field) + ";1\r\n", ListPattern::Torque, choices);
        // The lines below index the first preview row, so the test has to stop here if there is
        // none.
        ASSERT_EQ(reading.preview.size(), 1U);
        const TableRow& row = reading.preview[0];
        if (c.answer == Answer::Read) {
            EXPECT_EQ(row.state, State::Read);
            EXPECT_EQ(row.listLine, c.shown);
            EXPECT_EQ(reading.listText, std::string(c.shown) + "\r\n");
            // Reads the list line back with the list's own matcher. A field accepted by the table
            // but not understood by the list would otherwise drop out of the calculation later.
            EXPECT_EQ(NumbersInLine(row.listLine, ListPattern::Torque), 1);
        } else {
            EXPECT_EQ(row.state, State::Unreadable);
            EXPECT_EQ(row.listLine, "");
            EXPECT_EQ(row.reason, ExpectedReason(c.answer, c.shown));
            // The table has a single row, so one unreadable field leaves nothing to read and the
            // whole table is refused.
            EXPECT_EQ(reading.refusal, TableRefusal::NoNumericColumn);
            EXPECT_EQ(reading.listText, "");
        }
    }
}

// With blanks as the separator, runs of blanks and tabs split once, and those at the ends of a
// line make no empty fields: '  5\t6 7 8  ' has four. The empty line and the line of blanks count
// as skipped, not unreadable, although skipLines is not set here.
TEST(TableRows, RowsOfAnotherFieldCountOrWithoutTheirColumn)
{
    TableChoices choices;
    choices.separator = TableSeparator::Blanks;
    choices.columns = {0, 1, 2, 3};
    // "1 234" written with a blank for thousands makes one field more.
    const TableReading reading =
        ReadTable("1 2 3 4\r\n1 234 0 0 1\r\n  5\t6 7 8  \r\n\r\n   \r\n9 10 11\r\n", ListPattern::PointMass, choices);
    EXPECT_EQ(reading.listText, "1,2,3,4\r\n5,6,7,8\r\n");
    EXPECT_EQ(reading.unreadableLines, (std::vector<std::size_t>{2, 6}));
    EXPECT_EQ(reading.rowsSkipped, 2U);
    ASSERT_EQ(reading.preview.size(), 6U);
    EXPECT_EQ(reading.preview[5].reason, "有 3 列，表格每行 4 列 3 fields where the table's rows have 4");

    // A column beyond the row's fields.
    choices.columns = {0, 1, 2, 7};
    const TableReading beyond = ReadTable("1 2 3 4\r\n", ListPattern::PointMass, choices);
    ASSERT_EQ(beyond.preview.size(), 1U);
    // The reason counts columns from 1, so the chosen index 7 is reported as column 8.
    EXPECT_EQ(beyond.preview[0].reason, "第 8 列缺失 Column 8 is missing");
}

// The separator stays at its default, the comma, which is also the decimal mark here. The quotes
// alone keep '1,5' and 'a, ' from being split, and a doubled quote inside a quoted field stands
// for one quote.
TEST(TableRows, QuotedSeparatorsBelongToTheirField)
{
    TableChoices choices;
    choices.decimal = DecimalMark::Comma;
    choices.columns = {1, 2, 3, 0};
    const TableReading reading =
        ReadTable("\"a, \"\"quoted\"\" name\",\"1,5\",\"2\",\"-3,25\"\r\n", ListPattern::PointMass, choices);
    ASSERT_EQ(reading.preview.size(), 1U);
    EXPECT_EQ(reading.preview[0].fields, (std::vector<std::string>{"a, \"quoted\" name", "1,5", "2", "-3,25"}));
    // The name field was chosen for the mass, the fourth number of the list. The reason still says
    // column 1, because it counts the columns of the table and not the numbers of the list.
    EXPECT_EQ(reading.preview[0].reason, "第 1 列不是数字 Column 1 is not a number: 'a, \"quoted\" name'");
    // Fewer columns than the pattern has numbers are accepted: the mass, left without one, is
    // written as 0.
    choices.columns = {1, 2, 3};
    EXPECT_EQ(
        ReadTable("\"a, \"\"quoted\"\" name\",\"1,5\",\"2\",\"-3,25\"\r\n", ListPattern::PointMass, choices).listText,
        "1.5,2,-3.25,0\r\n");
}

// Each refusal must leave the list empty and the count of rows at zero, and must carry a message
// to show.
TEST(TableRefusals, NothingIsWrittenForARefusedTable)
{
    TableChoices four;
    four.columns = {0, 1, 2, 3};
    // UTF-16 with its byte order mark, low byte first. The explicit length of 12 is needed because
    // a plain C string would end at the first zero byte, and the pieces are split so that no
    // escape takes in the digit after it.
    const std::string utf16 = std::string(
        "\xFF\xFE"
        "1\0,\0"
        "2\0\r\0\n\0",
        12);
    // NoColumns covers more than an empty choice: more columns than the pattern has numbers (five
    // for a point mass, two for a torque), nothing but kNoColumn, or a negative index such as -2.
    // Text without any row, even the empty text, is NoNumericColumn.
    const struct {
        std::string text;
        ListPattern pattern;
        std::vector<int> columns;
        TableRefusal refusal;
        // The exact message, or null where another case already pins the wording and a message
        // that is not empty is enough.
        const char* message;
    } cases[] = {
        {std::string("1,2,3,4\r\n5,6\0,7,8\r\n", 19), ListPattern::PointMass, four.columns, TableRefusal::Binary,
         "这不是文本表格：含有零字节或控制字符（请存为 UTF-8 文本） Not a text table: it holds zero bytes or "
         "control characters (save it as UTF-8 text)"},
        {"1,2,3,4\x01\r\n", ListPattern::PointMass, four.columns, TableRefusal::Binary, nullptr},
        {"1,2,3,4\x7F\r\n", ListPattern::PointMass, four.columns, TableRefusal::Binary, nullptr},
        {utf16, ListPattern::Torque, {0}, TableRefusal::Binary, nullptr},
        {"x,y,z,m\r\nnorth,east,up,heavy\r\n", ListPattern::PointMass, four.columns, TableRefusal::NoNumericColumn,
         "所选的列中没有一行是数字 No row holds numbers in the chosen columns"},
        {"", ListPattern::Torque, {0}, TableRefusal::NoNumericColumn, nullptr},
        {"1,2,3,4\r\n",
         ListPattern::PointMass,
         {},
         TableRefusal::NoColumns,
         "没有为数字选好列 No columns are chosen for the numbers"},
        {"1,2,3,4\r\n", ListPattern::PointMass, {0, 1, 2, 3, 0}, TableRefusal::NoColumns, nullptr},
        {"1,2,3,4\r\n", ListPattern::Torque, {0, 1}, TableRefusal::NoColumns, nullptr},
        {"1,2,3,4\r\n", ListPattern::PointMass, {kNoColumn, kNoColumn}, TableRefusal::NoColumns, nullptr},
        {"1,2,3,4\r\n", ListPattern::PointMass, {0, -2}, TableRefusal::NoColumns, nullptr},
        // Bytes that are no text are refused as such, whatever the columns,
        // as the streamed reading refuses them before any choice is made.
        {"1,2\x01,3,4\r\n", ListPattern::PointMass, {}, TableRefusal::Binary, nullptr},
        {"1,2\x1C\r\n", ListPattern::Torque, {0, 1}, TableRefusal::Binary, nullptr},
    };
    for (const auto& c : cases) {
        // PrintToString shows zero and control bytes in escaped form, so a failing case can be
        // told from the others.
        SCOPED_TRACE(testing::PrintToString(c.text));
        TableChoices choices;
        choices.columns = c.columns;
        const TableReading reading = ReadTable(c.text, c.pattern, choices);
        EXPECT_EQ(reading.refusal, c.refusal);
        EXPECT_EQ(reading.listText, "");
        EXPECT_EQ(reading.rowsRead, 0U);
        EXPECT_FALSE(reading.refusalMessage.empty());
        if (c.message != nullptr) {
            EXPECT_EQ(reading.refusalMessage, c.message);
        }
    }
}

// Form feeds are control characters that text files do hold, so they do not make a table binary. A
// line with nothing but a form feed adds no list line, and the byte order mark at the start does
// not become part of the first number.
TEST(TableRefusals, FormFeedsAndByteOrderMarksAreText)
{
    TableChoices choices;
    choices.columns = {0};
    EXPECT_EQ(ReadTable("\xEF\xBB\xBF"
                        "1\r\n\f\r\n2\r\n",
                        ListPattern::Torque, choices)
                  .listText,
              "1\r\n2\r\n");
    // Here the byte order mark stands in the middle of the text, followed by a Chinese character;
    // neither is taken for binary data.
    EXPECT_EQ(RefusalOfBytes("a\tb\r\n\f\xEF\xBB\xBF\xE4\xB8\x80"), TableRefusal::None);
}

// The decimal mark is the one with which more fields read as numbers. In '1;2,5' and '3;4' the
// comma reads all four fields and the point three. In '1.5;2,5' and '3.5;4.5' the point reads
// three and the comma one, so the point wins and the first row is passed over like a header.
TEST(TableGuesses, SeparatorsDecimalMarksAndHeaders)
{
    const struct {
        const char* text;
        ListPattern pattern;
        TableSeparator separator;
        DecimalMark decimal;
        std::size_t skipLines;
        std::size_t columnCount;
        // Header names decide first: 'mass;x;y;z' gives {1, 2, 3, 0}, and a torque named in the
        // second column gives {1}. Without names that help, the number columns are taken from left
        // to right, past a column of names such as P1, P2.
        std::vector<int> columns;
    } cases[] = {
        {"1,0,0,1\r\n0,2,0,2\r\n",
         ListPattern::PointMass,
         TableSeparator::Comma,
         DecimalMark::Point,
         0,
         4,
         {0, 1, 2, 3}},
        {"1.5 2 0 3\n  4 5   6 7\n",
         ListPattern::PointMass,
         TableSeparator::Blanks,
         DecimalMark::Point,
         0,
         4,
         {0, 1, 2, 3}},
        // Tabs and blanks split alike; the tab wins the tie.
        {"1\t2\n3\t4\n", ListPattern::Torque, TableSeparator::Tab, DecimalMark::Point, 0, 2, {0}},
        {"1;2,5\n3;4\n", ListPattern::Torque, TableSeparator::Semicolon, DecimalMark::Comma, 0, 2, {0}},
        {"1.5;2\n3.5;4\n", ListPattern::Torque, TableSeparator::Semicolon, DecimalMark::Point, 0, 2, {0}},
        // More fields read with a point than with a comma: the row with the comma is no data.
        {"1.5;2,5\n3.5;4.5\n", ListPattern::Torque, TableSeparator::Semicolon, DecimalMark::Point, 1, 2, {0}},
        // Two header lines, then an empty one, before the data.
        {"Messung 7\nmass;x;y;z\n\n1;2;3;4\n",
         ListPattern::PointMass,
         TableSeparator::Semicolon,
         DecimalMark::Point,
         3,
         4,
         {1, 2, 3, 0}},
        {"Moment [N*m],Arm\n1,2\n", ListPattern::Torque, TableSeparator::Comma, DecimalMark::Point, 1, 2, {0}},
        {"arm;力矩（N*m）\n1;2\n", ListPattern::Torque, TableSeparator::Semicolon, DecimalMark::Point, 1, 2, {1}},
        // Three columns for a point mass: the mass has none.
        {"1,2,3\n", ListPattern::PointMass, TableSeparator::Comma, DecimalMark::Point, 0, 3, {0, 1, 2, kNoColumn}},
        {"", ListPattern::Torque, TableSeparator::Comma, DecimalMark::Point, 0, 1, {0}},
        // A column of names beside the numbers is neither a header nor a number.
        {"Punkt;x;y;z;m\nP1;1,5;2;0;3,25\nP2;-1;0,5;2;1\n",
         ListPattern::PointMass,
         TableSeparator::Semicolon,
         DecimalMark::Comma,
         1,
         5,
         {1, 2, 3, 4}},
        {"P1\t1\t2\t3\t4\nP2\t5\t6\t7\t8\n",
         ListPattern::PointMass,
         TableSeparator::Tab,
         DecimalMark::Point,
         0,
         5,
         {1, 2, 3, 4}},
        {"Stück A;10\nStück B;-2,5\n", ListPattern::Torque, TableSeparator::Semicolon, DecimalMark::Comma, 0, 2, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Called without a separator or decimal mark, so both have to be found from the text
        // alone.
        const TableGuess guess = GuessTable(c.text, c.pattern);
        EXPECT_EQ(guess.choices.separator, c.separator);
        EXPECT_EQ(guess.choices.decimal, c.decimal);
        EXPECT_EQ(guess.choices.skipLines, c.skipLines);
        EXPECT_EQ(guess.columnCount, c.columnCount);
        EXPECT_EQ(guess.choices.columns, c.columns);
    }
}

// Names pass over; numbers written another way never pass for names, so
// their rows stay unreadable rather than read from the wrong columns.
TEST(TableGuesses, ANameColumnIsPassedOverButNoNumberPassesForAName)
{
    // The first column holds names, so x, y, z and m have to come from fields 1 to 4. Starting at
    // field 0 would leave both rows unreadable.
    const std::string named = "Punkt;x;y;z;m\r\nP1;1,5;2;0;3,25\r\nP2;-1;0,5;2;1\r\n";
    EXPECT_EQ(ReadTable(named, ListPattern::PointMass, GuessTable(named, ListPattern::PointMass).choices).listText,
              "1.5,2,0,3.25\r\n-1,0.5,2,1\r\n");
    // In the first text a date stands before four plain numbers; were it passed over as a name, 1,
    // 2, 3, 4 would be read as a point. In the second the numbers have decimal commas, which are
    // no numbers once the point is asked for.
    for (const std::string text : {"2024-01-05;1;2;3;4\n2024-01-06;5;6;7;8\n", "1,5;2;0;3,25\n1,5;2;0;3,25\n"}) {
        SCOPED_TRACE(text);
        // Each text runs twice, first with the decimal mark left to the guess, then with the point
        // demanded.
        for (const std::optional<DecimalMark> decimal :
             {std::optional<DecimalMark>{}, std::optional{DecimalMark::Point}}) {
            const TableGuess guess = GuessTable(text, ListPattern::PointMass, TableSeparator::Semicolon, decimal);
            const TableReading reading = ReadTable(text, ListPattern::PointMass, guess.choices);
            // Leaves out one combination: the decimal-comma text with a free guess, where the
            // comma can be found and the rows rightly read. The dash at index 4 tells the date
            // text ('2024-') from the other, and that one must give no rows either way.
            if (decimal || text[4] == '-') {
                EXPECT_EQ(reading.rowsRead, 0U) << reading.listText;
            }
        }
    }
}

TEST(TableGuesses, TheUsersSeparatorOrDecimalMarkGuidesTheRest)
{
    const std::string european = ReadFixture("european_semicolon.csv");
    // Blanks split no row of it: the header and the columns come from
    // what most lines hold.
    TableGuess guess = GuessTable(european, ListPattern::PointMass, TableSeparator::Blanks, std::nullopt);
    // The user's separator stays in force although it splits nothing. Each line is then one field,
    // which goes to x, and the other three numbers get no column.
    EXPECT_EQ(guess.choices.separator, TableSeparator::Blanks);
    EXPECT_EQ(guess.columnCount, 1U);
    EXPECT_EQ(guess.choices.skipLines, 0U);
    EXPECT_EQ(guess.choices.columns, (std::vector<int>{0, kNoColumn, kNoColumn, kNoColumn}));

    guess = GuessTable(european, ListPattern::PointMass, TableSeparator::Semicolon, DecimalMark::Point);
    EXPECT_EQ(guess.choices.decimal, DecimalMark::Point);
    EXPECT_EQ(guess.columnCount, 4U);
    EXPECT_EQ(ReadTable(european, ListPattern::PointMass, guess.choices).unreadableLines,
              (std::vector<std::size_t>{1, 2, 3, 4}));

    // The other way round: the decimal mark is given and the separator is guessed. Blanks give
    // four whole numbers, while the comma would cut the line into '1', '5 2 0 3' and '25'.
    guess = GuessTable("1,5 2 0 3,25\n", ListPattern::PointMass, std::nullopt, DecimalMark::Comma);
    EXPECT_EQ(guess.choices.separator, TableSeparator::Blanks);
    EXPECT_EQ(ReadTable("1,5 2 0 3,25\n", ListPattern::PointMass, guess.choices).listText, "1.5,2,0,3.25\r\n");
}

// Commas between numbers are the form of a list itself, so '1,0,0,1' is no sign of a table. The
// separator needs a number on both sides: '1; N*m' and '1' with a bare tab after it do not count.
// One such line is enough, even after a line like '10' or a header.
TEST(TableGuesses, LooksLikeATableWhenATabOrASemicolonStandsBetweenNumbers)
{
    const struct {
        const char* text;
        bool table;
    } cases[] = {
        {"1.5\t2\n", true},       {"10\r\n1,5;2;0;3,25\r\n", true},
        {"x;y\r\n1;2\r\n", true}, {"1,0,0,1\r\n", false},
        {"10\r\n-15\r\n", false}, {"a;b\n", false},
        {"1; N*m\n", false},      {"", false},
        {"1\t\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LooksLikeTable(c.text), c.table);
    }
    // The same kind of line as the first case, but with a zero byte after it. The explicit length
    // of 5 brings that byte into the string.
    EXPECT_FALSE(LooksLikeTable(std::string("1\t2\n\0", 5)));
}

// Cuts the text into three pieces at every pair of positions, empty pieces included. The critical
// cuts fall between a CR and its LF, which must still end one line and not two. An LF followed by
// a CR is two breaks, which is where the empty line after 'd' comes from.
TEST(TableLineBreaks, PiecesInAnyCutGiveTheWholeTextsLines)
{
    const std::string text = "a\r\nb\rc\nd\n\re\r\r\nf\r\n\r\ng";
    const std::vector<std::string> expected = {"a", "b", "c", "d", "", "e", "", "f", "", "g"};
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        for (std::size_t second = cut; second <= text.size(); ++second) {
            std::vector<std::string> lines;
            std::vector<std::size_t> numbers;
            // A new splitter for each cut, since it carries its state from one Feed to the next
            // and counts the lines.
            TableLines splitter;
            const TableLines::OnLine keep = [&](std::string_view line, std::size_t number, bool whole) {
                EXPECT_TRUE(whole);
                // The line arrives as a view, so it is copied here and the comparison after Finish
                // does not rest on how long that view stays valid.
                lines.emplace_back(line);
                numbers.push_back(number);
            };
            splitter.Feed(std::string_view(text).substr(0, cut), keep);
            splitter.Feed(std::string_view(text).substr(cut, second - cut), keep);
            splitter.Feed(std::string_view(text).substr(second), keep);
            // The last line, 'g', has no line break after it, so it comes out once Finish says
            // that the text has ended.
            splitter.Finish(keep);
            ASSERT_EQ(lines, expected) << cut << " " << second;
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                EXPECT_EQ(numbers[i], i + 1);
            }
        }
    }
}

// A number as a table writes it, and as the list must then hold it.
struct WrittenNumber {
    std::string listForm;  // full stop
    // The same number with the table's decimal mark, before any quotes or blanks are put around
    // it.
    std::string tableForm;
};

// Draws a number in the list's notation, odd forms included, and returns it together with its
// table form. Each number must be one the reader accepts, since the random test counts all rows
// without junk as read.
WrittenNumber RandomNumber(std::mt19937& random, DecimalMark decimal)
{
    // Both ends are included, so each comparison with a small number is a chance in tenths: below
    // 3 is 30 percent, equal to 0 is 10.
    std::uniform_int_distribution<int> pick(0, 9);
    std::string number;
    if (pick(random) < 3) {
        number += pick(random) < 5 ? '-' : '+';
    }
    if (pick(random) == 0) {
        number += pick(random) < 5 ? "INF" : "NAN";
        // A length of 3 means no sign was drawn. INF and NAN are refused without one, so a minus
        // is put in front.
        if (number.size() == 3) {
            number = "-" + number;
        }
        return {number, number};
    }
    const int whole = pick(random) < 2 ? 0 : 1 + pick(random);
    for (int i = 0; i < whole; ++i) {
        number += static_cast<char>('0' + pick(random));
    }
    // Without digits before the point there must be at least one after it, or a lone '.' could
    // come out, which is not a number. Otherwise half the numbers have no fraction and the rest
    // have an odd count of digits from 1 to 19.
    const int fraction = whole == 0 ? 1 + pick(random) : pick(random) < 5 ? 0 : 1 + pick(random) * 2;
    // One time in ten a number without a fraction still gets its point, as in '5.'.
    if (fraction > 0 || pick(random) == 0) {
        number += '.';
    }
    for (int i = 0; i < fraction; ++i) {
        number += static_cast<char>('0' + pick(random));
    }
    if (pick(random) < 2) {
        number += pick(random) < 5 ? 'e' : 'E';
        if (pick(random) < 5) {
            number += pick(random) < 5 ? '-' : '+';
        }
        // Between 0 and 3 digits. With none, forms such as '1e' or '2E+' appear, which the list
        // reads too.
        const int exponentDigits = pick(random) % 4;
        for (int i = 0; i < exponentDigits; ++i) {
            number += static_cast<char>('0' + pick(random));
        }
    }
    std::string table = number;
    if (decimal == DecimalMark::Comma) {
        std::replace(table.begin(), table.end(), '.', ',');
    }
    return {number, table};
}

// Writes random tables together with the list they must give, then reads them with the right
// choices and compares. This tests ReadTable alone; no guess is involved.
TEST(TableRandom, EveryFormOfATableGivesTheNumbersItWasWrittenFrom)
{
    // The fixed seed makes a failing table come back on the next run with the same standard
    // library.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> pick(0, 9);
    const TableSeparator separators[] = {TableSeparator::Comma, TableSeparator::Semicolon, TableSeparator::Tab,
                                         TableSeparator::Blanks};
    // Runs parallel to `separators`: the same index picks the enumerator and its text, so the two
    // must keep one order.
    const char* const separatorText[] = {",", ";", "\t", " "};
    const char* const lineEnds[] = {"\r\n", "\n", "\r"};
    for (int table = 0; table < 400; ++table) {
        const int separatorIndex = table % 4;
        const TableSeparator separator = separators[separatorIndex];
        const DecimalMark decimal = pick(random) < 5 ? DecimalMark::Point : DecimalMark::Comma;
        // A decimal comma between comma separators only ever comes quoted.
        const bool mustQuote = separator == TableSeparator::Comma && decimal == DecimalMark::Comma;
        // With blanks as the separator no field is quoted; the numbers hold no blanks and need no
        // quotes there.
        const bool mayQuote = separator != TableSeparator::Blanks;
        const std::size_t headerLines = static_cast<std::size_t>(pick(random) % 3);
        const std::string lineEnd = lineEnds[pick(random) % 3];
        std::string text = pick(random) < 3 ? "\xEF\xBB\xBF" : "";
        for (std::size_t i = 0; i < headerLines; ++i) {
            text += std::string("name") + separatorText[separatorIndex] + "x" + lineEnd;
        }
        std::string expectedList;
        std::vector<std::size_t> expectedUnreadable;
        const int rows = 1 + pick(random) * 3;
        for (int row = 0; row < rows; ++row) {
            const std::size_t lineNumber = headerLines + static_cast<std::size_t>(row) + 1;
            const bool junk = pick(random) == 0;
            std::string listLine;
            for (int field = 0; field < 4; ++field) {
                const WrittenNumber number = RandomNumber(random, decimal);
                // The number is drawn for a junk row too, but its list line is thrown away below.
                // One field that is no number makes the whole row unreadable.
                std::string written = junk && field == 2 ? "n/a" : number.tableForm;
                if (mustQuote || (mayQuote && pick(random) < 2)) {
                    written.insert(0, 1, '"').push_back('"');
                }
                // Blanks around a field, outside any quotes, must not change it. Between fields
                // split by blanks they just lengthen the run.
                if (pick(random) < 2) {
                    written.insert(0, 1, ' ').append(separator == TableSeparator::Tab ? "  " : " ");
                }
                text += (field > 0 ? separatorText[separatorIndex] : "") + written;
                listLine += (field > 0 ? "," : "") + number.listForm;
            }
            text += lineEnd;
            if (junk) {
                expectedUnreadable.push_back(lineNumber);
            } else {
                expectedList += listLine + "\r\n";
            }
        }
        TableChoices choices;
        choices.separator = separator;
        choices.decimal = decimal;
        choices.skipLines = headerLines;
        choices.columns = {0, 1, 2, 3};
        SCOPED_TRACE(testing::PrintToString(text));
        // A preview of 0 rows: list and line numbers have to be complete without it.
        const TableReading reading = ReadTable(text, ListPattern::PointMass, choices, 0);
        // A table of nothing but junk rows is refused, and its list is empty. The check is an
        // ASSERT so that the run stops at the first wrong table, whose text the trace prints.
        ASSERT_EQ(reading.listText, expectedUnreadable.size() == static_cast<std::size_t>(rows) ? "" : expectedList);
        EXPECT_EQ(reading.unreadableLines, expectedUnreadable);
        // Each line written to the list must give all four numbers when the list's own matcher
        // reads it, whatever notation was drawn.
        for (const std::string_view line : ListLines(reading.listText)) {
            EXPECT_EQ(NumbersInLine(line, ListPattern::PointMass), 4) << line;
        }
    }
}

}  // namespace
}  // namespace orvikal
