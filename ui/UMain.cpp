#include "ui/UMain.h"

#include "calc/errors.h"
#include "calc/list_file.h"
#include "calc/number_text.h"
#include "ui/UAboutBox.h"
#include "ui/app.h"
#include "ui/menu_accelerators.h"
#include "ui/widget_hooks.h"
#include "ui_UMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringDecoder>
#include <QTabBar>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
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
Widget& Find(const QWidget& window, const char* name)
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

// A result box and how its text comes from the records.
struct ResultRow {
    const char* box;
    std::string (*text)(const ListRecords& records);
};

// One list group: its list box, its calculation and its result boxes in the
// order they are written.
struct ListGroupRow {
    const char* memo;
    ListFailure (*run)(const LineList& lines, ListRecords& records);
    std::span<const ResultRow> results;
};

constexpr ResultRow kTorqueResults[] = {
    {"EditTotalJu", [](const ListRecords& r) { return FormatQuantity(r.torque.TotalJu); }},
    {"EditTotalJuItemCounter", [](const ListRecords& r) { return FormatCount(r.torque.TotalJuItemCounter); }},
};

constexpr ResultRow kCentroidResults[] = {
    {"EditTotalM", [](const ListRecords& r) { return FormatQuantity(r.centroid.TotalM); }},
    {"EditTotalCount", [](const ListRecords& r) { return FormatCount(r.centroid.TotalCount); }},
    {"EditTotalX", [](const ListRecords& r) { return FormatQuantity(r.centroid.TotalX); }},
    {"EditTotalY", [](const ListRecords& r) { return FormatQuantity(r.centroid.TotalY); }},
    {"EditTotalZ", [](const ListRecords& r) { return FormatQuantity(r.centroid.TotalZ); }},
};

// Indexed by ListGroup.
constexpr ListGroupRow kListGroups[] = {
    {"MemoJu", [](const LineList& lines, ListRecords& r) { return DintSum(lines, r.torque); }, kTorqueResults},
    {"MemoM", [](const LineList& lines, ListRecords& r) { return Centroid(lines, r.centroid); }, kCentroidResults},
};

const ListGroupRow& RowOf(ListGroup group)
{
    return kListGroups[static_cast<int>(group)];
}

// The box's text with a line feed for each line break. Its plain text would
// also turn a no-break space into a space, which a saved file must not show,
// so the raw text is taken and only the breaks are mapped: a paragraph
// separator between paragraphs, a line separator inside a paragraph of a
// long list.
QString BoxText(const QPlainTextEdit& memo)
{
    QString text = memo.document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            c = u'\n';
        }
    }
    return text;
}

// The list text as the files have it: the box's text in the desktop's
// encoding with CR LF line breaks. The box itself breaks lines with a bare LF
// (and never holds a CR), so each LF gets its CR, in one pass over the bytes.
std::string ListText(const QPlainTextEdit& memo)
{
    const QByteArray bytes = BoxText(memo).toLocal8Bit();
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes.size() + bytes.count('\n')));
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p != end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lf == nullptr) {
            text.append(p, end);
            break;
        }
        text.append(p, lf).append("\r\n");
        p = lf + 1;
    }
    return text;
}

// A list box makes one paragraph per line when it takes a text, at several
// microseconds each, so a million-line file would take seconds to load;
// laying out is lazy by paragraph and costs nothing like it. A long list is
// therefore given kLinesPerParagraph lines to a paragraph, the lines inside
// one joined by line separators. They show, edit and read back like any line:
// the box's plain text has a line feed for each.
constexpr qsizetype kLinesPerParagraph = 64;
constexpr qsizetype kGroupLinesFrom = 10'000;

void GroupLongList(QString& shown)
{
    if (shown.count(u'\n') < kGroupLinesFrom) {
        return;
    }
    qsizetype line = 0;
    for (QChar& c : shown) {
        if (c == u'\n' && ++line % kLinesPerParagraph != 0) {
            c = QChar::LineSeparator;
        }
    }
}

// Characters the box would keep only as a line break, so a file holding one
// would come back changed when saved.
bool BecomesLineBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(u'\uFDD0') ||
           c == QChar(u'\uFDD1');
}

