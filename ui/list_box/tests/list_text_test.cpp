// A list box's text against the list text of the files: what goes in comes
// back out byte for byte, and what the box could not keep is refused.
#include "ui/list_box/list_text.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>
#include <string>

using namespace orvikal::ui;

// ListEncoding is a column type in the test tables below. QTest::addColumn and QFETCH need its
// metatype, and the macro must stand outside every namespace, so the name is written in full.
Q_DECLARE_METATYPE(orvikal::ui::ListEncoding)

namespace {

// The bytes a list file holds after a round trip through a real list box,
// saved in the encoding it was read in.
std::string ThroughBox(const std::string& file)
{
    // With no encoding given, ShownText picks one itself and returns it beside the text; an empty
    // optional is a refusal.
    const std::optional<ShownList> shown = ShownText(file);
    if (!shown) {
        // No row's file holds these bytes, so a refusal fails the comparison with a readable value
        // instead of reading an empty optional.
        return "<refused>";
    }
    ListBox memo;
    memo.SetList(shown->text);
    // The encoding found on reading goes back in on saving. ListText without it writes UTF-8, and
    // the GBK rows would come back as other bytes.
    return ListText(memo, shown->encoding);
}

// "质量 5" and "力矩" as a Chinese Windows desktop writes them.
const QByteArray kGbMass = "\xD6\xCA\xC1\xBF 5";
// Neither constant is valid UTF-8: 0xC1 occurs nowhere in it, and 0xD6 in kGbMass would need a
// continuation byte after it, which 0xCA is not. So both reach the legacy reading.
const QByteArray kGbTorque = "\xC1\xA6\xBE\xD8";

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row, taking its columns with QFETCH.
class ListTextTest : public QObject {
    Q_OBJECT

private slots:
    void FilesComeBackByteForByte_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray("");
        // A save must not add a break after the last line, nor, in the next rows, drop or merge
        // empty lines.
        QTest::newRow("lines without a last break") << QByteArray("10\r\n-15\r\n25");
        QTest::newRow("a last break and an empty line") << QByteArray("1,2,3,4\r\n\r\n");
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n\r\n");
        QTest::newRow("a no-break space") << QByteArray("1\xC2\xA0\r\n2");
        // The literal is split because a hex escape takes in every hex digit that follows: "\xBF5"
        // would be read as one escape.
        QTest::newRow("a byte-order mark first") << QByteArray(
            "\xEF\xBB\xBF"
            "5\r\n");
        QTest::newRow("Chinese remarks") << QByteArray("3 \xE5\x8F\xB7\r\n");
        QTest::newRow("a tab") << QByteArray("1\t2\r\n");
        QTest::newRow("GBK remarks") << "1,0,0,1 " + kGbMass + "\r\n10 " + kGbTorque + "\r\n";
        // 0x81 cannot begin a UTF-8 character, so this is read as GB18030, where the two 0x30
        // bytes belong to the character and are not digits.
        QTest::newRow("a GB18030 four-byte character") << QByteArray("\x81\x30\x81\x30 1\r\n");
        // Characters with no meaning of their own to the box, before breaks.
        QTest::newRow("a word joiner before a break") << QByteArray("1\xE2\x81\xA0\r\n2\r\n");
        QTest::newRow("a word joiner and a zero-width no-break space")
            << QByteArray("3\xE2\x81\xA0\xEF\xBB\xBF\r\n\xE2\x81\xA0");
    }
    void FilesComeBackByteForByte()
    {
        QFETCH(QByteArray, file);
        // Both sides are std::string, so bytes are compared and not decoded characters, which
        // could hide a changed encoding.
        QCOMPARE(ThroughBox(file.toStdString()), file.toStdString());
    }

