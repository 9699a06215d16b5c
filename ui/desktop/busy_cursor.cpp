/*
 * Pushes a wait cursor onto Qt's override stack for large sizes, and pops it on destruction only
 * if it was pushed.
 */
#include "ui/desktop/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace orvikal::ui {

BusyCursor::BusyCursor(std::int64_t bytes) : shown_(bytes >= kBusyFromBytes)
{
    if (shown_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

BusyCursor::~BusyCursor()
{
    if (shown_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace orvikal::ui
