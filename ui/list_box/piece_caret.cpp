#include "ui/list_box/piece_caret.h"

#include "ui/list_box/list_text.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <vector>

namespace orvikal::ui {

namespace {

// True when the joiner and the break after it start at `position`.
bool JoinerAt(const QTextDocument& document, int position)
{
    return position >= 0 && document.characterAt(position) == QChar(kPieceJoiner) &&
           document.characterAt(position + 1) == QChar::ParagraphSeparator;
}

}  // namespace

PieceCaret::PieceCaret(QPlainTextEdit& memo) : QObject(&memo), memo_(memo)
{
    connect(&memo_, &QPlainTextEdit::cursorPositionChanged, this, &PieceCaret::KeepOffJoinerEnd);
    connect(memo_.document(), &QTextDocument::contentsChange, this, &PieceCaret::LeaveOutZeroCharacters);
    memo_.installEventFilter(this);
}

void PieceCaret::KeepOffJoinerEnd()
{
    QTextCursor cursor = memo_.textCursor();
    const int position = cursor.position();
    if (!moving_ && JoinerAt(*memo_.document(), position - 1)) {
        // Before the joiner and at the next piece's start are one place in the
        // line, so a step across the seam skips both.
        const int target = last_ == position + 1 ? position - 2 : last_ == position - 1 ? position + 2 : position - 1;
        cursor.setPosition(target, cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        moving_ = true;
        memo_.setTextCursor(cursor);
        moving_ = false;
    }
    last_ = memo_.textCursor().position();
}

void PieceCaret::CopyWhole(QTextCursor& cursor, bool cut)
{
    QApplication::clipboard()->setText(BoxTextOfRaw(cursor.selectedText()));
    if (cut && !memo_.isReadOnly()) {
        cursor.removeSelectedText();
        memo_.setTextCursor(cursor);
    }
}

bool PieceCaret::PasteInPieces(QTextCursor& cursor)
{
    QString pasted = QApplication::clipboard()->text();
    const qsizetype length = pasted.size();
    SplitLongLines(pasted);
    if (pasted.size() == length) {
        return false;  // no long line: the box pastes as ever
    }
    cursor.insertText(pasted);
    memo_.setTextCursor(cursor);
    return true;
}

void PieceCaret::LeaveOutZeroCharacters(int from, int /*removed*/, int added)
{
    if (added == 0 || leavingOut_) {
        return;
    }
    QTextDocument& document = *memo_.document();
    const int end = from + added;
    // Block by block: a loaded list is as long as the box's capacity, and a
    // copy of all of it could be more than the memory holds.
    std::vector<int> zeros;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < end; block = block.next()) {
        const QString text = block.text();
        for (qsizetype at = text.indexOf(QChar(kZeroCharacter)); at >= 0;
             at = text.indexOf(QChar(kZeroCharacter), at + 1)) {
            const int position = block.position() + static_cast<int>(at);
            if (position >= from && position < end) {
                zeros.push_back(position);
            }
        }
    }
    if (zeros.empty()) {
        return;
    }
    leavingOut_ = true;
    QTextCursor cursor(&document);
    cursor.joinPreviousEditBlock();  // undone together with what brought them in
    // From the last, so that the others stay where they are.
    for (std::size_t i = zeros.size(); i-- > 0;) {
        cursor.setPosition(zeros[i]);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
    leavingOut_ = false;
    QToolTip::showText(memo_.viewport()->mapToGlobal(memo_.cursorRect().bottomLeft()), QString::fromUtf8(kZeroLeftOut),
                       &memo_);
}

bool PieceCaret::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &memo_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QTextCursor cursor = memo_.textCursor();
        const QTextDocument& document = *memo_.document();
        const int position = cursor.position();
        if ((key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) &&
            cursor.selectedText().contains(QChar(kPieceJoiner))) {
            CopyWhole(cursor, key->matches(QKeySequence::Cut));
            return true;
        }
        if (key->matches(QKeySequence::Paste) && !memo_.isReadOnly() && PasteInPieces(cursor)) {
            return true;
        }
        int moveTo = -1;
        if (!cursor.hasSelection() && key->matches(QKeySequence::Delete) && JoinerAt(document, position)) {
            moveTo = position + 2;  // the next piece's first character goes
        } else if (!cursor.hasSelection() && key->key() == Qt::Key_Backspace && JoinerAt(document, position - 2)) {
            moveTo = position - 2;  // the last character before the joiner goes
        }
        if (moveTo >= 0) {
            cursor.setPosition(moveTo);
            moving_ = true;
            memo_.setTextCursor(cursor);
            moving_ = false;
            last_ = moveTo;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orvikal::ui
