// A zero character never enters a list box silently, by whatever way it
// comes: the saved list would load back shorter, the load step ending the
// text at a zero byte.
#include "ui/list_box/piece_caret.h"
#include "ui/list_box/list_text.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>

#include <functional>

using namespace orvikal::ui;

namespace {

using Insertion = std::function<void(QPlainTextEdit& memo, const QString& text)>;

const QString kWithZeros =
    QStringLiteral("10\n-1") + QChar(u'\0') + QStringLiteral("5\n25\n") + QChar(u'\0') + QStringLiteral("\n30\n");

}  // namespace

Q_DECLARE_METATYPE(Insertion)

class PieceCaretTest : public QObject {
    Q_OBJECT

private slots:
    void ZeroCharactersAreLeftOutWithAWord_data()
    {
        QTest::addColumn<Insertion>("insert");
        QTest::newRow("Ctrl+V") << Insertion([](QPlainTextEdit& memo, const QString& text) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        });
        // What the context menu's Paste runs.
        QTest::newRow("menu paste") << Insertion([](QPlainTextEdit& memo, const QString& text) {
            QApplication::clipboard()->setText(text);
            memo.paste();
        });
        // A drop of text and a middle-click paste insert through the box's
        // own mime data handling, as an input method's commit inserts text.
        QTest::newRow("dropped or committed text")
            << Insertion([](QPlainTextEdit& memo, const QString& text) { memo.insertPlainText(text); });
    }
    void ZeroCharactersAreLeftOutWithAWord()
    {
        QFETCH(Insertion, insert);
        QPlainTextEdit memo;
        new PieceCaret(memo);
        memo.setPlainText(QStringLiteral("1\n"));
        memo.moveCursor(QTextCursor::End);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QToolTip::hideText();
        insert(memo, kWithZeros);
        QCOMPARE(BoxText(memo), QStringLiteral("1\n10\n-15\n25\n\n30\n"));
        QCOMPARE(ListText(memo), std::string("1\r\n10\r\n-15\r\n25\r\n\r\n30\r\n"));
        QCOMPARE(QToolTip::text(), QString::fromUtf8(kZeroLeftOut));
        // One undo step takes the insertion back whole.
        memo.undo();
        QCOMPARE(BoxText(memo), QStringLiteral("1\n"));
    }

    // A key that gives a zero character types nothing, as with any control
    // character the box does not take from the keyboard.
    void ATypedZeroTypesNothing()
    {
        QPlainTextEdit memo;
        new PieceCaret(memo);
        memo.setPlainText(QStringLiteral("1"));
        memo.moveCursor(QTextCursor::End);
        QTest::sendKeyEvent(QTest::KeyAction::Click, &memo, Qt::Key_2, QChar(u'\0'), Qt::ControlModifier);
        QTest::keyClicks(&memo, QStringLiteral("5"));
        QCOMPARE(BoxText(memo), QStringLiteral("15"));
    }

    void TextWithoutZerosGoesInAsItIs()
    {
        QPlainTextEdit memo;
        new PieceCaret(memo);
        QToolTip::hideText();
        memo.insertPlainText(QStringLiteral("10\n-15\n"));
        QCOMPARE(BoxText(memo), QStringLiteral("10\n-15\n"));
        QVERIFY(QToolTip::text().isEmpty());
    }
};

QTEST_MAIN(PieceCaretTest)
#include "piece_caret_test.moc"
