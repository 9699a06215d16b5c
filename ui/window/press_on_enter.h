// Enter on a focused push button, as the desktops this program comes from
// handle it.
#pragma once

#include <QObject>

class QPushButton;

namespace orvikal::ui {

// Enter or Return on a focused push button presses it. Qt presses only a
// dialog's default buttons that way, and none of the window's buttons is a
// default button, so Enter in a box still runs nothing. Holding the key down
// presses once.
class PressOnEnter final : public QObject {
    Q_OBJECT
public:
    explicit PressOnEnter(QObject* parent) : QObject(parent) {}
    void Watch(QPushButton& button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace orvikal::ui
