// Lists and boxes at their limits, through the window: one long line without
// break opportunities, edited at its pieces' seams; a paste of forty thousand
// characters into a single-line box; a list from a Chinese Windows desktop;
// and lists the memory cannot hold, under an address-space limit in a child.
#include "calc/testing/sanitizers.h"
#include "test_files.h"
#include "ui/desktop/desktop_opener.h"
#include "ui/desktop/file_dialogs.h"
#include "ui/desktop/fonts.h"
#include "ui/desktop/message_service.h"
#include "ui/desktop/program_identity.h"
#include "ui/list_box/list_text.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace orvikal;
using namespace orvikal::ui;
using test::FileBytes;
using test::WriteFile;

namespace {

constexpr char kChildSwitch[] = "--memory-limited-window";
constexpr int kChildTimeoutMs = 120'000;
constexpr int kLastDisplayLine = 1 << 20;  // a caret offset: the first piece's last display line
const QString kNotEnoughMemory = QStringLiteral("内存不足 Not enough memory to hold this list.");

// The process's address space now, from /proc.
rlim_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) {
            return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
        }
    }
    return 0;
}

// The child: a window whose address space may grow only by argv[2] bytes
// once it is up, which loads the file argv[3] into the torque list and then
// runs its calculation. Each line it prints is the outcome of one click.
int RunMemoryLimitedWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    test::RecordedServices services;
    TFrmMain frm(services.Services());
    frm.show();
    QApplication::processEvents();
    auto* memo = frm.findChild<QPlainTextEdit*>(QStringLiteral("MemoJu"));
    const QString before = BoxText(*memo);
    const rlim_t room = std::stoull(argv[2]);
    const rlimit limit{AddressSpaceInUse() + room, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
        return 3;
    }
    services.files.answers.emplace_back(FileDialogState{QString::fromLocal8Bit(argv[3]), 0});
    for (const char* button : {"BtnLoadJu", "BtnCalcTotalJuArgs"}) {
        services.messages.shown.clear();
        QTest::mouseClick(frm.findChild<QPushButton*>(button), Qt::LeftButton);
        memo->viewport()->repaint();
        QApplication::processEvents();
        QStringList messages;
        for (const test::ShownMessage& shown : services.messages.shown) {
            messages << shown.text;
        }
        const bool kept = BoxText(*memo) == before;
        std::printf("%s: %s | %s\n", button,
                    (messages.isEmpty() ? QStringLiteral("no message") : messages.join(" / ")).toUtf8().constData(),
                    kept ? "list kept" : "list changed");
        std::fflush(stdout);
    }
    return 0;
}

// Address-space limits get in the way of the sanitizers' own reservations.
constexpr bool kSanitized = orvikal::test_support::kAddressSanitizer;

}  // namespace

class LongListTest : public test::WindowTest {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    void Answer(const QString& file) { services_->files.answers.emplace_back(FileDialogState{file, 0}); }
    QString InFolder(const QString& name) const { return folder_.filePath(name); }

    // Loads a list of one line of `length` digits into MemoJu.
    QString LoadOneLine(int length)
    {
        const QString path = InFolder("one-line.txt");
        WriteFile(path, QByteArray(length, '7'));
        Answer(path);
        Click("BtnLoadJu");
        return QString(length, u'7');
    }

    // Types `keys` into MemoJu with the caret at `position`.
    void KeysAt(int position, const QList<int>& keys)
    {
        QPlainTextEdit* memo = Memo("MemoJu");
        memo->setFocus();
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(position);
        memo->setTextCursor(cursor);
        for (const int key : keys) {
            QTest::keyClick(memo, static_cast<Qt::Key>(key));
        }
    }

    // Where the first piece ends.
    int FirstSeam() const { return Memo("MemoJu")->document()->firstBlock().length() - 1; }

private:
    void PrepareCase() override { QVERIFY(folder_.isValid()); }

private slots:

    // Ten megabytes on one line: it loads, draws, takes keys at its end and
    // in its middle, and calculates, all within the test's time (the
    // benchmark bench/window/long_line.cpp times 64 MiB).
    void ALongLineWithoutBreaksLoadsAndTakesKeys()
    {
        constexpr int kLength = 10 * 1000 * 1000;
        QElapsedTimer clock;
        clock.start();
        const QString line = LoadOneLine(kLength);
        QVERIFY(Messages().shown.empty());
        QPlainTextEdit* memo = Memo("MemoJu");
        memo->viewport()->repaint();
        KeysAt(memo->document()->characterCount() - 1, {Qt::Key_5});
        KeysAt(memo->document()->characterCount() / 2, {Qt::Key_Backspace});
        memo->viewport()->repaint();
        qInfo("loaded, drawn and typed into in %lld ms", static_cast<long long>(clock.elapsed()));
        QString expected = line + "5";
        expected.remove(expected.size() / 2 - 1, 1);
        QCOMPARE(BoxText(*memo), expected);
        Click("BtnCalcTotalJuArgs");
        QCOMPARE(Text("EditTotalJuItemCounter"), QStringLiteral("1"));
    }

