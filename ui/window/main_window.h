// The main window: its frame, the two pages, the five formula groups, the two
// list groups and the menu with its commands.
#pragma once

#include "calc/formulas/formula_model.h"
#include "calc/lists/list_lines.h"
#include "calc/lists/list_results.h"
#include "calc/lists/scratch.h"
#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/question_service.h"
#include "ui/list_box/list_text.h"
#include "ui/window/part_read_walk.h"
#include "ui/window/press_announcement.h"
#include "ui/window/table_import.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QLineEdit;
class QLocale;
class QPlainTextEdit;
class QScreen;
class QScrollArea;

namespace Ui {
class TFrmMain;
}

namespace orvikal::ui {

class AutoSelect;
class ListUndo;
class WorkingLine;
class MessageService;
class TAboutBox;

// The product web page the Help menu opens: fixed when the program is built.
QString ProductWebAddress();

// The help file's name; it lives beside the program.
inline constexpr const char* kHelpFileName = "Orvikal.chm";
// The same help as HTML pages, for a desktop without a CHM viewer and for
// F1, which opens the page of the group the focus is in: a folder beside the
// program.
inline constexpr const char* kHtmlHelpFolder = "help";

// Each group's command that puts its results on the clipboard as one block,
// a `name<TAB>value` line each as the command line writes them, after the
// working of the group's last press as comment lines.
inline constexpr const char* kCopyResultsCaption = "复制结果 Copy results";
inline constexpr QKeyCombination kCopyResultsKey{Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C};

// True for the desktop languages written with double-byte characters, whose
// menus show an assigned accelerator in parentheses after the caption.
bool IsDoubleByteLanguage(const QLocale& desktop);

// Everything modal or outside the process the window talks to, and the gate
// its list calculations ask before each scratch request (tests refuse
// storage through it; empty, every request goes to the heap). Without
// `questions` the desktop's own box asks; without `readingThreads` a list
// is read on every core; without `tableImport` the import dialog asks.
struct WindowServices {
    MessageService& messages;
    FileDialogService& files;
    DesktopService& desktop;
    ScratchGate scratchGate = {};
    QuestionService* questions = nullptr;
    // The threads out of those wanted that a list reading may take now,
    // within the memory the process may still have.
    std::function<unsigned(unsigned wanted)> readingThreads = {};
    TableImportService* tableImport = nullptr;
};

enum class ListGroup { Torque, Centroid };

// The list a text's lines fit, as the lists' own line reader reads them:
// the centroid where every line gives a whole point mass, the torque where
// every line gives one torque and no more; nothing for a text of no lines
// (blank ones aside), of both kinds, or of lines that fit neither.
std::optional<ListGroup> ListGroupFittingLines(std::string_view text);

// The result records of the two list calculations.
struct ListRecords {
    DintSumRecord torque;
    CentroidRecord centroid;
};

// Where a window of the given size goes at its first showing: centred on the
// desktop, with an edge put at 0 where the desktop is smaller than the window.
QPoint CentredPosition(QSize window, const QRect& desktop);

class TFrmMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(const WindowServices& services, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The calculation and transfer buttons' handlers, one for each button of
    // the model's lists, named after it; each runs the model's operation of
    // the same name.
#define ORVIKAL_DECLARE_CLICK(button) void button##Click();
    ORVIKAL_CALCULATION_BUTTONS(ORVIKAL_DECLARE_CLICK)
    ORVIKAL_TRANSFER_BUTTONS(ORVIKAL_DECLARE_CLICK)
#undef ORVIKAL_DECLARE_CLICK

    // The list groups' buttons.
    void BtnCalcTotalJuArgsClick();
    void BtnClearJuClick();
    void BtnSaveJuClick();
    void BtnLoadJuClick();
    void BtnCalcArrayMClick();
    void BtnClearClick();
    void BtnSaveClick();
    void BtnLoadClick();
    void BtnImportJuClick();
    void BtnImportClick();

    // The Function menu's page commands and the other menu commands.
    void MnuCommArgsClick();
    void MnuDintJuClick();
    void MnuDintSumClick();
    void MnuMomentumClick();
    void MnuBluntquantityClick();
    void MnuPhysicalvolumeanddensityClick();
    void MnucentroidcalculationClick();
    // Import a table into either list; walk the part-read lines of the list
    // that has, or last had, the focus.
    void MnuImportJuClick();
    void MnuImportClick();
    void MnuNextPartReadClick();
    void MnuPreviousPartReadClick();
    void MnuExitClick();
    void MnuContentClick();
    void MnuWebClick();
    void MnuAboutClick();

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

    // Gives the navigation entries their accelerators the way a desktop in
    // that language shows them. The window does this for the desktop's own
    // language when it is built and when the desktop's settings change.
    void ShowMenuAccelerators(const QLocale& desktop);

    // Beside the program, whose path comes from the desktop service.
    QString HelpFilePath() const;
    QString HtmlHelpPath(const QString& page) const;
    // F1: the help page of the group that holds the focus.
    void HelpOnFocus();
    void CopyResults(const QWidget& group);

    // Files the desktop hands to the program (named on its command line,
    // dropped on its launcher): each is loaded into the list its lines fit,
    // the user asked where the lines do not tell. A file that fails to load
    // says so in its box and the next one is still loaded.
    void OpenListFiles(const QStringList& fileNames);

    // The threads the next list reading takes: at least 1.
    unsigned ReadingThreads() const;

    const FormulaModel& Model() const
    {
        return model_;
    }
    const ListRecords& Records() const
    {
        return records_;
    }
    // What the shared dialogs remember: one open and one save dialog serve
    // both lists.
    const FileDialogState& OpenDlg() const
    {
        return openDlg_;
    }
    const FileDialogState& SaveDlg() const
    {
        return saveDlg_;
    }
    TAboutBox& AboutBox() const
    {
        return *aboutBox_;
    }
    // Where the model's box names and the window's boxes did not meet when
    // the window was built: empty, or the window is wired wrong.
    const QStringList& BindingFaults() const
    {
        return bindingFaults_;
    }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BindBoxes();
    // Where two boxes would be heard by the same name, each is named with its
    // group's caption in front.
    void NameBoxesUniquely();
    // The group a file whose lines do not tell goes into, from the user;
    // nothing when the user cancels.
    std::optional<ListGroup> AskGroupFor(const QString& fileName);
    // The screen whose changes of size and scale the fit follows from now on.
    void FollowScreen(QScreen* screen);
    // The fit to the screen again: the window has moved to another screen, or
    // its screen changed its size or scale.
    void RefitToFollowedScreen();
    // The copy command of each group and the F1 key.
    void SetUpGroupCommands();
    // A formula or transfer button's press: the working of a successful one
    // goes to the status panel and the result box's tooltip.
    void Press(CalcId id);
    void Press(TransferId id);
    void ShowWorking(PanelId panel, int slot, const std::string& working);
    QLineEdit* PanelEdit(PanelId panel, std::size_t slot) const;
    void ConnectHandlers();
    // Part-read marks, file drops and the views' services.
    void SetUpListBoxes();
    void SetUpFrame();
    // After any page change: focus that was inside the old page goes to the
    // first tab stop of the new one; focus on the tab strip stays there.
    void PageCtrlChange();
    void SetUpMenu();

    // Runs out of memory with a message of the program's own.
    void Calculate(ListGroup group);
    void CalculateList(ListGroup group);
    void Clear(ListGroup group);
    void Save(ListGroup group);
    void Load(ListGroup group);
    // The shared open dialog, offering what it remembers; the file chosen,
    // which it remembers from then on, or nothing when the user cancelled.
    std::optional<QString> FileToOpen();
    // The load step of a chosen file into the group's list box; without a
    // group, into the list the lines it reads fit (AskGroupFor where they do
    // not tell), so the file is read once for both.
    void LoadFile(std::optional<ListGroup> group, const QString& fileName);
    // A table file read as the user chooses in the import dialog, written
    // into the group's list box in the list's own form.
    void Import(ListGroup group);
    void ImportFile(ListGroup group, const QString& fileName);
    // The list F8 walks: the one with the focus, else the one on the page
    // shown.
    ListGroup WalkedList() const;
    void WalkPartReads(WalkDirection direction);
    ListBox& Memo(ListGroup group) const;
    // The encoding of the file last loaded into the group's list, in which
    // it is saved.
    ListEncoding& Encoding(ListGroup group);
    // What Ctrl+Z in the group's list brings back after a Clear or a Load.
    ListUndo& Undo(ListGroup group) const;
    // A list the window puts into the box: a loaded file, a list brought back.
    void ShowList(ListGroup group, QString shown, ListEncoding encoding);
    // Brings the page forward, then the focus into the control as a command
    // puts it there: a single-line box selects its text, a list box keeps
    // its caret and selection.
    void Navigate(QWidget& page, QWidget& control);
    // The first of the help files that is there; when the desktop cannot
    // open it, the next one, and when none is left, the hint that says what
    // is missing.
    void OpenHelp(const QStringList& files);
    void OpenFirstOf(QStringList files, const QString& last);
    // Hands the file or address to the desktop; when nothing opens it,
    // `otherwise` runs.
    void OpenOnDesktop(const QUrl& url, std::function<void()> otherwise);

    struct MenuCaptions {
        std::vector<QAction*> entries;
        std::vector<std::string> captions;  // as the window definition has them
    };

    // Every message is also announced to a screen reader.
    AnnouncedMessages announcedMessages_;
    MessageService& messages_;
    QuestionBoxService questionBox_;
    QuestionService& questions_;
    TableImportDialogService importDialog_;
    TableImportService& tableImport_;
    std::function<unsigned(unsigned wanted)> readingThreads_;
    FileDialogService& files_;
    DesktopService& desktop_;
    ScratchGate scratchGate_;
    std::unique_ptr<Ui::TFrmMain> ui_;
    FormulaModel model_;
    ListRecords records_;
    FileDialogState openDlg_;
    FileDialogState saveDlg_;
    std::array<ListEncoding, 2> encodings_{};  // indexed by ListGroup
    std::array<ListUndo*, 2> undos_{};         // indexed by ListGroup
    std::vector<MenuCaptions> menus_;
    TAboutBox* aboutBox_ = nullptr;
    std::vector<std::unique_ptr<Box>> boxes_;
    QStringList bindingFaults_;
    AutoSelect* autoSelect_ = nullptr;
    WorkingLine* working_ = nullptr;
    // Holds the pages where the screen is too small for the window.
    QScrollArea* pageScroller_ = nullptr;
    bool placed_ = false;
    // The screen whose changes of size and scale the fit follows; it may go
    // with its monitor.
    QPointer<QScreen> followed_;
};

}  // namespace orvikal::ui
