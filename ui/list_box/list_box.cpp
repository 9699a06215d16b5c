#include "ui/list_box/list_box.h"

#include "ui/list_box/list_box_accessible.h"
#include "ui/list_box/table_paste_bar.h"

#include "calc/lists/table_reading.h"

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace orvikal::ui {

namespace {

std::atomic<std::uint64_t> conversions{0};

// A blank this near a piece's end is where the piece is cut, so a word stays
// whole.
constexpr qsizetype kBlankSearch = 256;

// What a load inserts at a time.
constexpr qsizetype kInsertRun = qsizetype{2} * 1024 * 1024;

// Each place a word key looks at has at least this many pieces of its line
// on either side, so Qt's word rules see the line as they would unpieced.
constexpr qsizetype kWordContextPieces = 2;

QTextBlockFormat SeamFormat()
{
    QTextBlockFormat format;
    format.setProperty(kSeam, true);
    return format;
}

// Everything that comes in as a line break; the document itself would make
// paragraphs of the last three.
bool IsIncomingBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
           c == QChar(u'\uFDD0') || c == QChar(u'\uFDD1');
}

// Where the piece of `line` that starts at `from` ends when it may hold
// `room` characters: after the last blank near that, else there, and never
// inside a surrogate pair or before a combining mark.
qsizetype PieceEnd(QStringView line, qsizetype from, qsizetype room)
{
    const qsizetype limit = from + room;
    const qsizetype search = std::min(kBlankSearch, room - 1);
    for (qsizetype i = limit; i > limit - search; --i) {
        if (line[i - 1] == u' ' || line[i - 1] == u'\t') {
            return i;
        }
    }
    qsizetype end = limit;
    while (end > from + 1 && (line[end].isLowSurrogate() || line[end].isMark())) {
        --end;
    }
    return end;
}

void AppendLogical(QString& out, QStringView text)
{
    const qsizetype at = out.size();
    out.append(text);
    for (qsizetype i = at; i < out.size(); ++i) {
        if (out[i] == QChar::LineSeparator) {
            out[i] = u'\n';
        }
    }
}

// A stretch of a line's pieces around a place, as one text, with the
// document position of each piece.
struct LineWindow {
    QString text;
    std::vector<qsizetype> starts;  // where each piece begins in text
    std::vector<int> positions;     // and in the document
    bool continuesBefore = false;   // the line goes on before the first piece
    bool continuesAfter = false;    // or after the last

    int DocumentPosition(qsizetype at, bool forward) const
    {
        std::size_t i = 0;
        if (forward) {
            while (i + 1 < starts.size() && starts[i + 1] < at) {
                ++i;
            }
        } else {
            while (i + 1 < starts.size() && starts[i + 1] <= at) {
                ++i;
            }
        }
        return positions[i] + static_cast<int>(at - starts[i]);
    }
};

LineWindow WindowAround(const QTextBlock& block, qsizetype context)
{
    QTextBlock first = block;
    qsizetype before = 0;
    while (IsSeam(first) && first.previous().isValid() && before < context) {
        first = first.previous();
        before += first.length() - 1;
    }
    QTextBlock last = block;
    qsizetype after = 0;
    while (last.next().isValid() && IsSeam(last.next()) && after < context) {
        last = last.next();
        after += last.length() - 1;
    }
    LineWindow window;
    window.continuesBefore = IsSeam(first);
    window.continuesAfter = last.next().isValid() && IsSeam(last.next());
    for (QTextBlock b = first;; b = b.next()) {
        window.starts.push_back(window.text.size());
        window.positions.push_back(b.position());
        window.text.append(b.text());
        if (b == last) {
            break;
        }
    }
    return window;
}

}  // namespace

bool IsSeam(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(kSeam);
}

QString LogicalTextOf(const QTextDocument& document, int from, int to)
{
    QString out;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        if (block.position() > from && !IsSeam(block)) {
            out.append(u'\n');
        }
        const QString text = block.text();
        const qsizetype start = std::max(from - block.position(), 0);
        const qsizetype end = std::min<qsizetype>(to - block.position(), text.size());
        if (end > start) {
            AppendLogical(out, QStringView(text).sliced(start, end - start));
        }
    }
    return out;
}

