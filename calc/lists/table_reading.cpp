#include "calc/lists/table_reading.h"

#include "calc/lists/scan_characters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>

namespace orvikal {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kQuote = '"';
constexpr char kListSeparator = ',';
constexpr char kListPoint = '.';
constexpr std::string_view kListLineEnd = "\r\n";
constexpr std::string_view kNoNumber = "0";
// Enough lines to see past a header and a few odd rows, few enough that a
// guess over a table of millions of rows costs nothing.
constexpr std::size_t kGuessLines = 1000;
// A reason quotes the field, but a field of a kilobyte is no help to read.
constexpr std::size_t kReasonFieldBytes = 40;
constexpr std::string_view kCutMark = "…";

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsBlankLine(std::string_view line)
{
    return TrimBlanks(line).empty();
}

char SeparatorCharacter(TableSeparator separator)
{
    switch (separator) {
        case TableSeparator::Semicolon:
            return ';';
        case TableSeparator::Tab:
            return '\t';
        case TableSeparator::Blanks:
            return ' ';
        case TableSeparator::Comma:
            break;
    }
    return ',';
}

char MarkCharacter(DecimalMark mark)
{
    return mark == DecimalMark::Comma ? ',' : '.';
}

// Where a quoted field that opens at `open` closes (a doubled quote inside
// is a quote of the text), or the line's end when it never closes.
std::size_t ClosingQuote(std::string_view line, std::size_t open)
{
    std::size_t i = open + 1;
    while (i < line.size()) {
        if (line[i] == kQuote) {
            if (i + 1 < line.size() && line[i + 1] == kQuote) {
                i += 2;
                continue;
            }
            return i;
        }
        ++i;
    }
    return line.size();
}

void SplitAtBlanks(std::string_view line, std::vector<std::string_view>& fields)
{
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            return;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        fields.push_back(line.substr(start, i - start));
    }
}

// The fields of a line, each with its outer blanks trimmed and its quotes
// still on; a separator inside quotes belongs to the field.
void SplitFields(std::string_view line, TableSeparator separator, std::vector<std::string_view>& fields)
{
    fields.clear();
    if (separator == TableSeparator::Blanks) {
        SplitAtBlanks(line, fields);
        return;
    }
    const char split = SeparatorCharacter(separator);
    std::size_t start = 0;
    for (;;) {
        std::size_t scan = start;
        while (scan < line.size() && IsBlank(line[scan]) && line[scan] != split) {
            ++scan;
        }
        if (scan < line.size() && line[scan] == kQuote) {
            scan = std::min(ClosingQuote(line, scan) + 1, line.size());
        }
        std::size_t end = line.find(split, scan);
        end = end == std::string_view::npos ? line.size() : end;
        fields.push_back(TrimBlanks(line.substr(start, end - start)));
        if (end == line.size()) {
            return;
        }
        start = end + 1;
    }
}

// The text of a field as a number would be read from it: without its
// quotes and the blanks inside them. False for a field whose quoting is
// broken or that holds a quote, which no number does.
bool NumberText(std::string_view field, std::string_view& text)
{
    if (!field.empty() && field.front() == kQuote) {
        if (field.size() < 2 || field.back() != kQuote) {
            return false;
        }
        field = TrimBlanks(field.substr(1, field.size() - 2));
    }
    text = field;
    return text.find(kQuote) == std::string_view::npos;
}

// How many characters of `text` "%lf" reads as its number, from the very
// first one (no white space), or 0 when it starts none.
std::size_t NumberLength(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && IsSign(text[i])) {
        ++i;
        const std::string_view word = text.substr(i, 3);
        if (word == "INF" || word == "NAN") {
            return i + 3;
        }
    }
    std::size_t digits = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
        ++digits;
    }
    if (i < n && text[i] == kListPoint) {
        for (++i; i < n && IsDigit(text[i]); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < n && IsExponentLetter(text[i])) {
        ++i;
        i += i < n && IsSign(text[i]) ? 1 : 0;
        while (i < n && IsDigit(text[i])) {
            ++i;
        }
    }
    return i;
}

