#include "ui/window/list_undo.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <utility>

namespace orvikal::ui {

ListUndo::ListUndo(QPlainTextEdit& memo, Restore restore) : QObject(&memo), memo_(memo), restore_(std::move(restore))
{
    memo_.installEventFilter(this);
}

void ListUndo::Keep(ListEncoding encoding)
{
    if (memo_.document()->isEmpty()) {
        return;
    }
    kept_ = KeptList{memo_.document()->toRawText(), encoding};
}

bool ListUndo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &memo_ || !kept_ || memo_.isReadOnly() || memo_.document()->isUndoAvailable()) {
        return QObject::eventFilter(watched, event);
    }
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!key || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
        return QObject::eventFilter(watched, event);
    }
    event->accept();
    if (event->type() == QEvent::KeyPress && restore_(*kept_)) {
        kept_.reset();
    }
    return true;
}

}  // namespace orvikal::ui
