/*
 * Builds the main window and leads its buttons, menu entries, keys and screen changes to the
 * formula model and the two lists. The constructor runs the setup steps in order, and tables of
 * member pointers tie the form's controls to handlers, help pages and results. A formula button
 * readies the working line, runs the model and then shows the working in the target box's group; a
 * list button passes its ListGroup on to the shared list methods. Handlers are connected through
 * ExceptionSafeConnect or wrapped in RunGuarded with messages_, because an exception must not
 * escape into Qt's event loop.
 */
#include "ui/window/main_window.h"

#include "calc/lists/list_lines.h"
#include "calc/lists/parallel_for.h"
#include "calc/number/errors.h"
#include "calc/number/number_text.h"
#include "ui/desktop/exception_guard.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/program_identity.h"
#include "ui/desktop/screen_fit.h"
#include "ui/locale/decimal_symbol.h"
#include "ui/window/about_box.h"
#include "ui/window/auto_select.h"
#include "ui/window/list_groups.h"
#include "ui/window/list_results.h"
#include "ui/window/menu_accelerators.h"
#include "ui/window/panel_binding.h"
#include "ui/window/press_on_enter.h"
#include "ui/window/show_watcher.h"
#include "ui/window/status_panels.h"
#include "ui/window/working_line.h"
#include "ui_UMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string_view>

namespace orvikal::ui {

namespace {

// A widget on a page that is not shown is not visible, so it does not count here, and before the
// window is shown nothing does.
bool IsTabStop(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isVisible() && widget.isEnabled();
}

// The first control of page that Tab reaches, in the window's tab order.
QWidget* FirstTabStop(QWidget& window, const QWidget& page)
{
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the window itself. It passes labels and the other page's controls too, hence both tests.
    for (QWidget* w = window.nextInFocusChain(); w != nullptr && w != &window; w = w->nextInFocusChain()) {
        if (page.isAncestorOf(w) && IsTabStop(*w)) {
            return w;
        }
    }
    return nullptr;
}

// Each group of the window: its help page, and what its copied results
// hold: a formula panel's quantities or a list's results.
struct GroupRow {
    // A pointer to a member of the form, resolved with ui_.get()->*row.group, lets the table be a
    // constant that exists before any window does.
    QGroupBox* Ui::TFrmMain::*group;
    const char* helpPage;
    // Each row of kGroups sets either panel or list and leaves the other empty; CopyResults relies
    // on this to choose what to copy.
    std::optional<PanelId> panel;
    std::optional<ListGroup> list;
};

// A group missing here would get no copy command from SetUpGroupCommands, and the help key inside
// it would open the start page.
constexpr GroupRow kGroups[] = {
    {&Ui::TFrmMain::GroupBox1, "rotation.html", PanelId::CommArgs, std::nullopt},
    {&Ui::TFrmMain::GrpDintJu, "torque.html", PanelId::DintJu, std::nullopt},
    {&Ui::TFrmMain::GrpDintJuSum, "torquesum.html", std::nullopt, ListGroup::Torque},
    {&Ui::TFrmMain::GrpM, "momentum.html", PanelId::Momentum, std::nullopt},
    {&Ui::TFrmMain::GrpBoxBLunt, "impulse.html", PanelId::Bluntquantity, std::nullopt},
    {&Ui::TFrmMain::GrpLuo, "density.html", PanelId::Luo, std::nullopt},
    {&Ui::TFrmMain::GrpMArray, "centroid.html", std::nullopt, ListGroup::Centroid},
};

// A file's lines are read in pieces of about this size, each ending with a
// line, so that the views of a long list's lines never all exist at once.
constexpr std::size_t kFitPieceBytes = std::size_t{1} << 20;

// An empty line is blank too, since the search then finds nothing. Blank lines are skipped and do
// not count against either list.
bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The kinds of line a text holds, as far as they tell its list.
struct LineKinds {
    // The flags are only ever set, never cleared, so once Mixed is true no later line can change
    // it and reading may stop.
    bool torques = false;
    bool masses = false;
    bool neither = false;