QString LogicalTextOf(const QTextDocument& document)
{
    return LogicalTextOf(document, 0, document.characterCount() - 1);
}

ListBox::ListBox(QWidget* parent, qsizetype pieceLength)
    : QPlainTextEdit(parent), piece_(std::max<qsizetype>(pieceLength, 2))
{
    connect(document(), &QTextDocument::contentsChange, this, &ListBox::Mend);
    // Any edit after a paste, an undo of it among them, leaves the pasted
    // text no longer what the offer would convert.
    connect(document(), &QTextDocument::contentsChange, this, &ListBox::WithdrawOffer);
    // Before anything asks for this box's interface, which Qt then keeps.
    static const bool accessible = (InstallListBoxAccessible(), true);
    (void)accessible;
}

namespace {

bool GoesOn(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(kGoesOn);
}

// Sets a block property where it differs; true when it did.
bool SetProperty(QTextCursor& cursor, const QTextBlock& block, int property, bool value)
{
    if (block.blockFormat().boolProperty(property) == value) {
        return false;
    }
    QTextBlockFormat format = block.blockFormat();
    format.setProperty(property, value);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
    return true;
}

// The block continues a line as the block before it says, and its line goes
// on as the block after it says.
void AgreeWithNeighbours(QTextCursor& cursor, const QTextBlock& block)
{
    SetProperty(cursor, block, kSeam, block.previous().isValid() && GoesOn(block.previous()));
    SetProperty(cursor, block, kGoesOn, block.next().isValid() && IsSeam(block.next()));
}

// An empty piece would show as an empty row inside a line: it goes, and
// the block left where it was is told by its untouched neighbours. True when
// one went.
bool RemoveEmptyPiece(QTextCursor& cursor, const QTextBlock& block)
{
    if (block.length() != 1 || (!IsSeam(block) && !GoesOn(block))) {
        return false;
    }
    const QTextBlock before = block.previous();
    const QTextBlock after = block.next();
    if (IsSeam(block) && before.isValid()) {
        cursor.setPosition(block.position());
        cursor.deletePreviousChar();
        AgreeWithNeighbours(cursor, cursor.block());
        return true;
    }
    if (after.isValid()) {
        cursor.setPosition(block.position());
        cursor.deleteChar();
        AgreeWithNeighbours(cursor, cursor.block());
        return true;
    }
    return false;
}

}  // namespace

// After every change, in the same undo step: the first block changed
// continues a line as the block before it says, and each changed one's line
// goes on as the block after it says; those two were not touched. Undo and
// redo bring back formats that already agree, and then nothing is done.
void ListBox::Mend(int from, int /*removed*/, int added)
{
    if (mending_) {
        return;
    }
    QTextDocument& document = *this->document();
    QTextBlock first = document.findBlock(from);
    const QTextBlock last = document.findBlock(from + added);
    if (!first.isValid()) {
        return;
    }
    const auto agrees = [](const QTextBlock& block, bool firstChanged) {
        const bool seam = block.previous().isValid() && GoesOn(block.previous());
        const bool goesOn = block.next().isValid() && IsSeam(block.next());
        const bool empty = block.length() == 1 && (IsSeam(block) || GoesOn(block));
        return (!firstChanged || IsSeam(block) == seam) && GoesOn(block) == goesOn && !empty;
    };
    bool agreed = true;
    for (QTextBlock block = first; block.isValid() && agreed; block = block.next()) {
        agreed = agrees(block, block == first);
        if (block == last) {
            break;
        }
    }
    if (agreed) {
        return;
    }
    mending_ = true;
    // Mending sets the seams of the blocks around the change and may merge
    // empty pieces into their neighbours, which reach one block further:
    // outside these the text and its seams stay as they are.
    const int firstNumber = first.blockNumber();
    const int head = document.findBlockByNumber(std::max(firstNumber - 3, 0)).position();
    const QTextBlock after = document.findBlockByNumber(std::min(last.blockNumber() + 2, document.blockCount() - 1));
    const int tail = document.characterCount() - (after.position() + after.length() - 1);
    const bool told = QAccessible::isActive();
    const QString before = told ? LogicalText(head, document.characterCount() - tail) : QString();
    QTextCursor cursor(&document);
    cursor.joinPreviousEditBlock();
    AgreeWithNeighbours(cursor, first);
    const int lastNumber = document.findBlock(from + added).blockNumber();
    for (QTextBlock block = document.findBlockByNumber(firstNumber + 1);
         block.isValid() && block.blockNumber() <= lastNumber; block = block.next()) {
        SetProperty(cursor, block, kGoesOn, block.next().isValid() && IsSeam(block.next()));
    }
    // Empty pieces, from the last so that the numbers before stay.
    for (int number = std::min(lastNumber + 1, document.blockCount() - 1); number >= std::max(firstNumber - 1, 0);
         --number) {
        RemoveEmptyPiece(cursor, document.findBlockByNumber(number));
    }
    cursor.endEditBlock();
    mending_ = false;
    if (told) {
        const QString now = LogicalText(head, document.characterCount() - tail);
        if (now != before) {
            emit seamsMended(LogicalPosition(head), before, now);
        }
    }
}