bool IsWholeNumber(std::string_view text)
{
    return !text.empty() && NumberLength(text) == text.size();
}

enum class FieldNumber { Number, Empty, Grouped, NotNumber };

// True when the text would be a number without the other mark, which then
// can only be a thousands separator, or the decimal mark of another export.
bool IsGroupedNumber(std::string_view text, DecimalMark decimal)
{
    const char other = MarkCharacter(decimal == DecimalMark::Comma ? DecimalMark::Point : DecimalMark::Comma);
    std::string plain;
    for (const char c : text) {
        if (c != other) {
            plain.push_back(c == MarkCharacter(decimal) ? kListPoint : c);
        }
    }
    return IsWholeNumber(plain);
}

// Appends the field's number in the list's own form (its digits, a full
// stop for its decimal mark) to `out`; on any other answer `out` is as it
// was.
FieldNumber AppendNumberField(std::string_view field, DecimalMark decimal, std::string& out)
{
    std::string_view text;
    if (!NumberText(field, text)) {
        return FieldNumber::NotNumber;
    }
    if (text.empty()) {
        return FieldNumber::Empty;
    }
    const char mark = MarkCharacter(decimal);
    const char other = MarkCharacter(decimal == DecimalMark::Comma ? DecimalMark::Point : DecimalMark::Comma);
    if (text.find(other) != std::string_view::npos) {
        return IsGroupedNumber(text, decimal) ? FieldNumber::Grouped : FieldNumber::NotNumber;
    }
    const std::size_t start = out.size();
    out.append(text);
    if (mark != kListPoint) {
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), mark, kListPoint);
    }
    if (!IsWholeNumber(std::string_view(out).substr(start))) {
        out.resize(start);
        return FieldNumber::NotNumber;
    }
    return FieldNumber::Number;
}

bool IsNumberField(std::string_view field, DecimalMark decimal)
{
    std::string scratch;
    return AppendNumberField(field, decimal, scratch) == FieldNumber::Number;
}

std::string Decimal(std::size_t value)
{
    std::array<char, std::numeric_limits<std::size_t>::digits10 + 2> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return {digits.data(), end};
}

// The field as a reason quotes it, cut on a character's boundary.
std::string QuotedForReason(std::string_view field)
{
    std::string text = UnquotedField(field);
    if (text.size() > kReasonFieldBytes) {
        std::size_t cut = kReasonFieldBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
            --cut;
        }
        text.resize(cut);
        text.append(kCutMark);
    }
    return "'" + text + "'";
}

std::string FieldReason(FieldNumber answer, std::size_t column, std::string_view field)
{
    const std::string number = Decimal(column + 1);
    switch (answer) {
        case FieldNumber::Empty:
            return "第 " + number + " 列是空的 Column " + number + " is empty";
        case FieldNumber::Grouped:
            return "第 " + number + " 列有千位分隔符或另一种小数点 Column " + number +
                   " holds a thousands separator or the other decimal mark: " + QuotedForReason(field);
        case FieldNumber::NotNumber:
        case FieldNumber::Number:
            break;
    }
    return "第 " + number + " 列不是数字 Column " + number + " is not a number: " + QuotedForReason(field);
}

std::string MissingColumnReason(std::size_t column)
{
    const std::string number = Decimal(column + 1);
    return "第 " + number + " 列缺失 Column " + number + " is missing";
}

std::string FieldCountReason(std::size_t fields, std::size_t columns)
{
    const std::string held = Decimal(fields);
    const std::string wanted = Decimal(columns);
    return "有 " + held + " 列，表格每行 " + wanted + " 列 " + held + (fields == 1 ? " field" : " fields") +
           " where the table's rows have " + wanted;
}

bool IsControlByte(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') || byte == 0x7F;
}

