// A table streamed through TableSource in pieces of every size gives the
// command line exactly what the window gives after reading the same table
// whole: the same list, hence the same record bits, and the same rows left
// unread. Binary bytes anywhere end the reading with the refusal's text.
#include "calc/files/table_source.h"

#include "calc/lists/list_stream.h"
#include "calc/lists/table_reading.h"
#include "calc/lists/text_readings.h"
#include "calc/number/errors.h"
#include "calc/testing/run_outcome.h"
#include "calc/testing/text_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace orvikal {
namespace {

using test_support::RecordBits;

// Opened in binary so that line ends and byte order marks reach the tests as they are in the file.
// A fixture that cannot be opened fails the check but doesn't stop the test: the text then comes
// back empty.
std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(ORVIKAL_TABLES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using PieceSource = test::TextSource;

// Everything the list stream gives over a source, as the command line reads it.
std::string Drained(ByteSource& source)
{
    std::string out;
    // Seven bytes is shorter than most rows, so rows leave the source cut across reads:
    // "0.5,0,2,-0.75\r\n" is 15 bytes and needs at least three.
    std::vector<char> buffer(7);
    // A read of zero bytes is the end of the list. An exception from Read passes straight through
    // to the caller, which the refusal tests below depend on.
    for (std::size_t got = source.Read(buffer.data(), buffer.size()); got > 0;
         got = source.Read(buffer.data(), buffer.size())) {
        out.append(buffer.data(), got);
    }
    return out;
}

// Reads the source to its end through the list stream, with no list text kept in between. The bits
// are compared instead of the numbers, so even a difference in the last place shows.
std::vector<std::uint64_t> StreamedBits(ByteSource& source, ListPattern pattern)
{
    ListReadStats stats;
    if (pattern == ListPattern::Torque) {
        DintSumRecord record;
        EXPECT_EQ(StreamDintSum(source, {}, record, stats), ListFailure::None);
        return RecordBits(record);
    }
    CentroidRecord record;
    EXPECT_EQ(StreamCentroid(source, {}, record, stats), ListFailure::None);
    return RecordBits(record);
}

// The counterpart of StreamedBits for a list held as text. Both must pick the same record for a
// pattern, or their bits could not be compared.
std::vector<std::uint64_t> WholeBits(const std::string& listText, ListPattern pattern)
{
    if (pattern == ListPattern::Torque) {
        DintSumRecord record;
        EXPECT_EQ(DintSumOfText(listText, record), ListFailure::None);
        return RecordBits(record);
    }
    CentroidRecord record;
    EXPECT_EQ(CentroidOfText(listText, record), ListFailure::None);
    return RecordBits(record);
}

const struct {
    const char* file;
    ListPattern pattern;
} kFixtures[] = {
    {"csv_utf8_bom_header.csv", ListPattern::PointMass},  {"european_semicolon.csv", ListPattern::PointMass},
    {"clipboard_rows.tsv", ListPattern::PointMass},       {"named_columns_reordered.csv", ListPattern::PointMass},
    {"thousands_separators.csv", ListPattern::PointMass}, {"european_thousands.csv", ListPattern::PointMass},
    {"mixed_line_ends.csv", ListPattern::PointMass},      {"torque_column.csv", ListPattern::Torque},
};

TEST(TableSource, EachFixtureStreamedInAnyPiecesGivesTheWholeReadingsList)
{
    for (const auto& fixture : kFixtures) {
        const std::string text = ReadFixture(fixture.file);
        // The whole reading is handed its guess here, while the TableSource below gets empty
        // options and must guess for itself. Equal lists therefore mean equal guesses too.
        const TableReading whole = ReadTable(text, fixture.pattern, GuessTable(text, fixture.pattern).choices);
        // Pieces of one byte part every "\r\n" and every number of more than one digit; the larger
        // sizes move the cuts elsewhere.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
            SCOPED_TRACE(std::string(fixture.file) + " in pieces of " + std::to_string(piece));
            PieceSource bytes(text, piece);
            TableSource table(bytes, fixture.pattern, {});
            EXPECT_EQ(Drained(table), whole.listText);
            EXPECT_EQ(table.RowsRead(), whole.rowsRead);
            EXPECT_EQ(table.UnreadableLines(),
                      std::vector<std::uint64_t>(whole.unreadableLines.begin(), whole.unreadableLines.end()));

            // The first source has been drained, so the record needs a fresh pair over the same
            // text.
            PieceSource again(text, piece);
            TableSource streamed(again, fixture.pattern, {});
            EXPECT_EQ(StreamedBits(streamed, fixture.pattern), WholeBits(whole.listText, fixture.pattern));
        }
    }
}

TEST(TableSource, TheUsersChoicesAreKeptAndTheRestGuessed)
{
    TableOptions options;
    options.skipLines = 2;
    // One entry for each value of the output row, naming the table column it comes from, counted
    // from 0. In the rows expected below, the second value is 0 because it has no column, and the
    // last comes from the table's first column.
    options.columns = std::vector<int>{3, kNoColumn, 2, 0};
    PieceSource bytes(ReadFixture("european_semicolon.csv"), 5);
    TableSource table(bytes, ListPattern::PointMass, options);
    EXPECT_EQ(Drained(table), "0.5,0,2,-0.75\r\n1.25,0,4,0\r\n");
    // Neither of these two was set in the options, so they show the guess filling in around the
    // user's choices.
    EXPECT_EQ(table.Choices().separator, TableSeparator::Semicolon);
    EXPECT_EQ(table.Choices().decimal, DecimalMark::Comma);
    EXPECT_EQ(table.Choices().skipLines, 2U);

    // A decimal point forced on decimal commas reads no row, and finds no
    // header line either.
    options = {};
    options.separator = TableSeparator::Semicolon;
    options.decimal = DecimalMark::Point;
    PieceSource european(ReadFixture("european_semicolon.csv"), 5);
    TableSource pointed(european, ListPattern::PointMass, options);
    EXPECT_EQ(Drained(pointed), "");
    EXPECT_EQ(pointed.RowsRead(), 0U);
    // Lines are counted from 1, and the header, not recognised as one, is listed with the rows.
    EXPECT_EQ(pointed.UnreadableLines(), (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

TEST(TableSource, ABinaryByteAnywhereEndsTheReadingWithTheRefusal)
{
    // The first byte, a byte inside the first row, and one beyond the first kTableGuessBytes
    // bytes.
    for (const std::size_t at : {std::size_t{0}, std::size_t{3}, kTableGuessBytes + 10}) {
        std::string text;
        // Keeps the index in range with whole rows after it: for 0, twelve rows of 9 bytes make
        // 108.
        while (text.size() < at + 100) {
            text += "1,2,3,4\r\n";
        }
        text[at] = '\0';
        PieceSource bytes(text, 4096);
        TableSource table(bytes, ListPattern::PointMass, {});
        try {
            Drained(table);
            ADD_FAILURE() << "no refusal for a zero byte at " << at;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), TableRefusalText(TableRefusal::Binary));
        }
    }
}

// Choices that take no column for the numbers, guessed or given, are
// refused as the whole reading refuses them: the stream read every row as
// zeros. The guessed case is the fuzzer's finding.
TEST(TableSource, ChoicesOfNoColumnAreRefusedAsTheWholeReadingRefusesThem)
{
    // The literal is split after "\xff" because a hex escape takes in every hex digit that
    // follows, and E is one.
    const std::string guessedNone =
        "1E3 24EEE1E3 24GEEE\n\n\nt\t3E2\t\xff\xff"
        "EEEE\n\nt\t2E\xe6\t0.5\r\t25";
    TableOptions leftOut;
    leftOut.columns = std::vector<int>{kNoColumn};
    const struct {
        const char* name;
        std::string text;
        TableOptions options;
    } kTables[] = {
        {"a guess of no column", guessedNone, {}},
        {"the torque's column left out", "1;2\n3;4\n", leftOut},
    };
    for (const auto& table : kTables) {
        TableChoices choices = GuessTable(table.text, ListPattern::Torque).choices;
        // Lays the given columns over the guess, so that the whole reading works from the same
        // choices as the stream with these options.
        choices.columns = table.options.columns.value_or(choices.columns);
        const TableReading whole = ReadTable(table.text, ListPattern::Torque, choices);
        // Stops here if the whole reading was not refused for this reason, since its message is
        // the one the stream is held to.
        ASSERT_EQ(whole.refusal, TableRefusal::NoColumns) << table.name;
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
            PieceSource bytes(table.text, piece);
            TableSource streamed(bytes, ListPattern::Torque, table.options);
            try {
                Drained(streamed);
                ADD_FAILURE() << table.name << " was read, in pieces of " << piece;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), whole.refusalMessage) << table.name;
            }
        }
    }
}