    bool Mixed() const { return neither || (torques && masses); }
    void Add(std::string_view line)
    {
        // The point mass pattern is tried first. A line that fills it is a mass; a line that gives
        // it just one number and also fills the torque pattern is a torque. A line that gives the
        // mass pattern some other count, such as two numbers of a point, is neither, even if the
        // torque pattern would accept it.
        const int asMass = NumbersInLine(line, ListPattern::PointMass);
        if (asMass == PatternNumbers(ListPattern::PointMass)) {
            masses = true;
        } else if (asMass == 1 && NumbersInLine(line, ListPattern::Torque) == PatternNumbers(ListPattern::Torque)) {
            torques = true;
        } else {
            neither = true;
        }
    }
};

// A caption as a reader says it: without the accelerator's ampersand.
QString SpokenCaption(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// Unlike IsTabStop this asks nothing about visibility, so NameBoxesUniquely can use it in the
// constructor, before any page is shown.
bool IsFocusable(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// What a reader calls the page control.
constexpr const char* kPagesAccessibleName = "计算页 Calculation pages";

// The help's start page, for the focus outside every group.
constexpr const char* kHelpStartPage = "index.html";

// The boxes of the five formula panels; the model says by each one's name
// which slots it mirrors.
constexpr QLineEdit* Ui::TFrmMain::*kPanelBoxes[] = {
    &Ui::TFrmMain::EditOmiga, &Ui::TFrmMain::EditT,  &Ui::TFrmMain::EditRotateSpeed, &Ui::TFrmMain::EditR,
    &Ui::TFrmMain::EditV,     &Ui::TFrmMain::EditM3, &Ui::TFrmMain::EditF3,          &Ui::TFrmMain::EditR3,
    &Ui::TFrmMain::EditM,     &Ui::TFrmMain::EditV1, &Ui::TFrmMain::EditP,           &Ui::TFrmMain::EditF,
    &Ui::TFrmMain::EditT1,    &Ui::TFrmMain::EditPt, &Ui::TFrmMain::EditV2,          &Ui::TFrmMain::EditM2,
    &Ui::TFrmMain::EditLuo2,
};

using Handler = void (TFrmMain::*)();

struct ButtonHandler {
    QPushButton* Ui::TFrmMain::*button;
    Handler handler;
};

struct MenuHandler {
    QAction* Ui::TFrmMain::*entry;
    Handler handler;
};

// The macro turns each name of the two button lists into a row, so that a button X pairs with
// XClick, which the macros further down define. The list buttons are written out by hand because
// their handlers call the list methods and not Press.
constexpr ButtonHandler kButtonHandlers[] = {
#define ORVIKAL_BUTTON_ROW(button) {&Ui::TFrmMain::button, &TFrmMain::button##Click},
    ORVIKAL_CALCULATION_BUTTONS(ORVIKAL_BUTTON_ROW) ORVIKAL_TRANSFER_BUTTONS(ORVIKAL_BUTTON_ROW)
#undef ORVIKAL_BUTTON_ROW
        {&Ui::TFrmMain::BtnCalcTotalJuArgs, &TFrmMain::BtnCalcTotalJuArgsClick},
    {&Ui::TFrmMain::BtnClearJu, &TFrmMain::BtnClearJuClick},
    {&Ui::TFrmMain::BtnSaveJu, &TFrmMain::BtnSaveJuClick},
    {&Ui::TFrmMain::BtnLoadJu, &TFrmMain::BtnLoadJuClick},
    {&Ui::TFrmMain::BtnCalcArrayM, &TFrmMain::BtnCalcArrayMClick},
    {&Ui::TFrmMain::BtnClear, &TFrmMain::BtnClearClick},
    {&Ui::TFrmMain::BtnSave, &TFrmMain::BtnSaveClick},
    {&Ui::TFrmMain::BtnLoad, &TFrmMain::BtnLoadClick},
    {&Ui::TFrmMain::BtnImportJu, &TFrmMain::BtnImportJuClick},
    {&Ui::TFrmMain::BtnImport, &TFrmMain::BtnImportClick},
};

// ConnectHandlers walks this table, so a new entry with a click method of its own needs a row here
// to be connected.
constexpr MenuHandler kMenuHandlers[] = {
    {&Ui::TFrmMain::MnuCommArgs, &TFrmMain::MnuCommArgsClick},
    {&Ui::TFrmMain::MnuDintJu, &TFrmMain::MnuDintJuClick},
    {&Ui::TFrmMain::MnuDintSum, &TFrmMain::MnuDintSumClick},
    {&Ui::TFrmMain::MnuMomentum, &TFrmMain::MnuMomentumClick},
    {&Ui::TFrmMain::MnuBluntquantity, &TFrmMain::MnuBluntquantityClick},
    {&Ui::TFrmMain::MnuPhysicalvolumeanddensity, &TFrmMain::MnuPhysicalvolumeanddensityClick},
    {&Ui::TFrmMain::Mnucentroidcalculation, &TFrmMain::MnucentroidcalculationClick},
    {&Ui::TFrmMain::MnuImportJu, &TFrmMain::MnuImportJuClick},
    {&Ui::TFrmMain::MnuImport, &TFrmMain::MnuImportClick},
    {&Ui::TFrmMain::MnuNextPartRead, &TFrmMain::MnuNextPartReadClick},
    {&Ui::TFrmMain::MnuPreviousPartRead, &TFrmMain::MnuPreviousPartReadClick},
    {&Ui::TFrmMain::MnuExit, &TFrmMain::MnuExitClick},
    {&Ui::TFrmMain::MnuContent, &TFrmMain::MnuContentClick},
    {&Ui::TFrmMain::MnuWeb, &TFrmMain::MnuWebClick},
    {&Ui::TFrmMain::MnuAbout, &TFrmMain::MnuAboutClick},
};

}  // namespace

// A window 800 wide on a desktop that starts at 0 and is 1920 wide goes to 0 + (1920 - 800) / 2 =
// 560. One 800 wide on a desktop of 600 would come to -100 and is held at 0, so that its left and
// top edges stay in reach.
QPoint CentredPosition(QSize window, const QRect& desktop)
{
    const auto axis = [](int start, int room, int size) { return std::max(0, start + (room - size) / 2); };
    return {axis(desktop.x(), desktop.width(), window.width()), axis(desktop.y(), desktop.height(), window.height())};
}

// Answers only when every line that is not blank points to the same list. Reading stops with the
// piece in which the kinds turn out mixed.
std::optional<ListGroup> ListGroupFittingLines(std::string_view text)
{
    LineKinds kinds;
    while (!text.empty() && !kinds.Mixed()) {
        std::size_t end = text.size();
        if (end > kFitPieceBytes) {
            // The search starts at the piece size and takes the first line break from there on.
            // With a break at offset 1048600, the piece is 1048601 bytes long and includes the
            // break, so no line is cut in two. Without a further break the rest of the text is one
            // piece.
            const std::size_t lastBreak = text.find('\n', kFitPieceBytes);
            end = lastBreak == std::string_view::npos ? text.size() : lastBreak + 1;
        }
        for (const std::string_view line : ListLines(text.substr(0, end))) {
            if (!IsBlankLine(line)) {
                kinds.Add(line);
            }
        }
        text.remove_prefix(end);
    }
    // The flags are equal here only when both are false, which is a text that is empty or all
    // blank: nothing in it tells the list.
    if (kinds.Mixed() || kinds.torques == kinds.masses) {
        return std::nullopt;
    }
    return kinds.masses ? ListGroup::Centroid : ListGroup::Torque;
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

// A null questions or tableImport in services means the window's own dialog is used. The own
// import dialog is given messages_, so its messages take the same path as the window's.
TFrmMain::TFrmMain(const WindowServices& services, QWidget* parent)
    : QMainWindow(parent),
      announcedMessages_(services.messages, *this),
      messages_(announcedMessages_),
      questions_(services.questions != nullptr ? *services.questions : questionBox_),
      importDialog_(messages_),
      tableImport_(services.tableImport != nullptr ? *services.tableImport : importDialog_),
      readingThreads_(services.readingThreads),
      files_(services.files),
      desktop_(services.desktop),
      scratchGate_(services.scratchGate),
      ui_(std::make_unique<Ui::TFrmMain>())
{
    // The form's widgets have to exist before the steps below, which all reach them through ui_.
    // SetUpFrame comes next because it makes working_, which the handlers connected later use on
    // each press.
    ui_->setupUi(this);
    SetUpFrame();
    SetUpMenu();
    BindBoxes();
    ConnectHandlers();
    SetUpListBoxes();
    SetUpGroupCommands();
    NameBoxesUniquely();
    aboutBox_ = new TAboutBox(this);
    // Before the first showing: moving the pages later would show them anew.
    if (const QScreen* opensOn = screen()) {
        pageScroller_ = FitToScreen(*this, opensOn->availableGeometry(), kAssumedWindowFrame);
    }
}

// Defined here, where ui_UMain.h makes Ui::TFrmMain a complete type, as the unique_ptr needs in
// order to delete it.
TFrmMain::~TFrmMain() = default;

// Writes one Click method for each calculation button. The button's name must be the same in the
// form, in CalcId and in the button list, because the macros build all three from it.
#define ORVIKAL_DEFINE_CALCULATION_CLICK(button) \
    void TFrmMain::button##Click()               \
    {                                            \
        Press(CalcId::button);                   \
    }
ORVIKAL_CALCULATION_BUTTONS(ORVIKAL_DEFINE_CALCULATION_CLICK)
#undef ORVIKAL_DEFINE_CALCULATION_CLICK

#define ORVIKAL_DEFINE_TRANSFER_CLICK(button) \
    void TFrmMain::button##Click()            \
    {                                         \
        Press(TransferId::button);            \
    }
ORVIKAL_TRANSFER_BUTTONS(ORVIKAL_DEFINE_TRANSFER_CLICK)
#undef ORVIKAL_DEFINE_TRANSFER_CLICK

void TFrmMain::Press(CalcId id)
{
    // The line is readied before the model runs and the working is asked for after it, so that
    // WorkingText speaks of this press. If Calculate throws, no working is shown.
    working_->Ready();
    model_.Calculate(id);
    // The id is the index into the table, so CalcId and kCalculations must keep the same order.
    const Calculation& calc = kCalculations[static_cast<std::size_t>(id)];
    ShowWorking(calc.panel, calc.target, model_.WorkingText(id));
}

void TFrmMain::Press(TransferId id)
{
    working_->Ready();
    model_.RunTransfer(id);
    // TransferId and kTransfers must keep the same order as well. The working goes to the panel
    // that receives the value, not the one it came from.
    const Transfer& transfer = kTransfers[static_cast<std::size_t>(id)];
    ShowWorking(transfer.target, transfer.targetSlot, model_.WorkingText(id));
}

QLineEdit* TFrmMain::PanelEdit(PanelId panel, std::size_t slot) const
{
    // The model knows its boxes through a base type only. The cast gives null for a slot whose box
    // is not a line edit, and callers have to allow for that.
    const auto* box = dynamic_cast<const LineEditBox*>(&model_.Panel(panel).BoxOf(slot));
    return box != nullptr ? &box->Edit() : nullptr;
}

void TFrmMain::ShowWorking(PanelId panel, int slot, const std::string& working)
{
    QLineEdit* box = PanelEdit(panel, static_cast<std::size_t>(slot));
    // A slot without a line edit gives a null box, for which GroupOf gives null too, so this one
    // test also guards the use of box below.
    if (QGroupBox* group = GroupOf(box)) {
        working_->Show(*group, {{box, QString::fromUtf8(working)}});
        Announce(*group, ResultAnnouncement(*box));
    }
}

// Puts the group's workings on the clipboard first, each after "# ", then one line for each result
// with its name, a tab and the box's text, such as "TotalM", a tab and "4". A group that is not in
// kGroups leaves the clipboard as it was.
void TFrmMain::CopyResults(const QWidget& group)
{
    const auto found = std::find_if(std::begin(kGroups), std::end(kGroups),
                                    [&](const GroupRow& row) { return ui_.get()->*row.group == &group; });
    if (found == std::end(kGroups)) {
        return;
    }
    QStringList lines;
    for (const QString& working : working_->LinesOf(group)) {
        lines << QStringLiteral("# ") + working;
    }
    const auto line = [&lines](const char* name, const QLineEdit* box) {
        // PanelEdit gives null for a slot that has no line edit; such a slot gets no line.
        if (box != nullptr) {
            lines << QLatin1String(name) + QLatin1Char('\t') + box->text();
        }
    };
    // A panel is copied slot by slot under the model's quantity names, a list in the order of its
    // result rows under their field names.
    if (found->panel) {
        const FormulaPanel& panel = model_.Panel(*found->panel);
        for (std::size_t slot = 0; slot < panel.Size(); ++slot) {
            line(panel.Names(slot).quantity, PanelEdit(*found->panel, slot));
        }
    } else if (found->list) {
        for (const ResultRow& result : RowOf(*found->list).results) {
            line(result.field, ui_.get()->*result.box);
        }
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}
// clang-format off
void TFrmMain::BtnCalcTotalJuArgsClick() { Calculate(ListGroup::Torque); }
void TFrmMain::BtnClearJuClick() { Clear(ListGroup::Torque); }
void TFrmMain::BtnSaveJuClick() { Save(ListGroup::Torque); }
void TFrmMain::BtnLoadJuClick() { Load(ListGroup::Torque); }
void TFrmMain::BtnCalcArrayMClick() { Calculate(ListGroup::Centroid); }
void TFrmMain::BtnClearClick() { Clear(ListGroup::Centroid); }
void TFrmMain::BtnSaveClick() { Save(ListGroup::Centroid); }
void TFrmMain::BtnLoadClick() { Load(ListGroup::Centroid); }

void TFrmMain::MnuCommArgsClick() { Navigate(*ui_->TabKine, *ui_->EditOmiga); }
void TFrmMain::MnuDintJuClick() { Navigate(*ui_->TabKine, *ui_->EditR3); }
void TFrmMain::MnuDintSumClick() { Navigate(*ui_->TabKine, *ui_->EditTotalJu); }
void TFrmMain::MnuMomentumClick() { Navigate(*ui_->TabComm, *ui_->EditM); }
void TFrmMain::MnuBluntquantityClick() { Navigate(*ui_->TabComm, *ui_->EditF); }
void TFrmMain::MnuPhysicalvolumeanddensityClick() { Navigate(*ui_->TabComm, *ui_->EditV2); }
void TFrmMain::MnucentroidcalculationClick() { Navigate(*ui_->TabComm, *ui_->MemoM); }
// clang-format on

void TFrmMain::Navigate(QWidget& page, QWidget& control)
{
    // The page has to turn first: its change runs PageCtrlChange, which can move the focus to the
    // page's first control and would undo a focus set earlier.
    ActivatePage(&page);
    if (!control.hasFocus()) {
        control.setFocus(Qt::OtherFocusReason);
    } else if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        // Already focused, so no focus event will select the text.
        edit->selectAll();
    }
}

void TFrmMain::MnuNextPartReadClick()
{
    WalkPartReads(WalkDirection::Forward);
}

void TFrmMain::MnuPreviousPartReadClick()
{
    WalkPartReads(WalkDirection::Back);
}

ListGroup TFrmMain::WalkedList() const
{
    for (const ListGroup group : {ListGroup::Torque, ListGroup::Centroid}) {
        if (Memo(group).hasFocus()) {
            return group;
        }
    }
    // Each page holds one list, so the one last focused on the page shown is
    // that page's; the walk never turns the page under the user.
    return ui_->PageCtrl->currentWidget() == ui_->TabKine ? ListGroup::Torque : ListGroup::Centroid;
}

void TFrmMain::WalkPartReads(WalkDirection direction)
{
    const ListGroup group = WalkedList();
    ListBox& memo = Memo(group);
    const QString said = WalkPartRead(memo, RowOf(group).pattern, direction);
    // With the focus in the list, WalkedList finds the same list again at the next step.
    memo.setFocus(Qt::OtherFocusReason);
    working_->Say(said);
}

void TFrmMain::MnuExitClick()
{
    close();
}

QString TFrmMain::HelpFilePath() const
{
    // Both help paths start from the folder of the executable, not from the current directory, so
    // they hold wherever the program is started.
    return QFileInfo(desktop_.ExecutablePath()).absolutePath() + QLatin1Char('/') + QLatin1String(kHelpFileName);
}

QString TFrmMain::HtmlHelpPath(const QString& page) const
{
    return QFileInfo(desktop_.ExecutablePath()).absolutePath() + QLatin1Char('/') + QLatin1String(kHtmlHelpFolder) +
           QLatin1Char('/') + page;
}

void TFrmMain::MnuContentClick()
{
    // The CHM file comes first here and the HTML start page stands in for it; HelpOnFocus tries
    // them the other way round.
    OpenHelp({HelpFilePath(), HtmlHelpPath(QLatin1String(kHelpStartPage))});
}

void TFrmMain::HelpOnFocus()
{
    QString page = QLatin1String(kHelpStartPage);
    // With no focus at all, GroupOf gets null and gives null, and the start page stays chosen.
    if (const QGroupBox* group = GroupOf(QApplication::focusWidget())) {
        for (const GroupRow& row : kGroups) {
            if (ui_.get()->*row.group == group) {
                page = QLatin1String(row.helpPage);
            }
        }
    }
    // The CHM opens at its start page only: the HTML page first, which
    // opens where the student is.
    OpenHelp({HtmlHelpPath(page), HelpFilePath()});
}

void TFrmMain::OpenHelp(const QStringList& files)
{
    const QString chm = HelpFilePath();
    // The message is chosen before anything is tried. If the CHM file is there, a failure to open
    // means that a viewer is wanting; if it is not, the file itself is what could not be opened.
    const QString last = QFileInfo(chm).isFile()
                             ? QStringLiteral("桌面不能打开帮助文件") + chm +
                                   QStringLiteral("：请安装CHM帮助文件阅读器（Debian软件包xchm）和xdg-utils。\r\n") +
                                   QStringLiteral("The desktop can not open the help file ") + chm +
                                   QStringLiteral(": install a CHM viewer (Debian package xchm) and xdg-utils.")
                             : QStringLiteral("不能打开帮助文件") + chm + QStringLiteral("\r\n") +
                                   QStringLiteral("Can not Open Help File") + chm;
    OpenFirstOf(files, last);
}

// Tries the files in order until one opens. With an HTML page that does not exist and a CHM that
// does, the page is dropped and the CHM is tried; if that fails as well, the call comes back with
// an empty list and shows last. Each round takes at least one file off the list, so it ends.
void TFrmMain::OpenFirstOf(QStringList files, const QString& last)
{
    while (!files.isEmpty() && !QFileInfo(files.front()).isFile()) {
        files.removeFirst();
    }
    if (files.isEmpty()) {
        ShowHint(messages_, last);
        return;
    }
    const QString file = files.takeFirst();
    // The callback holds its own copies of the remaining files and the message, so it does not
    // depend on this call's locals.
    OpenOnDesktop(QUrl::fromLocalFile(file), [this, files, last] { OpenFirstOf(files, last); });
}

void TFrmMain::MnuWebClick()
{
    const QString address = ProductWebAddress();
    const QString failure =
        QStringLiteral("桌面不能打开网页") + address +
        QStringLiteral("：请安装网页浏览器（例如Debian软件包firefox-esr）和xdg-utils。\r\n") +
        QStringLiteral("The desktop can not open the web page ") + address +
        QStringLiteral(": install a web browser (such as the Debian package firefox-esr) and xdg-utils.");
    OpenOnDesktop(QUrl(address), [this, failure] { ShowHint(messages_, failure); });
}

void TFrmMain::OpenOnDesktop(const QUrl& url, std::function<void()> otherwise)
{
    // The callback is run by the desktop service and not by a guarded slot, so it brings its own
    // guard.
    desktop_.Open(url, *this, [this, otherwise = std::move(otherwise)] { RunGuarded(messages_, otherwise); });
}

void TFrmMain::MnuAboutClick()
{
    aboutBox_->exec();
}

void TFrmMain::ShowMenuAccelerators(const QLocale& desktop)
{
    const bool doubleByte = IsDoubleByteLanguage(desktop);
    for (const MenuCaptions& menu : menus_) {
        // Accelerators are assigned for one menu at a time, and the answer lines up with the
        // captions by index. The input is the captions recorded in SetUpMenu, not the texts on
        // show, so a second run after a locale change does not build on the letters of the first.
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
    // Entries and captions are added in pairs, because ShowMenuAccelerators reads both lists with
    // the same index.
    const auto record = [this](const QWidget& menu) {
        MenuCaptions captions;
        for (QAction* entry : menu.actions()) {
            captions.entries.push_back(entry);
            captions.captions.push_back(entry->text().toStdString());
        }
        menus_.push_back(std::move(captions));
    };
    record(*ui_->MainMnu);
    // findChildren goes down through all levels, so menus inside menus are recorded too.
    for (QMenu* menu : ui_->MainMnu->findChildren<QMenu*>()) {
        // A popup is a window of its own and inherits no font.
        menu->setFont(WindowFont());
        record(*menu);
    }
    // Comes last because it works only on the menus recorded above.
    ShowMenuAccelerators(QLocale::system());
}

// These two panels lie on TabComm, yet they are shown with the window; only Luo waits for that
// page's own showing.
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

// Focus on the tab bar is not inside the page and so stays where it is, which lets the arrow keys
// go on from tab to tab.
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
    // Customised hints show only the buttons named, and the maximise button is left out because
    // the window keeps a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The page control and the status bar have fixed sizes in the window
    // definition; the window takes their size plus the menu bar's, and keeps it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFont(WindowFont());
    QFont statusFont = QApplication::font("QStatusBar");
    // Marking every property as set keeps the status bar from taking parts of the window font just
    // set, which Qt would otherwise pass down to it.
    statusFont.setResolveMask(QFont::AllPropertiesResolved);
    ui_->StsBar->setFont(statusFont);
    // Needed before the loops below, which hand it each box and list to watch.
    working_ = new WorkingLine(*new StatusPanels(*ui_->StsBar, *ui_->StsPanel1, *ui_->StsPanel2), *this);
    // Qt then repaints the tab bar as the pointer enters and leaves, so the style can draw a tab
    // under the pointer differently.
    ui_->PageCtrl->tabBar()->setAttribute(Qt::WA_Hover);
    // A reader names the page control by what it holds; its tabs say which.
    ui_->PageCtrl->setAccessibleName(QString::fromUtf8(kPagesAccessibleName));

    autoSelect_ = new AutoSelect(this);
    // Covers the line edits that exist now, on both pages; one added after the constructor would
    // have to be watched and given its length by hand.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        autoSelect_->Watch(*edit);
        working_->Watch(*edit);
        // Qt's default would cut a pasted text at 32767 characters.
        edit->setMaxLength(std::numeric_limits<int>::max());
    }
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) {
        working_->Watch(*memo);
    }
    auto* pressOnEnter = new PressOnEnter(this);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        pressOnEnter->Watch(*button);
    }
}

void TFrmMain::BindBoxes()
{
    std::vector<QLineEdit*> edits;
    for (QLineEdit* Ui::TFrmMain::*member : kPanelBoxes) {
        edits.push_back(ui_.get()->*member);
    }
    // The faults are kept in a member as well as asserted, so they remain readable in a build
    // where Q_ASSERT_X does nothing.
    bindingFaults_ = BindPanelBoxes(model_, edits, boxes_);
    // A wiring mistake is the developer's to see, never a user's error box.
    Q_ASSERT_X(bindingFaults_.isEmpty(), "TFrmMain::BindBoxes", qPrintable(bindingFaults_.join(QLatin1Char('\n'))));
}

// Works in two passes, so that every name is collected before the first one is changed and the
// counts of shared names are right.
void TFrmMain::NameBoxesUniquely()
{
    std::map<QString, std::vector<QWidget*>> heardAs;
    for (QWidget* control : findChildren<QWidget*>()) {
        if (!IsFocusable(*control)) {
            continue;
        }
        if (QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(control)) {
            // Asks for the name as a screen reader would get it, which can come from the control's
            // label or text and not only from a name set on it.
            heardAs[heard->text(QAccessible::Name)].push_back(control);
        }
    }
    for (const auto& [name, controls] : heardAs) {
        // A name heard once is already clear, and an empty one gives nothing to tell apart, so
        // both stay as they are.
        if (controls.size() < 2 || name.isEmpty()) {
            continue;
        }
        for (QWidget* control : controls) {
            if (const QGroupBox* group = GroupOf(control)) {
                // A box heard as "M" in a group titled "&Momentum" becomes "Momentum: M". A
                // control outside any group box keeps its name.
                control->setAccessibleName(SpokenCaption(group->title()) + QStringLiteral(": ") + name);
            }
        }
    }
}

void TFrmMain::OpenListFiles(const QStringList& fileNames)
{
    for (const QString& fileName : fileNames) {
        // Each file has its own guard, so one that fails to load does not keep the next from being
        // tried. The empty group says that the caller has not chosen a list.
        RunGuarded(messages_, [&] { LoadFile(std::nullopt, fileName); });
    }
}

std::optional<ListGroup> TFrmMain::AskGroupFor(const QString& fileName)
{
    const QString torque = SpokenCaption(ui_->GrpDintJuSum->title());
    const QString centroid = SpokenCaption(ui_->GrpMArray->title());
    // The three values go in with one arg call, which replaces all the places in a single pass; a
    // file name that itself contains "%2" is therefore left whole.
    const Question question{QStringLiteral("文件%1的行不能说明它属于哪个列表。\n装入到“%2”还是“%3”？\n"
                                           "The lines of %1 do not tell which list they belong to.\n"
                                           "Load it into \"%2\" or into \"%3\"?")
                                .arg(QFileInfo(fileName).fileName(), torque, centroid),
                            QString::fromUtf8(kSystemHintCaption), torque, centroid};
    // First and Second follow the order in which the two captions were passed to the question.
    // Cancel gives no group.
    switch (questions_.Ask(question)) {
        case Answer::First:
            return ListGroup::Torque;
        case Answer::Second:
            return ListGroup::Centroid;
        case Answer::Cancel:
            break;
    }
    return std::nullopt;
}

unsigned TFrmMain::ReadingThreads() const
{
    const unsigned cores = ThreadsFor(0);
    // The chooser is optional and only advises: with 8 cores, an answer of 0 becomes 1 and an
    // answer of 16 becomes 8. The clamp needs cores to be at least 1.
    return std::clamp(readingThreads_ ? readingThreads_(cores) : cores, 1U, cores);
}

void TFrmMain::SetUpGroupCommands()
{
    for (const GroupRow& row : kGroups) {
        QGroupBox* group = ui_.get()->*row.group;
        auto* copy = new QAction(QString::fromUtf8(kCopyResultsCaption), group);
        copy->setShortcut(QKeySequence(kCopyResultsKey));
        // The same key is set in every group. Limiting it to the group that holds the focus keeps
        // the shortcuts from being ambiguous and makes each copy its own group.
        copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        group->addAction(copy);
        group->setContextMenuPolicy(Qt::ActionsContextMenu);
        // The action is a child of the group, so the captured pointer is valid for as long as the
        // action can fire.
        connect(copy, &QAction::triggered, this,
                [this, group] { RunGuarded(messages_, [this, group] { CopyResults(*group); }); });
    }
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence::HelpContents);
    help->setShortcutContext(Qt::WindowShortcut);
    // An action's shortcut works only once the action belongs to a widget; this one is in no menu,
    // so the window takes it.
    addAction(help);
    ExceptionSafeConnect(messages_, help, &QAction::triggered, this, &TFrmMain::HelpOnFocus);
}