// The first lines of a text, copied, for a guess.
std::vector<std::string> SampleLines(std::string_view body)
{
    body = body.substr(0, kTableGuessBytes);
    std::vector<std::string> sample;
    TableLines lines;
    const TableLines::OnLine keep = [&](std::string_view line, std::size_t /*lineNumber*/, bool /*whole*/) {
        if (sample.size() < kGuessLines) {
            sample.emplace_back(line);
        }
    };
    lines.Feed(body, keep);
    lines.Finish(keep);
    return sample;
}

bool AreAllNumbers(const std::vector<std::string_view>& fields, DecimalMark decimal)
{
    return !fields.empty() && std::all_of(fields.begin(), fields.end(),
                                          [decimal](std::string_view f) { return IsNumberField(f, decimal); });
}

// A comma is a decimal comma when more fields read as numbers with it than
// with a point.
DecimalMark GuessDecimal(const std::vector<std::string>& sample, TableSeparator separator)
{
    if (separator == TableSeparator::Comma) {
        return DecimalMark::Point;
    }
    std::size_t commaVotes = 0;
    std::size_t pointVotes = 0;
    std::vector<std::string_view> fields;
    for (const std::string& line : sample) {
        SplitFields(line, separator, fields);
        for (const std::string_view field : fields) {
            commaVotes += field.find(',') != std::string_view::npos && IsNumberField(field, DecimalMark::Comma) ? 1 : 0;
            pointVotes += field.find('.') != std::string_view::npos && IsNumberField(field, DecimalMark::Point) ? 1 : 0;
        }
    }
    return commaVotes > pointVotes ? DecimalMark::Comma : DecimalMark::Point;
}

// How many rows hold each field count; the most common count wins, the one
// seen first on a tie.
class FieldCountTally {
public:
    void Add(std::size_t fieldCount)
    {
        auto seen = std::find_if(rowsByCount_.begin(), rowsByCount_.end(),
                                 [&](const auto& entry) { return entry.first == fieldCount; });
        if (seen == rowsByCount_.end()) {
            rowsByCount_.emplace_back(fieldCount, 0);
            seen = std::prev(rowsByCount_.end());
        }
        ++seen->second;
    }

    // The most common count and its rows; `none` and 0 without rows.
    std::pair<std::size_t, std::size_t> MostCommon(std::size_t none) const
    {
        std::pair<std::size_t, std::size_t> most{none, 0};
        for (const auto& entry : rowsByCount_) {
            most = entry.second > most.second ? entry : most;
        }
        return most;
    }

private:
    std::vector<std::pair<std::size_t, std::size_t>> rowsByCount_;  // in order of first sight
};

struct SeparatorScore {
    TableSeparator separator = TableSeparator::Comma;
    DecimalMark decimal = DecimalMark::Point;
    std::size_t columnCount = 1;
    std::size_t rows = 0;  // data rows of that many fields
    // Columns of names beside the numbers ("P1;1,5;2;0;3,25"): not numbers
    // in most rows of the table's field count.
    std::vector<bool> labels;

    bool IsLabel(std::size_t column) const { return column < labels.size() && labels[column]; }
    std::size_t LabelCount() const { return static_cast<std::size_t>(std::count(labels.begin(), labels.end(), true)); }

    // More rows of data; as many, fewer columns of names: a separator that
    // cuts numbers apart leaves pieces that look like names.
    bool Beats(const SeparatorScore& other) const
    {
        return rows > other.rows || (rows == other.rows && rows > 0 && LabelCount() < other.LabelCount());
    }
};

std::size_t NumberFields(const std::vector<std::string_view>& fields, DecimalMark decimal)
{
    return static_cast<std::size_t>(std::count_if(fields.begin(), fields.end(),
                                                  [decimal](std::string_view f) { return IsNumberField(f, decimal); }));
}