    void ALongListIsGroupedAndStillComesBackWhole()
    {
        std::string file;
        // Seven lines past the threshold, so grouping has certainly set in.
        for (int i = 0; i < kGroupLinesFrom + 7; ++i) {
            file += std::to_string(i) + "\r\n";
        }
        const std::optional<ShownList> shown = ShownText(file);
        QVERIFY(shown.has_value());
        ListBox memo;
        memo.SetList(shown->text);
        // N breaks make N + 1 lines, the last one empty. With 10 lines to a paragraph, 27 breaks
        // would give 28 lines in 27 / 10 + 1 = 3 paragraphs.
        QCOMPARE(memo.document()->blockCount(), (kGroupLinesFrom + 7) / kLinesPerParagraph + 1);
        // Grouped lines share one paragraph and are parted by U+2028 inside it, which is why a
        // file holding that character itself is refused further down.
        QVERIFY(memo.document()->firstBlock().text().contains(QChar::LineSeparator));
        QCOMPARE(ThroughBox(file), file);
    }

    void AShortListIsNotGrouped()
    {
        const std::optional<ShownList> shown = ShownText("1\r\n2\r\n3\r\n");
        QVERIFY(shown.has_value());
        // Three lines keep a line feed each; a line separator here would mean that grouping had
        // set in too early.
        QCOMPARE(shown->text, QStringLiteral("1\n2\n3\n"));
    }