QString ListBox::LogicalText() const
{
    CountConversion();
    return LogicalTextOf(*document());
}

QString ListBox::LogicalText(int from, int to) const
{
    return LogicalTextOf(*document(), from, to);
}

int ListBox::LogicalPosition(int position) const
{
    int seams = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid() && block.position() <= position;
         block = block.next()) {
        seams += IsSeam(block) && block.position() > 0 ? 1 : 0;
    }
    return position - seams;
}

int ListBox::DocumentPosition(int logical) const
{
    int seams = 0;
    QTextBlock block = document()->firstBlock();
    for (; block.isValid(); block = block.next()) {
        seams += IsSeam(block) && block.position() > 0 ? 1 : 0;
        const int start = block.position() - seams;
        const int end = start + block.length() - 1;
        const bool goesOn = block.next().isValid() && IsSeam(block.next());
        if (logical < end || (logical == end && !goesOn)) {
            return block.position() + std::max(logical - start, 0);
        }
    }
    return document()->characterCount() - 1;
}

void ListBox::SetList(QString text)
{
    QTextDocument& document = *this->document();
    document.setUndoRedoEnabled(false);
    document.clear();
    {
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        if (!InsertWhole(cursor, text)) {
            InsertInPieces(cursor, text);
        }
        text.clear();
        cursor.endEditBlock();
    }
    document.setUndoRedoEnabled(true);
    document.setModified(false);
    loaded_.reset();
    moveCursor(QTextCursor::Start);
}

// A list without long lines or other breaks than line feeds goes in with
// one insertion, grouped where it is changed, without a copy.
bool ListBox::InsertWhole(QTextCursor& cursor, QString& text) const
{
    qsizetype lines = 0;
    qsizetype lineStart = 0;
    qsizetype longest = 0;
    bool plain = true;
    const qsizetype size = text.size();
    const QChar* const chars = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c == u'\n') {
            longest = std::max(longest, i - lineStart);
            lineStart = i + 1;
            ++lines;
        } else if (c < u' ' || c >= 0x2028) {
            plain = plain && c != u'\r' && c != kZeroCharacter && !IsIncomingBreak(QChar(c));
        }
    }
    longest = std::max(longest, size - lineStart);
    if (!plain || longest > piece_) {
        return false;
    }
    if (lines >= kGroupLinesFrom) {
        qsizetype line = 0;
        QChar* const out = text.data();
        for (qsizetype i = 0; i < size; ++i) {
            if (out[i] == u'\n' && ++line % kLinesPerParagraph != 0) {
                out[i] = QChar::LineSeparator;
            }
        }
    }
    // From the end, a run of paragraphs at a time, each given up as soon as
    // the document holds it: the list is never held twice over.
    while (!text.isEmpty()) {
        const qsizetype before = text.size() > kInsertRun ? text.lastIndexOf(u'\n', text.size() - kInsertRun) : -1;
        cursor.setPosition(0);
        cursor.insertText(before < 0 ? text : text.sliced(before + 1));
        text.truncate(std::max<qsizetype>(before + 1, 0));
        text.squeeze();
    }
    return true;
}