// A name, not a number written some other way: it holds a letter (or a
// character beyond ASCII). "1,5" under a decimal point, "5 2 0" or a date
// is no name, so a column of them never passes for one and its rows stay
// unreadable instead of misread.
bool IsNameField(std::string_view field, DecimalMark decimal)
{
    return !IsNumberField(field, decimal) && std::any_of(field.begin(), field.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    });
}

// A row of data: a number in every field but the label columns', which
// hold names.
bool IsDataRow(const std::vector<std::string_view>& fields, const SeparatorScore& score)
{
    bool any = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool number = IsNumberField(fields[i], score.decimal);
        if (!number && !(score.IsLabel(i) && IsNameField(fields[i], score.decimal))) {
            return false;
        }
        any = any || number;
    }
    return any;
}

// The field count more than one that most rows with a number share, the columns of names among them, and how many rows
// are then data. A table of numbers alone has no label column, and its rows are those whose every field is a number.
SeparatorScore ScoreSeparator(const std::vector<std::string>& sample, TableSeparator separator,
                              std::optional<DecimalMark> decimal)
{
    SeparatorScore score{separator, decimal ? *decimal : GuessDecimal(sample, separator), 1, 0, {}};
    FieldCountTally tally;
    std::vector<std::string_view> fields;
    for (const std::string& line : sample) {
        SplitFields(line, separator, fields);
        if (fields.size() >= 2 && NumberFields(fields, score.decimal) >= 1) {
            tally.Add(fields.size());
        }
    }
    std::size_t modalRows = 0;
    std::tie(score.columnCount, modalRows) = tally.MostCommon(score.columnCount);
    std::vector<std::size_t> names(score.columnCount, 0);
    for (const std::string& line : sample) {
        SplitFields(line, separator, fields);
        if (fields.size() == score.columnCount && NumberFields(fields, score.decimal) >= 1) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                names[i] += IsNameField(fields[i], score.decimal) ? 1 : 0;
            }
        }
    }
    score.labels.assign(score.columnCount, false);
    for (std::size_t i = 0; i < score.columnCount; ++i) {
        score.labels[i] = modalRows > 0 && names[i] * 2 > modalRows;
    }
    for (const std::string& line : sample) {
        SplitFields(line, separator, fields);
        score.rows += fields.size() == score.columnCount && fields.size() >= 2 && IsDataRow(fields, score) ? 1 : 0;
    }
    if (score.rows == 0) {
        score.columnCount = 1;
    }
    return score;
}

// A header name without a unit after it ("x (m)", "质量[kg]"), in small letters.
std::string NameKey(std::string_view name)
{
    name = TrimBlanks(name);
    for (const std::string_view unitStart : {"(", "[", "/", "（", " "}) {
        name = name.substr(0, name.find(unitStart));
    }
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

using NameSet = std::vector<std::string_view>;

std::vector<NameSet> RecordNames(ListPattern pattern)
{
    if (pattern == ListPattern::Torque) {
        return {{"torque", "moment", "力矩", "扭矩"}};
    }
    return {{"x"}, {"y"}, {"z"}, {"m", "mass", "质量"}};
}

// Each number of the record from the column its header names, else from the
// next column no other number took, in order, passing over columns of names.
std::vector<int> MapColumns(const std::vector<std::string>& names, std::size_t columnCount,
                            const std::vector<bool>& labels, ListPattern pattern)
{
    const std::vector<NameSet> wanted = RecordNames(pattern);
    std::vector<int> columns(wanted.size(), kNoColumn);
    std::vector<bool> taken(columnCount, false);
    for (std::size_t column = 0; column < columnCount && column < labels.size(); ++column) {
        taken[column] = labels[column];
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        for (std::size_t column = 0; column < names.size() && column < columnCount; ++column) {
            const std::string key = NameKey(names[column]);
            if (!taken[column] && std::find(wanted[i].begin(), wanted[i].end(), key) != wanted[i].end()) {
                columns[i] = static_cast<int>(column);
                taken[column] = true;
                break;
            }
        }
    }
    std::size_t next = 0;
    for (int& column : columns) {
        while (column == kNoColumn && next < columnCount) {
            if (!taken[next]) {
                column = static_cast<int>(next);
                taken[next] = true;
            }
            ++next;
        }
    }
    return columns;
}

bool HoldsNumbersBetween(std::string_view line, TableSeparator separator)
{
    if (line.find(SeparatorCharacter(separator)) == std::string_view::npos) {
        return false;
    }
    std::vector<std::string_view> fields;
    SplitFields(line, separator, fields);
    return fields.size() > 1 &&
           (AreAllNumbers(fields, DecimalMark::Point) || AreAllNumbers(fields, DecimalMark::Comma));
}

}  // namespace

