// The working of the last press: the formula with the numbers the boxes show
// and the result, in the status bar's first panel (selectable, so it can be
// copied) and in a tooltip on each result box, until the next edit anywhere
// in the window puts the panel back to its ready text.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace orvikal::ui {

class StatusPanels;

// One line of working and the result box it belongs to.
struct WorkingOfBox {
    QLineEdit* box;
    QString working;
};

class WorkingLine final : public QObject {
    Q_OBJECT
public:
    // The first panel's text when the line is made is its ready text.
    WorkingLine(StatusPanels& panels, QObject& parent);

    // A user's edit of any of these ends the working shown.
    void Watch(QLineEdit& edit);
    void Watch(QPlainTextEdit& memo);

    // The working of a press in `group`, one line per result box.
    void Show(const QWidget& group, const std::vector<WorkingOfBox>& lines);
    // A word about the last edit in place of the working, until the next
    // edit or press.
    void Say(const QString& word);
    // Back to the ready text; the tooltips go with the working.
    void Ready();

    // The lines shown for `group`, or none when the working shown is
    // another group's or there is none.
    QStringList LinesOf(const QWidget& group) const;

private:
    StatusPanels& panels_;
    QString ready_;
    const QWidget* group_ = nullptr;
    bool saying_ = false;
    std::vector<WorkingOfBox> lines_;
};

}  // namespace orvikal::ui
