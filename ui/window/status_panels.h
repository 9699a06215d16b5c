// The status bar's two panels at fixed places: the first from the bar's left
// edge, the second right after it to the bar's end. QStatusBar's own layout
// puts a margin before the first item and a gap between items, which would
// shift the second panel.
#pragma once

#include <QObject>

class QLabel;
class QStatusBar;

namespace orvikal::ui {

class StatusPanels final : public QObject {
    Q_OBJECT
public:
    // first keeps its fixed width; second takes the rest of the bar.
    StatusPanels(QStatusBar& bar, QLabel& first, QLabel& second);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QStatusBar& bar_;
    QLabel& first_;
    QLabel& second_;
};

}  // namespace orvikal::ui