TEST(TableSource, ARowBeyondItsLimitIsUnreadableAndTheNextRowsRead)
{
    std::string text = "1;2\n" + std::string(kMaxStreamedRowBytes + 5, '7') + ";1\n3;4\n";
    PieceSource bytes(text, 100000);
    TableSource table(bytes, ListPattern::Torque, {});
    EXPECT_EQ(Drained(table), "1\r\n3\r\n");
    EXPECT_EQ(table.UnreadableLines(), (std::vector<std::uint64_t>{2}));
}

// A file that a second tool gave a byte order mark again holds one as text:
// the stream guesses from what the whole reading guesses from.
TEST(TableSource, OnlyTheFirstByteOrderMarkIsTheFilesOwn)
{
    const std::string twice = "\xEF\xBB\xBF\xEF\xBB\xBF";
    const struct {
        std::string text;
        ListPattern pattern;
    } kTables[] = {
        {twice + "x,y,z,m\n1,2,3,4\n5,6,7,8\n", ListPattern::PointMass},
        {twice + "(0,4,1.2", ListPattern::PointMass},
        {twice + "1;2;3;4\r\n", ListPattern::PointMass},
        {twice + "torque\n1.5\n", ListPattern::Torque},
    };
    for (const auto& table : kTables) {
        const TableReading whole = ReadTable(table.text, table.pattern, GuessTable(table.text, table.pattern).choices);
        // A mark is three bytes, so pieces of four end one byte into the second mark, and pieces
        // of one split both.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{4}, std::size_t{1000}}) {
            SCOPED_TRACE(table.text + " in pieces of " + std::to_string(piece));
            PieceSource bytes(table.text, piece);
            TableSource streamed(bytes, table.pattern, {});
            EXPECT_EQ(Drained(streamed), whole.listText);
            EXPECT_EQ(streamed.UnreadableLines(),
                      std::vector<std::uint64_t>(whole.unreadableLines.begin(), whole.unreadableLines.end()));
        }
    }
}

