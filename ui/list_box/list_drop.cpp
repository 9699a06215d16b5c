/*
 * Answers drags that carry addresses at the text box's viewport, from entry to drop, and passes
 * every other event on.
 */
#include "ui/list_box/list_drop.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

namespace orvikal::ui {

std::optional<QString> DroppedFile(const QMimeData& data)
{
    if (!data.hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data.urls();
    // The size test comes first, so first() never runs on an empty list.
    if (urls.size() != 1 || !urls.first().isLocalFile()) {
        return std::nullopt;
    }
    return urls.first().toLocalFile();
}

ListDrop::ListDrop(QPlainTextEdit& memo, std::function<void(const QString&)> load)
    : QObject(&memo), load_(std::move(load))
{
    // The box takes drags through its viewport.
    memo.viewport()->installEventFilter(this);
}

bool ListDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return QObject::eventFilter(watched, event);
    }
    // Drag enter and move events derive from QDropEvent, so one cast serves all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    if (data == nullptr || !data->hasUrls()) {
        return QObject::eventFilter(watched, event);  // text: the box's own drop
    }
    const std::optional<QString> file = DroppedFile(*data);
    if (!file) {
        // Ignoring alone would still let the box handle the event; returning true stops it there.
        drop->ignore();
        return true;
    }
    // Copy, whatever was proposed, so the source isn't told to remove its file after a move.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        load_(*file);
    }
    return true;
}

}  // namespace orvikal::ui