void ListBox::InsertInPieces(QTextCursor& cursor, QStringView text)
{
    const bool grouped = text.count(u'\n') >= kGroupLinesFrom;
    const qsizetype perParagraph = grouped ? kLinesPerParagraph : 1;
    QString paragraph;
    qsizetype line = 0;
    for (qsizetype from = 0; from <= text.size(); ++line) {
        const qsizetype lf = text.indexOf(u'\n', from);
        const qsizetype end = lf < 0 ? text.size() : lf;
        const QStringView shown = text.sliced(from, end - from);
        if (line > 0) {
            if (line % perParagraph == 0) {
                cursor.insertText(paragraph);
                paragraph.clear();
                cursor.insertBlock(QTextBlockFormat());
            } else {
                paragraph.append(QChar::LineSeparator);
            }
        }
        if (shown.size() > piece_ || std::any_of(shown.begin(), shown.end(), IsIncomingBreak) ||
            shown.contains(QChar(kZeroCharacter))) {
            cursor.insertText(paragraph);
            paragraph.clear();
            InsertText(cursor, shown);
        } else {
            paragraph.append(shown);
        }
        from = end + 1;
    }
    cursor.insertText(paragraph);
}

void ListBox::insertPlainText(const QString& text)
{
    InsertText(text);
}

// Typed characters go in as Qt types them, so a run of them is undone at
// once. A piece may grow to twice its length so: cutting it at once would
// lay out both halves again for each key.
void ListBox::TypeText(const QString& text)
{
    QTextCursor cursor = textCursor();
    const bool plain = !cursor.hasSelection() && cursor.block().length() + text.size() <= 2 * piece_ &&
                       std::none_of(text.begin(), text.end(), IsIncomingBreak) && !text.contains(QChar(kZeroCharacter));
    if (!plain) {
        InsertText(text);
        return;
    }
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ListBox::InsertText(QStringView text)
{
    QTextCursor cursor = textCursor();
    InsertText(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ListBox::InsertText(QTextCursor& cursor, QStringView text)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    bool zero = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsIncomingBreak(text[i])) {
            continue;
        }
        QStringView line = text.sliced(start, i - start);
        QString kept;
        if (line.contains(QChar(kZeroCharacter))) {
            kept = line.toString();
            kept.remove(QChar(kZeroCharacter));
            line = kept;
            zero = true;
        }
        InsertLine(cursor, line);
        if (i < text.size()) {
            i += text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 1 : 0;
            // An explicit format: the break ends the line, so what follows
            // never inherits a seam.
            cursor.insertBlock(QTextBlockFormat());
        }
        start = i + 1;
    }
    cursor.endEditBlock();
    if (zero) {
        SayZeroLeftOut();
    }
}

void ListBox::InsertLine(QTextCursor& cursor, QStringView line)
{
    if (line.isEmpty()) {
        return;
    }
    const QTextBlock block = cursor.block();
    const qsizetype before = cursor.position() - block.position();
    const qsizetype after = block.length() - 1 - before;
    if (before + line.size() + after <= piece_) {
        cursor.insertText(line.toString());
        return;
    }
    qsizetype from = 0;
    qsizetype room = std::max<qsizetype>(piece_ - before, 0);
    while (line.size() - from > room) {
        const qsizetype end = room > 0 ? PieceEnd(line, from, room) : from;
        if (end > from) {
            cursor.insertText(line.sliced(from, end - from).toString());
        }
        cursor.insertBlock(SeamFormat());
        from = end;
        room = piece_;
    }
    cursor.insertText(line.sliced(from).toString());
    if (line.size() - from + after > piece_ && after > 0 && from < line.size()) {
        // What stood after the caret goes on in a piece of its own.
        const int caret = cursor.position();
        cursor.insertBlock(SeamFormat());
        cursor.setPosition(caret);
    }
}

