// A list box's text against the list text of the files: what goes in comes
// back out byte for byte, and what the box could not keep is refused.
#include "ui/list_text.h"

#include <QPlainTextEdit>
#include <QTest>

#include <optional>
#include <string>

using namespace orvikal::ui;

namespace {

// The bytes a list file holds after a round trip through a real list box.
std::string ThroughBox(const std::string& file)
{
    const std::optional<QString> shown = ShownText(file);
    if (!shown) {
        // A refusal becomes a text that no row holds, so it fails the comparison instead of
        // reading an empty optional.
        return "<refused>";
    }
    QPlainTextEdit memo;
    memo.setPlainText(*shown);
    return ListText(memo);
}

}  // namespace

class ListTextTest : public QObject {
    Q_OBJECT

private slots:
    void FilesComeBackByteForByte_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray("");
        // The last line must not gain a break it never had.
        QTest::newRow("lines without a last break") << QByteArray("10\r\n-15\r\n25");
        QTest::newRow("a last break and an empty line") << QByteArray("1,2,3,4\r\n\r\n");
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n\r\n");
        QTest::newRow("a no-break space") << QByteArray("1\xC2\xA0\r\n2");
        QTest::newRow("a byte-order mark first") << QByteArray(
            "\xEF\xBB\xBF"
            "5\r\n");
        QTest::newRow("Chinese remarks") << QByteArray("3 \xE5\x8F\xB7\r\n");
        QTest::newRow("a tab") << QByteArray("1\t2\r\n");
    }
    void FilesComeBackByteForByte()
    {
        QFETCH(QByteArray, file);
        QCOMPARE(ThroughBox(file.toStdString()), file.toStdString());
    }

    void ALongListIsGroupedAndStillComesBackWhole()
    {
        std::string file;
        // The count lies above kGroupLinesFrom whatever that constant is, so the grouping surely
        // sets in.
        for (int i = 0; i < kGroupLinesFrom + 7; ++i) {
            file += std::to_string(i) + "\r\n";
        }
        const std::optional<QString> shown = ShownText(file);
        QVERIFY(shown.has_value());
        QVERIFY(shown->contains(QChar::LineSeparator));
        // The file has one break a line. Each full kLinesPerParagraph lines leave one line feed,
        // and the integer division drops the remainder, whose breaks are line separators.
        QCOMPARE(shown->count(u'\n'), (kGroupLinesFrom + 7) / kLinesPerParagraph);
        QCOMPARE(ThroughBox(file), file);
    }

    void AShortListIsNotGrouped()
    {
        const std::optional<QString> shown = ShownText("1\r\n2\r\n3\r\n");
        QVERIFY(shown.has_value());
        QCOMPARE(*shown, QStringLiteral("1\n2\n3\n"));
    }

    void WhatTheBoxCannotKeepIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("invalid UTF-8") << QByteArray("1\r\n\xFF\xFE\x80\r\n");
        // E5 opens a sequence of three bytes and only two are there.
        QTest::newRow("a cut multi-byte character") << QByteArray("1\r\n\xE5\x8F");
        // Valid UTF-8, yet refused: grouping uses this very character for its own breaks, so the
        // file's would come back as a carriage return and line feed.
        QTest::newRow("a line separator") << QByteArray(
            "1\xE2\x80\xA8"
            "2");
        QTest::newRow("a paragraph separator") << QByteArray(
            "1\xE2\x80\xA9"
            "2");
        QTest::newRow("a non-character the box breaks at") << QByteArray(
            "1\xEF\xB7\x90"
            "2");
    }
    void WhatTheBoxCannotKeepIsRefused()
    {
        QFETCH(QByteArray, file);
        QVERIFY(!ShownText(file.toStdString()).has_value());
    }

    // Both kinds of break in the box, the line feed and the line separator, must read as one line
    // break. The no-break space is checked because Qt's own toPlainText would turn it into a plain
    // space.
    void BoxTextHasALineFeedForEveryBreakAndKeepsNoBreakSpaces()
    {
        QPlainTextEdit memo;
        memo.setPlainText(QStringLiteral("1\u00A0\n2") + QChar(QChar::LineSeparator) + QStringLiteral("3"));
        QCOMPARE(BoxText(memo), QStringLiteral("1\u00A0\n2\n3"));
        QCOMPARE(ListText(memo), std::string("1\xC2\xA0\r\n2\r\n3"));
    }
};

QTEST_MAIN(ListTextTest)
#include "list_text_test.moc"
