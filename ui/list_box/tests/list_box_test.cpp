// The list box's text is the list: no character a user types, pastes or
// loads means anything to it, a long line cut into pieces edits, copies and
// drags as one line, and a zero character never enters silently (the saved
// list would load back shorter, the load step ending the text at a zero
// byte).
#include "ui/list_box/list_box.h"
#include "text_drop.h"
#include "ui/list_box/box_bytes.h"
#include "ui/list_box/list_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace orvikal::ui;

namespace {

using Insertion = std::function<void(ListBox& memo, const QString& text)>;

const QString kWithZeros =
    QStringLiteral("10\n-1") + QChar(u'\0') + QStringLiteral("5\n25\n") + QChar(u'\0') + QStringLiteral("\n30\n");
const QChar kWordJoiner(u'\u2060');

void TriggerMenu(ListBox& memo, const char* name)
{
    const std::unique_ptr<QMenu> menu(memo.createStandardContextMenu());
    auto* action = menu->findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY(action != nullptr && action->isEnabled());
    action->trigger();
}

void DropAtEnd(ListBox& memo, const QString& text)
{
    memo.moveCursor(QTextCursor::End);
    test::DropText(*memo.viewport(), memo.cursorRect().center(), text);
}

void Commit(ListBox& memo, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&memo, &commit);
}

// The first place where a paragraph goes on the line before it.
int FirstSeam(const ListBox& memo)
{
    for (QTextBlock block = memo.document()->firstBlock(); block.isValid(); block = block.next()) {
        if (IsSeam(block)) {
            return block.position();
        }
    }
    return -1;
}

void PlaceCaret(ListBox& memo, int position)
{
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(position);
    memo.setTextCursor(cursor);
}

QByteArray CalculatedBytes(const ListBox& memo)
{
    const BoxBytes bytes(memo);
    return {bytes.Text().data(), static_cast<qsizetype>(bytes.Text().size())};
}

}  // namespace

Q_DECLARE_METATYPE(Insertion)