void ListBox::SayZeroLeftOut()
{
    QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomLeft()), QString::fromUtf8(kZeroLeftOut), this);
    emit zeroLeftOut();
}

void ListBox::MarkLoaded(std::uint64_t digest)
{
    document()->setModified(false);
    loaded_ = digest;
}

bool ListBox::HoldsLoaded(std::uint64_t digest) const
{
    return loaded_ == digest && !document()->isModified();
}

std::uint64_t ListBox::Conversions()
{
    return conversions.load();
}

void ListBox::CountConversion()
{
    conversions.fetch_add(1);
}

namespace {

enum Removal { kCharacter, kCodePoint, kWord, kLineEnd };

}  // namespace

bool ListBox::DeleteByKey(const QKeyEvent& event)
{
    bool forward = true;
    int removal = kCharacter;
    if (event.matches(QKeySequence::Delete)) {
        removal = kCharacter;
    } else if (event.matches(QKeySequence::DeleteEndOfWord)) {
        removal = kWord;
    } else if (event.matches(QKeySequence::DeleteStartOfWord)) {
        forward = false;
        removal = kWord;
    } else if (event.matches(QKeySequence::DeleteEndOfLine) ||
               (event.key() == Qt::Key_K && event.modifiers() == Qt::ControlModifier)) {
        removal = kLineEnd;
    } else if (event.key() == Qt::Key_Backspace && (event.modifiers() & ~Qt::ShiftModifier) == 0) {
        forward = false;
        removal = kCodePoint;
    } else {
        return false;
    }
    QTextCursor cursor = textCursor();
    // A selection of no more than a seam selects nothing of the line: the
    // key acts as at the caret.
    const bool onlySeam = OnlySeamBetween(cursor.selectionStart(), cursor.selectionEnd());
    if (cursor.hasSelection() && !onlySeam) {
        cursor.removeSelectedText();
        setTextCursor(cursor);
    } else {
        cursor.clearSelection();
        setTextCursor(cursor);
        RemoveLogically(forward, removal);
    }
    ensureCursorVisible();
    return true;
}