// The other way: a list text's CR LF pairs become the box's line breaks.
// Nothing when the bytes are not text in the desktop's encoding or hold a
// character the box cannot keep: shown, they would be replaced, and the next
// save would write other bytes than the file had. A byte-order mark stays as
// the first character, as the file has it.
std::optional<QString> ShownText(std::string_view listText)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(listText.size()));
    std::size_t from = 0;
    for (std::size_t crlf; (crlf = listText.find("\r\n", from)) != std::string_view::npos; from = crlf + 2) {
        bytes.append(listText.data() + from, static_cast<qsizetype>(crlf - from)).append('\n');
    }
    bytes.append(listText.data() + from, static_cast<qsizetype>(listText.size() - from));
    QStringDecoder decoder(QStringDecoder::System,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString shown = decoder.decode(bytes);
    if (decoder.hasError() || std::any_of(shown.cbegin(), shown.cend(), BecomesLineBreak)) {
        return std::nullopt;
    }
    GroupLongList(shown);
    return shown;
}

std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

QPoint CentredPosition(QSize window, const QRect& desktop)
{
    const auto axis = [](int start, int room, int size) { return std::max(0, start + (room - size) / 2); };
    return {axis(desktop.x(), desktop.width(), window.width()), axis(desktop.y(), desktop.height(), window.height())};
}

QString ProductWebAddress()
{
    return QStringLiteral(ORVIKAL_WEB_ADDRESS);
}

bool IsDoubleByteLanguage(const QLocale& desktop)
{
    switch (desktop.language()) {
        case QLocale::Chinese:
        case QLocale::Japanese:
        case QLocale::Korean:
            return true;
        default:
            return false;
    }
}

TFrmMain::TFrmMain(const WindowServices& services, QWidget* parent)
    : QMainWindow(parent),
      messages_(services.messages),
      files_(services.files),
      desktop_(services.desktop),
      ui_(std::make_unique<Ui::TFrmMain>())
{
    ui_->setupUi(this);
    SetUpFrame();
    SetUpMenu();
    BindBoxes();
    ConnectHandlers();
    aboutBox_ = new TAboutBox(this);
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

#define ORVIKAL_DEFINE_LIST_CLICK(button, group, operation) \
    void TFrmMain::button##Click()                          \
    {                                                       \
        operation(ListGroup::group);                        \
    }
ORVIKAL_LIST_BUTTONS(ORVIKAL_DEFINE_LIST_CLICK)
#undef ORVIKAL_DEFINE_LIST_CLICK

#define ORVIKAL_DEFINE_NAVIGATION(entry, page, control) \
    void TFrmMain::entry##Click()                       \
    {                                                   \
        Navigate(*ui_->page, *ui_->control);            \
    }
ORVIKAL_NAVIGATIONS(ORVIKAL_DEFINE_NAVIGATION)
#undef ORVIKAL_DEFINE_NAVIGATION

QPlainTextEdit& TFrmMain::Memo(ListGroup group) const
{
    return Find<QPlainTextEdit>(*this, RowOf(group).memo);
}

void TFrmMain::Calculate(ListGroup group)
{
    const ListGroupRow& row = RowOf(group);
    QPlainTextEdit& memo = Memo(group);
    // The lines need no CR LF: a bare LF breaks a line for the calculations
    // too, so the box's bytes are read as they are, without another copy.
    const QByteArray bytes = BoxText(memo).toLocal8Bit();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const ListFailure failure = row.run(ListLines(text), records_);
    if (failure != ListFailure::None) {
        const ListFailureTexts texts = FailureTexts(failure);
        const QString caption = QStringLiteral("系统错误提示");
        const auto show = [&](std::string_view message) {
            messages_.Show(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())), caption,
                           MessageKind::Error);
        };
        show(texts.message);
        if (!texts.followUp.empty()) {
            show(texts.followUp);
        }
        if (failure == ListFailure::NoLines) {
            memo.setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    for (const ResultRow& result : row.results) {
        Find<QLineEdit>(*this, result.box).setText(QString::fromLocal8Bit(result.text(records_)));
    }
}

void TFrmMain::Clear(ListGroup group)
{
    Memo(group).clear();
}

void TFrmMain::Save(ListGroup group)
{
    const std::optional<FileDialogState> chosen = files_.GetSaveFileName(this, saveDlg_);
    if (!chosen) {
        return;
    }
    // Remembered before the step, so a failed save still offers the name.
    saveDlg_ = *chosen;
    SaveListFile(PathBytes(chosen->fileName), ListText(Memo(group)));
}

void TFrmMain::Load(ListGroup group)
{
    const std::optional<FileDialogState> chosen = files_.GetOpenFileName(this, openDlg_);
    if (!chosen) {
        return;
    }
    openDlg_ = *chosen;
    QPlainTextEdit& memo = Memo(group);
    // Nothing comes back for a text equal to the box's own: the box is left
    // alone, its undo history and modified state with it.
    const std::string path = PathBytes(chosen->fileName);
    if (const std::optional<std::string> loaded = LoadListFile(path, ListText(memo))) {
        const std::optional<QString> shown = ShownText(*loaded);
        if (!shown) {
            throw EFOpenError("Cannot open file " + path + " (not text in the desktop's encoding)");
        }
        memo.setPlainText(*shown);
    }
}

void TFrmMain::Navigate(QWidget& page, QWidget& control)
{
    ActivatePage(&page);
    if (!control.hasFocus()) {
        control.setFocus(Qt::OtherFocusReason);
    } else if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        // Already focused, so no focus event will select the text.
        edit->selectAll();
    }
}