std::string UnquotedField(std::string_view field)
{
    field = TrimBlanks(field);
    if (field.empty() || field.front() != kQuote) {
        return std::string(field);
    }
    const std::size_t close = ClosingQuote(field, 0);
    std::string text;
    for (std::size_t i = 1; i < close; ++i) {
        text.push_back(field[i]);
        i += field[i] == kQuote ? 1 : 0;  // a doubled quote is one
    }
    if (close < field.size()) {
        text.append(field.substr(close + 1));
    }
    return text;
}

std::string_view WithoutByteOrderMark(std::string_view text)
{
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

bool ChoosesNoColumns(ListPattern pattern, const TableChoices& choices)
{
    const auto& columns = choices.columns;
    return columns.empty() || columns.size() > static_cast<std::size_t>(PatternNumbers(pattern)) ||
           std::any_of(columns.begin(), columns.end(), [](int column) { return column < kNoColumn; }) ||
           std::all_of(columns.begin(), columns.end(), [](int column) { return column == kNoColumn; });
}

TableRefusal RefusalOfBytes(std::string_view bytes)
{
    const bool binary =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return IsControlByte(static_cast<unsigned char>(c)); });
    return binary ? TableRefusal::Binary : TableRefusal::None;
}

std::string TableRefusalText(TableRefusal refusal)
{
    switch (refusal) {
        case TableRefusal::Binary:
            return "这不是文本表格：含有零字节或控制字符（请存为 UTF-8 文本） Not a text table: it holds zero "
                   "bytes or control characters (save it as UTF-8 text)";
        case TableRefusal::NoNumericColumn:
            return "所选的列中没有一行是数字 No row holds numbers in the chosen columns";
        case TableRefusal::NoColumns:
            return "没有为数字选好列 No columns are chosen for the numbers";
        case TableRefusal::None:
            break;
    }
    return {};
}

std::size_t TableColumnCount(std::string_view text, const TableChoices& choices)
{
    FieldCountTally tally;
    std::vector<std::string_view> fields;
    TableLines lines;
    const TableLines::OnLine count = [&](std::string_view line, std::size_t lineNumber, bool /*whole*/) {
        if (lineNumber > choices.skipLines && !IsBlankLine(line)) {
            SplitFields(line, choices.separator, fields);
            tally.Add(fields.size());
        }
    };
    lines.Feed(WithoutByteOrderMark(text), count);
    lines.Finish(count);
    return tally.MostCommon(1).first;
}

void TableLines::Feed(std::string_view bytes, const OnLine& onLine)
{
    std::size_t i = 0;
    if (afterCarriageReturn_ && !bytes.empty()) {
        i = bytes.front() == '\n' ? 1 : 0;
        afterCarriageReturn_ = false;
    }
    std::size_t start = i;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r') {
            continue;
        }
        Emit(bytes.substr(start, i - start), onLine);
        if (c == '\r') {
            if (i + 1 == bytes.size()) {
                afterCarriageReturn_ = true;
            } else if (bytes[i + 1] == '\n') {
                ++i;
            }
        }
        start = i + 1;
    }
    KeepPartial(bytes.substr(std::min(start, bytes.size())));
}

void TableLines::Finish(const OnLine& onLine)
{
    if (!partial_.empty() || partialCut_) {
        Emit({}, onLine);
    }
    afterCarriageReturn_ = false;
}

