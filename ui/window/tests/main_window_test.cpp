// The main window driven as a user drives it: typing into the real boxes,
// clicking the real buttons and tabs, reading the real texts.
#include "ui/window/main_window.h"
#include "calc/number/number_text.h"
#include "window_test_support.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// Box names in the order each panel reads and shows them.
const QStringList kCommArgsBoxes = {"EditOmiga", "EditT", "EditRotateSpeed", "EditR", "EditV"};
const QStringList kDintJuBoxes = {"EditM3", "EditF3", "EditR3"};
const QStringList kMomentumBoxes = {"EditM", "EditV1", "EditP"};
const QStringList kBluntquantityBoxes = {"EditF", "EditT1", "EditPt"};
const QStringList kLuoBoxes = {"EditV2", "EditM2", "EditLuo2"};

}  // namespace

class MainWindowTest : public test::WindowTest {
    Q_OBJECT

private:
    void PrepareWindow() override
    {
        // Typed texts below use the full stop whatever the machine's locale.
        SetDecimalSeparator('.');
        MakeWindow();
    }

private slots:

    void BoxesStartEmptyAndFirstShowingFillsTheVisiblePanelsThenTheWindowsOwn()
    {
        QCOMPARE(Texts(kCommArgsBoxes + kDintJuBoxes + kMomentumBoxes + kBluntquantityBoxes + kLuoBoxes),
                 QStringList(17, QString()));

        // Each refresh as it happens, and whether the window was on screen yet.
        QStringList refreshed;
        bool onScreenDuringRefresh = false;
        for (const QString& box : kCommArgsBoxes + kDintJuBoxes + kMomentumBoxes + kBluntquantityBoxes + kLuoBoxes) {
            connect(Edit(box), &QLineEdit::textChanged, this, [&, box] {
                refreshed << box;
                onScreenDuringRefresh |= frm_->windowHandle() != nullptr && frm_->windowHandle()->isVisible();
            });
        }
        ShowWindow();

        // TabKineShow (CommArgs, DintJu) first, then FormShow (Momentum,
        // Bluntquantity); Luo waits for its page.
        QCOMPARE(refreshed, kCommArgsBoxes + kDintJuBoxes + kMomentumBoxes + kBluntquantityBoxes);
        QVERIFY(!onScreenDuringRefresh);
        QCOMPARE(Texts(kCommArgsBoxes + kDintJuBoxes + kMomentumBoxes + kBluntquantityBoxes),
                 QStringList(14, QStringLiteral("1")));
        QCOMPARE(Texts(kLuoBoxes), QStringList(3, QString()));
        QVERIFY(Messages().shown.empty());
        QCOMPARE(QApplication::focusWidget(), PageCtrl()->tabBar());

        frm_->ActivatePage(Widget("TabComm"));
        QCOMPARE(Texts(kMomentumBoxes + kBluntquantityBoxes + kLuoBoxes), QStringList(9, QStringLiteral("1")));
    }

    void OnlyArrivalAtAPageRefreshesItsHookedBoxes()
    {
        ShowWindow();
        QTabBar* tabs = PageCtrl()->tabBar();
        Type("EditV2", "5");  // Luo: refreshed on every arrival at TabComm
        Type("EditM", "5");   // Momentum: only its own buttons rewrite it
        Type("EditPt", "8");  // Bluntquantity: the same
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(PageCtrl()->currentWidget(), Widget("TabKine"));
        Type("EditOmiga", "7");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(PageCtrl()->currentWidget(), Widget("TabComm"));

        QCOMPARE(Text("EditV2"), QStringLiteral("1"));
        QCOMPARE(Text("EditM"), QStringLiteral("5"));
        QCOMPARE(Text("EditPt"), QStringLiteral("8"));

        // Ctrl+Tab from a box changes page too, and TabKineShow drops the
        // text nobody read.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(PageCtrl()->currentWidget(), Widget("TabKine"));
        QCOMPARE(Text("EditOmiga"), QStringLiteral("1"));

        // The text that survived the page changes is what the calculation reads.
        Click("BtnCalcMom");
        QCOMPARE(Texts(kMomentumBoxes), (QStringList{"5", "1", "5"}));
    }

