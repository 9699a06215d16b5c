#include "ui/window/list_undo.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <memory>
#include <utility>

namespace orvikal::ui {

ListUndo::ListUndo(QPlainTextEdit& memo, Restore restore)
    : QObject(&memo), memo_(memo), viewport_(memo.viewport()), restore_(std::move(restore))
{
    memo_.installEventFilter(this);
    // A click's context menu comes to the viewport, the menu key's to the box.
    viewport_->installEventFilter(this);
}

void ListUndo::Keep(ListEncoding encoding)
{
    if (memo_.document()->isEmpty()) {
        return;
    }
    kept_ = KeptList{BoxText(memo_), encoding};
}

bool ListUndo::UndoIsOurs() const
{
    return kept_ && !memo_.isReadOnly() && !memo_.document()->isUndoAvailable();
}

void ListUndo::BringBack()
{
    if (UndoIsOurs() && restore_(*kept_)) {
        kept_.reset();
    }
}

QMenu* ListUndo::ContextMenu()
{
    QMenu* menu = memo_.createStandardContextMenu();
    if (!UndoIsOurs()) {
        return menu;
    }
    // Qt names its standard entries; the undo entry is "edit-undo".
    if (auto* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"))) {
        undo->setEnabled(true);
        disconnect(undo, &QAction::triggered, nullptr, nullptr);
        connect(undo, &QAction::triggered, this, &ListUndo::BringBack);
    }
    return menu;
}

bool ListUndo::eventFilter(QObject* watched, QEvent* event)
{
    // Only the events asked about reach the box: the viewport goes while
    // the box is half destroyed, and its last events must not touch it.
    const bool menuEvent = event->type() == QEvent::ContextMenu && (watched == &memo_ || watched == viewport_);
    const bool keyEvent = (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
                          watched == &memo_ && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo);
    if ((!menuEvent && !keyEvent) || !UndoIsOurs()) {
        return QObject::eventFilter(watched, event);
    }
    if (menuEvent) {
        const std::unique_ptr<QMenu> menu(ContextMenu());
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        BringBack();
    }
    return true;
}

}  // namespace orvikal::ui