TEST(TableSource, ALongRandomTableStreamsLikeItsWholeReading)
{
    // The fixed seed gives the same table on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text =
        "\xEF\xBB\xBF"
        "x;y;z;m\r\n";
    for (int row = 0; row < 60000; ++row) {
        for (int field = 0; field < 4; ++field) {
            // Makes numbers with a decimal comma: draws of 3 and 4 give "3,28". The language
            // leaves open which draw comes first, which does no harm as both readings get the same
            // text.
            text += std::to_string(digit(random)) + "," + std::to_string(digit(random) * 7) + (field < 3 ? ";" : "");
        }
        // Rows 999, 1999 and so on up to 59999 get a fifth field, 60 in all, which is the count
        // asserted below.
        text += row % 1000 == 999 ? ";9\r\n" : "\r\n";  // now and then a field too many
    }
    const TableReading whole =
        ReadTable(text, ListPattern::PointMass, GuessTable(text, ListPattern::PointMass).choices, 0);
    ASSERT_EQ(whole.unreadableLines.size(), 60U);
    // Rows are at least 17 bytes, so the table is over a million bytes and arrives in more than
    // fifteen pieces.
    PieceSource bytes(text, 65521);
    TableSource table(bytes, ListPattern::PointMass, {});
    // This reads the stream to its end, so the unreadable lines asked for next cover the whole
    // table.
    EXPECT_EQ(StreamedBits(table, ListPattern::PointMass), WholeBits(whole.listText, ListPattern::PointMass));
    EXPECT_EQ(table.UnreadableLines(),
              std::vector<std::uint64_t>(whole.unreadableLines.begin(), whole.unreadableLines.end()));
}

}  // namespace
}  // namespace orvikal
