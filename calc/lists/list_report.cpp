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
        QuantityField("TotalM", record.TotalM),
        CountField("TotalCount", record.TotalCount, stats.linesTakingPart),
        QuantityField("TotalX", record.TotalX),
        QuantityField("TotalY", record.TotalY),
        QuantityField("TotalZ", record.TotalZ),
    };
}

std::string ReportLines(const std::vector<ReportField>& fields)
{
    std::string out;
    for (const ReportField& field : fields) {
        out.append(field.name).append(1, '\t').append(field.text).append(1, '\n');
    }
    return out;
}

std::string ReportJson(std::string_view file, const std::vector<ReportField>& fields)
{
    std::string out = "{\"file\":" + JsonString(file);
    for (const ReportField& field : fields) {
        out.append(",").append(JsonString(field.name)).append(":{\"text\":").append(JsonString(field.text));
        out.append(",\"value\":").append(field.json).append("}");
    }
    return out + "}\n";
}

std::string JsonNumber(double value)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    std::string text(digits.data(), end);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string JsonString(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    constexpr unsigned char kFirstPrintable = 0x20;
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.append(1, '\\').append(1, c);
        } else if (byte < kFirstPrintable) {
            out.append("\\u00").append(1, kHex[byte >> 4]).append(1, kHex[byte & 15]);
        } else {
            out.append(1, c);
        }
    }
    return out + "\"";
}

std::string PartReadWarning(std::uint64_t lines)
{
    // The window's own line under the results.
    const std::string count = Decimal(lines);
    return count + " 行只读到部分数字 " + count + (lines == 1 ? " line read only in part" : " lines read only in part");
}

}  // namespace orvikal
