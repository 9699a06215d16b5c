// Whole-text selection for a box the keyboard or a command brings the focus
// to, as the desktops this program comes from do it.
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

}  // namespace orvikal::ui
