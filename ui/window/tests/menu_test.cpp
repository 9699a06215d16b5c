// The menu: its entries, the accelerators, the page commands, help, web page,
// About box and exit, with recorders for the message box and the desktop.
#include "test_files.h"
#include "ui/window/about_box.h"
#include "ui/window/main_window.h"
#include "ui/window/menu_accelerators.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

using Captions = std::vector<std::string>;

// The Function menu as the window definition has it.
const Captions kFunctionMenu = {
    "一般参数Comm Args",
    "力矩Dint Ju",
    "力矩求和Dint Ju Sum",
    "动量计算Momentum",
    "冲量计算Blunt quantity",
    "体积与密度Physical volume and density",
    "质心计算centroid calculation",
    "-",
    "导入力矩表格Import torque table...",
    "导入质心表格Import centroid table...",
    "下一处读不全的行Next part-read line",
    "上一处读不全的行Previous part-read line",
    "-",
    "退出本软件E&xit",
};

// Packs a whole menu's result into one string, so a data row can state it in full: one character
// per entry in order, and "!" behind a letter the caption marked itself.
QString Letters(const std::vector<MenuAccelerator>& accelerators)
{
    QString letters;
    for (const MenuAccelerator& a : accelerators) {
        // A zero letter means the entry got none. It still adds a ".", so later letters keep their
        // place in the string.
        letters += a.letter == 0 ? QChar('.') : QChar(a.letter);
        letters += a.letter != 0 && !a.automatic ? QStringLiteral("!") : QString();
    }
    return letters;
}

}  // namespace

// The data columns and QFETCH carry their values as QVariant, so the type must be known to Qt's
// meta types. The macro specialises a Qt template and has to stand outside any namespace.
Q_DECLARE_METATYPE(Captions)

class MenuTest : public test::WindowTest {
    Q_OBJECT

private:
    // Looks the entry up by object name, not by caption, because ShowMenuAccelerators rewrites the
    // captions. An unknown name ends the whole run with that name in the log, so callers use the
    // result without a null check.
    QAction* Entry(const QString& name) const
    {
        auto* entry = frm_->findChild<QAction*>(name);
        if (entry == nullptr) {
            qFatal("no menu entry named %s", qPrintable(name));
        }
        return entry;
    }
    // Separators come back as "-", the form they have in kFunctionMenu, so a whole menu compares
    // as one list. The texts keep their "&" marks.
    QStringList EntryTexts(const QString& menu) const
    {
        QStringList texts;
        for (QAction* entry : frm_->findChild<QMenu*>(menu)->actions()) {
            texts << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        }
        return texts;
    }

private slots:

    void AcceleratorRule_data()
    {
        QTest::addColumn<Captions>("captions");
        QTest::addColumn<QString>("letters");  // one per entry, "." for none, "!" after a marked one
        // Each entry takes its first letter that is still free. "Dint Ju Sum" finds D gone and
        // takes I; "Import centroid table" finds I, M, P and O gone and takes R; "Previous" finds
        // P, R and E gone and takes V. The two separators give ".", and X is the mark in "E&xit".
        QTest::newRow("the Function menu") << kFunctionMenu << "CDIMBPE.ORNV.X!";
        // "Close" comes first but may not have C, since "&Copy" further down marks it; it moves on
        // to L.
        QTest::newRow("marked letters are taken first") << Captions{"Close", "&Copy", "C&ut"} << "LC!U!";
        // The small a yields A, so "A1" finds its A taken and falls to the digit 1. The last
        // caption has nothing but Chinese characters and stays without a letter.
        QTest::newRow("case ignored, digits count, Chinese skipped") << Captions{"动量a", "A1", "一二"} << "A1.";
        // "&&" is a printed ampersand, so "&&Bold" gets its B by the automatic rule and shows no
        // "!". "B&&" then has no other letter to fall back on, and the ampersand itself does not
        // count.
        QTest::newRow("a literal ampersand marks nothing") << Captions{"&&Bold", "B&&"} << "B.";
        QTest::newRow("nothing left to take") << Captions{"ab", "ab", "ab"} << "AB.";
    }
    void AcceleratorRule()
    {
        QFETCH(Captions, captions);
        QFETCH(QString, letters);
        QCOMPARE(Letters(AssignAccelerators(captions)), letters);
    }

