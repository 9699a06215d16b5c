// The status bar's two panels at fixed places: the first from the bar's left
// edge, the second right after it to the bar's end. QStatusBar's own layout
// puts a margin before the first item and a gap between items, which would
// shift the second panel.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;

namespace orvikal::ui {

class StatusPanels final : public QObject {
    Q_OBJECT
public:
    // first keeps its width from the window definition unless its text
    // needs more; second takes the rest of the bar.
    StatusPanels(QStatusBar& bar, QLabel& first, QLabel& second);

    QString FirstText() const;
    // A text for the first panel, which widens to show it whole (as far as
    // the bar allows) and narrows again for a short one.
    void ShowFirst(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QStatusBar& bar_;
    QLabel& first_;
    QLabel& second_;
    int firstWidth_;
};

}  // namespace orvikal::ui
