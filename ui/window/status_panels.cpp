#include "ui/window/status_panels.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>

namespace orvikal::ui {

StatusPanels::StatusPanels(QStatusBar& bar, QLabel& first, QLabel& second)
    : QObject(&bar), bar_(bar), first_(first), second_(second)
{
    for (QLabel* panel : {&first_, &second_}) {
        panel->setParent(&bar_);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->show();
    }
    bar_.installEventFilter(this);
    Place();
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &bar_ && event->type() == QEvent::Resize) {
        Place();
    }
    return QObject::eventFilter(watched, event);
}

void StatusPanels::Place()
{
    // The window definition fixes the first panel's width.
    const int firstWidth = first_.maximumWidth();
    first_.setGeometry(0, 0, firstWidth, bar_.height());
    second_.setGeometry(firstWidth, 0, std::max(0, bar_.width() - firstWidth), bar_.height());
}

}  // namespace orvikal::ui
