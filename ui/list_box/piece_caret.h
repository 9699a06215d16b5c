// The caret of a list box that shows a long line as pieces (SplitLongLines):
// the piece joiner is invisible, and so must the places around it be.
#pragma once

#include <QObject>

class QPlainTextEdit;
class QTextCursor;

namespace orvikal::ui {

// A character a list file cannot keep: the load step ends the text at a zero
// byte, so a saved list holding one would load back shorter, without a word.
inline constexpr char16_t kZeroCharacter = u'\0';
// What the box says when it leaves one out.
inline constexpr const char* kZeroLeftOut =
    "已去掉空字符 A zero character (U+0000) cannot be kept in a list file: left out.";

// Keeps the caret off the place after a piece's joiner, where typed text
// would end the piece's line: a step left from the next piece's start or
// right from before the joiner goes on by one character of the line, and
// anything else that lands there (End, a click) goes before the joiner. Delete before
// the joiner and Backspace at the start of a piece remove the character the
// user sees beside the caret, not the joiner or the break. A zero character
// that comes in by any way (typed, pasted by key, menu or middle click,
// dropped) is left out, in the same undo step, and a tooltip at the caret
// says so.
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
    void LeaveOutZeroCharacters(int from, int removed, int added);

    QPlainTextEdit& memo_;
    int last_ = 0;
    bool moving_ = false;
    bool leavingOut_ = false;
};

}  // namespace orvikal::ui
