/*
 * Builds the fields of the torque and centroid reports and writes a field list as tab-separated
 * lines or as a JSON object. A field arrives with its JSON value already rendered, so the writers
 * only join strings. Names, display texts and the file name pass through JsonString on the way
 * into JSON. JsonString and PrintableText share one walk over the UTF-8 characters and differ in
 * how they write controls and stray bytes.
 */
#include "calc/lists/list_report.h"

#include "calc/number/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace orvikal {

namespace {

std::string Decimal(std::uint64_t value)
{
    // digits10 is 19 for 64 bits, while the largest value has 20 digits, so the buffer of 21 holds
    // them all. to_chars writes no terminating zero; the end pointer bounds the string.
    std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 2> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return {digits.data(), end};
}

ReportField QuantityField(std::string_view name, double value)
{
    return {name, FormatQuantity(value), JsonNumber(value)};
}

// A record holds its count in 32 bits, as the window's does; a file beyond
// that many lines, which no list box could hold, shows the true count.
ReportField CountField(std::string_view name, std::int32_t count, std::uint64_t lines)
{
    // 2147483647 lines still show the record's count; one more line switches to the 64-bit count.
    if (lines > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return {name, Decimal(lines), Decimal(lines)};
    }
    return {name, FormatCount(count), FormatCount(count)};
}

}  // namespace

std::vector<ReportField> TorqueReport(const DintSumRecord& record, const ListReadStats& stats)
{
    return {
        QuantityField("TotalJu", record.TotalJu),
        CountField("TotalJuItemCounter", record.TotalJuItemCounter, stats.linesTakingPart),
    };
}

std::vector<ReportField> CentroidReport(const CentroidRecord& record, const ListReadStats& stats)
{
    return {
        QuantityField("TotalM", record.TotalM), CountField("TotalCount", record.TotalCount, stats.linesTakingPart),
        QuantityField("TotalX", record.TotalX), QuantityField("TotalY", record.TotalY),
        QuantityField("TotalZ", record.TotalZ),
    };
}

std::string ReportLines(const std::vector<ReportField>& fields)
{
    std::string out;
    for (const ReportField& field : fields) {
        // The text goes out as it stands, so a tab or line feed inside it would break the
        // one-line, two-column form.
        out.append(field.name).append(1, '\t').append(field.text).append(1, '\n');
    }
    return out;
}

namespace {

// The object without its closing brace, for more members to follow.
std::string OpenReportJson(std::string_view file, const std::vector<ReportField>& fields)
{
    std::string out = "{\"file\":" + JsonString(file);
    for (const ReportField& field : fields) {
        out.append(",").append(JsonString(field.name)).append(":{\"text\":").append(JsonString(field.text));
        // The value is appended without quotes or escaping: field.json must already be valid JSON,
        // such as a number, null or an array.
        out.append(",\"value\":").append(field.json).append("}");
    }
    return out;
}

}  // namespace

std::string ReportJson(std::string_view file, const std::vector<ReportField>& fields)
{
    return OpenReportJson(file, fields) + "}\n";
}

std::string ReportJson(std::string_view file, const std::vector<ReportField>& fields,
                       const std::vector<std::uint64_t>& partReadLines)
{
    // With no such lines the member is still written, as an empty array; the overload without the
    // list leaves it out.
    std::string out = OpenReportJson(file, fields) + ",\"partReadLines\":[";
    for (std::size_t i = 0; i < partReadLines.size(); ++i) {
        out.append(i == 0 ? "" : ",").append(Decimal(partReadLines[i]));
    }
    return out + "]}\n";
}

std::string JsonNumber(double value)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value)) {
        return "null";
    }
    // The shortest form that reads back to the same double takes at most 24 characters, as in
    // -2.2250738585072014e-308.
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    std::string text(digits.data(), end);
    // Keeps a whole number recognisable as floating point: 3 becomes 3.0, while 0.5 and 1e+22 stay
    // as they are.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The length of the UTF-8 character at the start of `bytes`, 0 when none
