// The main window on a screen too small for it: its pages in a scroll area.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QMainWindow;
class QScrollArea;

namespace orvikal::ui {

// What a window manager adds around a window before the window has been
// shown and the real frame is known: a title bar and thin borders.
inline constexpr QMargins kAssumedWindowFrame{4, 40, 4, 4};

// The viewport that shows content of the given size within room: the
// content's own size on an axis where it fits, room's on one where it does
// not; a scroll bar's extent is added across each axis that scrolls, as far
// as room allows.
QSize ScrolledViewportSize(QSize content, QSize room, int scrollBarExtent);

// Fits a window whose central widget is its fixed-size pages to the screen's
// available area, with the frame the window manager adds. Where the area
// holds the window nothing changes and nullptr comes back. Otherwise the
// pages go into a scroll area of the largest size that fits, which scrolls
// the focused control into view, and the window keeps that fixed size. Call
// it before the window is first shown.
QScrollArea* FitToScreen(QMainWindow& window, const QRect& available, QMargins frame);

// Fits a window already fitted once to another screen, or to its screen
// grown or shrunk, or scaled anew: the pages come out of `scroller`, where
// there is one, and are fitted again as FitToScreen fits them; a window that
// then reaches past the area is moved back into it.
QScrollArea* RefitToScreen(QMainWindow& window, QScrollArea* scroller, const QRect& available, QMargins frame);

}  // namespace orvikal::ui