void TFrmMain::ConnectHandlers()
{
    for (const ButtonHandler& row : kButtonHandlers) {
        ExceptionSafeConnect(messages_, ui_.get()->*row.button, &QPushButton::clicked, this, row.handler);
    }
    for (const MenuHandler& row : kMenuHandlers) {
        ExceptionSafeConnect(messages_, ui_.get()->*row.entry, &QAction::triggered, this, row.handler);
    }
    // The watchers are made in the constructor, before the first showing, so that the first show
    // of the window and of its pages is noticed too.
    ExceptionSafeConnect(messages_, new ShowWatcher(*this), &ShowWatcher::shown, this, &TFrmMain::FormShow);
    ExceptionSafeConnect(messages_, new ShowWatcher(*ui_->TabKine), &ShowWatcher::shown, this, &TFrmMain::TabKineShow);
    ExceptionSafeConnect(messages_, new ShowWatcher(*ui_->TabComm), &ShowWatcher::shown, this, &TFrmMain::TabCommShow);
    ExceptionSafeConnect(messages_, ui_->PageCtrl, &QTabWidget::currentChanged, this, &TFrmMain::PageCtrlChange);
}

void TFrmMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        // The decimal separator and the menu captions both depend on the desktop's locale and are
        // renewed together while the window stays open. The base class still gets the event
        // afterwards.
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
            // A window fitted to the screen is centred in what it was fitted to.
            const QRect room = pageScroller_ != nullptr ? desktop->availableGeometry() : desktop->virtualGeometry();
            // The frame's size is used, not the window's own, so that title bar and borders are
            // centred along with the contents.
            move(CentredPosition(frameGeometry().size(), room));
        }
        if (QWindow* handle = windowHandle()) {
            // Queued: the platform finishes placing the window on its new
            // screen before the fit is made again.
            connect(
                handle, &QWindow::screenChanged, this,
                [this](QScreen* now) {
                    RunGuarded(messages_, [this, now] {
                        // Follows the new screen first, because the refit measures whichever
                        // screen is followed.
                        FollowScreen(now);
                        RefitToFollowedScreen();
                    });
                },
                Qt::QueuedConnection);
            // The signal tells only of later changes, so the screen the window opens on has to be
            // followed by hand.
            FollowScreen(handle->screen());
        }
    }
}

void TFrmMain::FollowScreen(QScreen* screen)
{
    // Without a new screen the old one stays followed, and returning early for the same screen
    // keeps its signals from being connected twice.
    if (screen == nullptr || screen == followed_) {
        return;
    }
    if (followed_ != nullptr) {
        // Drops every connection from the old screen to this window, so that changes there no
        // longer refit a window that has left it.
        disconnect(followed_, nullptr, this, nullptr);
    }
    followed_ = screen;
    const auto refit = [this] { RunGuarded(messages_, [this] { RefitToFollowedScreen(); }); };
    // A desktop scale set anew changes the logical size of the area.
    connect(screen, &QScreen::availableGeometryChanged, this, refit);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, refit);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, refit);
}

void TFrmMain::RefitToFollowedScreen()
{
    if (followed_ != nullptr) {
        // The scroller goes in and its successor comes back, so the member must be replaced each
        // time; showEvent takes a null one to mean that the window was not fitted.
        pageScroller_ = RefitToScreen(*this, pageScroller_, followed_->availableGeometry(), kAssumedWindowFrame);
    }
}

}  // namespace orvikal::ui