void TableLines::KeepPartial(std::string_view bytes)
{
    const std::size_t room = maxLineBytes_ - std::min(maxLineBytes_, partial_.size());
    partialCut_ = partialCut_ || bytes.size() > room;
    partial_.append(bytes.substr(0, room));
}

void TableLines::Emit(std::string_view line, const OnLine& onLine)
{
    ++lineNumber_;
    if (partial_.empty() && !partialCut_) {
        onLine(line, lineNumber_, true);
        return;
    }
    KeepPartial(line);
    const bool whole = !std::exchange(partialCut_, false);
    const std::string joined = std::exchange(partial_, {});
    onLine(joined, lineNumber_, whole);
}

TableRowReader::TableRowReader(ListPattern pattern, TableChoices choices, std::size_t columnCount)
    : pattern_(pattern), choices_(std::move(choices)), columnCount_(columnCount)
{
}

TableRowState TableRowReader::ReadRow(std::string_view line, std::size_t lineNumber, std::string& listText,
                                      std::string* reason)
{
    fields_.clear();
    if (lineNumber <= choices_.skipLines || IsBlankLine(line)) {
        return TableRowState::Skipped;
    }
    SplitFields(line, choices_.separator, fields_);
    return ReadFields(listText, reason);
}

TableRowState TableRowReader::ReadFields(std::string& listText, std::string* reason) const
{
    if (columnCount_ != 0 && fields_.size() != columnCount_) {
        if (reason != nullptr) {
            *reason = FieldCountReason(fields_.size(), columnCount_);
        }
        return TableRowState::Unreadable;
    }
    const std::size_t start = listText.size();
    const auto numbers = static_cast<std::size_t>(PatternNumbers(pattern_));
    for (std::size_t i = 0; i < numbers; ++i) {
        if (i > 0) {
            listText.push_back(kListSeparator);
        }
        const int column = i < choices_.columns.size() ? choices_.columns[i] : kNoColumn;
        if (column == kNoColumn) {
            listText.append(kNoNumber);
            continue;
        }
        const auto at = static_cast<std::size_t>(column);
        const FieldNumber answer =
            at < fields_.size() ? AppendNumberField(fields_[at], choices_.decimal, listText) : FieldNumber::NotNumber;
        if (answer != FieldNumber::Number) {
            if (reason != nullptr) {
                *reason = at < fields_.size() ? FieldReason(answer, at, fields_[at]) : MissingColumnReason(at);
            }
            listText.resize(start);
            return TableRowState::Unreadable;
        }
    }
    listText.append(kListLineEnd);
    return TableRowState::Read;
}

TableGuess GuessTable(std::string_view text, ListPattern pattern)
{
    return GuessTable(text, pattern, std::nullopt, std::nullopt);
}

TableGuess GuessTable(std::string_view text, ListPattern pattern, std::optional<TableSeparator> separator,
                      std::optional<DecimalMark> decimal)
{
    TableGuess guess;
    guess.byteOrderMark = WithoutByteOrderMark(text).size() != text.size();
    const std::vector<std::string> sample = SampleLines(WithoutByteOrderMark(text));
    SeparatorScore best{TableSeparator::Comma, decimal.value_or(DecimalMark::Point), 1, 0, {}};
    if (separator) {
        best = ScoreSeparator(sample, *separator, decimal);
    } else {
        // On a tie the earlier wins: a tab or a semicolon between numbers is
        // never there by chance, a comma may be a decimal comma, blanks are
        // anywhere.
        for (const TableSeparator candidate :
             {TableSeparator::Tab, TableSeparator::Semicolon, TableSeparator::Comma, TableSeparator::Blanks}) {
            const SeparatorScore score = ScoreSeparator(sample, candidate, decimal);
            if (score.Beats(best)) {
                best = score;
            }
        }
    }
    guess.choices.separator = best.separator;
    guess.choices.decimal = best.decimal;
    // Without a row of numbers to go by, the columns are those most lines have.
    guess.columnCount = best.rows > 0
                            ? best.columnCount
                            : TableColumnCount(WithoutByteOrderMark(text).substr(0, kTableGuessBytes), guess.choices);
    std::vector<std::string_view> fields;
    std::size_t header = sample.size();
    for (std::size_t i = 0; i < sample.size(); ++i) {
        SplitFields(sample[i], best.separator, fields);
        if (IsBlankLine(sample[i])) {
            continue;
        }
        if (IsDataRow(fields, best)) {
            guess.choices.skipLines = i;
            break;
        }
        header = i;
    }
    if (header < guess.choices.skipLines) {
        SplitFields(sample[header], best.separator, fields);
        if (fields.size() == guess.columnCount) {
            for (const std::string_view field : fields) {
                guess.columnNames.push_back(UnquotedField(field));
            }
        }
    }
    guess.choices.columns = MapColumns(guess.columnNames, guess.columnCount, best.labels, pattern);
    return guess;
}