    void MakingTheActivePageActiveAgainRunsNoHook()
    {
        ShowWindow();
        Type("EditOmiga", "7");
        QSignalSpy changes(PageCtrl(), &QTabWidget::currentChanged);
        frm_->ActivatePage(Widget("TabKine"));
        QTest::mouseClick(PageCtrl()->tabBar(), Qt::LeftButton, {}, PageCtrl()->tabBar()->tabRect(0).center());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(Text("EditOmiga"), QStringLiteral("7"));
    }

    void RestoringAMinimisedWindowRunsNoHook()
    {
        ShowWindow();
        Type("EditM", "5");
        Type("EditOmiga", "7");
        // What the platform sends when a minimised window comes back: the
        // window and every visible page get spontaneous show events.
        QWindowStateChangeEvent restored(Qt::WindowMinimized);
        QApplication::sendEvent(frm_.get(), &restored);
        QCOMPARE(Text("EditOmiga"), QStringLiteral("7"));
        QCOMPARE(Text("EditM"), QStringLiteral("5"));
    }

    void PageChangeMovesFocusFromTheOldPageToTheFirstControlOfTheNew()
    {
        ShowWindow();
        Type("EditM", "5");
        Type("EditT1", "3");  // the last box focused on TabComm
        frm_->ActivatePage(Widget("TabKine"));
        Edit("EditT")->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(Edit("EditT"), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(PageCtrl()->currentWidget(), Widget("TabComm"));
        QCOMPARE(QApplication::focusWidget(), Widget("EditM"));
        QCOMPARE(Edit("EditM")->selectedText(), QStringLiteral("5"));

        // Focus on the tab strip stays there.
        PageCtrl()->tabBar()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(PageCtrl()->tabBar(), Qt::Key_Left);
        QCOMPARE(PageCtrl()->currentWidget(), Widget("TabKine"));
        QCOMPARE(QApplication::focusWidget(), PageCtrl()->tabBar());
    }

    void EachCalculationAndTransferRewritesItsTargetPanel_data()
    {
        QTest::addColumn<QStringList>("typed");  // box=text pairs, typed in this order
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Omiga from T") << QStringList{"EditT=0.5"} << "BtnCalcOmiga" << kCommArgsBoxes
                                      << QStringList{"12.5663706143592", "0.5", "1", "1", "1"};
        QTest::newRow("rotate speed from T, every box reformatted")
            << QStringList{"EditT=2.50", "EditV=03"} << "BtnCalcRotateSpeed" << kCommArgsBoxes
            << QStringList{"1", "2.5", "0.4", "1", "3"};
        QTest::newRow("torque moment") << QStringList{"EditF3=4", "EditR3=2.5"} << "EditCalcM3" << kDintJuBoxes
                                       << QStringList{"10", "4", "2.5"};
        QTest::newRow("momentum") << QStringList{"EditM=2", "EditV1=3"} << "BtnCalcMom" << kMomentumBoxes
                                  << QStringList{"2", "3", "6"};
        QTest::newRow("impulse force") << QStringList{"EditT1=4", "EditPt=10"} << "BtnCalcF" << kBluntquantityBoxes
                                       << QStringList{"2.5", "4", "10"};
        QTest::newRow("density") << QStringList{"EditV2=2", "EditM2=10"} << "EditCalcLuo2" << kLuoBoxes
                                 << QStringList{"2", "10", "5"};
        // A transfer reads only its source; unread typing in the target goes.
        QTest::newRow("Pt = P") << QStringList{"EditP=7", "EditF=9"} << "BtnPtToP" << kBluntquantityBoxes
                                << QStringList{"1", "1", "7"};
        QTest::newRow("P = Pt") << QStringList{"EditPt=3", "EditM=9"} << "BtnPToPt" << kMomentumBoxes
                                << QStringList{"1", "1", "3"};
    }
    void EachCalculationAndTransferRewritesItsTargetPanel()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, button);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, expected);
        ShowWindow();
        frm_->ActivatePage(Widget("TabComm"));  // fills the Luo boxes
        for (const QString& entry : typed) {
            Type(entry.section('=', 0, 0), entry.section('=', 1));
        }
        Click(button);
        QVERIFY(Messages().shown.empty());
        QCOMPARE(Texts(boxes), expected);
    }

    void ConversionErrorIsShownAndNoBoxChanges()
    {
        ShowWindow();
        Type("EditT", "2");
        Type("EditV", "abc");
        const QStringList before = Texts(kCommArgsBoxes);
        Click("BtnCalcOmiga");
        ExpectOneError(QStringLiteral("'abc' is not a valid floating point value."));
        QCOMPARE(Texts(kCommArgsBoxes), before);

        // T was read before V failed; V kept its old value.
        frm_->ActivatePage(Widget("TabComm"));
        frm_->ActivatePage(Widget("TabKine"));
        QCOMPARE(Text("EditT"), QStringLiteral("2"));
        QCOMPARE(Text("EditV"), QStringLiteral("1"));

        // The window carries on.
        Type("EditV", "4");
        Click("BtnCalcOmiga");
        QCOMPARE(Messages().shown.size(), std::size_t{1});
        QCOMPARE(Text("EditOmiga"), QStringLiteral("3.14159265358979"));
    }

    void ChineseTextInABoxReachesTheErrorBoxIntact()
    {
        ShowWindow();
        Type("EditV1", QStringLiteral("五"));
        const QStringList before = Texts(kBluntquantityBoxes);
        Click("BtnPtToP");
        ExpectOneError(QStringLiteral("'五' is not a valid floating point value."));
        QCOMPARE(Texts(kBluntquantityBoxes), before);
    }

    void DivisionByZeroKeepsTheBoxesAndTheValuesRead()
    {
        ShowWindow();
        Type("EditOmiga", "3");
        Type("EditT", "0");
        Click("BtnCalcOmiga");
        ExpectOneError(QStringLiteral("Floating point division by zero."));
        QCOMPARE(Text("EditOmiga"), QStringLiteral("3"));
        QCOMPARE(frm_->Model().Quantity("Omiga"), 3.0);
    }

    void EnterInABoxRunsNoButton()
    {
        ShowWindow();
        Type("EditT", "0");
        QTest::keyClick(Edit("EditT"), Qt::Key_Return);
        QTest::keyClick(Edit("EditT"), Qt::Key_Enter);
        QVERIFY(Messages().shown.empty());
        QCOMPARE(Text("EditOmiga"), QStringLiteral("1"));
    }

    void KeyboardAndCommandFocusSelectTheWholeTextAClickOnlyPlacesTheCaret()
    {
        ShowWindow();
        QLineEdit* omiga = Edit("EditOmiga");
        QLineEdit* speed = Edit("EditRotateSpeed");
        QLineEdit* t = Edit("EditT");
        Type("EditT", "12345");
        Type("EditRotateSpeed", "678");

        omiga->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(omiga, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), speed);
        QCOMPARE(speed->selectedText(), QStringLiteral("678"));
        QTest::keyClick(speed, Qt::Key_Backtab);
        QCOMPARE(omiga->selectedText(), QStringLiteral("1"));

        // A command focusing a box (what the menu's page commands do).
        t->deselect();
        speed->setFocus();
        t->setFocus();
        QCOMPARE(t->selectedText(), QStringLiteral("12345"));

        // A click puts the caret where it lands and selects nothing.
        speed->setFocus();
        t->deselect();
        t->setCursorPosition(2);
        const QPoint afterSecondDigit = t->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        t->setCursorPosition(5);
        QTest::mouseClick(t, Qt::LeftButton, {}, afterSecondDigit);
        QCOMPARE(QApplication::focusWidget(), t);
        QVERIFY(!t->hasSelectedText());
        QCOMPARE(t->cursorPosition(), 2);

        // Getting the window back changes no selection.
        speed->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(!speed->hasSelectedText());
    }

    void LocaleChangeRereadsTheDesktopDecimalSymbol()
    {
        const char desktop = DecimalSeparatorFor(QLocale::system().decimalPoint().toStdString());
        SetDecimalSeparator(desktop == '.' ? ',' : '.');
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(frm_.get(), &change);
        QCOMPARE(DecimalSeparator(), desktop);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
