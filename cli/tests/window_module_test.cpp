// The real program and the module that holds its window: an answer on the
// terminal loads no graphical library, as the dynamic loader's own account
// of every library it maps shows; the window's start finds the module beside
// the executable, through a link too; and a module that is missing, broken
// or without its entry is one bilingual line and status 1.
#include "program_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using orvikal::test::Finished;

Finished Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
             const QString& folder, const QByteArray& input = {})
{
    return orvikal::test::RunProgram(program, arguments, environment, folder, input);
}

// No display at all: the window's start ends at once with its one line.
QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_DEBUG", "LD_DEBUG_OUTPUT"}) {
        environment.remove(QLatin1String(name));
    }
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

const char kNoDisplayLine[] = "cannot open a display: set DISPLAY or WAYLAND_DISPLAY\n";
const char kCannotStart[] = "orvikal: 无法打开窗口 The window cannot start: ";

}  // namespace

class WindowModuleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(program_), "ORVIKAL_PROGRAM names no program");
        QVERIFY(folder_.isValid());
        QFile list(folder_.filePath(QStringLiteral("two.torque.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("1.5\r\n2\r\n");
    }

    // The loader lists each library it maps; with it watching, the answers
    // are the same bytes and statuses, and no Qt library but QtCore is among
    // those it mapped. The window's start under the same watch maps Qt
    // Widgets: the watch sees what it is asked to find.
    void TheCommandLineLoadsNoGraphicalLibrary_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("window");
        QTest::newRow("version") << QStringList{"--version"} << QByteArray()
                                 << QByteArray("orvikal " ORVIKAL_VERSION "\n") << 0 << false;
        QTest::newRow("torque") << QStringList{"--torque", "two.torque.txt"} << QByteArray()
                                << QByteArray("TotalJu\t3.5\nTotalJuItemCounter\t2\n") << 0 << false;
        QTest::newRow("centroid from standard input")
            << QStringList{"--json", "--centroid", "-"} << QByteArray("1,2,3,4\n") << QByteArray() << 0 << false;
        QTest::newRow("a file that is not there")
            << QStringList{"--centroid", "gone.txt"} << QByteArray() << QByteArray() << 1 << false;
        QTest::newRow("usage error") << QStringList{"--no-such-option"} << QByteArray() << QByteArray() << 2 << false;
        QTest::newRow("the window, with no display")
            << QStringList{"two.torque.txt"} << QByteArray() << QByteArray() << 1 << true;
    }
    void TheCommandLineLoadsNoGraphicalLibrary()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, out);
        QFETCH(int, status);
        QFETCH(bool, window);
        const Finished plain = Run(program_, arguments, WithoutDisplay(), folder_.path(), input);
        QVERIFY(!plain.crashed);
        QCOMPARE(plain.status, status);
        if (!out.isEmpty()) {
            QCOMPARE(plain.out, out);
        }
        QTemporaryDir logs;
        QProcessEnvironment watched = WithoutDisplay();
        watched.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
        watched.insert(QStringLiteral("LD_DEBUG_OUTPUT"), logs.filePath(QStringLiteral("loader")));
        const Finished f = Run(program_, arguments, watched, folder_.path(), input);
        QVERIFY(!f.crashed);
        QCOMPARE(f.status, plain.status);
        QCOMPARE(f.out, plain.out);
        QCOMPARE(f.err, plain.err);

        QByteArray loaded;
        const QStringList files = QDir(logs.path()).entryList(QDir::Files);
        QVERIFY2(!files.isEmpty(), "the loader wrote no account");
        for (const QString& name : files) {
            QFile log(logs.filePath(name));
            QVERIFY(log.open(QIODevice::ReadOnly));
            loaded += log.readAll();
        }
        QVERIFY2(loaded.contains("libQt6Core.so"), "the account names no QtCore: the loader was not watched");
        if (window) {
            QCOMPARE(f.err, QByteArray(kNoDisplayLine));
            QVERIFY(loaded.contains("libQt6Widgets.so"));
        } else {
            for (const char* library : {"libQt6Gui.so", "libQt6Widgets.so", "libGL", "libEGL", "libxcb.so",
                                        "libfontconfig.so", "orvikal-window.so"}) {
                QVERIFY2(!loaded.contains(library), library);
            }
        }
    }

    // The window is started the way the desktop starts it, with a list and
    // no option, where the executable has no module beside it, a module that
    // is no library, or a library without the entry: the one line, naming
    // the fault, and status 1. The command line answers all the same.
    void AModuleThatCannotBeOpenedIsOneLineAndStatusOne_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QByteArray>("fault");
        QTest::newRow("missing") << QString() << QByteArray("cannot open shared object file");
        QTest::newRow("not a library") << QStringLiteral("text") << QByteArray("invalid ELF header");
        QTest::newRow("without the entry")
            << QStringLiteral(ORVIKAL_MODULE_WITHOUT_ENTRY) << QByteArray("undefined symbol: OrvikalRunWindow");
    }
    void AModuleThatCannotBeOpenedIsOneLineAndStatusOne()
    {
        QFETCH(QString, module);
        QFETCH(QByteArray, fault);
        QTemporaryDir alone;
        const QString copy = alone.filePath(QStringLiteral("orvikal"));
        QVERIFY(QFile::copy(program_, copy));
        const QString modulePath = alone.filePath(QStringLiteral(ORVIKAL_WINDOW_MODULE));
        if (module == QLatin1String("text")) {
            QFile text(modulePath);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(QByteArray("not a library\n").repeated(256));
        } else if (!module.isEmpty()) {
            QVERIFY(QFile::copy(module, modulePath));
        }
        QProcessEnvironment environment = WithoutDisplay();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Finished f = Run(copy, {folder_.filePath(QStringLiteral("two.torque.txt"))}, environment, alone.path());
        QVERIFY(!f.crashed);
        QCOMPARE(f.status, 1);
        QCOMPARE(f.out, QByteArray());
        QVERIFY2(f.err.startsWith(kCannotStart), f.err.constData());
        QVERIFY2(f.err.contains(modulePath.toUtf8()), f.err.constData());
        QVERIFY2(f.err.contains(fault), f.err.constData());
        QCOMPARE(f.err.count('\n'), 1);
        QVERIFY(f.err.endsWith('\n'));

        const Finished version = Run(copy, {"--version"}, environment, alone.path());
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, QByteArray("orvikal " ORVIKAL_VERSION "\n"));
    }

    // Installed, bin/orvikal is a link to the executable in a folder of its
    // own: the module is looked for beside the executable, not the link.
    void TheModuleIsFoundThroughALink()
    {
        QTemporaryDir bin;
        const QString link = bin.filePath(QStringLiteral("orvikal"));
        QVERIFY(QFile::link(QFileInfo(program_).absoluteFilePath(), link));
        const Finished f = Run(link, {}, WithoutDisplay(), bin.path());
        QVERIFY(!f.crashed);
        QCOMPARE(f.status, 1);
        QCOMPARE(f.err, QByteArray(kNoDisplayLine));
    }

private:
    const QString program_ = qEnvironmentVariable("ORVIKAL_PROGRAM");
    QTemporaryDir folder_;
};

QTEST_GUILESS_MAIN(WindowModuleTest)
#include "window_module_test.moc"