// What a deletion key removes, reckoned on the line as the user sees it: a
// seam is no character, so a key never removes only a seam.
void ListBox::RemoveLogically(bool forward, int removal)
{
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    if (removal == kLineEnd) {
        RemoveToLineEnd(cursor);
        return;
    }
    int from = cursor.position();
    int to = from;
    // A word may go on past the pieces read; then more are read.
    for (qsizetype context = kWordContextPieces * piece_;; context *= 4) {
        const LineWindow window = WindowAround(block, context);
        std::size_t index = 0;
        while (window.positions[index] != block.position()) {
            ++index;
        }
        const qsizetype caret = window.starts[index] + (cursor.position() - block.position());
        const QStringView text(window.text);
        qsizetype lineStart = caret;
        while (lineStart > 0 && text[lineStart - 1] != QChar::LineSeparator) {
            --lineStart;
        }
        const qsizetype found = text.indexOf(QChar::LineSeparator, caret);
        const qsizetype lineEnd = found < 0 ? text.size() : found;
        const QTextBlock firstPiece = cursor.document()->findBlock(window.positions.front());
        const QTextBlock lastPiece = cursor.document()->findBlock(window.positions.back());
        if (forward && caret == lineEnd && found < 0 && !window.continuesAfter) {
            // At the line's end: the break goes, as Qt removes it at a block's end.
            to = lastPiece.next().isValid() ? lastPiece.next().position() : from;
            from = lastPiece.position() + lastPiece.length() - 1;
        } else if (forward && caret == lineEnd && found >= 0) {
            from = window.DocumentPosition(lineEnd, true);
            to = from + 1;
        } else if (!forward && caret == lineStart && lineStart == 0 && !window.continuesBefore) {
            to = firstPiece.position();
            from = firstPiece.previous().isValid() ? to - 1 : to;
        } else if (!forward && caret == lineStart && lineStart > 0) {
            from = window.DocumentPosition(lineStart - 1, false);
            to = from + 1;
        } else {
            const QString line = text.sliced(lineStart, lineEnd - lineStart).toString();
            const qsizetype at = caret - lineStart;
            qsizetype target = at - 1;
            if (removal == kCodePoint) {
                if (target > 0 && line[target].isLowSurrogate() && line[target - 1].isHighSurrogate()) {
                    --target;
                }
            } else {
                const QTextLayout layout(line);
                const auto mode = removal == kWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
                target = forward ? layout.nextCursorPosition(static_cast<int>(at), mode)
                                 : layout.previousCursorPosition(static_cast<int>(at), mode);
                const bool cutShort =
                    (forward && lineEnd == text.size() && target == line.size() && window.continuesAfter) ||
                    (!forward && lineStart == 0 && target == 0 && window.continuesBefore);
                if (cutShort) {
                    continue;
                }
            }
            const int there = window.DocumentPosition(lineStart + target, forward);
            from = std::min(from, there);
            to = std::max(to, there);
        }
        break;
    }
    if (from == to) {
        return;
    }
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

// Ctrl+K: to the end of the line, over all its pieces; at its end, nothing.
void ListBox::RemoveToLineEnd(QTextCursor& cursor)
{
    QTextBlock block = cursor.block();
    qsizetype from = cursor.position() - block.position();
    int end = 0;
    for (;;) {
        const qsizetype separator = block.text().indexOf(QChar::LineSeparator, from);
        if (separator >= 0) {
            end = block.position() + static_cast<int>(separator);
            break;
        }
        if (!block.next().isValid() || !IsSeam(block.next())) {
            end = block.position() + block.length() - 1;
            break;
        }
        block = block.next();
        from = 0;
    }
    if (end > cursor.position()) {
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
    }
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && OffersTable()) {
        WithdrawOffer();
        event->accept();
        return;
    }
    if (!isReadOnly()) {
        if (DeleteByKey(*event)) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            InsertText(u"\n");
            event->accept();
            return;
        }
        const QString text = event->text();
        const bool typed =
            !text.isEmpty() && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0 &&
            std::none_of(text.begin(), text.end(),
                         [](QChar c) { return c.category() == QChar::Other_Control && !IsIncomingBreak(c); });
        if (typed) {
            TypeText(text);
            event->accept();
            return;
        }
    }
    // A step across a seam would only go from one piece's end to the next
    // one's start, the same place in the line: it goes on by a character.
    const bool step =
        event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::MoveToPreviousChar) ||
        event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar) ||
        event->matches(QKeySequence::MoveToNextWord) || event->matches(QKeySequence::MoveToPreviousWord) ||
        event->matches(QKeySequence::SelectNextWord) || event->matches(QKeySequence::SelectPreviousWord);
    const int before = textCursor().position();
    QPlainTextEdit::keyPressEvent(event);
    const int after = textCursor().position();
    if (step && std::abs(after - before) == 1 && OnlySeamBetween(std::min(before, after), std::max(before, after))) {
        QPlainTextEdit::keyPressEvent(event);
    }
}

bool ListBox::OnlySeamBetween(int from, int to) const
{
    const QTextBlock after = document()->findBlock(to);
    return to - from == 1 && after.position() == to && IsSeam(after);
}

void ListBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (isReadOnly() || (event->commitString().isEmpty() && event->replacementLength() == 0)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int start = std::clamp(cursor.position() + event->replacementStart(), 0, document()->characterCount() - 1);
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + event->replacementLength(), 0, document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    InsertText(cursor, event->commitString());
    cursor.endEditBlock();
    setTextCursor(cursor);
    // What is still being composed is Qt's to show.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&rest);
    event->accept();
}

