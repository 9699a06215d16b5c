/*
 * Watch installs the object as a box's event filter, and eventFilter then selects the text
 * whenever SelectsAll accepts the reason for a focus gain.
 */
#include "ui/window/auto_select.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace orvikal::ui {

namespace {

bool SelectsAll(Qt::FocusReason reason)
{
    switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:
            return false;
    }
}

}  // namespace

void AutoSelect::Watch(QLineEdit& edit)
{
    edit.installEventFilter(this);
}

bool AutoSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && SelectsAll(static_cast<QFocusEvent*>(event)->reason())) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            edit->selectAll();
        }
    }
    // False passes the event on, so the box still does its own focus handling.
    return false;
}

}  // namespace orvikal::ui
