// A list box's text and the list text of the files and calculations: the box
// breaks lines with its own separators and holds Unicode, the files have the
// desktop's 8-bit encoding and CR LF.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace orvikal::ui {

// The box's text with a line feed for each line break, every other character
// as it is (a no-break space stays one).
QString BoxText(const QPlainTextEdit& memo);

// The list text as the files have it: the box's text in the desktop's
// encoding with CR LF line breaks.
std::string ListText(const QPlainTextEdit& memo);

// The other way: a list text's CR LF pairs become the box's line breaks.
// Nothing when the bytes are not text in the desktop's encoding or hold a
// character the box cannot keep: shown, they would be replaced, and the next
// save would write other bytes than the file had. A byte-order mark stays as
// the first character, as the file has it. A long list comes grouped, several
// lines to a paragraph (GroupLongList).
std::optional<QString> ShownText(std::string_view listText);

// A list box makes one paragraph per line when it takes a text, at several
// microseconds each, so a million-line file would take seconds to load;
// laying out is lazy by paragraph and costs nothing like it. A list of
// kGroupLinesFrom lines or more is therefore given kLinesPerParagraph lines to
// a paragraph, the lines inside one joined by line separators. They show,
// edit and read back like any line: BoxText has a line feed for each.
inline constexpr qsizetype kLinesPerParagraph = 64;
inline constexpr qsizetype kGroupLinesFrom = 10'000;
void GroupLongList(QString& shown);

}  // namespace orvikal::ui
