// The error display, the guard and the placement rule, without a window.
#include "calc/number/errors.h"
#include "ui/desktop/exception_guard.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/program_identity.h"
#include "ui/window/auto_select.h"
#include "ui/window/main_window.h"
#include "ui/window/show_watcher.h"
#include "window_test_support.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace orvikal;
using namespace orvikal::ui;
using orvikal::ui::test::MessageRecorder;

namespace {

// A receiver whose slot fails on demand. Run is handed over as a member function pointer, so the
// class does without Q_OBJECT.
class Thrower : public QObject {
public:
    std::function<void()> action;
    int runs = 0;
    void Run()
    {
        // Counted before the action runs, so a run that throws still counts. The action must be
        // set first: calling an empty std::function throws std::bad_function_call.
        ++runs;
        action();
    }
};

}  // namespace

class AppTest : public QObject {
    Q_OBJECT

private slots:
    void GuardShowsWhatEscapesInOneErrorBox_data()
    {
        // QTest checks each streamed value against its column's type, so the rows wrap their
        // lambdas in std::function explicitly.
        QTest::addColumn<std::function<void()>>("handler");
        QTest::addColumn<QString>("text");
        QTest::newRow("library error") << std::function<void()>([] { throw EZeroDivide(); })
                                       << "Floating point division by zero.";
        QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::runtime_error("disk full"); }) << "disk full.";
        // An int carries no message to show, so the text expected is empty, without even a full
        // stop.
        QTest::newRow("anything else: an empty box") << std::function<void()>([] { throw 42; }) << "";
        QTest::newRow("ends in a full stop") << std::function<void()>([] { throw Exception("Done."); }) << "Done.";
        // A full stop is added even after a question mark, while "Done." and "(see above)" stay as
        // they are.
        QTest::newRow("ends in a question mark") << std::function<void()>([] { throw Exception("Why?"); }) << "Why?.";
        QTest::newRow("ends in a parenthesis")
            << std::function<void()>([] { throw Exception("(see above)"); }) << "(see above)";
        QTest::newRow("ends in Chinese") << std::function<void()>([] { throw Exception("没有输入数据"); })
                                         << QStringLiteral("没有输入数据.");
    }
    void GuardShowsWhatEscapesInOneErrorBox()
    {
        QFETCH(std::function<void()>, handler);
        QFETCH(QString, text);
        MessageRecorder messages;
        RunGuarded(messages, handler);
        // QCOMPARE leaves the test when it fails, so shown[0] is read only when a message exists.
        QCOMPARE(messages.shown.size(), std::size_t{1});
        QCOMPARE(messages.shown[0].text, text);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Orvikal运动学计算软件"));
        QCOMPARE(messages.shown[0].kind, MessageKind::Error);
    }

    void RealErrorBoxIsModalWithTheTitleTheErrorIconAndOneOkButton()
    {
        QString text, caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        bool modal = false;
        // Queued before ShowError, because the modal box blocks there in its own event loop. The
        // timer fires inside that loop, reads the box and closes it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            text = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            buttons = box->standardButtons();
            modal = box->windowModality() == Qt::ApplicationModal;
            // Clicked last: this ends the box's loop and lets ShowError return, so everything must
            // have been read by now.
            box->button(QMessageBox::Ok)->click();
        });
        MessageBoxService messages;
        ShowError(messages, "Floating point division by zero");
        QCOMPARE(text, QStringLiteral("Floating point division by zero."));
        QCOMPARE(caption, QStringLiteral("Orvikal运动学计算软件"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(modal);
    }

    void GuardShowsNothingWhenNothingEscapes()
    {
        MessageRecorder messages;
        bool ran = false;
        RunGuarded(messages, [&ran] { ran = true; });
        // Without this check, a guard that never called the handler would pass as well.
        QVERIFY(ran);
        QVERIFY(messages.shown.empty());
    }

    void SafeConnectKeepsTheSenderWorkingAfterAnError()
    {
        MessageRecorder messages;
        QPushButton button;
        Thrower receiver;
        receiver.action = [] { throw EConvertError("'x' is not a valid floating point value"); };
        ExceptionSafeConnect(messages, &button, &QPushButton::clicked, &receiver, &Thrower::Run);
        button.click();
        // The second click shows that the connection outlived the first exception. Both counts are
        // read straight afterwards, so the handler has to run within click().
        button.click();
        QCOMPARE(receiver.runs, 2);
        QCOMPARE(messages.shown.size(), std::size_t{2});
        QCOMPARE(messages.shown[1].text, QStringLiteral("'x' is not a valid floating point value."));
    }

    void AFailingShowHookIsReportedAndTheShowingGoesOn()
    {
        MessageRecorder messages;
        QWidget window;
        Thrower receiver;
        receiver.action = [] { throw EOverflow(); };
        // Connected before show(), or the first showing would go unheard.
        ExceptionSafeConnect(messages, new ShowWatcher(window), &ShowWatcher::shown, &receiver, &Thrower::Run);
        window.show();
        // The window must still reach the screen although the handler threw while it was being
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(receiver.runs, 1);
        QCOMPARE(messages.shown.size(), std::size_t{1});
        QCOMPARE(messages.shown[0].text, QStringLiteral("Floating point overflow."));
    }

    void WindowIsCentredAndClampedAtZero_data()
    {
        QTest::addColumn<QRect>("desktop");
        QTest::addColumn<QPoint>("position");
        // Half the space left over, rounded down: (1920 - 1297) / 2 = 311 and (1080 - 644) / 2 =
        // 218. The next row adds the desktop's left edge, 1920 + 311 = 2231.
        QTest::newRow("large desktop") << QRect(0, 0, 1920, 1080) << QPoint(311, 218);
        QTest::newRow("desktop right of another") << QRect(1920, 0, 1920, 1080) << QPoint(2231, 218);
        // The window is wider than the desktop: (1024 - 1297) / 2 is negative, so x becomes 0. In
        // the next row 600 - 644 does the same to y.
        QTest::newRow("narrow desktop") << QRect(0, 0, 1024, 768) << QPoint(0, 62);
        QTest::newRow("low desktop") << QRect(0, 0, 1600, 600) << QPoint(151, 0);
    }
    void WindowIsCentredAndClampedAtZero()
    {
        QFETCH(QRect, desktop);
        QFETCH(QPoint, position);
        QCOMPARE(CentredPosition(QSize(1297, 644), desktop), position);
    }
};

QTEST_MAIN(AppTest)
#include "app_test.moc"
