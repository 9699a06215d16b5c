// How results reach the student: shown from their first character, the
// working of each press beside them, a group's results copied as one block,
// a cleared or replaced list brought back by Ctrl+Z, the zero total mass
// named, and F1 at the focused group's help page.
#include "calc/formulas/formula_model.h"
#include "calc/number/number_text.h"
#include "test_files.h"
#include "ui/list_box/list_box.h"
#include "ui/window/list_undo.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// The status panel's text at rest. The tests expect it before a press and again after the next
// edit, so a working still standing shows up as any other text.
const QString kReady = QStringLiteral("就绪");

// Lists the panel's box names in slot order, so that position i is slot i. BoxOfSlot depends on
// that order.
QStringList PanelBoxes(PanelId id)
{
    QStringList boxes;
    const FormulaModel model;
    for (std::size_t slot = 0; slot < model.Panel(id).Size(); ++slot) {
        boxes << QString::fromUtf8(model.Panel(id).Names(slot).box);
    }
    return boxes;
}

// The slot must be one of the panel's own: QStringList::at() asserts on an index out of range. An
// operand that is a constant has no slot to look up, so a caller must test for Operand::kConstant
// first.
QString BoxOfSlot(PanelId id, int slot)
{
    return PanelBoxes(id).at(slot);
}

// The calculation buttons' names, indexed by CalcId.
constexpr const char* kButtons[] = {
#define ORVIKAL_NAME(button) #button,
    ORVIKAL_CALCULATION_BUTTONS(ORVIKAL_NAME)
#undef ORVIKAL_NAME
};

// The order matters in both lists: EachPressShowsItsWorking pairs results[i] with working[i]. The
// total and the count come first, then for the centroid X, Y and Z.
const QStringList kTorqueResults = {"EditTotalJu", "EditTotalJuItemCounter"};
const QStringList kCentroidResults = {"EditTotalM", "EditTotalCount", "EditTotalX", "EditTotalY", "EditTotalZ"};

}  // namespace

// The slots press the window's own controls, found by name, and read back what a student would
// see: box texts, tooltips, the status panel and the clipboard. Messages, file dialogs and opened
// addresses go through the services, whose records the tests compare.
class ResultsTest : public test::WindowTest {
    Q_OBJECT

private:
    // One folder for the life of the test object, deleted with it. Files stay from one test to the
    // next, so each test uses names of its own.
    QTemporaryDir folder_;

    QString Status() const { return Label("StsPanel1")->text(); }
    // Sets the text in one piece instead of typing it. Qt empties the box's own undo history when
    // it does so, so an undo test starts with no typed steps to take back.
    void SetList(const QString& memo, const QString& text)
    {
        frm_->ActivatePage(PageOf(Memo(memo)));
        Memo(memo)->setPlainText(text);
    }
    // Queues the file that a load or save dialog is to return, so it must be called before the
    // Click that opens the dialog.
    void Answer(const QString& file) { services_->files.answers.emplace_back(FileDialogState{file, 0}); }
    void Undo(const QString& memo)
    {
        Memo(memo)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Memo(memo), Qt::Key_Z, Qt::ControlModifier);
    }
    // A box shows its text from the first character: the caret at the start
    // and nothing scrolled out on the left.
    void ExpectShownFromStart(const QString& box)
    {
        // A failed check returns from this helper alone: the caller goes on to its next box, and
        // the failure is still recorded for the test.
        QLineEdit* edit = Edit(box);
        QVERIFY2(edit->cursorPosition() == 0, qPrintable(box + ": " + edit->text()));
        // The caret's rectangle is asked for through the input method query because QLineEdit's
        // own cursorRect() is protected. Less than one average character leaves room for the frame
        // and margin but not for scrolled text.
        QVERIFY2(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < edit->fontMetrics().averageCharWidth(),
                 qPrintable(box));
    }
    // The program folder of a test, with the help forms asked for beside it.
    QString ProgramWithHelp(bool chm, const QStringList& htmlPages)
    {
        // The number gives each call a folder of its own; otherwise a row that wants no help forms
        // could find those an earlier row wrote. The Chinese name and the space also put such
        // characters into each path and address compared.
        QString program = folder_.filePath(QStringLiteral("程序 %1").arg(++programs_));
        // QVERIFY expands to a bare return, which does not compile in a function returning a
        // QString. The lambda returns nothing, so the check can stand here; if it fails, the
        // lambda ends and the path is still returned.
        [&] {
            QVERIFY(QDir().mkpath(program + "/help"));
            if (chm) {
                test::WriteFile(program + "/Orvikal.chm", "ITSF");
            }
            for (const QString& page : htmlPages) {
                test::WriteFile(program + "/help/" + page, "<html></html>");
            }
        }();
        // No program file is written. The path alone says in which folder the help forms lie.
        services_->desktop.executable = program + "/orvikal";
        return program;
    }
    // Copies the record into a QList so that one QCOMPARE checks the number of addresses, their
    // order and their text.
    QList<QUrl> Opened() const { return {services_->desktop.opened.begin(), services_->desktop.opened.end()}; }
    int programs_ = 0;

