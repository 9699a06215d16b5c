/*
 * Installs itself as an event filter on the widget that is also its parent, so both end together,
 * and passes every event on.
 */
#include "ui/window/show_watcher.h"

#include <QEvent>

namespace orvikal::ui {

ShowWatcher::ShowWatcher(QObject& watched) : QObject(&watched)
{
    watched.installEventFilter(this);
}

bool ShowWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Show && !event->spontaneous()) {
        emit shown();
    }
    return false;
}

}  // namespace orvikal::ui