// starts there: a lone continuation byte, an overlong form, a surrogate, a
// character cut short.
std::size_t Utf8Length(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Needs at least one byte; ForEachCharacter calls this only while some are left.
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // be a surrogate.
        low = lead == 0xe0 ? 0xa0 : low;
        high = lead == 0xed ? 0x9f : high;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        low = lead == 0xf0 ? 0x90 : low;
        high = lead == 0xf4 ? 0x8f : high;
    } else {
        return 0;
    }
    // The size is tested first, so neither this line nor the loop reads past the end of a
    // character cut short.
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

// C0, DEL and the C1 controls (U+0080 to U+009F, C2 80 to C2 9F in UTF-8).
bool IsControl(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7f;
    constexpr unsigned char kC1Lead = 0xc2;
    constexpr unsigned char kC1End = 0xa0;
    // The second byte is read only after the lead C2, which in a character accepted by Utf8Length
    // always has one.
    return lead < kFirstPrintable || lead == kDelete ||
           (lead == kC1Lead && static_cast<unsigned char>(character[1]) < kC1End);
}

// The code point of a control character of one or two bytes.
unsigned ControlCode(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    // Under the lead C2 the second byte equals the code point: C2 85 is U+0085.
    return character.size() == 1 ? lead : static_cast<unsigned char>(character[1]);
}

std::string HexByte(unsigned byte)
{
    return {kHex[(byte >> 4) & 15], kHex[byte & 15]};
}

// Calls onCharacter(text, length) for each UTF-8 character and
// onByte(byte) for each byte that is part of none.
template <typename OnCharacter, typename OnByte>
void ForEachCharacter(std::string_view bytes, OnCharacter onCharacter, OnByte onByte)
{
    // Each turn removes at least one byte, so the loop ends. A broken sequence is passed on byte
    // by byte: E2 82 at the end makes two onByte calls.
    while (!bytes.empty()) {
        const std::size_t length = Utf8Length(bytes);
        if (length == 0) {
            onByte(static_cast<unsigned char>(bytes[0]));
            bytes.remove_prefix(1);
        } else {
            onCharacter(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
}

}  // namespace

std::string JsonString(std::string_view bytes)
{
    std::string out = "\"";
    ForEachCharacter(
        bytes,
        [&](std::string_view c) {
            if (c == "\"" || c == "\\") {
                out.append(1, '\\').append(c);
            } else if (IsControl(c)) {
                out.append("\\u00").append(HexByte(ControlCode(c)));
            } else {
                out.append(c);
            }
        },
        [&](unsigned /*byte*/) { out.append("\\ufffd"); });
    return out + "\"";
}

std::string PrintableText(std::string_view bytes)
{
    std::string out;
    ForEachCharacter(
        bytes,
        [&](std::string_view c) {
            // Doubling the backslash keeps a backslash followed by n in the input distinct from a
            // real line feed, which is written \n.
            if (c == "\\") {
                out.append("\\\\");
            } else if (c == "\n") {
                out.append("\\n");
            } else if (c == "\t") {
                out.append("\\t");
            } else if (c == "\r") {
                out.append("\\r");
            } else if (IsControl(c)) {
                out.append(c.size() == 1 ? "\\x" : "\\u00").append(HexByte(ControlCode(c)));
            } else {
                out.append(c);
            }
        },
        [&](unsigned byte) { out.append("\\x").append(HexByte(byte)); });
    return out;
}

std::string PartReadWarning(std::uint64_t lines)
{
    // The window's own line under the results.
    const std::string count = Decimal(lines);
    // Only the English half changes with the number, and 0 takes the plural.
    return count + " 行只读到部分数字 " + count + (lines == 1 ? " line read only in part" : " lines read only in part");
}

std::string UnreadableRowsWarning(std::uint64_t rows)
{
    const std::string count = Decimal(rows);
    return count + " 行无法读取，未计入 " + count +
           (rows == 1 ? " row could not be read and was left out" : " rows could not be read and were left out");
}

}  // namespace orvikal
