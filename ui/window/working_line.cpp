/*
 * Keeps the first status panel in one of three states: ready text, a press's working, or a word.
 * Show and Say both pass through Ready, which undoes the previous state, so tooltips never outlive
 * their working.
 */
#include "ui/window/working_line.h"

#include "ui/window/status_panels.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace orvikal::ui {

namespace {

// Between the lines of a group's working in the one-line panel.
constexpr QLatin1String kLineJoint("; ");

}  // namespace

WorkingLine::WorkingLine(StatusPanels& panels, QObject& parent)
    : QObject(&parent), panels_(panels), ready_(panels.FirstText())
{
}

void WorkingLine::Watch(QLineEdit& edit)
{
    // textEdited skips setText, so filling a box from code leaves the working up.
    connect(&edit, &QLineEdit::textEdited, this, &WorkingLine::Ready);
}

void WorkingLine::Watch(QPlainTextEdit& memo)
{
    // textChanged also fires on changes made by code, so setting the memo's text after Show ends
    // the working.
    connect(&memo, &QPlainTextEdit::textChanged, this, &WorkingLine::Ready);
}

void WorkingLine::Show(const QWidget& group, const std::vector<WorkingOfBox>& lines)
{
    Ready();
    group_ = &group;
    lines_ = lines;
    QStringList texts;
    for (const WorkingOfBox& line : lines_) {
        line.box->setToolTip(line.working);
        texts << line.working;
    }
    panels_.ShowFirst(texts.join(kLineJoint));
}

void WorkingLine::Say(const QString& word)
{
    Ready();
    saying_ = true;
    panels_.ShowFirst(word);
}

void WorkingLine::Ready()
{
    // With nothing shown, typing leaves the panel untouched.
    if (group_ == nullptr && !saying_) {
        return;
    }
    saying_ = false;
    // The box pointers are not owned; each box must outlive its entry here.
    for (const WorkingOfBox& line : lines_) {
        line.box->setToolTip(QString());
    }
    group_ = nullptr;
    lines_.clear();
    panels_.ShowFirst(ready_);
}

QStringList WorkingLine::LinesOf(const QWidget& group) const
{
    QStringList texts;
    if (&group == group_) {
        for (const WorkingOfBox& line : lines_) {
            texts << line.working;
        }
    }
    return texts;
}

}  // namespace orvikal::ui