private:
    void PrepareCase() override { QVERIFY(folder_.isValid()); }
    void PrepareWindow() override
    {
        // The symbol is set before the window is made, so that each window starts with the point,
        // whatever the desktop's own setting.
        SetDecimalSeparator('.');
        MakeWindow();
        ShowWindow();
        frm_->ActivatePage(Widget("TabComm"));  // fills the Luo boxes
    }
    // The decimal symbol outlives the window. Putting it back here also covers a comma test that a
    // failed check ended early.
    void TidyAfter() override { SetDecimalSeparator('.'); }

private slots:

    // Every formula result, long in E notation, in both decimal symbols.
    void FormulaResultsShowFromTheirFirstCharacter_data()
    {
        QTest::addColumn<int>("calculation");
        QTest::addColumn<char>("separator");
        // Each calculation gives two rows, named by its button and the symbol, such as
        // "BtnCalcOmiga ,".
        for (const char separator : {'.', ','}) {
            for (const Calculation& calc : kCalculations) {
                const int id = static_cast<int>(calc.id);
                QTest::addRow("%s %c", kButtons[id], separator) << id << separator;
            }
        }
    }
    void FormulaResultsShowFromTheirFirstCharacter()
    {
        QFETCH(int, calculation);
        QFETCH(char, separator);
        SetDecimalSeparator(separator);
        // The row's number indexes kCalculations here and kButtons below, so the table must stand
        // in the order of its ids. An entry out of place would press one calculation's button and
        // check another's boxes.
        const Calculation& calc = kCalculations[static_cast<std::size_t>(calculation)];
        const auto typed = [separator](const char* text) { return QString(text).replace('.', separator); };
        // A tiny negative over three, or 2π or 1 over a large negative
        // period: every result is over twenty characters.
        if (calc.left.slot != Operand::kConstant) {
            Type(BoxOfSlot(calc.panel, calc.left.slot), typed("-1.23456789012345E-200"));
            Type(BoxOfSlot(calc.panel, calc.right.slot), "3");
        } else {
            // The left operand is the constant and has no box, so the right one alone must make
            // the result long.
            Type(BoxOfSlot(calc.panel, calc.right.slot), typed("-1.23456789012345E17"));
        }
        Click(kButtons[calculation]);
        QVERIFY(Messages().shown.empty());
        QLineEdit* target = Edit(BoxOfSlot(calc.panel, calc.target));
        // Guards the test itself: a result that fitted its box would pass the check below without
        // proving anything, so it must be wider than the space it is shown in.
        QVERIFY2(target->fontMetrics().horizontalAdvance(target->text()) > target->contentsRect().width(),
                 qPrintable(target->text()));
        // The whole panel is checked, not just the target: a typed operand ends with its caret
        // behind the last character and has to be brought back to the start as well.
        for (const QString& box : PanelBoxes(calc.panel)) {
            ExpectShownFromStart(box);
        }
    }

    void TransferAndListResultsShowFromTheirFirstCharacter()
    {
        Type("EditP", "-1.23456789012345E-200");
        // The button's name reads the other way round from what it does: the number goes from
        // EditP into EditPt, and BtnPToPt below brings it back.
        Click("BtnPtToP");
        QCOMPARE(Text("EditPt"), QStringLiteral("-1.23456789012345E-200"));
        for (const QString& box : PanelBoxes(PanelId::Bluntquantity)) {
            ExpectShownFromStart(box);
        }
        Type("EditPt", "-9.87654321098765E-200");
        Click("BtnPToPt");
        for (const QString& box : PanelBoxes(PanelId::Momentum)) {
            ExpectShownFromStart(box);
        }

        SetList("MemoJu", "-1.23456789012345E-200\n");
        Click("BtnCalcTotalJuArgs");
        // A row is x, y, z and the mass. With one point the mass cancels, X = 3·x ÷ 3 = x, so
        // EditTotalX must show the very number given for x.
        SetList("MemoM", "-1.23456789012345E-200,3,7,3\n");
        Click("BtnCalcArrayM");
        QVERIFY(Messages().shown.empty());
        QCOMPARE(Text("EditTotalJu"), QStringLiteral("-1.23456789012345E-200"));
        QCOMPARE(Text("EditTotalX"), QStringLiteral("-1.23456789012345E-200"));
        for (const QString& box : kTorqueResults + kCentroidResults) {
            ExpectShownFromStart(box);
        }
    }

    // The working of every calculation, both transfers and both lists, with
    // the numbers as the boxes show them (2.50 typed is 2.5 shown).
    void EachPressShowsItsWorking_data()
    {
        QTest::addColumn<QStringList>("typed");  // box=text pairs
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("results");  // the boxes the working lines belong to
        QTest::addColumn<QStringList>("working");  // one line each
        // For a press with one result: the row is named after the button, and one box is paired
        // with one working line.
        const auto row = [](const char* button, const QStringList& typed, const QString& box, const QString& line) {
            QTest::newRow(button) << typed << QString(button) << QStringList{box} << QStringList{line};
        };
        row("BtnCalcOmiga", {"EditT=2"}, "EditOmiga", "ω = 2π ÷ T = 2π ÷ 2 = 3.14159265358979");
        row("BtnCalcRotateSpeed", {"EditT=2.50"}, "EditRotateSpeed", "n = 1 ÷ T = 1 ÷ 2.5 = 0.4");
        row("BtnCalcT", {"EditOmiga=2"}, "EditT", "T = 2π ÷ ω = 2π ÷ 2 = 3.14159265358979");
        row("BtnCalcR", {"EditV=6", "EditOmiga=4"}, "EditR", "R = V ÷ ω = 6 ÷ 4 = 1.5");
        row("BtnCalcV", {"EditR=1.5", "EditOmiga=4"}, "EditV", "V = R × ω = 1.5 × 4 = 6");
        row("BtnCalcR3", {"EditM3=10", "EditF3=4"}, "EditR3", "R = M ÷ F = 10 ÷ 4 = 2.5");
        row("BtnCalcF3", {"EditM3=10", "EditR3=4"}, "EditF3", "F = M ÷ R = 10 ÷ 4 = 2.5");
        // EditCalcM3 is a button in spite of its name, and EditM3 is the box it fills.
        // EditCalcLuo2 below is a button too.
        row("EditCalcM3", {"EditF3=4", "EditR3=2.5"}, "EditM3", "M = F × R = 4 × 2.5 = 10");
        row("BtnCalcM", {"EditP=6", "EditV1=3"}, "EditM", "M = P ÷ v = 6 ÷ 3 = 2");
        row("BtnCalcSpeed", {"EditP=6", "EditM=4"}, "EditV1", "v = P ÷ M = 6 ÷ 4 = 1.5");
        row("BtnCalcMom", {"EditM=2", "EditV1=3"}, "EditP", "P = M × v = 2 × 3 = 6");
        row("BtnCalcF", {"EditPt=10", "EditT1=4"}, "EditF", "F = Pt ÷ T = 10 ÷ 4 = 2.5");
        row("BtnCalcT1", {"EditPt=10", "EditF=4"}, "EditT1", "T = Pt ÷ F = 10 ÷ 4 = 2.5");
        row("BtnCalcPt", {"EditF=2", "EditT1=0.5"}, "EditPt", "Pt = F × T = 2 × 0.5 = 1");
        row("BtnCalcV2", {"EditM2=10", "EditLuo2=4"}, "EditV2", "V = M ÷ ρ = 10 ÷ 4 = 2.5");
        row("BtnCalcM2", {"EditV2=2", "EditLuo2=7.5"}, "EditM2", "M = V × ρ = 2 × 7.5 = 15");
        row("EditCalcLuo2", {"EditV2=2", "EditM2=10"}, "EditLuo2", "ρ = M ÷ V = 10 ÷ 2 = 5");
        row("BtnPtToP", {"EditP=7.0"}, "EditPt", "Pt = P = 7");
        row("BtnPToPt", {"EditPt=3"}, "EditP", "P = Pt = 3");
        // The initial lists.
        QTest::newRow("BtnCalcTotalJuArgs")
            << QStringList{} << "BtnCalcTotalJuArgs" << kTorqueResults << QStringList{"ΣM = 50", "n = 4"};
        // Nothing is typed in this row or the one above, so the numbers come from the lists the
        // window starts with; a change to those lists changes both rows. Quotients show fifteen
        // significant digits: 1 ÷ 6 is 0.166666666666667.
        QTest::newRow("BtnCalcArrayM") << QStringList{} << "BtnCalcArrayM" << kCentroidResults
                                       << QStringList{"Σm = 6", "n = 3", "X = Σm·x ÷ Σm = 1 ÷ 6 = 0.166666666666667",
                                                      "Y = Σm·y ÷ Σm = 4 ÷ 6 = 0.666666666666667",
                                                      "Z = Σm·z ÷ Σm = 9 ÷ 6 = 1.5"};
    }
    void EachPressShowsItsWorking()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, button);
        QFETCH(QStringList, results);
        QFETCH(QStringList, working);
        for (const QString& entry : typed) {
            // Splits at the first equals sign: "EditT=2.50" types 2.50 into EditT.
            Type(entry.section('=', 0, 0), entry.section('=', 1));
        }
        // Typing alone must leave the bar at rest, so that the working found below can only come
        // from the press.
        QCOMPARE(Status(), kReady);
        Click(button);
        QVERIFY(Messages().shown.empty());
        // A press with several lines shows them on one, as in "ΣM = 50; n = 4".
        QCOMPARE(Status(), working.join("; "));
        for (int i = 0; i < results.size(); ++i) {
            // The result at the end of its line is the one its box shows.
            QVERIFY2(working[i].endsWith(" = " + Text(results[i])), qPrintable(results[i]));
            QCOMPARE(Edit(results[i])->toolTip(), working[i]);
        }
        // Shown whole as far as the bar reaches, and selectable for copying.
        QLabel* panel = Label("StsPanel1");
        const int advance = panel->fontMetrics().horizontalAdvance(panel->text());
        QVERIFY2(panel->width() >= std::min(advance, Widget("StsBar")->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(panel->width()).arg(advance)));
        QVERIFY(panel->textInteractionFlags() & Qt::TextSelectableByMouse);

        // The next edit anywhere ends it.
        Type(results[0] == "EditOmiga" ? "EditT" : "EditOmiga", "5");
        // The box edited is not among the results in any row, so the working and the tooltips must
        // go even though the results themselves were not touched.
        QCOMPARE(Status(), kReady);
        // The panel widened to hold the working; 150 is the width it has to return to.
        QCOMPARE(panel->width(), 150);
        for (const QString& box : results) {
            QCOMPARE(Edit(box)->toolTip(), QString());
        }
    }

    // A zero character never enters a list: the status bar says so, by
    // every way it comes in, until the next edit.
    void AZeroCharacterLeftOutIsSaidInTheStatusBar_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("pasted into the torques") << "MemoJu" << true;
        QTest::newRow("committed by the input method into the centroid") << "MemoM" << false;
    }
    void AZeroCharacterLeftOutIsSaidInTheStatusBar()
    {
        QFETCH(QString, memo);
        QFETCH(bool, pasted);
        auto* box = Memo(memo);
        box->setFocus(Qt::OtherFocusReason);
        // With the caret at the end, the expected text is simply the old text followed by what was
        // let in.
        box->moveCursor(QTextCursor::End);
        const QString before = box->toPlainText();
        // Built from a QChar because a plain C string would end at the zero. Three characters are
        // sent below, 7, zero and 8, and 78 must arrive.
        const QString zero(QChar(u'\0'));
        if (pasted) {
            QApplication::clipboard()->setText(QStringLiteral("7") + zero + QStringLiteral("8"));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            // A commit comes as an event of its own, neither a key press nor a paste, so a filter
            // on those two alone would let the zero through.
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("7") + zero + QStringLiteral("8"));
            QApplication::sendEvent(box, &commit);
        }
        // Gives queued events their turn before the status is read, in case the message is set
        // from one of them.
        QCoreApplication::processEvents();
        QCOMPARE(Status(), QString::fromUtf8(kZeroLeftOut));
        QCOMPARE(box->toPlainText(), before + QStringLiteral("78"));
        QTest::keyClicks(box, "1");
        QCOMPARE(Status(), kReady);
    }

    void WorkingFollowsTheDesktopsDecimalSymbolAndEndsWithAListEdit()
    {
        SetDecimalSeparator(',');
        Type("EditT", "2,50");
        Click("BtnCalcRotateSpeed");
        QCOMPARE(Status(), QStringLiteral("n = 1 ÷ T = 1 ÷ 2,5 = 0,4"));
        SetDecimalSeparator('.');

        Click("BtnCalcArrayM");
        // Any working will do here, since its exact lines are checked by EachPressShowsItsWorking.
        QVERIFY(Status() != kReady);
        Memo("MemoM")->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(Memo("MemoM"), "1");
        QCOMPARE(Status(), kReady);
    }

    void AFailedPressShowsNoWorking()
    {
        // This press works with the numbers the window starts with and puts up a working, so there
        // is one to be rid of before the press that fails.
        Click("BtnCalcOmiga");
        QVERIFY(Status() != kReady);
        Type("EditT", "0");
        Type("EditR", "2");  // an edit of another box, then a press that faults
        Click("BtnCalcOmiga");
        ExpectOneError(QStringLiteral("Floating point division by zero."));
        QCOMPARE(Status(), kReady);
        QCOMPARE(Edit("EditOmiga")->toolTip(), QString());
    }

    void ZeroTotalMassIsNamedBesideTheFaultsOwnBox()
    {
        // The masses give 1 − 1 = 0 and the x sum gives 1·1 + 1·(−1) = 0, so the quotient is 0 ÷
        // 0, an invalid operation. The third line has two numbers of four; it is counted as read
        // in part and must leave both sums at 0.
        SetList("MemoM", "1,0,0,1\n1,0,0,-1\n1,2\n");
        Click("BtnCalcArrayM");
        ExpectOneError(QStringLiteral("Invalid floating point operation."));
        QCOMPARE(Label("LabelPartReadM")->text(),
                 QStringLiteral("1 行只读到部分数字 1 line read only in part\n总质量为 0 Total mass is 0"));
        // All five boxes are emptied, the total and the count too, although the fault lies in the
        // division.
        QCOMPARE(Texts(kCentroidResults), QStringList(5, QString()));

        // Weighted sums that are not zero over a zero total: another fault,
        // the same reason.
        SetList("MemoM", "1,0,0,1\n0,0,0,-1\n");
        // The x sum is now 1·1 + 0·(−1) = 1 over the same total of 0, and 1 ÷ 0 is a division by
        // zero.
        Click("BtnCalcArrayM");
        // The messages pile up within a test, so each failed press adds one to the count and the
        // newest stands last.
        QCOMPARE(Messages().shown.size(), std::size_t{2});
        QCOMPARE(Messages().shown[1].text, QStringLiteral("Floating point division by zero."));
        QCOMPARE(Label("LabelPartReadM")->text(), QStringLiteral("总质量为 0 Total mass is 0"));

        // Any other fault names no zero mass.
        SetList("MemoM", "1,0,0,1E308\n1,0,0,1E308\n");
        // 1E308 + 1E308 passes the largest double, about 1.8E308, so this fault is an overflow and
        // the total is not zero.
        Click("BtnCalcArrayM");
        QCOMPARE(Messages().shown.size(), std::size_t{3});
        QCOMPARE(Label("LabelPartReadM")->text(), QString());
    }

    void UndoBringsBackAClearedList_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("clear");
        QTest::newRow("torques") << "MemoJu"
                                 << "BtnClearJu";
        QTest::newRow("point masses") << "MemoM"
                                      << "BtnClear";
    }
    void UndoBringsBackAClearedList()
    {
        QFETCH(QString, memo);
        QFETCH(QString, clear);
        QString typed;
        for (int i = 0; i < 200; ++i) {
            typed += QStringLiteral("%1,%2,0,1\n").arg(i).arg(i % 7);
        }
        SetList(memo, typed);
        // The raw text is compared because toPlainText() turns some characters, such as no-break
        // spaces, into others. A list brought back must match in every character.
        const QString before = Memo(memo)->document()->toRawText();
        Click(clear);
        QCOMPARE(Memo(memo)->toPlainText(), QString());
        Undo(memo);
        QCOMPARE(Memo(memo)->document()->toRawText(), before);

        // Typing after a Clear is undone first, then the Clear.
        Click(clear);
        // Qt joins characters typed in a row into one undo step, so a single Ctrl+Z takes back
        // both digits.
        QTest::keyClicks(Memo(memo), "42");
        Undo(memo);
        QCOMPARE(Memo(memo)->toPlainText(), QString());
        Undo(memo);
        QCOMPARE(Memo(memo)->document()->toRawText(), before);
        // Nothing more to bring back: the key does nothing else.
        Undo(memo);
        QCOMPARE(Memo(memo)->document()->toRawText(), before);
        // Clearing an empty list keeps the list kept before.
        Click(clear);
        Click(clear);
        Undo(memo);
        QCOMPARE(Memo(memo)->document()->toRawText(), before);
    }

    void TheListsContextMenuUndoesAClearToo()
    {
        const QString before = Memo("MemoM")->document()->toRawText();
        Click("BtnClear");
        ListUndo* undo = Memo("MemoM")->findChild<ListUndo*>();
        QVERIFY(undo != nullptr);
        // The caller owns the menu that ContextMenu() returns, hence the unique_ptr.
        const std::unique_ptr<QMenu> menu(undo->ContextMenu());
        // Qt gives this object name to the Undo entry of a text box's standard menu, so it is
        // found whatever language the entry is shown in.
        auto* entry = menu->findChild<QAction*>("edit-undo");
        QVERIFY(entry != nullptr);
        QVERIFY(entry->isEnabled());
        entry->trigger();
        QCOMPARE(Memo("MemoM")->document()->toRawText(), before);
        // Nothing kept any more: the box's own menu, its own Undo.
        const std::unique_ptr<QMenu> own(undo->ContextMenu());
        QVERIFY(!own->findChild<QAction*>("edit-undo")->isEnabled());
    }

    void UndoBringsBackTheListALoadReplaced()
    {
        const QString file = folder_.filePath("loaded.txt");
        test::WriteFile(file, "5\r\n6\r\n");
        const QString before = Memo("MemoJu")->document()->toRawText();
        Answer(file);
        Click("BtnLoadJu");
        // The file's \r\n line ends become plain \n in the box.
        QCOMPARE(Memo("MemoJu")->toPlainText(), QStringLiteral("5\n6\n"));
        Undo("MemoJu");
        QCOMPARE(Memo("MemoJu")->document()->toRawText(), before);
    }

    void ClearReturnsTheListToTheDesktopsEncodingAndUndoToItsOwn()
    {
        const QByteArray gbk("1,0,0,1 \xD6\xCA\xC1\xBF\r\n");  // "质量" in GB18030
        const QString shown = QStringLiteral("中\n");
        // toLocal8Bit() puts a question mark for a character the encoding lacks. If the two come
        // out alike, the text cannot be saved in this encoding and the test would prove nothing.
        if (shown.toLocal8Bit() == QStringLiteral("?\n").toLocal8Bit()) {
            QSKIP("the desktop's encoding has no Chinese");
        }
        const QString file = folder_.filePath("gbk.txt");
        test::WriteFile(file, gbk);
        Answer(file);
        Click("BtnLoad");
        Click("BtnClear");
        Memo("MemoM")->setPlainText(shown);
        Answer(file + ".new");
        Click("BtnSave");
        // The loaded file's encoding must not outlive the Clear. On a UTF-8 desktop 中 is saved as
        // the three bytes E4 B8 AD; in GB18030 it would be the two bytes D6 D0. The line end goes
        // out as \r\n.
        QCOMPARE(test::FileBytes(file + ".new"), QStringLiteral("中\r\n").toLocal8Bit());

        Click("BtnClear");  // keeps the new list, not the loaded one
        Undo("MemoM");
        QCOMPARE(Memo("MemoM")->toPlainText(), shown);
        Answer(file + ".again");
        Click("BtnSave");
        QCOMPARE(test::FileBytes(file + ".again"), QStringLiteral("中\r\n").toLocal8Bit());
        QVERIFY(Messages().shown.empty());
    }

    void UndoAfterClearBringsBackTheLoadedEncoding()
    {
        const QByteArray gbk("1,0,0,1 \xD6\xCA\xC1\xBF\r\n");
        const QString file = folder_.filePath("gbk-undo.txt");
        test::WriteFile(file, gbk);
        Answer(file);
        Click("BtnLoad");
        Click("BtnClear");
        Undo("MemoM");
        Answer(file + ".saved");
        Click("BtnSave");
        // The saved bytes must equal the loaded ones, so the undo has to bring back the encoding
        // together with the text. The text alone would look right in the box and still be saved
        // differently.
        QCOMPARE(test::FileBytes(file + ".saved"), gbk);
    }

    void AGroupsResultsCopyAsOneBlock()
    {
        Type("EditT", "2");
        Click("BtnCalcOmiga");
        // The focus is on a box other than the result, because the block belongs to the whole
        // group and not to the box the key is pressed in.
        Edit("EditR")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Edit("EditR"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // Working lines come first, each behind a #, then one line for each box: its name without
        // "Edit", a tab and the text it shows.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("# ω = 2π ÷ T = 2π ÷ 2 = 3.14159265358979\n"
                                                                   "Omiga\t3.14159265358979\n"
                                                                   "T\t2\n"
                                                                   "RotateSpeed\t1\n"
                                                                   "R\t1\n"
                                                                   "V\t1\n"));

        // From the group's context menu, after its list's press.
        Click("BtnCalcArrayM");
        auto* group = qobject_cast<QGroupBox*>(Widget("GrpMArray"));
        // With this policy Qt builds the context menu from the group's own actions, so a single
        // action serves both the menu and the shortcut.
        QCOMPARE(group->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(group->actions().size(), 1);
        QAction* copy = group->actions().front();
        QCOMPARE(copy->text(), QStringLiteral("复制结果 Copy results"));
        QCOMPARE(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("# Σm = 6\n# n = 3\n# X = Σm·x ÷ Σm = 1 ÷ 6 = 0.166666666666667\n"
                                "# Y = Σm·y ÷ Σm = 4 ÷ 6 = 0.666666666666667\n# Z = Σm·z ÷ Σm = 9 ÷ 6 = 1.5\n"
                                "TotalM\t6\nTotalCount\t3\nTotalX\t0.166666666666667\n"
                                "TotalY\t0.666666666666667\nTotalZ\t1.5\n"));

        // Another group's block has no working of its own, and what a box
        // shows is what it copies.
        Type("EditP", "2.50");
        // The focus leaves for another group and comes back, so EditP is copied as it stands after
        // losing the focus: still 2.50 as typed, not 2.5.
        Memo("MemoM")->setFocus(Qt::OtherFocusReason);
        Edit("EditM")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Edit("EditM"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("M\t1\nV1\t1\nP\t2.50\n"));
    }

    void F1OpensTheHelpPageOfTheFocusedGroup_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("page");
        QTest::newRow("rotation") << "EditT"
                                  << "rotation.html";
        QTest::newRow("torque") << "EditF3"
                                << "torque.html";
        QTest::newRow("torque sum list") << "MemoJu"
                                         << "torquesum.html";
        QTest::newRow("momentum") << "BtnCalcMom"
                                  << "momentum.html";
        QTest::newRow("impulse") << "EditPt"
                                 << "impulse.html";
        QTest::newRow("density") << "EditV2"
                                 << "density.html";
        QTest::newRow("centroid result") << "EditTotalZ"
                                         << "centroid.html";
        QTest::newRow("the page's tabs") << "PageCtrl"
                                         << "index.html";
    }
    void F1OpensTheHelpPageOfTheFocusedGroup()
    {
        QFETCH(QString, focus);
        QFETCH(QString, page);
        // Of the HTML pages only the expected one is written. A wrong choice of page finds no file
        // and shows up as another address or none.
        const QString program = ProgramWithHelp(true, {page});
        // The tab control's keyboard focus sits on its tab bar, so the key is sent there.
        QWidget* control = focus == "PageCtrl" ? static_cast<QWidget*>(PageCtrl()->tabBar()) : Widget(focus);
        // The page is brought up first because a control on a hidden page does not get the focus.
        frm_->ActivatePage(focus == "PageCtrl" ? Widget("TabKine") : PageOf(control));
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_F1);
        QCOMPARE(Opened(), QList<QUrl>{QUrl::fromLocalFile(program + "/help/" + page)});
        QVERIFY(Messages().shown.empty());
    }

    // Where nothing opens one form of the help, the other; the hint only
    // when neither opens or is there.
    void HelpFallsBackFromOneFormToTheOther_data()
    {
        QTest::addColumn<QString>("command");  // F1 in EditM, or the Content entry
        QTest::addColumn<bool>("chm");
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("opened");  // below the program's folder
        QTest::addColumn<QString>("hint");        // "", "missing" or "cannot open"
        QTest::newRow("content: the CHM") << "content" << true << true << true << QStringList{"Orvikal.chm"} << "";
        QTest::newRow("content: no CHM viewer, the HTML")
            << "content" << true << true << false << QStringList{"Orvikal.chm", "help/index.html"} << "cannot open";
        QTest::newRow("content: HTML alone")
            << "content" << false << true << true << QStringList{"help/index.html"} << "";
        // The hint speaks of the CHM alone: with no CHM in the folder it is "missing", even though
        // an HTML page is there and was tried.
        QTest::newRow("content: HTML alone, no browser")
            << "content" << false << true << false << QStringList{"help/index.html"} << "missing";
        QTest::newRow("content: neither") << "content" << false << false << true << QStringList{} << "missing";
        QTest::newRow("F1: the HTML page") << "F1" << true << true << true << QStringList{"help/momentum.html"} << "";
        QTest::newRow("F1: no browser, the CHM")
            << "F1" << true << true << false << QStringList{"help/momentum.html", "Orvikal.chm"} << "cannot open";
        QTest::newRow("F1: CHM alone") << "F1" << true << false << true << QStringList{"Orvikal.chm"} << "";
        QTest::newRow("F1: neither") << "F1" << false << false << true << QStringList{} << "missing";
    }
    void HelpFallsBackFromOneFormToTheOther()
    {
        QFETCH(QString, command);
        QFETCH(bool, chm);
        QFETCH(bool, html);
        QFETCH(bool, opens);
        QFETCH(QStringList, opened);
        QFETCH(QString, hint);
        const QString program = ProgramWithHelp(chm, html ? QStringList{"index.html", "momentum.html"} : QStringList{});
        // One switch for both forms: when it is off, each try is recorded and fails. The expected
        // list therefore holds the first choice followed by the fallback.
        services_->desktop.opens = opens;
        if (command == "F1") {
            Edit("EditM")->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(Edit("EditM"), Qt::Key_F1);
        } else {
            frm_->findChild<QAction*>("MnuContent")->trigger();
        }
        QList<QUrl> expected;
        for (const QString& file : opened) {
            expected << QUrl::fromLocalFile(program + "/" + file);
        }
        QCOMPARE(Opened(), expected);
        // The hint names the CHM in all cases, also when F1 asked for an HTML page first.
        const QString help = program + "/Orvikal.chm";
        if (hint.isEmpty()) {
            QVERIFY(Messages().shown.empty());
            return;
        }
        QCOMPARE(Messages().shown.size(), std::size_t{1});
        QCOMPARE(Messages().shown[0].caption, QStringLiteral("系统提示System Hint"));
        QCOMPARE(Messages().shown[0].text,
                 hint == "missing" ? "不能打开帮助文件" + help + "\r\nCan not Open Help File" + help
                                   : "桌面不能打开帮助文件" + help +
                                         "：请安装CHM帮助文件阅读器（Debian软件包xchm）和xdg-utils。\r\n"
                                         "The desktop can not open the help file " +
                                         help + ": install a CHM viewer (Debian package xchm) and xdg-utils.");
    }
};

// Supplies main() with a QApplication and runs the private slots, each once for every row of its
// _data function. The moc file has to be included below because the Q_OBJECT class is declared in
// a source file.
QTEST_MAIN(ResultsTest)
#include "results_test.moc"
