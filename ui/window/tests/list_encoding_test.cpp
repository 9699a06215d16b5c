// The encodings users bring, through the window's real load and save: UTF-16
// lists in either byte order, with or without their mark, read as the same
// list as their UTF-8 twin and saved back byte for byte; 8-bit lists never
// taken for UTF-16; and a zero byte that ends a list's text said with its
// line, since the next save would write only what was read.
#include "test_files.h"
#include "ui/desktop/message_service.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace orvikal;
using namespace orvikal::ui;
using test::FileBytes;
using test::WriteFile;

namespace {

enum class Order { LittleEndian, BigEndian };

// `text`'s UTF-16 in one byte order, its mark first when asked: the bytes a
// spreadsheet's "Unicode text" or a shell's redirected output hold.
QByteArray Utf16(const QString& text, Order order, bool mark)
{
    QByteArray bytes;
    const auto put = [&](char16_t unit) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes.append(order == Order::BigEndian ? high : low);
        bytes.append(order == Order::BigEndian ? low : high);
    };
    if (mark) {
        put(u'\uFEFF');
    }
    for (const QChar c : text) {
        put(c.unicode());
    }
    return bytes;
}

QString ZeroWarning(int line)
{
    return QStringLiteral(
               "读到第 %1 行的零字节为止，其后未读入 The text ends at a zero byte on line %1; "
               "what follows was not read\n"
               "保存此列表只会写入读入的部分 A save of this list writes only the part that was read.")
        .arg(line);
}

}  // namespace

Q_DECLARE_METATYPE(Order)

class ListEncodingTest : public test::WindowTest {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    QString InFolder(const QString& name) const { return folder_.filePath(name); }
    void Answer(const QString& file) { services_->files.answers.emplace_back(FileDialogState{file, 0}); }
    QString Shown(const char* memo) const { return Memo(QString::fromLatin1(memo))->toPlainText(); }
    void LoadInto(const char* button, const QString& path)
    {
        Answer(path);
        Click(QString::fromLatin1(button));
    }

    void PrepareCase() override
    {
        QVERIFY(folder_.isValid());
        QVERIFY2(QString::fromLocal8Bit("\xE4\xB8\xAD") == QStringLiteral("中"), "the desktop's encoding is not UTF-8");
    }

private slots:
    void Utf16ListsLoadAsTheirUtf8TwinAndSaveBackAsTheyCame_data()
    {
        QTest::addColumn<Order>("order");
        QTest::addColumn<bool>("mark");
        QTest::newRow("LE with its mark") << Order::LittleEndian << true;
        QTest::newRow("LE without") << Order::LittleEndian << false;
        QTest::newRow("BE with its mark") << Order::BigEndian << true;
        QTest::newRow("BE without") << Order::BigEndian << false;
    }
    void Utf16ListsLoadAsTheirUtf8TwinAndSaveBackAsTheyCame()
    {
        QFETCH(Order, order);
        QFETCH(bool, mark);
        const QString list = QStringLiteral("1,0,0,1 质量\r\n0,2,0,2\r\n0,0,3,3\r\n");
        const QString twin = InFolder("utf8.txt");
        const QString path = InFolder("utf16.txt");
        WriteFile(twin, list.toUtf8());
        WriteFile(path, Utf16(list, order, mark));

        LoadInto("BtnLoad", twin);
        const QString twinShown = Shown("MemoM");
        Click("BtnCalcArrayM");
        const QStringList twinResults =
            Texts({"EditTotalM", "EditTotalX", "EditTotalY", "EditTotalZ", "EditTotalCount"});

        LoadInto("BtnLoad", path);
        QVERIFY(Messages().shown.empty());
        QCOMPARE(Shown("MemoM"), twinShown);
        QCOMPARE(Shown("MemoM"), QStringLiteral("1,0,0,1 质量\n0,2,0,2\n0,0,3,3\n"));
        Edit("EditTotalM")->clear();
        Click("BtnCalcArrayM");
        QCOMPARE(Texts({"EditTotalM", "EditTotalX", "EditTotalY", "EditTotalZ", "EditTotalCount"}), twinResults);

        Answer(InFolder("saved.txt"));
        Click("BtnSave");
        QVERIFY(Messages().shown.empty());
        QCOMPARE(FileBytes(InFolder("saved.txt")), FileBytes(path));
        // Over the file itself, too, and loaded back it is the same list.
        Answer(path);
        Click("BtnSave");
        QCOMPARE(FileBytes(path), Utf16(list, order, mark));
        LoadInto("BtnLoad", path);
        QCOMPARE(Shown("MemoM"), twinShown);
    }

    // Line breaks are written as the save step writes them: CR LF, in
    // UTF-16 units.
    void AUtf16ListWithOtherBreaksSavesThemAsCrLf()
    {
        const QString path = InFolder("lf.txt");
        WriteFile(path, Utf16(QStringLiteral("10\n-15\r25\r\n30\n"), Order::LittleEndian, true));
        LoadInto("BtnLoadJu", path);
        QCOMPARE(Shown("MemoJu"), QStringLiteral("10\n-15\n25\n30\n"));
        Click("BtnCalcTotalJuArgs");
        QCOMPARE(Text("EditTotalJu"), QStringLiteral("50"));
        Answer(path);
        Click("BtnSaveJu");
        QCOMPARE(FileBytes(path), Utf16(QStringLiteral("10\r\n-15\r\n25\r\n30\r\n"), Order::LittleEndian, true));
    }

