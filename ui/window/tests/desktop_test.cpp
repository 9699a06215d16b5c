// The window with the desktop around it: the help file and web page that the
// desktop cannot open, the real opener's verdict, and Enter on buttons.
#include "test_files.h"
#include "window_test_support.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace orvikal::ui;

namespace {

// Checks what happens when the window passes its help file or web page to the desktop, and what
// Enter does on buttons and in boxes. The menu tests run against a recording desktop service whose
// answer is set beforehand. The opener tests run the real QtDesktopService, with PATH narrowed to
// a folder that holds a scripted xdg-open or nothing. That script's exit status comes back through
// a failure callback, which needs a running event loop and a context object that is still alive.
// The key tests judge a press by the click count and by the text of the result boxes.
const QString kHintCaption = QStringLiteral("系统提示System Hint");

// A PATH holding only an xdg-open that records its argument and ends with
// the given status.
class FakeOpener {
public:
    explicit FakeOpener(int status)
    {
        // The script must work with no other program on PATH, so it names its shell by full path
        // and uses only the shell's built-in printf. It writes the argument without a newline,
        // which lets the record be compared with the file name or address exactly.
        test::WriteFile(
            folder_.filePath("xdg-open"),
            QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(Record()).arg(status).toUtf8(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Path() const { return folder_.path(); }
    QString Record() const { return folder_.filePath("opened"); }

private:
    QTemporaryDir folder_;
};

// Sets PATH for one scope.
class PathFor {
public:
    explicit PathFor(const QString& path) : saved_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(path)); }
    ~PathFor() { qputenv("PATH", saved_); }
    // A copy would restore PATH a second time, possibly in the middle of another scope.
    PathFor(const PathFor&) = delete;
    PathFor& operator=(const PathFor&) = delete;

private:
    QByteArray saved_;
};

}  // namespace

// Helpers and overrides stay outside the private slots section, because Qt Test runs the slots it
// finds there as test functions.
class DesktopTest : public test::WindowTest {
    Q_OBJECT

private:
    QTemporaryDir programFolder_;

    QAction* Entry(const char* name) const { return frm_->findChild<QAction*>(QLatin1String(name)); }
    QString HelpFile() const { return programFolder_.filePath("Orvikal.chm"); }

    // Runs the real opener on `url` and tells whether it reported a failure.
    static void RunOpener(const QString& path, const QUrl& url, bool& failed)
    {
        // Declared first and so destroyed last: PATH stays narrowed until the service and the
        // context are gone.
        const PathFor scope(path);
        QtDesktopService desktop;
        QObject context;
        // Cleared before Open, so that a failure reported from within the call is kept, and a
        // result left from an earlier run is not.
        failed = false;
        desktop.Open(url, context, [&failed] { failed = true; });
        // Whatever the outcome, the opener's process ends and is let go.
        QTRY_VERIFY_WITH_TIMEOUT(context.findChildren<QObject*>().isEmpty(), 10000);
    }

private:
    void PrepareCase() override
    {
        QVERIFY(programFolder_.isValid());
        test::WriteFile(HelpFile(), "ITSF");
    }
    void PrepareWindow() override
    {
        MakeWindow();
        // Names a program in the same folder as Orvikal.chm, the path the expected message spells
        // out. The program itself is never created.
        services_->desktop.executable = programFolder_.filePath("orvikal");
        ShowWindow();
    }

private slots:

    void HelpAndWebSayWhatToInstallWhenTheDesktopCannotOpenThem_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("text");
        const QString help = HelpFile();
        const QString web = ProductWebAddress();
        QTest::newRow("help opens") << "MnuContent" << true << QString();
        QTest::newRow("web opens") << "MnuWeb" << true << QString();
        QTest::newRow("no help viewer") << "MnuContent" << false
                                        << "桌面不能打开帮助文件" + help +
                                               "：请安装CHM帮助文件阅读器（Debian软件包xchm）和xdg-utils。\r\n" +
                                               "The desktop can not open the help file " + help +
                                               ": install a CHM viewer (Debian package xchm) and xdg-utils.";
        QTest::newRow("no browser") << "MnuWeb" << false
                                    << "桌面不能打开网页" + web +
                                           "：请安装网页浏览器（例如Debian软件包firefox-esr）和xdg-utils。\r\n" +
                                           "The desktop can not open the web page " + web +
                                           ": install a web browser (such as the Debian package firefox-esr) and "
                                           "xdg-utils.";
    }
    void HelpAndWebSayWhatToInstallWhenTheDesktopCannotOpenThem()
    {
        QFETCH(QString, entry);
        QFETCH(bool, opens);
        QFETCH(QString, text);
        // Sets the recorder's answer before the menu entry is triggered. Either way exactly one
        // address must have been handed over, and only a refusal may bring up a message.
        services_->desktop.opens = opens;
        Entry(qPrintable(entry))->trigger();
        QCOMPARE(services_->desktop.opened.size(), std::size_t{1});
        if (opens) {
            QVERIFY(Messages().shown.empty());
            return;
        }
        QCOMPARE(Messages().shown.size(), std::size_t{1});
        QCOMPARE(Messages().shown[0].text, text);
        QCOMPARE(Messages().shown[0].caption, kHintCaption);
        QCOMPARE(Messages().shown[0].kind, MessageKind::Warning);
    }