class ListBoxTest : public QObject {
    Q_OBJECT

private slots:
    void ZeroCharactersAreLeftOutWithAWord_data()
    {
        QTest::addColumn<Insertion>("insert");
        QTest::newRow("Ctrl+V") << Insertion([](ListBox& memo, const QString& text) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        });
        QTest::newRow("menu paste") << Insertion([](ListBox& memo, const QString& text) {
            QApplication::clipboard()->setText(text);
            TriggerMenu(memo, "edit-paste");
        });
        QTest::newRow("dropped") << Insertion(DropAtEnd);
        QTest::newRow("committed by an input method") << Insertion(Commit);
        QTest::newRow("inserted") << Insertion([](ListBox& memo, const QString& text) { memo.insertPlainText(text); });
    }
    void ZeroCharactersAreLeftOutWithAWord()
    {
        QFETCH(Insertion, insert);
        ListBox memo;
        memo.SetList(QStringLiteral("1\n"));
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
        ListBox memo;
        memo.SetList(QStringLiteral("1"));
        memo.moveCursor(QTextCursor::End);
        QTest::sendKeyEvent(QTest::KeyAction::Click, &memo, Qt::Key_2, QChar(u'\0'), Qt::ControlModifier);
        QTest::keyClicks(&memo, QStringLiteral("5"));
        QCOMPARE(BoxText(memo), QStringLiteral("15"));
    }

    void TextWithoutZerosGoesInAsItIs()
    {
        ListBox memo;
        QToolTip::hideText();
        memo.insertPlainText(QStringLiteral("10\n-15\n"));
        QCOMPARE(BoxText(memo), QStringLiteral("10\n-15\n"));
        QVERIFY(QToolTip::text().isEmpty());
    }

    // A word joiner before a line break is text like any other: pasted, the
    // lines stay as they were, and are calculated and saved so.
    void APastedWordJoinerBeforeABreakStaysText()
    {
        ListBox memo;
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        const QString pasted = "1" + QString(kWordJoiner) + "\n2\n3" + kWordJoiner + "4\n";
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo.LogicalText(), pasted);
        QCOMPARE(memo.document()->blockCount(), 4);
        QCOMPARE(CalculatedBytes(memo), pasted.toUtf8());
        QCOMPARE(ListText(memo), QString(pasted).replace("\n", "\r\n").toStdString());
    }

    // Every way a break comes in ends the line: none is kept as a character
    // or turned into a seam, even inside a piece that goes on a line.
    void EveryIncomingBreakIsOneHardBreak_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("LF") << QStringLiteral("a\nb");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb");
        QTest::newRow("lone CR") << QStringLiteral("a\rb");
        QTest::newRow("line separator") << "a" + QString(QChar::LineSeparator) + "b";
        QTest::newRow("paragraph separator") << "a" + QString(QChar::ParagraphSeparator) + "b";
    }
    void EveryIncomingBreakIsOneHardBreak()
    {
        QFETCH(QString, pasted);
        ListBox memo(nullptr, 4);
        memo.SetList(QStringLiteral("123456789"));
        PlaceCaret(memo, FirstSeam(memo) + 1);
        QApplication::clipboard()->setText(pasted);
        memo.paste();
        QCOMPARE(memo.LogicalText(), QStringLiteral("12345a\nb6789"));
        memo.undo();
        QCOMPARE(memo.LogicalText(), QStringLiteral("123456789"));
        // Typed, a break inside a continuing piece ends the line there too.
        PlaceCaret(memo, FirstSeam(memo) + 1);
        QTest::keyClick(&memo, Qt::Key_Return);
        QCOMPARE(memo.LogicalText(), QStringLiteral("12345\n6789"));
    }

    // At the end of a piece of a 5 MiB line, Ctrl+Delete takes the next
    // piece's first word; two characters before a seam, Ctrl+K takes the
    // rest of the whole line. Neither leaves a break in the line.
    void WordAndLineKeysAtASeamActOnTheWholeLine()
    {
        const QString zeros(qsizetype{5} * 1024 * 1024, u'0');
        const QString list = "1\n" + zeros + "\n2";
        ListBox memo;
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.SetList(list);
        const int seam = FirstSeam(memo);
        QVERIFY(seam > 0);
        PlaceCaret(memo, seam - 1);
        QTest::keyClick(&memo, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(memo.LogicalText(), "1\n" + zeros.left(kLongLinePiece) + "\n2");
        QCOMPARE(CalculatedBytes(memo).count('\n'), 2);
        memo.undo();
        QCOMPARE(memo.LogicalText(), list);
        PlaceCaret(memo, seam - 3);
        QTest::keyClick(&memo, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(memo.LogicalText(), "1\n" + zeros.left(kLongLinePiece - 2) + "\n2");
        QCOMPARE(ListText(memo), ("1\r\n" + zeros.left(kLongLinePiece - 2) + "\r\n2").toStdString());
    }

    // Copied from the context menu or dragged, a selection across a seam is
    // the text selected, which pastes back as the one line it was.
    void ASelectionAcrossASeamCopiesAndDragsAsSelected()
    {
        const QString line = QString("1234567890").repeated(1000);
        ListBox memo;
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.SetList(line);
        QVERIFY(memo.document()->blockCount() > 2);
        memo.selectAll();
        TriggerMenu(memo, "edit-copy");
        QCOMPARE(QApplication::clipboard()->text(), line);
        const std::unique_ptr<QMimeData> dragged(memo.createMimeDataFromSelection());
        QCOMPARE(dragged->text(), line);
        // A selection made with the mouse over a seam.
        const int seam = FirstSeam(memo);
        PlaceCaret(memo, seam - 5);
        memo.ensureCursorVisible();
        QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, memo.cursorRect().center());
        QTextCursor end = memo.textCursor();
        end.setPosition(seam + 5);
        QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::ShiftModifier, memo.cursorRect(end).center());
        QVERIFY(memo.textCursor().hasSelection());
        TriggerMenu(memo, "edit-copy");
        const QTextCursor selected = memo.textCursor();
        const QString expected =
            line.mid(memo.LogicalPosition(selected.selectionStart()),
                     memo.LogicalPosition(selected.selectionEnd()) - memo.LogicalPosition(selected.selectionStart()));
        QVERIFY(expected.size() > 1);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        const std::unique_ptr<QMimeData> draggedPart(memo.createMimeDataFromSelection());
        QCOMPARE(draggedPart->text(), expected);
        // Pasted back over everything, it is one line again.
        memo.selectAll();
        TriggerMenu(memo, "edit-copy");
        memo.SetList(QString());
        memo.paste();
        QCOMPARE(memo.LogicalText(), line);
        QVERIFY(!memo.LogicalText().contains(u'\n'));
    }

    // Pasted, a long line gets its pieces as a loaded one does, and one undo
    // takes it out again.
    void ALongPastedLineIsCutIntoPieces()
    {
        const QString line(std::size_t{4} * 1000 * 1000, u'7');
        ListBox memo;
        memo.SetList(QStringLiteral("1\n"));
        memo.moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(line + "\n8");
        memo.paste();
        QCOMPARE(memo.LogicalText(), "1\n" + line + "\n8");
        QVERIFY(memo.document()->blockCount() > line.size() / kLongLinePiece);
        for (QTextBlock block = memo.document()->firstBlock(); block.isValid(); block = block.next()) {
            QVERIFY(block.length() <= kLongLinePiece + 1);
        }
        memo.undo();
        QCOMPARE(memo.LogicalText(), QStringLiteral("1\n"));
    }
};

QTEST_MAIN(ListBoxTest)
#include "list_box_test.moc"
