// The window on screens of several sizes and desktop scales. Each ctest run
// gives the offscreen platform its screen and says in
// ORVIKAL_SCREEN_HOLDS_WINDOW whether that screen holds the window.
#include "ui/desktop/screen_fit.h"
#include "window_test_support.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

using namespace orvikal::ui;

namespace {

// Checks the window's size, placement, focus travel and text smoothing on whichever one screen the
// run supplies. PrepareCase takes the expected outcome from the environment into holds_, and
// PrepareWindow builds and shows the window. Only the size test branches on holds_. The Tab and
// menu tests ask the same of a whole and of a scrolled window, because InView picks the right
// surface to measure against. The smoothing test depends on the device pixel ratio alone.
QSize Grown(QSize size, QMargins margins)
{
    return {size.width() + margins.left() + margins.right(), size.height() + margins.top() + margins.bottom()};
}

}  // namespace

class ScreenFitTest : public test::WindowTest {
    Q_OBJECT

public:
    ScreenFitTest() : WindowTest(Windows::WholeCase) {}

private:
    // The expected outcome, given from outside and not worked out from the screen, so a wrong
    // decision by the window cannot confirm itself.
    bool holds_ = false;

    // Null means the window is shown whole. It is looked up by name on each call, so no pointer to
    // an old scroll area is kept.
    QScrollArea* Scroller() const { return frm_->findChild<QScrollArea*>("PageScroller"); }
    QRect Available() const { return frm_->screen()->availableGeometry(); }

    // Wholly in view: inside the scroll area's viewport, or inside the window
    // where there is none.
    bool InView(const QWidget& control) const
    {
        // A control that is partly cut off fails: in a viewport 800 wide, a box 100 wide at x 750
        // reaches 849 and is not contained.
        QWidget* view = Scroller() != nullptr ? Scroller()->viewport() : frm_.get();
        const QRect shown(control.mapTo(view, QPoint(0, 0)), control.size());
        return view->rect().contains(shown);
    }

    void PrepareCase() override
    {
        // An unset variable would read as 0 below and pass for a screen that is too small, so it
        // has to stop the case here.
        QVERIFY2(qEnvironmentVariableIsSet("ORVIKAL_SCREEN_HOLDS_WINDOW"), "run through ctest, which gives the screen");
        holds_ = qEnvironmentVariableIntValue("ORVIKAL_SCREEN_HOLDS_WINDOW") == 1;
    }
    void PrepareWindow() override
    {
        MakeWindow();
        ShowWindow();
        qInfo("screen %dx%d at %g: window %dx%d, %s", Available().width(), Available().height(),
              frm_->devicePixelRatio(), frm_->width(), frm_->height(), Scroller() != nullptr ? "scrolled" : "whole");
    }

private slots:

    void TheWindowIsWholeWhereTheScreenHoldsItAndScrollsWhereNot()
    {
        auto* pages = qobject_cast<QWidget*>(PageCtrl());
        // The pages keep their full size in both branches; scrolling narrows only the view onto
        // them.
        QCOMPARE(pages->size(), QSize(1297, 605));
        // Minimum and maximum both equal to the current size mean that the user cannot resize the
        // window.
        QCOMPARE(frm_->minimumSize(), frm_->size());
        QCOMPARE(frm_->maximumSize(), frm_->size());
        const int menuHeight = frm_->menuBar()->height();
        if (holds_) {
            QVERIFY(Scroller() == nullptr);
            QCOMPARE(frm_->centralWidget(), pages);
            QCOMPARE(frm_->size(), QSize(1297, menuHeight + 624));
            QCOMPARE(frm_->pos(), CentredPosition(frm_->frameGeometry().size(), frm_->screen()->virtualGeometry()));
            return;
        }
        QVERIFY(Scroller() != nullptr);
        QCOMPARE(frm_->centralWidget(), Scroller());
        QCOMPARE(Scroller()->widget(), pages);
        // The largest window that fits, frame and all: it reaches the
        // available area's edge on an axis that scrolls.
        const QSize outer = Grown(frm_->size(), kAssumedWindowFrame);
        QVERIFY2(outer.width() <= Available().width() && outer.height() <= Available().height(),
                 qPrintable(QStringLiteral("%1x%2").arg(outer.width()).arg(outer.height())));
        // A scroll bar's maximum above 0 means that the pages are larger than the viewport on that
        // axis.
        const bool across = Scroller()->horizontalScrollBar()->maximum() > 0;
        const bool down = Scroller()->verticalScrollBar()->maximum() > 0;
        QVERIFY(across || down);
        // Each of these reads as "if it scrolls, then": an axis that does not scroll need not
        // reach the screen's edge.
        QVERIFY(!across || outer.width() == Available().width());
        QVERIFY(!down || outer.height() == Available().height());
        QVERIFY(!across || frm_->width() < 1297);
        // Placed inside the area it was fitted to.
        QVERIFY(Available().contains(frm_->frameGeometry()));
    }

    void TabShowsEveryControlOfBothPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("TabKine") << "TabKine";
        QTest::newRow("TabComm") << "TabComm";
    }
    void TabShowsEveryControlOfBothPages()
    {
        QFETCH(QString, page);
        frm_->ActivatePage(Widget(page));
        QTabBar* tabs = PageCtrl()->tabBar();
        // Starting on the tab bar makes the first Tab press enter the page, so the count below
        // begins at its first control.
        tabs->setFocus(Qt::TabFocusReason);
        int stops = 0;
        for (QWidget* control : Widget(page)->findChildren<QWidget*>()) {
            // The mask keeps controls reachable by Tab, such as Qt::StrongFocus, and drops those
            // with Qt::ClickFocus or no focus.
            stops += (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus ? 1 : 0;
        }
        // Guards against a page found empty, where the loop would check nothing and still pass.
        QVERIFY(stops > 20);
        QStringList visited;
        for (int i = 0; i < stops; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            visited << focus->objectName();
            QVERIFY2(InView(*focus), qPrintable(focus->objectName()));
        }
        QCOMPARE(visited.size(), stops);
        // One press more than there are stops must come back to the tab bar; a control left out of
        // the ring, or an extra one, would put the focus elsewhere.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tabs);
        QVERIFY(InView(*tabs));
    }

    void MenuCommandsBringTheirControlIntoView_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("control");
        QTest::newRow("torque sum total") << "MnuDintSum"
                                          << "EditTotalJu";
        QTest::newRow("centroid list") << "Mnucentroidcalculation"
                                       << "MemoM";
        QTest::newRow("density") << "MnuPhysicalvolumeanddensity"
                                 << "EditV2";
        QTest::newRow("rotation") << "MnuCommArgs"
                                  << "EditOmiga";
    }
    void MenuCommandsBringTheirControlIntoView()
    {
        QFETCH(QString, entry);
        QFETCH(QString, control);
        auto* command = frm_->findChild<QAction*>(entry);
        QVERIFY(command != nullptr);
        // Runs the command directly without opening a menu, so the focus must have moved by the
        // time this returns.
        command->trigger();
        QCOMPARE(QApplication::focusWidget(), Widget(control));
        QVERIFY(InView(*Widget(control)));
    }

    void TextIsAntiAliasedWhereTheFaceHasNoBitmaps()
    {
        // 12 pixels at 100 % and 15 at 125 % have the Ming face's bitmaps.
        const qreal ratio = frm_->devicePixelRatio();
        const bool bitmaps = qFuzzyCompare(ratio, 1.0) || qFuzzyCompare(ratio, 1.25);
        for (const QWidget* control : {Widget("EditOmigaLabel"), Widget("BtnCalcOmiga"), Widget("EditOmiga")}) {
            const bool aliased = (control->font().styleStrategy() & QFont::NoAntialias) != 0;
            // At 150 % the ratio is 1.5, so bitmaps is false and none of the three may carry
            // NoAntialias.
            QCOMPARE(aliased, bitmaps);
        }
    }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