    // At the seam between two pieces the box behaves as inside any line:
    // what is typed, deleted or broken there changes the line just so, and
    // undo brings back the very text.
    void EditingAtAPieceSeamChangesTheLineAsAnywhere_data()
    {
        QTest::addColumn<int>("offset");  // of the caret, from the first piece's end
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("at");         // where the line changes, from the seam
        QTest::addColumn<QString>("typed");  // what it gains there; empty: it loses the character there
        QTest::newRow("typed at the piece's end") << 0 << QList<int>{Qt::Key_5} << 0 << "5";
        QTest::newRow("typed at the next piece's start") << 1 << QList<int>{Qt::Key_5} << 0 << "5";
        QTest::newRow("End on the piece's last display line, then typed")
            << kLastDisplayLine << QList<int>{Qt::Key_End, Qt::Key_5} << 0 << "5";
        QTest::newRow("Right across the seam, then typed") << 0 << QList<int>{Qt::Key_Right, Qt::Key_5} << 1 << "5";
        QTest::newRow("Left across the seam, then typed") << 1 << QList<int>{Qt::Key_Left, Qt::Key_5} << -1 << "5";
        QTest::newRow("Enter at the piece's end") << 0 << QList<int>{Qt::Key_Return} << 0 << "\n";
        QTest::newRow("Enter at the next piece's start") << 1 << QList<int>{Qt::Key_Return} << 0 << "\n";
        QTest::newRow("Delete at the piece's end") << 0 << QList<int>{Qt::Key_Delete} << 0 << "";
        QTest::newRow("Backspace at the next piece's start") << 1 << QList<int>{Qt::Key_Backspace} << -1 << "";
    }
    void EditingAtAPieceSeamChangesTheLineAsAnywhere()
    {
        QFETCH(int, offset);
        QFETCH(QList<int>, keys);
        QFETCH(int, at);
        QFETCH(QString, typed);
        const QString line = QString::number(1234567890).repeated(kLongLinePiece / 5);
        const QString path = InFolder("seam.txt");
        WriteFile(path, line.toLatin1());
        Answer(path);
        Click("BtnLoadJu");
        QPlainTextEdit* memo = Memo("MemoJu");
        const int seam = FirstSeam();
        QVERIFY(memo->document()->blockCount() > 1);
        const QTextLayout* layout = memo->document()->firstBlock().layout();
        KeysAt(offset == kLastDisplayLine ? layout->lineAt(layout->lineCount() - 1).textStart() : seam + offset, keys);
        QString expected = line;
        if (typed.isEmpty()) {
            expected.remove(seam + at, 1);
        } else {
            expected.insert(seam + at, typed);
        }
        QCOMPARE(BoxText(*memo), expected);
        memo->undo();
        QCOMPARE(BoxText(*memo), line);
    }