    // A list brought back by Ctrl+Z after a Clear keeps the encoding it came in.
    void AListBroughtBackAfterAClearSavesInItsEncoding()
    {
        const QString path = InFolder("back.txt");
        const QByteArray bytes = Utf16(QStringLiteral("10\r\n20\r\n"), Order::BigEndian, true);
        WriteFile(path, bytes);
        LoadInto("BtnLoadJu", path);
        Click("BtnClearJu");
        QCOMPARE(Shown("MemoJu"), QString());
        Memo("MemoJu")->setFocus();
        QTest::keyClick(Memo("MemoJu"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Shown("MemoJu"), QStringLiteral("10\n20\n"));
        Answer(InFolder("back-saved.txt"));
        Click("BtnSaveJu");
        QCOMPARE(FileBytes(InFolder("back-saved.txt")), bytes);
    }

    void TextThatIsNotUtf16IsRefusedAndTheListKept()
    {
        const QString path = InFolder("surrogate.txt");
        QByteArray bytes = Utf16(QStringLiteral("10\r\n"), Order::LittleEndian, true);
        bytes.append("\x00\xD8", 2);  // a high surrogate with nothing after it
        WriteFile(path, bytes);
        const QString before = Shown("MemoJu");
        LoadInto("BtnLoadJu", path);
        ExpectOneError("Cannot open file " + path + " (not UTF-16 text)");
        QCOMPARE(Shown("MemoJu"), before);
    }

    // UTF-8 and GB18030 have no zero byte, even of an even length and
    // mostly ASCII, so neither is ever read as UTF-16.
    void EightBitListsAreNeverTakenForUtf16_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << QByteArray("\xE8\xB4\xA8\xE9\x87\x8F 10\r\n-15\r\n")
                               << QStringLiteral("质量 10\n-15\n");
        QTest::newRow("GB18030") << QByteArray("\xD6\xCA\xC1\xBF 10\r\n-15\r\n") << QStringLiteral("质量 10\n-15\n");
        QTest::newRow("UTF-8 with its mark") << QByteArray(
                                                    "\xEF\xBB\xBF"
                                                    "10\r\n")
                                             << QStringLiteral("\uFEFF10\n");
    }
    void EightBitListsAreNeverTakenForUtf16()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        const QString path = InFolder("eight.txt");
        WriteFile(path, file);
        LoadInto("BtnLoadJu", path);
        QVERIFY(Messages().shown.empty());
        QCOMPARE(Shown("MemoJu"), shown);
        Answer(InFolder("eight-saved.txt"));
        Click("BtnSaveJu");
        QCOMPARE(FileBytes(InFolder("eight-saved.txt")), file);
    }

    void AZeroByteIsReportedWithItsLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("line");
        QTest::newRow("UTF-8, line 3") << QByteArray(
                                              "10\r\n\xE8\xB4\xA8\r\n30\0"
                                              "40\r\n",
                                              15)
                                       << QStringLiteral("10\n质\n30") << 3;
        QTest::newRow("GB18030, line 2") << QByteArray("\xD6\xCA\xC1\xBF\n5\0\xD6\xCA", 9) << QStringLiteral("质量\n5")
                                         << 2;
        QTest::newRow("first byte") << QByteArray(
                                           "\0"
                                           "10\r\n",
                                           5)
                                    << QString() << 1;
        QTest::newRow("UTF-16, line 2") << Utf16(QStringLiteral("10\r\n20") + QChar(u'\0') + "30", Order::LittleEndian,
                                                 true)
                                        << QStringLiteral("10\n20") << 2;
    }
    void AZeroByteIsReportedWithItsLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(int, line);
        const QString path = InFolder("zero.txt");
        WriteFile(path, file);
        LoadInto("BtnLoadJu", path);
        QCOMPARE(Shown("MemoJu"), shown);
        QCOMPARE(Messages().shown.size(), std::size_t{1});
        QCOMPARE(Messages().shown[0].text, ZeroWarning(line));
        QVERIFY(Messages().shown[0].text.startsWith(
            QStringLiteral("The text ends at a zero byte on line %1; what follows was not read")
                .arg(line)
                .prepend(QStringLiteral("读到第 %1 行的零字节为止，其后未读入 ").arg(line))));
        QCOMPARE(Messages().shown[0].caption, QString::fromUtf8(kSystemHintCaption));
        QCOMPARE(Messages().shown[0].kind, MessageKind::Warning);
        // Loaded again untouched, it is said again: the file still holds more.
        LoadInto("BtnLoadJu", path);
        QCOMPARE(Messages().shown.size(), std::size_t{2});
    }
};

QTEST_MAIN(ListEncodingTest)
#include "list_encoding_test.moc"
