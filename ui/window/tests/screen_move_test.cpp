// The window moved between screens of different sizes and scales: the fit
// to the screen is made again on each, the pages scrolled where the screen
// is too small for the window and whole again where it holds it. The
// offscreen platform gets its screens from the configuration ctest names:
// a full HD screen, a small one to its right, and below them a laptop's
// screen at a desktop scale of 150%.
#include "ui/desktop/screen_fit.h"
#include "window_test_support.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>

using namespace orvikal::ui;

namespace {

QSize Grown(QSize size, QMargins margins)
{
    return {size.width() + margins.left() + margins.right(), size.height() + margins.top() + margins.bottom()};
}

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}

}  // namespace

class ScreenMoveTest : public test::WindowTest {
    Q_OBJECT

private:
    QScrollArea* Scroller() const { return frm_->findChild<QScrollArea*>("PageScroller"); }

    void MoveTo(const QString& name)
    {
        QScreen* target = ScreenNamed(name);
        QVERIFY2(target != nullptr, qPrintable(name));
        // As a window manager moves it: the platform says the window is on
        // another screen now.
        frm_->windowHandle()->setScreen(target);
        QCOMPARE(frm_->screen(), target);
        QCoreApplication::processEvents();
    }

    void ExpectWhole()
    {
        QVERIFY(Scroller() == nullptr);
        QCOMPARE(frm_->centralWidget(), qobject_cast<QWidget*>(PageCtrl()));
        QCOMPARE(frm_->size(), QSize(1297, frm_->menuBar()->height() + 624));
        QVERIFY(PageCtrl()->isVisible());
    }

    void ExpectScrolledWithin(const QRect& available)
    {
        QVERIFY(Scroller() != nullptr);
        QCOMPARE(frm_->centralWidget(), Scroller());
        QCOMPARE(Scroller()->widget(), qobject_cast<QWidget*>(PageCtrl()));
        const QSize outer = Grown(frm_->size(), kAssumedWindowFrame);
        QVERIFY2(outer.width() <= available.width() && outer.height() <= available.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(outer.width())
                                .arg(outer.height())
                                .arg(available.width())
                                .arg(available.height())));
        QVERIFY2(available.contains(frm_->frameGeometry()), qPrintable(QStringLiteral("at %1,%2 %3x%4")
                                                                           .arg(frm_->frameGeometry().x())
                                                                           .arg(frm_->frameGeometry().y())
                                                                           .arg(frm_->frameGeometry().width())
                                                                           .arg(frm_->frameGeometry().height())));
        QVERIFY(PageCtrl()->isVisible());
        // Still a fixed size, now the smaller one.
        QCOMPARE(frm_->minimumSize(), frm_->size());
        QCOMPARE(frm_->maximumSize(), frm_->size());
    }

private:
    void PrepareCase() override
    {
        QVERIFY2(ScreenNamed("large") != nullptr && ScreenNamed("small") != nullptr && ScreenNamed("scaled") != nullptr,
                 "run through ctest, which gives the screens");
    }

private slots:

    void TheFitFollowsTheWindowFromScreenToScreen()
    {
        QCOMPARE(frm_->screen()->name(), QStringLiteral("large"));
        ExpectWhole();
        const QSize whole = frm_->size();
        MoveTo("small");
        ExpectScrolledWithin(ScreenNamed("small")->availableGeometry());
        const QSize onSmall = frm_->size();
        QVERIFY(onSmall.width() < whole.width() || onSmall.height() < whole.height());
        MoveTo("scaled");
        ExpectScrolledWithin(ScreenNamed("scaled")->availableGeometry());
        MoveTo("large");
        ExpectWhole();
        // Once more, so that nothing of the first scroll area is left over.
        MoveTo("small");
        ExpectScrolledWithin(ScreenNamed("small")->availableGeometry());
        QCOMPARE(frm_->size(), onSmall);
        QCOMPARE(frm_->findChildren<QScrollArea*>().size(), 1);
    }

    // The focus a scrolled window followed is kept in view on the new screen.
    void TheFocusStaysInViewAfterAMove()
    {
        MoveTo("small");
        Widget("EditV2")->setFocus(Qt::TabFocusReason);
        frm_->ActivatePage(PageOf(Widget("EditV2")));
        Type("EditV2", "2");
        QWidget* view = Scroller()->viewport();
        const QRect shown(Widget("EditV2")->mapTo(view, QPoint(0, 0)), Widget("EditV2")->size());
        QVERIFY(view->rect().contains(shown));
    }
};

QTEST_MAIN(ScreenMoveTest)
#include "screen_move_test.moc"