// A selection dragged within the box moves through the box's own removal
// and insertion, in one undo step.
void ListBox::dropEvent(QDropEvent* event)
{
    const bool own = event->source() == this || event->source() == viewport();
    if (isReadOnly() || !event->mimeData()->hasText()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    if (!own || event->dropAction() != Qt::MoveAction) {
        // Dropped text is pasted where it lands. Qt's own drop would wrap
        // the paste in an edit of its own, whose change comes after the
        // paste has made its offer and would take the offer back.
        const QTextCursor target = cursorForPosition(event->position().toPoint());
        QDragLeaveEvent leave;  // the drag's caret and scrolling end
        QPlainTextEdit::dragLeaveEvent(&leave);
        setTextCursor(target);
        insertFromMimeData(event->mimeData());
        event->acceptProposedAction();
        return;
    }
    QTextCursor selection = textCursor();
    QTextCursor target = cursorForPosition(event->position().toPoint());
    if (target.position() >= selection.selectionStart() && target.position() <= selection.selectionEnd()) {
        event->ignore();
        return;
    }
    const QString text = event->mimeData()->text();
    selection.beginEditBlock();
    selection.removeSelectedText();
    selection.endEditBlock();
    target.joinPreviousEditBlock();
    InsertText(target, text);
    target.endEditBlock();
    setTextCursor(target);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

QMimeData* ListBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(LogicalTextOf(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

bool ListBox::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void ListBox::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText() || isReadOnly()) {
        return;
    }
    const QString text = source->text();
    // Where the paste starts, kept there whatever goes in at that place
    // (its position is; an anchor would move on).
    QTextCursor start(document());
    start.setPosition(textCursor().selectionStart());
    start.setKeepPositionOnInsert(true);
    InsertText(text);
    QTextCursor range(document());
    range.setPosition(start.position());
    range.setPosition(textCursor().position(), QTextCursor::KeepAnchor);
    OfferTable(text, range);
}

bool ListBox::OffersTable() const
{
    return pasted_.has_value();
}

void ListBox::OfferTable(const QString& pasted, const QTextCursor& range)
{
    if (!pattern_) {
        return;
    }
    const std::string text = pasted.toStdString();
    if (!LooksLikeTable(text)) {
        return;
    }
    const TableGuess guess = GuessTable(text, *pattern_);
    const TableReading reading = ReadTable(text, *pattern_, guess.choices, 0);
    if (reading.refusal != TableRefusal::None || reading.rowsRead == 0) {
        return;
    }
    if (offer_ == nullptr) {
        offer_ = new TablePasteBar(*this);
        connect(offer_, &TablePasteBar::convertChosen, this, &ListBox::ConvertPasted);
        connect(offer_, &TablePasteBar::keepChosen, this, &ListBox::WithdrawOffer);
    }
    pasted_ = PastedTable{
        range, QString::fromStdString(reading.listText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))};
    offer_->Offer(TableOfferText(guess, reading, *pattern_));
    PlaceOffer();
}

// The pasted range, and nothing else, becomes the reading's list lines, as
// one step that an undo takes back to the text as pasted.
void ListBox::ConvertPasted()
{
    if (!pasted_) {
        return;
    }
    const PastedTable pasted = *std::move(pasted_);
    WithdrawOffer();
    QTextCursor cursor = pasted.range;
    InsertText(cursor, pasted.listText);
    setTextCursor(cursor);
    setFocus(Qt::OtherFocusReason);
    ensureCursorVisible();
}

void ListBox::WithdrawOffer()
{
    if (!pasted_ && (offer_ == nullptr || offer_->isHidden())) {
        return;
    }
    pasted_.reset();
    const bool focusInOffer = offer_->isAncestorOf(QApplication::focusWidget());
    offer_->hide();
    setViewportMargins(0, 0, 0, 0);
    if (focusInOffer) {
        setFocus(Qt::OtherFocusReason);
    }
}

void ListBox::PlaceOffer()
{
    if (offer_ == nullptr || offer_->isHidden()) {
        return;
    }
    const QRect area = contentsRect();
    const int height = std::min(offer_->HeightAt(area.width()), area.height() / 2);
    offer_->setGeometry(area.left(), area.top(), area.width(), height);
    setViewportMargins(0, height, 0, 0);
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    PlaceOffer();
}

}  // namespace orvikal::ui
