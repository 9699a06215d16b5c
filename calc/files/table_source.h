// A table file read as the list it gives, for the streamed calculations:
// each row becomes its list line as the bytes stream through, so that a
// table of any size is read in a few megabytes, under the same rules as a
// table read whole (calc/lists/table_reading.h).
#pragma once

#include "calc/lists/list_stream.h"
#include "calc/lists/table_reading.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvikal {

// The choices a user made; those left unset are guessed from the table's
// first part.
struct TableOptions {
    std::optional<TableSeparator> separator;
    std::optional<DecimalMark> decimal;
    std::optional<std::size_t> skipLines;
    std::optional<std::vector<int>> columns;
};

// A row longer than this is no row of numbers; it is kept no further and
// counted as unreadable.
inline constexpr std::size_t kMaxStreamedRowBytes = std::size_t{1} << 20;

class TableSource final : public ByteSource {
public:
    TableSource(ByteSource& table, ListPattern pattern, TableOptions options);

    // Throws Exception with the refusal's text when the table's bytes are
    // not text or its choices take no column for the numbers, and what the
    // table's own source throws.
    std::size_t Read(char* buffer, std::size_t size) override;

    // After the reading: the choices it read under, how many rows gave a
    // list line, and the line numbers (in the table, from 1) of the rows
    // that could not be read.
    const TableChoices& Choices() const { return choices_; }
    std::uint64_t RowsRead() const { return rowsRead_; }
    const std::vector<std::uint64_t>& UnreadableLines() const { return unreadableLines_; }

private:
    void Start();
    void ConvertNextBlock();
    void Convert(std::string_view bytes);
    void ReadRow(std::string_view line, std::size_t lineNumber, bool whole);

    ByteSource& table_;
    ListPattern pattern_;
    TableOptions options_;
    TableChoices choices_;
    std::optional<TableRowReader> reader_;
    TableLines lines_{kMaxStreamedRowBytes};
    TableLines::OnLine onLine_;
    std::string block_;
    std::string converted_;  // list text not yet handed over
    std::size_t handedOver_ = 0;
    bool ended_ = false;
    std::uint64_t rowsRead_ = 0;
    std::vector<std::uint64_t> unreadableLines_;
};

}  // namespace orvikal
