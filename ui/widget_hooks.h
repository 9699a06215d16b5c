// Two small event filters that give Qt widgets the behaviour the window's
// boxes and pages need.
#pragma once

#include <QObject>

class QLineEdit;

namespace orvikal::ui {

// A box that receives the focus from the keyboard or from a command selects
// its whole text, so typing replaces it; a mouse click only places the caret,
// and getting the focus back with its window or after a menu changes nothing.
class AutoSelect final : public QObject {
    Q_OBJECT
public:
    explicit AutoSelect(QObject* parent) : QObject(parent) {}
    void Watch(QLineEdit& edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Emits shown() when the watched widget becomes visible by the program's own
// doing: at the window's first showing or when its page is made current.
// Restoring a minimised window sends spontaneous show events; they are not
// showings of the page and are ignored.
class ShowWatcher final : public QObject {
    Q_OBJECT
public:
    explicit ShowWatcher(QObject& watched);

signals:
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace orvikal::ui