bool LooksLikeTable(std::string_view text)
{
    text = WithoutByteOrderMark(text);
    if (RefusalOfBytes(text.substr(0, kTableGuessBytes)) != TableRefusal::None) {
        return false;
    }
    const std::vector<std::string> sample = SampleLines(text);
    return std::any_of(sample.begin(), sample.end(), [](const std::string& line) {
        return HoldsNumbersBetween(line, TableSeparator::Tab) || HoldsNumbersBetween(line, TableSeparator::Semicolon);
    });
}

TableReading ReadTable(std::string_view text, ListPattern pattern, const TableChoices& choices, std::size_t previewRows)
{
    TableReading reading;
    // Bytes that are no text are refused as such whatever columns were
    // chosen, as the streamed reading refuses them before any choice.
    reading.refusal = RefusalOfBytes(text);
    if (reading.refusal == TableRefusal::None && ChoosesNoColumns(pattern, choices)) {
        reading.refusal = TableRefusal::NoColumns;
    }
    if (reading.refusal != TableRefusal::None) {
        reading.refusalMessage = TableRefusalText(reading.refusal);
        return reading;
    }
    const std::string_view body = WithoutByteOrderMark(text);
    TableRowReader reader(pattern, choices, TableColumnCount(body, choices));
    std::vector<std::string_view> headerFields;
    TableLines lines;
    const TableLines::OnLine readRow = [&](std::string_view line, std::size_t lineNumber, bool /*whole*/) {
        const bool previewed = reading.preview.size() < previewRows;
        const std::size_t start = reading.listText.size();
        TableRow row;
        const TableRowState state =
            reader.ReadRow(line, lineNumber, reading.listText, previewed ? &row.reason : nullptr);
        reading.rowsRead += state == TableRowState::Read ? 1 : 0;
        reading.rowsSkipped += state == TableRowState::Skipped ? 1 : 0;
        if (state == TableRowState::Unreadable) {
            reading.unreadableLines.push_back(lineNumber);
        }
        if (!previewed) {
            return;
        }
        row.lineNumber = lineNumber;
        row.state = state;
        if (state == TableRowState::Read) {
            row.listLine = reading.listText.substr(start, reading.listText.size() - start - kListLineEnd.size());
        }
        const std::vector<std::string_view>* fields = &reader.Fields();
        if (fields->empty() && !IsBlankLine(line)) {
            SplitFields(line, choices.separator, headerFields);
            fields = &headerFields;
        }
        for (const std::string_view field : *fields) {
            row.fields.push_back(UnquotedField(field));
        }
        reading.preview.push_back(std::move(row));
    };
    lines.Feed(body, readRow);
    lines.Finish(readRow);
    if (reading.rowsRead == 0) {
        reading.refusal = TableRefusal::NoNumericColumn;
        reading.refusalMessage = TableRefusalText(reading.refusal);
        reading.listText.clear();
    }
    return reading;
}

}  // namespace orvikal
