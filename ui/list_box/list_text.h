// A list box's text and the list text of the files and calculations: the box
// breaks lines with its own separators and holds Unicode, the files have the
// desktop's 8-bit encoding, or the legacy Chinese one, or UTF-16, and CR LF.
#pragma once

#include "ui/list_box/list_box.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace orvikal::ui {

// The box's text with a line feed for each line break, every other character
// as it is (a no-break space stays one), long lines whole again: its logical
// text (ListBox).
QString BoxText(const QPlainTextEdit& memo);

// How a list's text is written as bytes. A list file from a Chinese Windows
// desktop has its remarks in GB18030 (of which GBK is a part); the list keeps
// that encoding, so it saves back as it came. So does a UTF-16 list (a
// spreadsheet's "Unicode text", a shell's redirected output), in its byte
// order, with its byte order mark when it had one.
enum class ListEncoding { Desktop, Gb18030, Utf16Le, Utf16LeBom, Utf16Be, Utf16BeBom };

// True for the UTF-16 kinds.
bool IsUtf16(ListEncoding encoding);

// The list text as the files have it: the box's text in `encoding` with
// CR LF line breaks.
std::string ListText(const QPlainTextEdit& memo, ListEncoding encoding = ListEncoding::Desktop);

// A digest of a list text's bytes, to tell whether a box still holds a
// text it was given without looking at the box's text.
std::uint64_t ListDigest(std::string_view listText);

struct ShownList {
    QString text;
    ListEncoding encoding;
};

// The other way: a list text's CR LF pairs become line feeds.
// The bytes are read in the desktop's encoding; bytes that are not text in
// it but are in GB18030 are read in that. Nothing when they are text in
// neither or hold a character the box cannot keep: shown, they would be
// replaced, and the next save would write other bytes than the file had. A
// byte-order mark stays as the first character, as the file has it.
// A text the load step read as UTF-16 is given with its UTF-16 kind as
// `utf16` and read in that alone; its byte order mark is no character of the
// list but part of the kind, and is written back by the save.
std::optional<ShownList> ShownText(std::string_view listText, ListEncoding utf16 = ListEncoding::Desktop);

// A list text of kGroupLinesFrom lines or more with kLinesPerParagraph lines
// to a paragraph, the lines inside one joined by line separators, as a
// ListBox shows a long list.
void GroupLongList(QString& shown);

}  // namespace orvikal::ui
