// A list box's text and the list text of the files and calculations: the box
// breaks lines with its own separators and holds Unicode, the files have the
// desktop's 8-bit encoding, or the legacy Chinese one, and CR LF.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace orvikal::ui {

// The two characters a box breaks its lines with: a paragraph separator
// between paragraphs, a line separator inside a paragraph of a long list.
constexpr bool IsBoxBreak(char16_t c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The box's text with a line feed for each line break, every other character
// as it is (a no-break space stays one), long lines whole again
// (SplitLongLines).
QString BoxText(const QPlainTextEdit& memo);
// The same of a box's raw text, or of a part of it that does not part a
// piece's joiner from the break after it.
QString BoxTextOfRaw(QString raw);

// How a list's text is written as bytes. A list file from a Chinese Windows
// desktop has its remarks in GB18030 (of which GBK is a part); the list keeps
// that encoding, so it saves back as it came.
enum class ListEncoding { Desktop, Gb18030 };

// The list text as the files have it: the box's text in `encoding` with
// CR LF line breaks.
std::string ListText(const QPlainTextEdit& memo, ListEncoding encoding = ListEncoding::Desktop);

struct ShownList {
    QString text;
    ListEncoding encoding;
};

// The other way: a list text's CR LF pairs become the box's line breaks.
// The bytes are read in the desktop's encoding; bytes that are not text in
// it but are in GB18030 are read in that. Nothing when they are text in
// neither or hold a character the box cannot keep: shown, they would be
// replaced, and the next save would write other bytes than the file had. A
// byte-order mark stays as the first character, as the file has it. A long
// list comes grouped, several lines to a paragraph (GroupLongList).
std::optional<ShownList> ShownText(std::string_view listText);

// A list box makes one paragraph per line when it takes a text, at several
// microseconds each, so a million-line file would take seconds to load;
// laying out is lazy by paragraph and costs nothing like it. A list of
// kGroupLinesFrom lines or more is therefore given kLinesPerParagraph lines to
// a paragraph, the lines inside one joined by line separators. They show,
// edit and read back like any line: BoxText has a line feed for each.
inline constexpr qsizetype kLinesPerParagraph = 64;
inline constexpr qsizetype kGroupLinesFrom = 10'000;
void GroupLongList(QString& shown);

// A list box lays out a paragraph whole, in time that grows with the square
// of its length where it has no break opportunity, so one long line would
// hold up the window for minutes. A line longer than kLongLinePiece is
// therefore shown as pieces of at most that many characters, each a
// paragraph of its own, cut after a blank where one is near. Each piece but
// the last ends in kPieceJoiner, an invisible character that BoxText takes
// out together with the paragraph break after it; elsewhere it is dropped.
// A file holding one is refused, as the box could not keep it.
inline constexpr qsizetype kLongLinePiece = 4096;
inline constexpr char16_t kPieceJoiner = u'\u2060';
void SplitLongLines(QString& shown);

}  // namespace orvikal::ui
