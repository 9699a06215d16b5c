// The main window: its frame, the two pages and the five formula groups.
#pragma once

#include "calc/formula_panel.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

namespace Ui {
class TFrmMain;
}

namespace orvikal::ui {

class AutoSelect;
class LineEditBox;
class MessageService;

// Where a window of the given size goes at its first showing: centred on the
// desktop, with an edge put at 0 where the desktop is smaller than the window.
QPoint CentredPosition(QSize window, const QRect& desktop);

class TFrmMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(MessageService& messages, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The handlers of the calculation and transfer buttons, named after their
    // buttons; each runs the model's operation of the same name.
#define ORVIKAL_DECLARE_HANDLER(name) void name();
    ORVIKAL_CALCULATIONS(ORVIKAL_DECLARE_HANDLER)
    ORVIKAL_TRANSFERS(ORVIKAL_DECLARE_HANDLER)
#undef ORVIKAL_DECLARE_HANDLER

    // Refresh hooks: the window's first showing, and every arrival at a page.
    void FormShow();
    void TabKineShow();
    void TabCommShow();

    // Makes page the current page of PageCtrl. Nothing happens when it already
    // is; otherwise its show hook runs before the page is drawn and before the
    // focus moves on. The menu's page commands go through here too.
    //
    // The hooks run from the page's own show event, so a tab click and
    // Ctrl+Tab get them the same way. Qt hides the old page just before it
    // shows the new one, with drawing held off for the whole switch; no page
    // has a hide handler, so nothing can tell that order from the reverse.
    void ActivatePage(QWidget* page);

    const FormulaModel& Model() const
    {
        return model_;
    }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BindBoxes();
    void ConnectHandlers();
    void SetUpFrame();
    // After any page change: focus that was inside the old page goes to the
    // first tab stop of the new one; focus on the tab strip stays there.
    void PageCtrlChange();

    MessageService& messages_;
    std::unique_ptr<Ui::TFrmMain> ui_;
    FormulaModel model_;
    std::vector<std::unique_ptr<LineEditBox>> boxes_;
    AutoSelect* autoSelect_ = nullptr;
    bool placed_ = false;
};

}  // namespace orvikal::ui
