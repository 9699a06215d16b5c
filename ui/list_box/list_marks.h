// Marks the lines of a list box that the calculation reads only in part: a
// tinted background, chosen by the owner against the box's palette, through
// the box's extra selections, so the text, its undo history and the saved
// bytes never change, and a bilingual tooltip over such a line saying how
// many numbers it gave, or what was read of it and what was left.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/list_results.h"

#include <QColor>
#include <QObject>
#include <QString>

class QPalette;
class QPlainTextEdit;
class QTimer;

namespace orvikal::ui {

// The tooltip over a line that gave `read` of the `wanted` numbers.
QString PartReadTip(int read, int wanted);

// The tooltip over a line that gave every number it was asked for but left
// a rest that looks like more: the text read, its blanks around it dropped,
// and the rest, quoted; each cut to kTipCharacters with "…" when longer.
QString LeftUnreadTip(const QString& read, const QString& left);
inline constexpr qsizetype kTipCharacters = 40;

// The tooltip over a line read in part, as the calculation reads the line;
// empty over any other line.
QString PartReadTipOf(const QString& line, ListPattern pattern);

class ListMarks final : public QObject {
    Q_OBJECT
public:
    // The ground of a marked line for the box's palette: asked again
    // whenever the palette changes.
    using GroundOf = QColor (*)(const QPalette&);

    // Watches memo for as long as both live; memo becomes the parent.
    ListMarks(QPlainTextEdit& memo, ListPattern pattern, GroundOf ground);

    // Marks the lines shown now, each whole: a long line shown in pieces is
    // one line, marked in all its pieces. Runs by itself, once per turn of
    // the event loop, after the text changes, scrolls or the box is resized;
    // only the lines on screen are read, so a million-line list costs no
    // more than a short one.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule();
    bool ShowTip(const QPoint& at, const QPoint& globalAt);

    QPlainTextEdit& memo_;
    ListPattern pattern_;
    GroundOf ground_;
    QTimer* timer_;
    bool waited_ = false;
    // Lines on screen longer than this in all are read after a pause.
    static constexpr qsizetype kReadAtOnce = qsizetype{1} << 20;
    static constexpr int kPauseMs = 150;
};

}  // namespace orvikal::ui
