#include "ui/window/status_panels.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>

namespace orvikal::ui {

StatusPanels::StatusPanels(QStatusBar& bar, QLabel& first, QLabel& second)
    : QObject(&bar), bar_(bar), first_(first), second_(second), firstWidth_(first.maximumWidth())
{
    // The fixed width is the least; a longer working widens the panel.
    first_.setMaximumWidth(QWIDGETSIZE_MAX);
    // The working shown there is for copying into a report.
    first_.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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

QString StatusPanels::FirstText() const
{
    return first_.text();
}

void StatusPanels::ShowFirst(const QString& text)
{
    first_.setText(text);
    Place();
}

void StatusPanels::Place()
{
    // A selectable label's size hint comes from its text document, which
    // can fall short of the text's own advance; the wider of the two.
    const int textWidth = first_.fontMetrics().horizontalAdvance(first_.text()) + 2 * first_.frameWidth() +
                          2 * first_.margin() + first_.fontMetrics().averageCharWidth();
    const int wanted = std::max(first_.sizeHint().width(), textWidth);
    const int firstWidth = std::max(firstWidth_, std::min(wanted, bar_.width()));
    first_.setGeometry(0, 0, firstWidth, bar_.height());
    second_.setGeometry(firstWidth, 0, std::max(0, bar_.width() - firstWidth), bar_.height());
}

}  // namespace orvikal::ui