    // UTF-8 first: the legacy encoding is only for bytes that are not UTF-8,
    // whose Chinese then shows as the characters it stands for.
    void TheEncodingIsTheDesktopsOrTheLegacyChineseOne_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<ListEncoding>("encoding");
        // Pure ASCII reads the same in both encodings, and the desktop's must win. The bare
        // literal for the QString column is stored as a QString.
        QTest::newRow("ASCII") << QByteArray("1,2,3,4\r\n") << "1,2,3,4\n" << ListEncoding::Desktop;
        QTest::newRow("UTF-8 Chinese") << QByteArray("\xE8\xB4\xA8\xE9\x87\x8F 5") << QStringLiteral("质量 5")
                                       << ListEncoding::Desktop;
        QTest::newRow("GBK Chinese") << kGbMass << QStringLiteral("质量 5") << ListEncoding::Gb18030;
        // The first byte that is not UTF-8 comes after 1000 lines of 3 bytes, at offset 3000, so a
        // choice made from the start of the file alone would fail here.
        QTest::newRow("GBK after many ASCII lines")
            << QByteArray("7\r\n").repeated(1000) + kGbTorque << QString("7\n").repeated(1000) + QStringLiteral("力矩")
            << ListEncoding::Gb18030;
    }
    void TheEncodingIsTheDesktopsOrTheLegacyChineseOne()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(ListEncoding, encoding);
        const std::optional<ShownList> list = ShownText(file.toStdString());
        // QVERIFY leaves the slot when it fails, so the optional is read below only when it holds
        // a value.
        QVERIFY(list.has_value());
        QCOMPARE(list->text, shown);
        QCOMPARE(list->encoding, encoding);
    }

    // Text typed into a list read as GB18030 is saved in it too.
    void AnEditedLegacyListSavesInItsEncoding()
    {
        const std::optional<ShownList> shown = ShownText(kGbTorque.toStdString());
        QVERIFY(shown.has_value());
        ListBox memo;
        memo.SetList(shown->text + QStringLiteral("\n质量"));
        // The first 4 bytes of kGbMass are its two Chinese characters, without the blank and the
        // 5. The line feed put in comes out as CR LF, as in a UTF-8 list.
        QCOMPARE(ListText(memo, shown->encoding), (kGbTorque + "\r\n" + kGbMass.left(4)).toStdString());
    }

    void WhatTheBoxCannotKeepIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        // 0xFF begins no character in either encoding, so no reading is left.
        QTest::newRow("invalid UTF-8 and GB18030") << QByteArray("1\r\n\xFF\xFE\x80\r\n");
        // 0xE5 opens a three-byte character in UTF-8 and a two-byte one in GB18030; at the end of
        // the file it is incomplete in both.
        QTest::newRow("a cut multi-byte character") << QByteArray("1\r\n\xE5");
        QTest::newRow("a cut GB18030 four-byte character") << QByteArray("1\r\n\x81\x30\x81");
        QTest::newRow("GB18030 with a byte above its range") << kGbMass + "\xFF";
        // 0x89 0x50 is a well-formed GB18030 character, so decoding without an error is not enough
        // for a file to be taken.
        QTest::newRow("a picture's header, GB18030 with a control character") << QByteArray("\x89PNG\n\x1A\n");
        // This and the next two rows are valid UTF-8 (U+2028, U+2029, U+FDD0). They are refused
        // because the box would take them for breaks and save something else.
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

    void ALongLineIsShownInPiecesAndComesBackWhole_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("pieces");
        // Three full pieces and a rest of 5 characters make 4.
        const QString digits(3 * kLongLinePiece + 5, u'7');
        QTest::newRow("digits") << digits << 4;
        QTest::newRow("just one piece long") << QString(kLongLinePiece, u'7') << 1;
        // The cut goes back to the last blank, so pieces may be shorter than the limit. With a
        // limit of 98, 42 words make 210 characters, cut into 95, 95 and 20.
        QTest::newRow("words, cut after a blank") << QString("12.5 ").repeated(2 * kLongLinePiece / 5 + 3) << 3;
        // One digit short of a full piece, so a cut at the limit would split the first pair. With
        // a limit of 10, 9 digits and 10 pairs are 29 units, cut into 9, 10 and 10.
        QString pairs = QString(kLongLinePiece - 1, u'7');
        for (int i = 0; i < kLongLinePiece; ++i) {
            pairs += QString::fromUtf8("\xF0\xA0\x80\x80");  // one character, two UTF-16 units
        }
        QTest::newRow("characters of two units across the cut") << pairs << 3;
    }
    void ALongLineIsShownInPiecesAndComesBackWhole()
    {
        QFETCH(QString, line);
        QFETCH(int, pieces);
        const std::string file = ("1\r\n" + line + "\r\n2\r\n").toStdString();
        const std::optional<ShownList> shown = ShownText(file);
        QVERIFY(shown.has_value());
        // ShownText leaves the long line whole; it is SetList that cuts it.
        QCOMPARE(shown->text, QString::fromStdString(file).replace("\r\n", "\n"));
        ListBox memo;
        memo.SetList(shown->text);
        // The pieces, plus the lines "1" and "2" and the empty line after the last break.
        QCOMPARE(memo.document()->blockCount(), pieces + 3);
        int seams = 0;
        for (QTextBlock block = memo.document()->firstBlock(); block.isValid(); block = block.next()) {
            // QTextBlock::length() counts the block's own separator too, hence the 1.
            QVERIFY(block.length() <= kLongLinePiece + 1);
            // 0xDC00 is the second half of the pair used in the data; a block beginning with it
            // means that a character was cut in two.
            QVERIFY(!block.text().startsWith(QChar(0xDC00)));
            seams += IsSeam(block) ? 1 : 0;
        }
        QCOMPARE(seams, pieces - 1);
        // BoxText must put no line feed at a seam, or the one long line would be saved as several.
        QCOMPARE(BoxText(memo), "1\n" + line + "\n2\n");
        QCOMPARE(ListText(memo), file);
    }

    // The box marks its seams in its structure, so a text that holds the
    // characters an earlier design joined pieces with is plain text.
    void JoinersAndSeparatorsInAParagraphAreText()
    {
        QPlainTextEdit memo;
        const QString joiner(QChar{u'\u2060'});
        // The text goes in by setPlainText and not by SetList, so no seam is marked, with joiners
        // before a break, inside a line and at the very end.
        memo.document()->setPlainText("12" + joiner + "\n34" + joiner + "56\n7" + joiner);
        QCOMPARE(BoxText(memo), "12" + joiner + "\n34" + joiner + "56\n7" + joiner);
    }

    void BoxTextHasALineFeedForEveryBreakAndKeepsNoBreakSpaces()
    {
        QPlainTextEdit memo;
        // QTextDocument's own plain text turns U+00A0 into a blank, so BoxText cannot simply hand
        // that on. The line separator counts as a break like the paragraph's end.
        memo.setPlainText(QStringLiteral("1\u00A0\n2") + QChar(QChar::LineSeparator) + QStringLiteral("3"));
        QCOMPARE(BoxText(memo), QStringLiteral("1\u00A0\n2\n3"));
        QCOMPARE(ListText(memo), std::string("1\xC2\xA0\r\n2\r\n3"));
    }
    // A load step's UTF-16 text, read in its kind: the mark no character of
    // the list, each CR LF unit pair a line feed; and written back so.
    void Utf16TextsShowAsTheirCharactersAndSaveBackByteForByte_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<ListEncoding>("encoding");
        QTest::addColumn<QString>("shown");
        // The length is given because a C string would end at the first zero byte.
        QTest::newRow("LE, mark") << QByteArray(
                                         "\xFF\xFE"
                                         "1\0\r\0\n\0",
                                         8)
                                  << ListEncoding::Utf16LeBom << QStringLiteral("1\n");
        QTest::newRow("LE") << QByteArray(
                                   "1\0\r\0\n\0"
                                   "2\0",
                                   8)
                            << ListEncoding::Utf16Le << QStringLiteral("1\n2");
        // Split after \0, since "\01" would be read as one octal escape.
        QTest::newRow("BE, mark") << QByteArray(
                                         "\xFE\xFF\0"
                                         "1\0\r\0\n",
                                         8)
                                  << ListEncoding::Utf16BeBom << QStringLiteral("1\n");
        QTest::newRow("BE, Chinese") << QByteArray(
                                            "\x8D\x28\0\r\0\n\0"
                                            "5",
                                            8)
                                     << ListEncoding::Utf16Be << QStringLiteral("质\n5");
        // U+0A31 and U+010A hold the byte of a line feed, which is no break.
        QTest::newRow("LE, a line feed byte in a character")
            << QByteArray("1\x0A\x0A\x01\r\0\n\0", 8) << ListEncoding::Utf16Le << QStringLiteral("\u0A31\u010A\n");
    }
    void Utf16TextsShowAsTheirCharactersAndSaveBackByteForByte()
    {
        QFETCH(QByteArray, file);
        QFETCH(ListEncoding, encoding);
        QFETCH(QString, shown);
        const std::string text = file.toStdString();
        const std::optional<ShownList> list = ShownText(text, encoding);
        QVERIFY(list.has_value());
        QCOMPARE(list->text, shown);
        QCOMPARE(list->encoding, encoding);
        ListBox memo;
        memo.SetList(list->text);
        // The shown text no longer holds the mark, so the encoding alone tells ListText whether to
        // write one and in which byte order.
        QCOMPARE(ListText(memo, encoding), text);
    }

    void TextsThatAreNotTheirUtf16KindAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<ListEncoding>("encoding");
        QTest::newRow("lone high surrogate") << QByteArray("1\0\x00\xD8", 4) << ListEncoding::Utf16Le;
        QTest::newRow("lone low surrogate") << QByteArray(
                                                   "\xDC\x00\0"
                                                   "1",
                                                   4)
                                            << ListEncoding::Utf16Be;
        QTest::newRow("odd byte at the end") << QByteArray(
                                                    "1\0"
                                                    "2",
                                                    3)
                                             << ListEncoding::Utf16Le;
        // The kind states whether a mark was there, and a text that disagrees is refused in both
        // directions, as the next row shows.
        QTest::newRow("a mark where none was read") << QByteArray(
                                                           "\xFF\xFE"
                                                           "1\0",
                                                           4)
                                                    << ListEncoding::Utf16Le;
        QTest::newRow("no mark where one was read") << QByteArray("1\0", 2) << ListEncoding::Utf16LeBom;
        QTest::newRow("paragraph separator") << QByteArray("1\0\x29\x20", 4) << ListEncoding::Utf16Le;
    }
    void TextsThatAreNotTheirUtf16KindAreRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(ListEncoding, encoding);
        QVERIFY(!ShownText(file.toStdString(), encoding).has_value());
    }
};

// The class is defined in a .cpp file, so its meta-object code has to be included below.
QTEST_MAIN(ListTextTest)
#include "list_text_test.moc"
