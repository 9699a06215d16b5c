/*
 * Checks how results are written out: doubles and strings as JSON, names as text for a terminal,
 * and reports as tab-separated lines or as one JSON object per line. CentroidReport and
 * TorqueReport turn a record and line counts into fields, which ReportLines and ReportJson then
 * write in order. Expected texts are spelled out byte for byte, so a change of format has to be
 * made here as well.
 */
#include "calc/lists/list_report.h"

#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <random>

namespace orvikal {
namespace {

using test_support::Bits;
using test_support::FromBits;

// Parses the whole text as one double. The end check rejects trailing characters, which from_chars
// alone would accept; on a parse error the value stays 0.
double ReadBack(const std::string& json)
{
    double value = 0;
    const auto [end, error] = std::from_chars(json.data(), json.data() + json.size(), value);
    EXPECT_EQ(error, std::errc()) << json;
    EXPECT_EQ(end, json.data() + json.size()) << json;
    return value;
}

TEST(JsonNumber, ReadsBackToTheSameDoubleAndNeverLooksLikeAnInteger)
{
    std::mt19937_64 rng(16);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  6.0,
                                  1e300,
                                  0.1,
                                  1.0 / 3,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -2.5};
    for (int i = 0; i < 10000; ++i) {
        // Random bits reach exponents of every size, subnormals included. Infinities and NaNs are
        // dropped because JSON has no number for them; they are checked as null below.
        const double v = FromBits(rng());
        if (std::isfinite(v)) {
            values.push_back(v);
        }
    }
    for (const double v : values) {
        const std::string json = JsonNumber(v);
        // Comparing bits tells -0.0 from 0.0, which == would not.
        EXPECT_EQ(Bits(ReadBack(json)), Bits(v)) << json;
        // A point or an exponent marks the value as a double: 6 must come out as "6.0".
        EXPECT_NE(json.find_first_of(".e"), std::string::npos) << json;
    }
    EXPECT_EQ(JsonNumber(6.0), "6.0");
    EXPECT_EQ(JsonNumber(-0.0), "-0.0");
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
}

TEST(JsonString, EscapesQuotesBackslashesAndControlBytes)
{
    EXPECT_EQ(JsonString("a\"b\\c\n\x01中"), "\"a\\\"b\\\\c\\u000a\\u0001中\"");
    // DEL and the C1 controls too; a byte of no UTF-8 character, which JSON
    // cannot hold, is U+FFFD.
    EXPECT_EQ(JsonString("\x7f\xc2\x85\xc2\xa0"), "\"\\u007f\\u0085\xc2\xa0\"");
    std::string replaced = "\"bad";
    for (int i = 0; i < 8; ++i) {
        replaced += "\\ufffd";  // each of the eight bytes
    }
    // The eight bytes are a lone ff, an overlong pair, a three-byte surrogate and a character cut
    // after two bytes: 1 + 2 + 3 + 2. Each byte is replaced on its own, not each sequence.
    EXPECT_EQ(JsonString("bad\xff\xc0\xaf\xed\xa0\x80\xe4\xb8"), replaced + "\"");
}

// What a terminal shows of a name: characters as they are, everything that
// could move the cursor or pass for another character escaped.
TEST(PrintableText, EscapesControlsBackslashesAndStrayBytes)
{
    const struct {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"list.txt", "list.txt"},
        {"中文 列表.txt", "中文 列表.txt"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"back\\slash", "back\\\\slash"},
        {"del\x7f", "del\\x7f"},
        {"c1\xc2\x9b", "c1\\u009b"},
        {"bad\xff.txt", "bad\\xff.txt"},
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
        {"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80"},
        {"cut\xe4\xb8", "cut\\xe4\\xb8"},
        {"beyond\xf4\x90\x80\x80", "beyond\\xf4\\x90\\x80\\x80"},
        {"four\xf0\x9f\x98\x80", "four\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintableText(c.bytes), c.shown) << c.shown;
    }
}

TEST(ListReport, FieldsInTheOrderOfTheResultBoxes)
{
    // The record holds its count last, but the report puts it second, after TotalM.
    const CentroidRecord centroid{6, 1.0 / 6, 2.0 / 3, 1.5, 3};
    EXPECT_EQ(ReportLines(CentroidReport(centroid, {3, 0})),
              "TotalM\t6\nTotalCount\t3\nTotalX\t0.166666666666667\nTotalY\t0.666666666666667\nTotalZ\t1.5\n");
    // Each field carries the shown text and the value; the sum keeps its ".0" while the counter is
    // a plain integer.
    EXPECT_EQ(ReportJson("a.txt", TorqueReport({50, 4}, {4, 0})),
              "{\"file\":\"a.txt\",\"TotalJu\":{\"text\":\"50\",\"value\":50.0},"
              "\"TotalJuItemCounter\":{\"text\":\"4\",\"value\":4}}\n");
    // Beyond a 32-bit count, which no list box reaches, the true count.
    const std::uint64_t lines = std::uint64_t{1} << 32;
    // The record's own counter is 0 here, so the text must come from the line count passed beside
    // it.
    EXPECT_EQ(TorqueReport({1, 0}, {lines, 0})[1].text, "4294967296");
}

TEST(ListReport, PartReadLinesAsAnArrayAfterTheFields)
{
    // 4294967301 is 2^32 + 5, so line numbers must not be cut to 32 bits.
    EXPECT_EQ(ReportJson("a.txt", TorqueReport({50, 4}, {4, 2}), {3, 4294967301}),
              "{\"file\":\"a.txt\",\"TotalJu\":{\"text\":\"50\",\"value\":50.0},"
              "\"TotalJuItemCounter\":{\"text\":\"4\",\"value\":4},\"partReadLines\":[3,4294967301]}\n");
    // An empty list still writes its key, whereas a call without the third argument writes none.
    EXPECT_EQ(ReportJson("b", {}, {}), "{\"file\":\"b\",\"partReadLines\":[]}\n");
}

TEST(ListReport, WarningsCountInBothLanguages)
{
    // Only the English half changes with the count, in both noun and verb.
    EXPECT_EQ(UnreadableRowsWarning(1), "1 行无法读取，未计入 1 row could not be read and was left out");
    EXPECT_EQ(UnreadableRowsWarning(12), "12 行无法读取，未计入 12 rows could not be read and were left out");
}

}  // namespace
}  // namespace orvikal
