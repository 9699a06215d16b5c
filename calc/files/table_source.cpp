#include "calc/files/table_source.h"

#include "calc/number/errors.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orvikal {

namespace {

// What one read from the table takes: its rows' list lines are about as
// long, so a block in flight costs what a chunk of the stream costs.
constexpr std::size_t kTableBlockBytes = std::size_t{64} * 1024;

// The start of a table up to its last line break, all of it at its end: a
// row cut by the guess's limit is no row to count fields of.
std::string_view WholeRows(std::string_view start, bool atEnd)
{
    const std::size_t lastBreak = start.find_last_of("\r\n");
    return atEnd || lastBreak == std::string_view::npos ? start : start.substr(0, lastBreak + 1);
}

void ThrowUnlessText(std::string_view bytes)
{
    const TableRefusal refusal = RefusalOfBytes(bytes);
    if (refusal != TableRefusal::None) {
        throw Exception(TableRefusalText(refusal));
    }
}

}  // namespace

TableSource::TableSource(ByteSource& table, ListPattern pattern, TableOptions options)
    : table_(table), pattern_(pattern), options_(std::move(options))
{
    onLine_ = [this](std::string_view line, std::size_t lineNumber, bool whole) { ReadRow(line, lineNumber, whole); };
}

std::size_t TableSource::Read(char* buffer, std::size_t size)
{
    while (handedOver_ == converted_.size() && !ended_) {
        converted_.clear();
        handedOver_ = 0;
        if (reader_) {
            ConvertNextBlock();
        } else {
            Start();
        }
    }
    const std::size_t n = std::min(size, converted_.size() - handedOver_);
    std::memcpy(buffer, converted_.data() + handedOver_, n);
    handedOver_ += n;
    return n;
}

// The choices come from the table's first part, which is then read like
// every block after it.
void TableSource::Start()
{
    std::string start;
    bool atEnd = false;
    while (start.size() < kTableGuessBytes && !atEnd) {
        block_.resize(kTableGuessBytes - start.size());
        const std::size_t got = table_.Read(block_.data(), block_.size());
        start.append(block_, 0, got);
        atEnd = got == 0;
    }
    const std::string_view text = WithoutByteOrderMark(start);
    ThrowUnlessText(text);  // before any guess is made from it
    // The guess takes the mark off itself, as the whole reading's does: a
    // second mark is the table's own text.
    choices_ = GuessTable(start, pattern_, options_.separator, options_.decimal).choices;
    choices_.skipLines = options_.skipLines.value_or(choices_.skipLines);
    choices_.columns = options_.columns.value_or(choices_.columns);
    if (ChoosesNoColumns(pattern_, choices_)) {
        throw Exception(TableRefusalText(TableRefusal::NoColumns));  // as the whole reading refuses them
    }
    reader_.emplace(pattern_, choices_, TableColumnCount(WholeRows(text, atEnd), choices_));
    Convert(text);
    if (atEnd) {
        lines_.Finish(onLine_);
        ended_ = true;
    }
}

void TableSource::ConvertNextBlock()
{
    block_.resize(kTableBlockBytes);
    const std::size_t got = table_.Read(block_.data(), block_.size());
    if (got == 0) {
        lines_.Finish(onLine_);
        ended_ = true;
        return;
    }
    Convert(std::string_view(block_.data(), got));
}

void TableSource::Convert(std::string_view bytes)
{
    ThrowUnlessText(bytes);
    lines_.Feed(bytes, onLine_);
}

void TableSource::ReadRow(std::string_view line, std::size_t lineNumber, bool whole)
{
    const TableRowState state = whole ? reader_->ReadRow(line, lineNumber, converted_) : TableRowState::Unreadable;
    if (state == TableRowState::Read) {
        ++rowsRead_;
    } else if (state == TableRowState::Unreadable) {
        unreadableLines_.push_back(lineNumber);
    }
}

}  // namespace orvikal
