// The results of a list calculation as lines of text and as JSON, for the
// command line: each field under its record's name, with the text its result
// box shows and its stored value.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/list_results.h"
#include "calc/lists/list_stream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvikal {

struct ReportField {
    std::string_view name;
    std::string text;  // what the result box shows
    std::string json;  // the stored value as a JSON number, null when it has none
};

// The fields in the order the window fills its result boxes.
std::vector<ReportField> TorqueReport(const DintSumRecord& record, const ListReadStats& stats);
std::vector<ReportField> CentroidReport(const CentroidRecord& record, const ListReadStats& stats);

// One "name<TAB>text" line per field.
std::string ReportLines(const std::vector<ReportField>& fields);

// One JSON object on one line: the file's name and, per field, its text and
// value.
std::string ReportJson(std::string_view file, const std::vector<ReportField>& fields);

// The same object with the line numbers asked for after the fields, as
// "partReadLines":[3,7].
std::string ReportJson(std::string_view file, const std::vector<ReportField>& fields,
                       const std::vector<std::uint64_t>& partReadLines);

// The shortest decimal that reads back to the same double, always with a
// point or an exponent so that no reader takes it for an integer; null for
// an infinity or a NaN, which JSON cannot write.
std::string JsonNumber(double value);

// A JSON string literal of the bytes, with quotes and control characters
// escaped; a byte that is not part of a UTF-8 character, which JSON cannot
// hold, becomes U+FFFD.
std::string JsonString(std::string_view bytes);

// The bytes as a terminal may show them: UTF-8 characters as they are,
// control characters, backslashes and bytes that are not part of a UTF-8
// character escaped as \n, \t, \\ and \xNN, so that a file name can neither
// move the cursor nor pass for another.
std::string PrintableText(std::string_view bytes);

// The bilingual warning for lines that yielded fewer numbers than asked, as
// the window words it under its results.
std::string PartReadWarning(std::uint64_t lines);

// The bilingual warning for the rows of a table that could not be read,
// which its list leaves out.
std::string UnreadableRowsWarning(std::uint64_t rows);

}  // namespace orvikal