    void TheOpenersExitStatusDecides_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fails");
        QTest::newRow("opened") << 0 << false;
        QTest::newRow("nothing to open it with") << 3 << true;
        QTest::newRow("the handler failed") << 4 << true;
    }
    void TheOpenersExitStatusDecides()
    {
        QFETCH(int, status);
        QFETCH(bool, fails);
        const FakeOpener opener(status);
        // The space and the Chinese characters would show up a path that was split into several
        // arguments or left percent-encoded. The file need not exist, as the script only records
        // its name.
        const QString file = programFolder_.filePath("帮助 file.chm");
        bool failed = false;
        RunOpener(opener.Path(), QUrl::fromLocalFile(file), failed);
        QCOMPARE(failed, fails);
        // A file goes over as its path, an address as it is.
        QCOMPARE(QString::fromUtf8(test::FileBytes(opener.Record())), file);
        // The script's redirection overwrites the first record, so the comparison below sees this
        // run's argument alone.
        RunOpener(opener.Path(), QUrl(ProductWebAddress()), failed);
        QCOMPARE(failed, fails);
        QCOMPARE(QString::fromUtf8(test::FileBytes(opener.Record())), ProductWebAddress());
    }

    void NoOpenerAtAllIsAFailure()
    {
        const QTemporaryDir empty;
        bool failed = false;
        RunOpener(empty.path(), QUrl(ProductWebAddress()), failed);
        QVERIFY(failed);
    }

    void AReportAfterItsContextIsGoneIsDropped()
    {
        // Status 4 would count as a failure, so silence here can only come from the context being
        // gone.
        const FakeOpener opener(4);
        const PathFor scope(opener.Path());
        QtDesktopService desktop;
        bool failed = false;
        {
            QObject context;
            desktop.Open(QUrl(ProductWebAddress()), context, [&failed] { failed = true; });
        }
        // Keeps the event loop running, to give a late report the chance to arrive and set the
        // flag.
        QTest::qWait(200);
        QVERIFY(!failed);
    }

    void EnterOnAFocusedButtonPressesIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("omiga");
        // With 0.5 in EditT the result is 2π / 0.5 = 12.5663706143592, to 15 significant digits.
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << "12.5663706143592";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "12.5663706143592";
        // Here "1" is the text EditOmiga holds before any calculation; the test also reads it as
        // "no click expected".
        QTest::newRow("Ctrl+Return is another key") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "1";
        QTest::newRow("Space as ever") << int(Qt::Key_Space) << int(Qt::NoModifier) << "12.5663706143592";
    }
    void EnterOnAFocusedButtonPressesIt()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, omiga);
        Type("EditT", "0.5");
        auto* button = qobject_cast<QPushButton*>(Widget("BtnCalcOmiga"));
        button->setFocus(Qt::TabFocusReason);
        QSignalSpy clicks(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Text("EditOmiga"), omiga);
        QCOMPARE(clicks.size(), omiga == "1" ? 0 : 1);
        QVERIFY(Messages().shown.empty());
    }

    void HeldEnterPressesOnce()
    {
        auto* button = qobject_cast<QPushButton*>(Widget("BtnCalcTotalJuArgs"));
        button->setFocus(Qt::TabFocusReason);
        QSignalSpy clicks(button, &QPushButton::clicked);
        // One real press followed by two auto-repeats, sent as hand-built events because keyClick
        // cannot mark a press as repeated.
        for (const bool repeat : {false, true, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(button, &press);
        }
        // The release is sent too, so a second click made on release would also be counted.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(Text("EditTotalJu"), QStringLiteral("50"));
    }

    void EnterInABoxRunsNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("rotation box") << "EditT";
        QTest::newRow("torque sum result") << "EditTotalJu";
        QTest::newRow("density box") << "EditLuo2";
    }
    void EnterInABoxRunsNothing()
    {
        QFETCH(QString, box);
        Type(box, "0.5");
        // Taken after typing, so only the effect of the two Enter keys is compared. With 0.5 in
        // EditTotalJu, for example, a sum that ran would replace it.
        const QStringList before = Texts({"EditOmiga", "EditT", "EditTotalJu", "EditTotalJuItemCounter", "EditLuo2"});
        QTest::keyClick(Edit(box), Qt::Key_Return);
        QTest::keyClick(Edit(box), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(Texts({"EditOmiga", "EditT", "EditTotalJu", "EditTotalJuItemCounter", "EditLuo2"}), before);
        QCOMPARE(QApplication::focusWidget(), Widget(box));
        QVERIFY(Messages().shown.empty());
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
