// The caret of a list box that shows a long line as pieces (SplitLongLines):
// the piece joiner is invisible, and so must the places around it be.
#pragma once

#include <QObject>

class QPlainTextEdit;
class QTextCursor;

namespace orvikal::ui {

// Keeps the caret off the place after a piece's joiner, where typed text
// would end the piece's line: a step left from the next piece's start or
// right from before the joiner goes on by one character of the line, and
// anything else that lands there (End, a click) goes before the joiner. Delete before
// the joiner and Backspace at the start of a piece remove the character the
// user sees beside the caret, not the joiner or the break.
class PieceCaret final : public QObject {
    Q_OBJECT
public:
    explicit PieceCaret(QPlainTextEdit& memo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepOffJoinerEnd();
    void CopyWhole(QTextCursor& cursor, bool cut);
    bool PasteInPieces(QTextCursor& cursor);

    QPlainTextEdit& memo_;
    int last_ = 0;
    bool moving_ = false;
};

}  // namespace orvikal::ui
