#include "ui/UMain.h"

#include "calc/errors.h"
#include "ui/app.h"
#include "ui/widget_hooks.h"
#include "ui_UMain.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>

#include <algorithm>
#include <string_view>

namespace orvikal::ui {

// A panel's box as the model sees it: the text of a real edit box, in the
// desktop's 8-bit encoding.
class LineEditBox final : public Box {
public:
    explicit LineEditBox(QLineEdit& edit) : edit_(edit) {}
    std::string Text() const override { return edit_.text().toLocal8Bit().toStdString(); }
    void SetText(const std::string& text) override { edit_.setText(QString::fromLocal8Bit(text)); }

private:
    QLineEdit& edit_;
};

namespace {

using Handler = void (TFrmMain::*)();

struct HandlerRow {
    std::string_view operation;
    Handler handler;
};

// Handler names to members; which button runs which operation comes from the
// model's own tables.
constexpr HandlerRow kHandlers[] = {
#define ORVIKAL_HANDLER_ROW(name) {#name, &TFrmMain::name},
    ORVIKAL_CALCULATIONS(ORVIKAL_HANDLER_ROW) ORVIKAL_TRANSFERS(ORVIKAL_HANDLER_ROW)
#undef ORVIKAL_HANDLER_ROW
};

Handler HandlerFor(std::string_view operation)
{
    const auto* row = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                   [operation](const HandlerRow& r) { return r.operation == operation; });
    if (row == std::end(kHandlers)) {
        throw Exception("No handler for " + std::string(operation));
    }
    return row->handler;
}

template <typename Widget>
Widget& Find(QWidget& window, const char* name)
{
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        throw Exception(std::string("The main window has no control named ") + name);
    }
    return *widget;
}

bool IsTabStop(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isVisible() && widget.isEnabled();
}

// The first control of page that Tab reaches, in the window's tab order.
QWidget* FirstTabStop(QWidget& window, const QWidget& page)
{
    for (QWidget* w = window.nextInFocusChain(); w != nullptr && w != &window; w = w->nextInFocusChain()) {
        if (page.isAncestorOf(w) && IsTabStop(*w)) {
            return w;
        }
    }
    return nullptr;
}

// A menu bar without entries takes no room at all; it keeps the height an
// entry gives it, so the client area stays where it belongs below the bar.
void KeepMenuBarHeight(QMenuBar& bar)
{
    QAction probe(QStringLiteral("&Menu"));
    bar.addAction(&probe);
    bar.setMinimumHeight(bar.sizeHint().height());
    bar.removeAction(&probe);
}

}  // namespace

QPoint CentredPosition(QSize window, const QRect& desktop)
{
    const auto axis = [](int start, int room, int size) { return std::max(0, start + (room - size) / 2); };
    return {axis(desktop.x(), desktop.width(), window.width()), axis(desktop.y(), desktop.height(), window.height())};
}

TFrmMain::TFrmMain(MessageService& messages, QWidget* parent)
    : QMainWindow(parent), messages_(messages), ui_(std::make_unique<Ui::TFrmMain>())
{
    ui_->setupUi(this);
    SetUpFrame();
    BindBoxes();
    ConnectHandlers();
}

TFrmMain::~TFrmMain() = default;

#define ORVIKAL_DEFINE_HANDLER(name) \
    void TFrmMain::name()            \
    {                                \
        model_.name();               \
    }
ORVIKAL_CALCULATIONS(ORVIKAL_DEFINE_HANDLER)
ORVIKAL_TRANSFERS(ORVIKAL_DEFINE_HANDLER)
#undef ORVIKAL_DEFINE_HANDLER

void TFrmMain::FormShow()
{
    model_.Panel(PanelId::Momentum).Show();
    model_.Panel(PanelId::Bluntquantity).Show();
}

void TFrmMain::TabKineShow()
{
    model_.Panel(PanelId::CommArgs).Show();
    model_.Panel(PanelId::DintJu).Show();
}

void TFrmMain::TabCommShow()
{
    model_.Panel(PanelId::Luo).Show();
}

void TFrmMain::ActivatePage(QWidget* page)
{
    if (ui_->PageCtrl->currentWidget() != page) {
        ui_->PageCtrl->setCurrentWidget(page);
    }
}

void TFrmMain::PageCtrlChange()
{
    QWidget* page = ui_->PageCtrl->currentWidget();
    QWidget* focus = QApplication::focusWidget();
    // The page switch has already carried focus from the old page into the
    // new one, to whichever control had it last; it belongs on the first.
    if (page != nullptr && focus != nullptr && page->isAncestorOf(focus)) {
        if (QWidget* first = FirstTabStop(*this, *page)) {
            first->setFocus(Qt::OtherFocusReason);
        }
    }
}

void TFrmMain::SetUpFrame()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The page control and the status bar have fixed sizes in the window
    // definition; the window takes their size plus the menu bar's, and keeps it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFont(WindowFont());
    QFont statusFont = QApplication::font("QStatusBar");
    statusFont.setResolveMask(QFont::AllPropertiesResolved);
    ui_->StsBar->setFont(statusFont);
    ui_->StsBar->addWidget(ui_->StsPanel1);
    ui_->StsBar->addWidget(ui_->StsPanel2, 1);
    ui_->PageCtrl->tabBar()->setAttribute(Qt::WA_Hover);
    KeepMenuBarHeight(*ui_->MainMnu);

    autoSelect_ = new AutoSelect(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        autoSelect_->Watch(*edit);
    }
}

void TFrmMain::BindBoxes()
{
    for (const std::string& name : model_.BoxNames()) {
        auto box = std::make_unique<LineEditBox>(Find<QLineEdit>(*this, name.c_str()));
        model_.Bind(name, *box);
        boxes_.push_back(std::move(box));
    }
}

void TFrmMain::ConnectHandlers()
{
    const auto connectButton = [this](const char* button, const char* operation) {
        ExceptionSafeConnect(messages_, &Find<QPushButton>(*this, button), &QPushButton::clicked, this,
                             HandlerFor(operation));
    };
    for (const Calculation& calc : kCalculations) {
        connectButton(calc.button, calc.operation);
    }
    for (const Transfer& transfer : kTransfers) {
        connectButton(transfer.button, transfer.operation);
    }

    ExceptionSafeConnect(messages_, new ShowWatcher(*this), &ShowWatcher::shown, this, &TFrmMain::FormShow);
    ExceptionSafeConnect(messages_, new ShowWatcher(*ui_->TabKine), &ShowWatcher::shown, this, &TFrmMain::TabKineShow);
    ExceptionSafeConnect(messages_, new ShowWatcher(*ui_->TabComm), &ShowWatcher::shown, this, &TFrmMain::TabCommShow);
    ExceptionSafeConnect(messages_, ui_->PageCtrl, &QTabWidget::currentChanged, this, &TFrmMain::PageCtrlChange);
}

void TFrmMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        ApplyDesktopDecimalSeparator();
    }
    QMainWindow::changeEvent(event);
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Placed once, after the show hooks and before the window is on screen.
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        if (const QScreen* desktop = screen()) {
            move(CentredPosition(frameGeometry().size(), desktop->virtualGeometry()));
        }
    }
}

}  // namespace orvikal::ui
