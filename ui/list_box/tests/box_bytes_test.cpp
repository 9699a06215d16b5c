// The box's bytes converted on every core are exactly those of the box's
// text converted on one.
#include "ui/list_box/box_bytes.h"
#include "ui/list_box/list_text.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

#include <random>

using namespace orvikal::ui;

class BoxBytesTest : public QObject {
    Q_OBJECT

private slots:
    void SameBytesAsTheBoxTextConvertedWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("default list") << QStringLiteral("1,0,0,1\n0,2,0,2\n0,0,3,3\n");
        QTest::newRow("Chinese, no-break space, full-width comma")
            << QStringLiteral("质心\u00a01\uff0c2,3,4\n\u00e9\u0800\uffff");
        QTest::newRow("surrogate pairs") << QStringLiteral("1,2,3,4 \U0001F600\n5 \U00010000");
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x\n1");
        // Long lists come grouped, several lines to a paragraph joined by
        // line separators; long enough to be cut into many pieces.
        std::mt19937 rng(14);
        QString mixed;
        const QString pieces[] = {"1.5", ",", "中", "\u00a0", "\n", "\U0001F600", "é", "-7e3", " "};
        for (int i = 0; i < 3'000'000; ++i) {
            mixed += pieces[rng() % std::size(pieces)];
        }
        QTest::newRow("a long mixed list") << mixed;
        // Long lines are shown in pieces, one paragraph each.
        const QString inLine[] = {"1.5", ",", "中", "\U0001F600", "é", "-7e3", "7777777", " "};
        QString longLines;
        for (int i = 0; i < 300'000; ++i) {
            longLines += inLine[rng() % std::size(inLine)];
            if (i % 100'000 == 0) {
                longLines += u'\n';
            }
        }
        QTest::newRow("long lines in pieces") << longLines;
    }
    void SameBytesAsTheBoxTextConvertedWhole()
    {
        QFETCH(QString, text);
        ListBox memo;
        memo.SetList(text);
        QVERIFY(memo.document()->blockCount() < 100'000);
        const BoxBytes bytes(memo);
        const QByteArray got(bytes.Text().data(), static_cast<qsizetype>(bytes.Text().size()));
        QCOMPARE(got, BoxText(memo).toLocal8Bit());
        QCOMPARE(got, text.toLocal8Bit());
    }
};

QTEST_MAIN(BoxBytesTest)
#include "box_bytes_test.moc"