    // Copied or cut from the keyboard across a seam, the line goes on the
    // clipboard as the file has it.
    void ALineCopiedOrCutAcrossASeamIsWhole()
    {
        const QString line = QString::number(1234567890).repeated(kLongLinePiece / 5);
        const QString path = InFolder("seam.txt");
        WriteFile(path, line.toLatin1());
        QPlainTextEdit* memo = Memo("MemoJu");
        for (const QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut}) {
            Answer(path);
            Click("BtnLoadJu");
            const int seam = FirstSeam();
            QTextCursor cursor = memo->textCursor();
            cursor.setPosition(seam - 3);
            cursor.setPosition(seam + 5, QTextCursor::KeepAnchor);
            memo->setTextCursor(cursor);
            memo->setFocus();
            QTest::keySequence(memo, QKeySequence(key));
            // Eight places of the box, one of them the seam: seven characters.
            QCOMPARE(QApplication::clipboard()->text(), line.mid(seam - 3, 7));
            QCOMPARE(BoxText(*memo), key == QKeySequence::Copy ? line : line.left(seam - 3) + line.mid(seam + 4));
        }
    }

    // Pasted from the keyboard, a long line gets its pieces as a loaded one
    // does, and one undo takes it out again.
    void ALongLinePastedIsShownInPieces()
    {
        const QString line(std::size_t{4} * 1000 * 1000, u'7');
        QApplication::clipboard()->setText(line + "\n8");
        QPlainTextEdit* memo = Memo("MemoJu");
        const QString before = BoxText(*memo);
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keySequence(memo, QKeySequence(QKeySequence::Paste));
        memo->viewport()->repaint();
        QCOMPARE(BoxText(*memo), before + line + "\n8");
        QVERIFY(memo->document()->blockCount() > line.size() / kLongLinePiece);
        memo->undo();
        QCOMPARE(BoxText(*memo), before);
    }

    // Qt's own limit would cut a paste at 32767 characters.
    void AFortyThousandCharacterPasteIsKeptWhole()
    {
        const QString pasted = QString("1234567890").repeated(4000);
        QApplication::clipboard()->setText(pasted);
        for (const char* box : {"EditOmiga", "EditM", "EditTotalJu"}) {
            QLineEdit* edit = Edit(box);
            frm_->ActivatePage(PageOf(edit));
            edit->setFocus(Qt::TabFocusReason);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit->text().size(), pasted.size());
            QCOMPARE(edit->text(), pasted);
        }
    }

    // A list written on a Chinese Windows desktop: its remarks show as the
    // Chinese they are, its numbers add up, and saved unchanged it is the
    // same bytes; typed Chinese goes out in its encoding too.
    void AListFromAChineseWindowsDesktopCalculatesAndSavesBack()
    {
        const QByteArray gbk = "10 \xC1\xA6\xBE\xD8\r\n-15\r\n25 \xD6\xCA\xC1\xBF\r\n";
        const QString path = InFolder("gbk.txt");
        WriteFile(path, gbk);
        Answer(path);
        Click("BtnLoadJu");
        QVERIFY(Messages().shown.empty());
        QCOMPARE(BoxText(*Memo("MemoJu")), QStringLiteral("10 力矩\n-15\n25 质量\n"));
        Click("BtnCalcTotalJuArgs");
        QCOMPARE(Text("EditTotalJu"), QStringLiteral("20"));
        QCOMPARE(Text("EditTotalJuItemCounter"), QStringLiteral("3"));
        Answer(InFolder("gbk-saved.txt"));
        Click("BtnSaveJu");
        QCOMPARE(FileBytes(InFolder("gbk-saved.txt")), gbk);
        Memo("MemoJu")->appendPlainText(QStringLiteral("质量"));
        Answer(InFolder("gbk-edited.txt"));
        Click("BtnSaveJu");
        QCOMPARE(FileBytes(InFolder("gbk-edited.txt")), gbk + "\r\n\xD6\xCA\xC1\xBF");
        // Loading it again changes nothing: the list compares in its encoding.
        Answer(path);
        Memo("MemoJu")->setPlainText(QStringLiteral("10 力矩\n-15\n25 质量\n"));
        Memo("MemoJu")->document()->setModified(false);
        Click("BtnLoadJu");
        QVERIFY(!Memo("MemoJu")->document()->isModified());
    }

    // A child at each of several limits on how far its address space may
    // grow loads 64 MiB of line feeds, then calculates: each click either
    // works or says the list does not fit in memory, keeping the list; the
    // window never crashes and never shows the library's own words.
    void AListTheMemoryCannotHoldFailsWithAMessageOfItsOwn()
    {
        if (kSanitized) {
            QSKIP("the sanitizers reserve more address space than any limit here leaves");
        }
        const QString path = InFolder("line-feeds.txt");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, '\n');
            for (int i = 0; i < 32; ++i) {
                QCOMPARE(file.write(block), block.size());
            }
        }
        constexpr qint64 kMegabyte = 1 << 20;
        int refused = 0;
        int loaded = 0;
        for (const qint64 room : {64, 320, 480, 640, 800, 2400}) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {kChildSwitch, QString::number(room * kMegabyte), path});
            QVERIFY(child.waitForFinished(kChildTimeoutMs));
            const QString report = QString::fromUtf8(child.readAllStandardOutput());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     qPrintable(QString("room %1 MB: %2 %3").arg(room).arg(report, child.readAllStandardError())));
            const QStringList lines = report.split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 2);
            const bool fits = lines[0] == "BtnLoadJu: no message | list changed";
            QVERIFY2(fits || lines[0] == "BtnLoadJu: " + kNotEnoughMemory + " | list kept", qPrintable(lines[0]));
            QVERIFY2(lines[1].endsWith(fits ? "list changed" : "list kept"), qPrintable(lines[1]));
            QVERIFY2(!report.contains("bad_alloc"), qPrintable(report));
            (fits ? loaded : refused) += 1;
            qInfo("room %lld MB: %s", static_cast<long long>(room), qPrintable(lines.join(" ; ")));
        }
        QVERIFY2(refused > 0, "every limit left room for the list");
        QVERIFY2(loaded > 0, "no limit left room for the list");
    }
};

int main(int argc, char** argv)
{
    if (argc > 3 && qstrcmp(argv[1], kChildSwitch) == 0) {
        return RunMemoryLimitedWindow(argc, argv);
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    LongListTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "long_list_test.moc"
