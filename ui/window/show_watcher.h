// The page show hooks' trigger: a widget made visible by the program.
#pragma once

#include <QObject>

namespace orvikal::ui {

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
