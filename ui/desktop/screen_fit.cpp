#include "ui/desktop/screen_fit.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace orvikal::ui {

namespace {

QSize Grown(QSize size, QMargins margins)
{
    return {size.width() + margins.left() + margins.right(), size.height() + margins.top() + margins.bottom()};
}

bool Holds(const QRect& area, QSize size)
{
    return size.width() <= area.width() && size.height() <= area.height();
}

// Room kept around a focused control; above it, enough for a box's label.
constexpr QMargins kFocusRoom{8, 20, 8, 8};

// The whole control in view, not only its text cursor as Qt's own
// ensureWidgetVisible would have it.
void ShowWhole(QScrollArea& area, const QWidget& control)
{
    const QRect wanted = QRect(control.mapTo(area.widget(), QPoint(0, 0)), control.size()).marginsAdded(kFocusRoom);
    const QPoint centre = wanted.center();
    area.ensureVisible(centre.x(), centre.y(), wanted.width() / 2, wanted.height() / 2);
}

// Scrolling to the control that takes the focus, however it got there: Tab,
// a menu command, a click on a control half out of view.
void FollowFocus(QScrollArea& area)
{
    QObject::connect(qApp, &QApplication::focusChanged, &area, [&area](QWidget*, QWidget* now) {
        if (now != nullptr && area.widget() != nullptr && area.widget()->isAncestorOf(now)) {
            ShowWhole(area, *now);
        }
    });
}

}  // namespace

QSize ScrolledViewportSize(QSize content, QSize room, int scrollBarExtent)
{
    bool across = content.width() > room.width();
    bool down = content.height() > room.height();
    // A bar along one axis takes room from the other, which may then scroll too.
    down = down || (across && content.height() + scrollBarExtent > room.height());
    across = across || (down && content.width() + scrollBarExtent > room.width());
    const int width = across ? room.width() : content.width() + (down ? scrollBarExtent : 0);
    const int height = down ? room.height() : content.height() + (across ? scrollBarExtent : 0);
    // However small the screen, the bars and a strip of the pages stay.
    const int least = 3 * scrollBarExtent;
    return {std::max(width, least), std::max(height, least)};
}

QScrollArea* FitToScreen(QMainWindow& window, const QRect& available, QMargins frame)
{
    window.layout()->activate();
    if (Holds(available, Grown(window.size(), frame))) {
        return nullptr;
    }
    QWidget* pages = window.takeCentralWidget();
    const QSize content = pages->size();
    const QSize chrome = window.size() - content;
    const QSize room = available.size() - Grown(chrome, frame);

    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("PageScroller"));
    area->setFrameShape(QFrame::NoFrame);
    // Tab and the first focus go to the controls, never to the area itself.
    area->setFocusPolicy(Qt::NoFocus);
    // The pages keep their fixed size; the area only shows part of them.
    area->setWidgetResizable(false);
    area->setWidget(pages);
    const int extent = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    area->setFixedSize(ScrolledViewportSize(content, room, extent));
    window.setCentralWidget(area);
    FollowFocus(*area);
    window.layout()->activate();
    return area;
}

QScrollArea* RefitToScreen(QMainWindow& window, QScrollArea* scroller, const QRect& available, QMargins frame)
{
    if (scroller != nullptr) {
        QWidget* pages = scroller->takeWidget();
        window.setCentralWidget(pages);
        pages->show();
        // Now rather than later: the pages, with the focus, are out of it.
        delete scroller;
    }
    QScrollArea* fitted = FitToScreen(window, available, frame);
    // A widget moved into a shown window stays hidden until shown.
    if (fitted != nullptr) {
        fitted->widget()->show();
        fitted->show();
    }
    const QRect outer = window.frameGeometry();
    const auto axis = [](int start, int size, int roomStart, int roomSize) {
        return std::max(roomStart, std::min(start, roomStart + roomSize - size));
    };
    const QPoint inside(axis(outer.x(), outer.width(), available.x(), available.width()),
                        axis(outer.y(), outer.height(), available.y(), available.height()));
    if (inside != outer.topLeft()) {
        window.move(inside);
    }
    return fitted;
}

}  // namespace orvikal::ui