    // Both lists hold the same letters as the Function menu row of AcceleratorRule; only the way
    // they are shown differs. The exit entry is the same in both, because its caption carries its
    // own mark and nothing is added to it.
    void AssignedLettersShowInParenthesesOnADoubleByteDesktopOnly_data()
    {
        QTest::addColumn<QLocale>("desktop");
        QTest::addColumn<QStringList>("shown");
        const QStringList inParentheses = {"一般参数Comm Args(&C)",
                                           "力矩Dint Ju(&D)",
                                           "力矩求和Dint Ju Sum(&I)",
                                           "动量计算Momentum(&M)",
                                           "冲量计算Blunt quantity(&B)",
                                           "体积与密度Physical volume and density(&P)",
                                           "质心计算centroid calculation(&E)",
                                           "-",
                                           "导入力矩表格Import torque table...(&O)",
                                           "导入质心表格Import centroid table...(&R)",
                                           "下一处读不全的行Next part-read line(&N)",
                                           "上一处读不全的行Previous part-read line(&V)",
                                           "-",
                                           "退出本软件E&xit"};
        QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China) << inParentheses;
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese) << inParentheses;
        QTest::newRow("Korean") << QLocale(QLocale::Korean) << inParentheses;
        // In place, the mark goes before the first occurrence of the assigned letter, whatever its
        // case: O gives "Imp&ort", V gives "Pre&vious". The caption gets no longer than the mark
        // itself.
        const QStringList inPlace = {"一般参数&Comm Args",
                                     "力矩&Dint Ju",
                                     "力矩求和D&int Ju Sum",
                                     "动量计算&Momentum",
                                     "冲量计算&Blunt quantity",
                                     "体积与密度&Physical volume and density",
                                     "质心计算c&entroid calculation",
                                     "-",
                                     "导入力矩表格Imp&ort torque table...",
                                     "导入质心表格Impo&rt centroid table...",
                                     "下一处读不全的行&Next part-read line",
                                     "上一处读不全的行Pre&vious part-read line",
                                     "-",
                                     "退出本软件E&xit"};
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << inPlace;
        QTest::newRow("German") << QLocale(QLocale::German) << inPlace;
    }
    void AssignedLettersShowInParenthesesOnADoubleByteDesktopOnly()
    {
        QFETCH(QLocale, desktop);
        QFETCH(QStringList, shown);
        frm_->ShowMenuAccelerators(desktop);
        QCOMPARE(EntryTexts("MnuFunction"), shown);
        // The Help entries and both menu titles are expected to read alike for every locale in the
        // table, without added parentheses.
        QCOMPARE(EntryTexts("MnuHelp"),
                 (QStringList{"帮助主题&Content", "访问本软件网站&Web", "-", "关于本软件&About"}));
        QCOMPARE(frm_->findChild<QMenu*>("MnuFunction")->title(), QStringLiteral("功能&Function"));
        QCOMPARE(frm_->findChild<QMenu*>("MnuHelp")->title(), QStringLiteral("帮助&Help"));
    }

    // Walks both menus in one pass and collects the object names, so the final list checks the
    // order of the entries as well as their presence.
    void MenuBarHoldsBothMenusWithTheirEntriesAndTwoPictures()
    {
        auto* bar = frm_->findChild<QMenuBar*>("MainMnu");
        QCOMPARE(bar->actions().size(), 2);
        QCOMPARE(bar->actions()[0]->menu()->objectName(), QStringLiteral("MnuFunction"));
        QCOMPARE(bar->actions()[1]->menu()->objectName(), QStringLiteral("MnuHelp"));
        QStringList names;
        for (const char* menu : {"MnuFunction", "MnuHelp"}) {
            for (QAction* entry : frm_->findChild<QMenu*>(menu)->actions()) {
                names << entry->objectName();
                // Only the walk through the part-read lines has keys of its own.
                const QKeySequence key = entry->objectName() == "MnuNextPartRead" ? QKeySequence(Qt::Key_F8)
                                         : entry->objectName() == "MnuPreviousPartRead"
                                             ? QKeySequence(Qt::SHIFT | Qt::Key_F8)
                                             : QKeySequence();
                QCOMPARE(entry->shortcut(), key);
                // Ties the naming to the kind of entry: names beginning with "N" belong to
                // separators, and the others begin with "Mnu". A new command named with a leading
                // "N" would fail here.
                QCOMPARE(entry->isSeparator(), entry->objectName().startsWith("N"));
                QCOMPARE(entry->text().isEmpty(), entry->isSeparator());
                const bool pictured = entry->objectName() == "MnuExit" || entry->objectName() == "MnuAbout";
                QCOMPARE(!entry->icon().isNull(), pictured);
            }
        }
        QCOMPARE(names, (QStringList{"MnuCommArgs", "MnuDintJu", "MnuDintSum", "MnuMomentum", "MnuBluntquantity",
                                     "MnuPhysicalvolumeanddensity", "Mnucentroidcalculation", "N3", "MnuImportJu",
                                     "MnuImport", "MnuNextPartRead", "MnuPreviousPartRead", "N2", "MnuExit",
                                     "MnuContent", "MnuWeb", "N1", "MnuAbout"}));
        // Both sides are brought to one pixel format first, since QImage counts images of
        // different formats as unequal even where their pixels match.
        QCOMPARE(Entry("MnuExit")->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                 QImage(":/icons/exit.xpm").convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(Entry("MnuAbout")->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                 QImage(":/icons/about.xpm").convertToFormat(QImage::Format_ARGB32));
    }

    // Six commands, each run once from the other page and once with its own page already in front,
    // make twelve rows.
    void PageCommandsBringThePageForwardThenFocusTheirBox_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("refreshedOnArrival");  // the page's show hook rewrites the box
        QTest::addColumn<bool>("fromOtherPage");
        for (const bool other : {true, false}) {
            const char* suffix = other ? "from the other page" : "on its page";
            const auto row = [&](const char* entry, const char* page, const char* target, bool refreshed) {
                // The show hook runs only when the page comes forward, so a box counts as
                // refreshed only in the rows that start on the other page. EditOmiga expects the
                // rewrite there and keeps its typed text on its own page.
                QTest::addRow("%s %s", entry, suffix) << entry << page << target << (refreshed && other) << other;
            };
            row("MnuCommArgs", "TabKine", "EditOmiga", true);
            row("MnuDintJu", "TabKine", "EditR3", true);
            row("MnuDintSum", "TabKine", "EditTotalJu", false);
            row("MnuMomentum", "TabComm", "EditM", false);
            row("MnuBluntquantity", "TabComm", "EditF", false);
            row("MnuPhysicalvolumeanddensity", "TabComm", "EditV2", true);
        }
    }
    void PageCommandsBringThePageForwardThenFocusTheirBox()
    {
        QFETCH(QString, entry);
        QFETCH(QString, page);
        QFETCH(QString, target);
        QFETCH(bool, refreshedOnArrival);
        QFETCH(bool, fromOtherPage);
        frm_->ActivatePage(Widget("TabComm"));  // every box has its first text
        Type(target, "7");
        // The focus sits elsewhere, with the caret in the target's text.
        Edit(target)->deselect();
        // There are just two pages in play, so the other one follows from the target's page.
        const QString otherPage = page == "TabKine" ? "TabComm" : "TabKine";
        frm_->ActivatePage(Widget(fromOtherPage ? otherPage : page));
        // Takes the focus away from the boxes, so that finding it in the target afterwards proves
        // the command moved it.
        PageCtrl()->tabBar()->setFocus(Qt::MouseFocusReason);

        Entry(entry)->trigger();
        QCOMPARE(PageCtrl()->currentWidget(), Widget(page));
        QCOMPARE(QApplication::focusWidget(), Widget(target));
        // The typed "7" tells the two outcomes apart: the hook's rewrite leaves "1", while a box
        // that is not refreshed must keep the "7". Comparing the selection with the same text
        // shows the command selects all of it.
        const QString expected = refreshedOnArrival ? "1" : "7";
        QCOMPARE(Text(target), expected);
        QCOMPARE(Edit(target)->selectedText(), expected);

        // Again while the box has the focus: its text is selected again.
        Edit(target)->deselect();
        // The page is already in front this time, so no hook rewrites the box and the expected
        // text stays the same.
        Entry(entry)->trigger();
        QCOMPARE(Edit(target)->selectedText(), expected);
        QVERIFY(Messages().shown.empty());
    }

    // The list differs from the single-line boxes: the command must not select everything, or a
    // user's place in a long list would be lost.
    void CentroidCommandFocusesTheListKeepingCaretAndSelection()
    {
        QPlainTextEdit* memo = qobject_cast<QPlainTextEdit*>(Widget("MemoM"));
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(2);
        // Keeping the anchor makes this a selection from 2 to 5 with the caret at its end. The
        // list's starting text must have at least five characters for these positions to exist.
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        PageCtrl()->tabBar()->setFocus(Qt::MouseFocusReason);
        Entry("Mnucentroidcalculation")->trigger();
        QCOMPARE(PageCtrl()->currentWidget(), Widget("TabComm"));
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(memo->textCursor().anchor(), 2);
        QCOMPARE(memo->textCursor().position(), 5);
    }

    // Goes through real key events, not trigger(), so it covers the title's mark, the entry's mark
    // and the command behind them. It starts on TabComm with the focus in a box there, and the
    // chosen entry belongs to TabKine, so both page and focus have to change.
    void TheKeyboardReachesAPageCommandThroughItsAccelerators()
    {
        frm_->ShowMenuAccelerators(QLocale(QLocale::English));
        Type("EditOmiga", "7");
        frm_->ActivatePage(Widget("TabComm"));
        Type("EditM", "5");
        Edit("EditM")->deselect();
        // Alt+F opens the Function menu, M picks "&Momentum".
        QTest::keyClick(frm_.get(), Qt::Key_F, Qt::AltModifier);
        auto* menu = frm_->findChild<QMenu*>("MnuFunction");
        // The popup may appear only after events have been handled, so the test waits for it
        // before sending the next key. That key goes to the menu itself, which is where an open
        // popup gets its input.
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_I);  // D&int Ju Sum
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(PageCtrl()->currentWidget(), Widget("TabKine"));
        // Retried, because the focus may settle only after the popup has gone.
        QTRY_COMPARE(QApplication::focusWidget(), Widget("EditTotalJu"));
    }

    void HelpOpensTheFileBesideTheProgramOrSaysItIsMissing_data()
    {
        QTest::addColumn<QString>("present");  // what Orvikal.chm is beside the program
        QTest::newRow("nothing") << "";
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
    }
    // Each row builds its own program folder, so the outcome depends only on what is put beside
    // the program there. Just the plain file may be opened; nothing at all and a folder of the
    // same name must both end in the warning.
    void HelpOpensTheFileBesideTheProgramOrSaysItIsMissing()
    {
        QFETCH(QString, present);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString programFolder = folder.filePath("程序 dir");  // a blank and Chinese in the path
        QVERIFY(QDir().mkpath(programFolder));
        const QString help = programFolder + "/Orvikal.chm";
        if (present == "file") {
            test::WriteFile(help, {});
        } else if (present == "folder") {
            // A folder with the help file's name passes a bare test for existence, so this row
            // demands that the command also tells files from folders.
            QVERIFY(QDir().mkpath(help));
        }
        // The help path is derived from the folder of this path, so it must be set before the
        // command runs. No file is created under the program's own name.
        services_->desktop.executable = programFolder + "/orvikal";
        Entry("MnuContent")->trigger();
        QCOMPARE(frm_->HelpFilePath(), help);
        if (present == "file") {
            QVERIFY(Messages().shown.empty());
            QCOMPARE(services_->desktop.opened.size(), std::size_t{1});
            QCOMPARE(services_->desktop.opened[0], QUrl::fromLocalFile(help));
        } else {
            QVERIFY(services_->desktop.opened.empty());
            // The size is checked first because a failed QCOMPARE leaves the function, so the
            // index below is never used on an empty list.
            QCOMPARE(Messages().shown.size(), std::size_t{1});
            QCOMPARE(Messages().shown[0].text, "不能打开帮助文件" + help + "\r\nCan not Open Help File" + help);
            QCOMPARE(Messages().shown[0].caption, QStringLiteral("系统提示System Hint"));
            QCOMPARE(Messages().shown[0].kind, MessageKind::Warning);
        }
    }

    // Uses the real desktop service instead of the recorder. The canonical path has symbolic links
    // resolved, so a program started through a link still looks for its files beside the real
    // executable.
    void TheProgramPathIsTheRealExecutable()
    {
        QtDesktopService desktop;
        QCOMPARE(desktop.ExecutablePath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    }

    void WebCommandHandsTheBuildSettingOverUnchanged()
    {
        Entry("MnuWeb")->trigger();
        QCOMPARE(services_->desktop.opened.size(), std::size_t{1});
        // Compared as text, so any rewriting of the address on its way through QUrl would show.
        QCOMPARE(services_->desktop.opened[0].toString(), QStringLiteral(ORVIKAL_WEB_ADDRESS));
        QCOMPARE(ProductWebAddress(), QStringLiteral(ORVIKAL_WEB_ADDRESS));
        QVERIFY(Messages().shown.empty());
    }

private:
    // Chooses About and runs `user` once the box is up and active. A box the
    // user's keys did not close is closed with result kStuck, so a failing
    // test cannot hang.
    static constexpr int kStuck = 99;
    // trigger() does not return until the box is closed, so the user's part has to be queued
    // beforehand and runs inside the box's own event loop. The lambda may hold references to the
    // parameters for the same reason.
    int RunAbout(const std::function<void(TAboutBox&)>& user)
    {
        TAboutBox& about = frm_->AboutBox();
        QTimer::singleShot(0, this, [&about, &user] {
            // Waits until a widget inside the box has the focus, as the users send their keys to
            // the focus widget. If that never happens, `user` is skipped and the box is closed as
            // stuck.
            if (QTest::qWaitFor([&about] { return about.isAncestorOf(QApplication::focusWidget()); })) {
                user(about);
            }
            // A button pressed by its accelerator shows itself pressed for a moment first.
            const int pressedMs = 1000;
            (void)QTest::qWaitFor([&about] { return !about.isVisible(); }, pressedMs);
            if (about.isVisible()) {
                about.done(kStuck);
            }
        });
        // No closing of the box gives -1, so if the entry opened nothing, a result left from an
        // earlier run could not pass for a new one.
        about.setResult(-1);
        Entry("MnuAbout")->trigger();
        return about.result();
    }

private slots:

    void AboutIsModalCentredFirstThenReopensWhereItWasLeft()
    {
        TAboutBox& about = frm_->AboutBox();
        QPoint firstCentre;
        QWidget* focus = nullptr;
        QWidget* modal = nullptr;
        // Starts as the failing value, so the check below also fails if the lambda never ran.
        bool escapeClosed = true;
        const QPoint moved(40, 30);
        // The lambda only records what it sees and the checks follow once the box is closed. A
        // failed check inside it would leave the lambda alone, not the test.
        const int firstResult = RunAbout([&](TAboutBox&) {
            modal = QApplication::activeModalWidget();
            focus = QApplication::focusWidget();
            firstCentre = about.frameGeometry().center();
            // Where a user's drag leaves it: the platform moves the window.
            about.windowHandle()->setFramePosition(moved);
            (void)QTest::qWaitFor([&] { return about.frameGeometry().topLeft() == moved; });
            // QDialog rejects on Escape by default; this box must stay open, and Return on the
            // focused button then closes it as accepted.
            QTest::keyClick(&about, Qt::Key_Escape);
            escapeClosed = !about.isVisible();
            if (escapeClosed) {
                return;
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(firstResult, int(QDialog::Accepted));
        QCOMPARE(modal, &about);
        QCOMPARE(focus, about.findChild<QPushButton*>("OKButton"));
        QVERIFY2(!escapeClosed, "Escape closed the box");
        QVERIFY(!about.isVisible());
        const QPoint screenCentre = about.screen()->availableGeometry().center();
        // One pixel is allowed for rounding. On a screen 800 wide the centre is 399; a box 301
        // wide placed at 250 has its centre at 400. The distance adds both axes, so only one of
        // them may be off.
        QVERIFY2((firstCentre - screenCentre).manhattanLength() <= 1, "not centred on the screen");
        const QPoint left = about.frameGeometry().topLeft();
        QCOMPARE(left, moved);

        // The second showing opens where the first was closed. The close box
        // closes too, with the other result.
        QPoint reopened;
        const int secondResult = RunAbout([&](TAboutBox&) {
            reopened = about.frameGeometry().topLeft();
            // Closing the window is still allowed although Escape is not, and it must report
            // Rejected.
            about.close();
        });
        QCOMPARE(secondResult, int(QDialog::Rejected));
        QCOMPARE(reopened, left);

        // O, with or without Alt, presses OK.
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::AltModifier)}) {
            // The box is opened afresh for each variant, since the first press closes it. RunAbout
            // allows the button its short pressed moment before it calls the box stuck.
            const int result =
                RunAbout([&](TAboutBox&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, modifiers); });
            QVERIFY2(result == int(QDialog::Accepted), modifiers ? "Alt+O" : "O");
        }
        QVERIFY(Messages().shown.empty());
    }

    void ExitClosesTheWindowAndEndsTheEventLoop()
    {
        bool timedOut = false;
        // Queued before exec(), so the entry is triggered with the event loop already running and
        // has a loop to end.
        QTimer::singleShot(0, this, [this] { Entry("MnuExit")->trigger(); });
        // Keeps a broken exit from hanging the run: after five seconds the loop is ended with code
        // 1, which the comparison with 0 catches.
        QTimer::singleShot(5000, this, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
        QVERIFY(!frm_->isVisible());
    }
};

// Supplies main() with a QApplication. The class with Q_OBJECT is defined in a .cpp file, so its
// moc output has to be included after it.
QTEST_MAIN(MenuTest)
#include "menu_test.moc"