void TFrmMain::MnuExitClick()
{
    close();
}

QString TFrmMain::HelpFilePath() const
{
    return QFileInfo(desktop_.ExecutablePath()).absolutePath() + QLatin1Char('/') + QLatin1String(kHelpFileName);
}

void TFrmMain::MnuContentClick()
{
    const QString path = HelpFilePath();
    if (QFileInfo(path).isFile()) {
        desktop_.Open(QUrl::fromLocalFile(path));
        return;
    }
    messages_.Show(QStringLiteral("不能打开帮助文件") + path + QStringLiteral("\r\n") +
                       QStringLiteral("Can not Open Help File") + path,
                   QStringLiteral("系统提示System Hint"), MessageKind::Warning);
}

void TFrmMain::MnuWebClick()
{
    desktop_.Open(QUrl(ProductWebAddress()));
}

void TFrmMain::MnuAboutClick()
{
    aboutBox_->exec();
}

void TFrmMain::ShowMenuAccelerators(const QLocale& desktop)
{
    const bool doubleByte = IsDoubleByteLanguage(desktop);
    for (const MenuCaptions& menu : menus_) {
        const std::vector<MenuAccelerator> accelerators = AssignAccelerators(menu.captions);
        for (std::size_t i = 0; i < menu.entries.size(); ++i) {
            // Some styles draw a separator's text as a heading.
            const bool separator = menu.captions[i] == kSeparatorCaption;
            menu.entries[i]->setSeparator(separator);
            menu.entries[i]->setText(
                separator ? QString() : QString::fromUtf8(ShownCaption(menu.captions[i], accelerators[i], doubleByte)));
        }
    }
}

void TFrmMain::SetUpMenu()
{
    const auto record = [this](const QWidget& menu) {
        MenuCaptions captions;
        for (QAction* entry : menu.actions()) {
            captions.entries.push_back(entry);
            captions.captions.push_back(entry->text().toStdString());
        }
        menus_.push_back(std::move(captions));
    };
    record(*ui_->MainMnu);
    for (QMenu* menu : ui_->MainMnu->findChildren<QMenu*>()) {
        // A popup is a window of its own and inherits no font.
        menu->setFont(WindowFont());
        record(*menu);
    }
    ShowMenuAccelerators(QLocale::system());
}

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

#define ORVIKAL_CONNECT_LIST_BUTTON(button, ...) \
    ExceptionSafeConnect(messages_, ui_->button, &QPushButton::clicked, this, &TFrmMain::button##Click);
    ORVIKAL_LIST_BUTTONS(ORVIKAL_CONNECT_LIST_BUTTON)
#undef ORVIKAL_CONNECT_LIST_BUTTON

#define ORVIKAL_CONNECT_ENTRY(entry, ...) \
    ExceptionSafeConnect(messages_, ui_->entry, &QAction::triggered, this, &TFrmMain::entry##Click);
    ORVIKAL_NAVIGATIONS(ORVIKAL_CONNECT_ENTRY)
    ORVIKAL_CONNECT_ENTRY(MnuExit)
    ORVIKAL_CONNECT_ENTRY(MnuContent)
    ORVIKAL_CONNECT_ENTRY(MnuWeb)
    ORVIKAL_CONNECT_ENTRY(MnuAbout)
#undef ORVIKAL_CONNECT_ENTRY
}

void TFrmMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        ApplyDesktopDecimalSeparator();
        ShowMenuAccelerators(QLocale::system());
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
