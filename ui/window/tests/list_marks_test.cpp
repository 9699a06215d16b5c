// The part-read marks of the list boxes: which lines they mark, their
// tooltip, and that they change nothing else.
#include "ui/list_box/list_marks.h"
#include "calc/lists/list_readings.h"
#include "calc/number/number_text.h"
#include "calc/testing/reference_readers.h"
#include "ui/list_box/list_box.h"
#include "ui/list_box/list_text.h"
#include "window_test_support.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

using namespace orvikal;
using namespace orvikal::ui;

// Fills the window's list boxes and compares their extra selections and tooltips with what the
// calculation reads from each line. Show sets a list and lets the event loop turn, because marks
// are made only then; MarkedLines and TipAt turn the result back into line numbers and tip texts.
// Two kinds of position are in play: places in the document, where a very long line is split into
// several blocks, and places in the list's text, where it is one line. LogicalPosition leads from
// the first to the second. A box's page is activated before its layout, marks or tips are checked.
class ListMarksTest : public test::WindowTest {
    Q_OBJECT

private:
    // The marks run once the event loop turns.
    static void Settle()
    {
        // Several turns, so that work posted during one turn is also done before the checks.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
    }
    void Show(QPlainTextEdit& memo, const QString& text)
    {
        // The cast is unchecked and relies on the window's memos being ListBox objects. SetList is
        // used because it takes the list's text and does the splitting of long lines itself.
        static_cast<ListBox&>(memo).SetList(text);
        Settle();
    }
    // The list's line number of each mark, counted as the calculation counts.
    static QList<int> MarkedLines(const QPlainTextEdit& memo)
    {
        const auto& box = static_cast<const ListBox&>(memo);
        const QString text = BoxText(memo);
        // A set, because a wrapped line carries one selection for each display line and must still
        // count once.
        QSet<int> lines;
        for (const QTextEdit::ExtraSelection& mark : memo.extraSelections()) {
            // The line number is the count of breaks before the mark, from 0: in "1,0,0,1\nabc" a
            // mark at the start of abc has one break to its left and gives 1.
            lines.insert(static_cast<int>(text.left(box.LogicalPosition(mark.cursor.position())).count(u'\n')));
        }
        QList<int> sorted(lines.begin(), lines.end());
        // QSet has no fixed order, and the cases compare with ascending lists.
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    // Finds the line's start by stepping over `line` breaks in the list's text. The line must
    // exist: past the last break indexOf gives -1 and the search would start again at 0.
    QPoint LinePoint(const QPlainTextEdit& memo, int line) const
    {
        const QString text = BoxText(memo);
        qsizetype position = 0;
        for (int i = 0; i < line; ++i) {
            position = text.indexOf(u'\n', position) + 1;
        }
        return PointAt(memo, position);
    }
    // Just after the character at `position` of the list's text.
    static QPoint PointAt(const QPlainTextEdit& memo, qsizetype position)
    {
        const auto& box = static_cast<const ListBox&>(memo);
        int place = static_cast<int>(position);
        // Splitting only adds places to the document, so the wanted place is never before
        // `position`; the search starts there and moves on until the logical position catches up.
        while (box.LogicalPosition(place) < position) {
            ++place;
        }
        QTextCursor cursor(memo.document());
        cursor.setPosition(place);
        return memo.cursorRect(cursor).center() + QPoint(4, 0);
    }
    // Sends the viewport the help event that a resting mouse would cause, and gives the tip then
    // on show, or an empty string when there is none.
    QString TipAtPoint(QPlainTextEdit& memo, const QPoint& at)
    {
        QToolTip::hideText();
        // Hiding a tip takes effect with a delay, and an old tip still up would pass for the
        // answer. The text returned on a timeout equals no expected tip, so the comparison fails.
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) {
            return QStringLiteral("a tip stayed up");
        }
        QHelpEvent help(QEvent::ToolTip, at, memo.viewport()->mapToGlobal(at));
        QApplication::sendEvent(memo.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Takes the same steps as TipAtPoint, with the point just after the first character of the
    // list's line.
    QString TipAt(QPlainTextEdit& memo, int line)
    {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) {
            return QStringLiteral("a tip stayed up");
        }
        const QPoint at = LinePoint(memo, line);
        QHelpEvent help(QEvent::ToolTip, at, memo.viewport()->mapToGlobal(at));
        QApplication::sendEvent(memo.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

private slots:

    void StartsWithNoMarks()
    {
        QVERIFY(Memo("MemoJu")->extraSelections().isEmpty());
        QVERIFY(Memo("MemoM")->extraSelections().isEmpty());
    }

    void MarksTheLinesReadOnlyInPart_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("marked");
        // Both lines wrap in the box. The first has its four numbers before the filler, which then
        // does not matter; in the second the blank before the comma stops the reading after one
        // number.
        const QString wrappedWhole = "1,2,3,4" + QString(200, u'x');
        const QString wrappedPart = "1 ,2,3,4" + QString(200, u'x');
        QTest::newRow("blank lines") << "MemoM"
                                     << "1,0,0,1\n\n\n0,2,0,2\n\n"
                                     << QList<int>{};
        // Empty lines are passed over, but a line holding only blanks is a line with no numbers,
        // and is marked.
        QTest::newRow("a line of blanks") << "MemoM"
                                          << "1,0,0,1\n   \n0,2,0,2" << QList<int>{1};
        // A blank after a comma is accepted, one before it is not, so only the first line is
        // marked.
        QTest::newRow("a blank before a comma") << "MemoM"
                                                << "1 ,2,3,4\n1, 2, 3, 4" << QList<int>{0};
        QTest::newRow("full-width commas") << "MemoM" << QStringLiteral("1,0,0,1\n1，2，3，4") << QList<int>{1};
        // Text after the fourth number does not make a line part-read: "1,0,0,1;x" stays unmarked.
        QTest::newRow("a word") << "MemoM"
                                << "abc\n1,0,0,1;x" << QList<int>{0};
        QTest::newRow("two of four numbers") << "MemoM"
                                             << "1,2\n\n0,0,3,3\n1,2,3" << QList<int>{0, 3};
        QTest::newRow("byte-order mark before the first line")
            << "MemoM" << QString(QChar(0xFEFF)) + "1,0,0,1\n0,2,0,2" << QList<int>{0};
        QTest::newRow("a wrapped long line read whole") << "MemoM" << wrappedWhole + "\n1,2" << QList<int>{1};
        QTest::newRow("a wrapped long line read in part") << "MemoM"
                                                          << "1,0,0,1\n" + wrappedPart << QList<int>{1};
        // A torque line needs one number, so "2,5" and "10 N*m" are read in full by their first;
        // "abc" and the blanks give none.
        QTest::newRow("torques") << "MemoJu"
                                 << "10\nabc\n\n   \n2,5\n10 N*m" << QList<int>{1, 3};
    }
    void MarksTheLinesReadOnlyInPart()
    {
        QFETCH(QString, memo);
        QFETCH(QString, text);
        QFETCH(QList<int>, marked);
        QPlainTextEdit& box = *Memo(memo);
        frm_->ActivatePage(box.parentWidget()->parentWidget());
        Show(box, text);
        QCOMPARE(MarkedLines(box), marked);
    }

    void AWrappedLineIsMarkedOnEveryDisplayLine()
    {
        QPlainTextEdit& box = *Memo("MemoM");
        frm_->ActivatePage(box.parentWidget()->parentWidget());
        Show(box, "1 ,2,3,4" + QString(200, u'x'));
        const int displayLines = box.document()->firstBlock().layout()->lineCount();
        // Without a real wrap the count below would prove nothing.
        QVERIFY(displayLines > 1);
        QCOMPARE(box.extraSelections().size(), displayLines);
        for (const QTextEdit::ExtraSelection& mark : box.extraSelections()) {
            QVERIFY(mark.format.boolProperty(QTextFormat::FullWidthSelection));
            QVERIFY(mark.format.background().color() != box.palette().base().color());
        }
    }

    void MarksFollowTyping()
    {
        QPlainTextEdit& box = *Memo("MemoM");
        frm_->ActivatePage(box.parentWidget()->parentWidget());
        box.setFocus();
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, "1,2");
        Settle();
        QCOMPARE(MarkedLines(box), QList<int>{4});
        QTest::keyClicks(&box, ",3,4");
        Settle();
        QCOMPARE(MarkedLines(box), QList<int>{});
    }

    void TooltipSaysHowManyNumbersWereRead()
    {
        QPlainTextEdit& box = *Memo("MemoM");
        frm_->ActivatePage(box.parentWidget()->parentWidget());
        Show(box, "1,0,0,1\n1,2\n   ");
        QCOMPARE(TipAt(box, 1), QStringLiteral("只读到 2 个数，需要 4 个 Only 2 of 4 numbers read"));
        QCOMPARE(TipAt(box, 2), QStringLiteral("只读到 0 个数，需要 4 个 Only 0 of 4 numbers read"));
        QCOMPARE(TipAt(box, 0), QString());
        QPlainTextEdit& torques = *Memo("MemoJu");
        frm_->ActivatePage(torques.parentWidget()->parentWidget());
        Show(torques, "abc\n10");
        QCOMPARE(TipAt(torques, 0), QStringLiteral("只读到 0 个数，需要 1 个 Only 0 of 1 numbers read"));
    }

    // Marks are extra selections, which lie outside the document, so its text, undo stack and
    // modified flag must stay as the load left them.
    void MarkingChangesNoTextNoUndoStepAndNoResult()
    {
        QPlainTextEdit& box = *Memo("MemoM");
        frm_->ActivatePage(box.parentWidget()->parentWidget());
        const QString text = QStringLiteral("1,0,0,1\n1 ,2,3,4\n0,2,0,2\nabc\n0,0,3,3\n");
        Show(box, text);
        QCOMPARE(MarkedLines(box), (QList<int>{1, 3}));
        QCOMPARE(box.document()->availableUndoSteps(), 0);
        QVERIFY(!box.document()->isModified());
        QCOMPARE(BoxText(box), text);
        QCOMPARE(QString::fromStdString(ListText(box)), QString(text).replace("\n", "\r\n"));

        Click("BtnCalcArrayM");
        QVERIFY(Messages().shown.empty());
        const std::string bytes = QString(text).replace("\n", "\r\n").toStdString();
        CentroidRecord expected;
        // The reference reader works on the same bytes as the window, part-read lines included,
        // and it too reports no failure.
        QCOMPARE(Centroid(ListLines(bytes), expected), ListFailure::None);
        QCOMPARE(Text("EditTotalM"), QString::fromStdString(FormatQuantity(expected.TotalM)));
        QCOMPARE(Text("EditTotalX"), QString::fromStdString(FormatQuantity(expected.TotalX)));
        // All five lines count, also "1 ,2,3,4" and abc; the last break adds none.
        QCOMPARE(Text("EditTotalCount"), QStringLiteral("5"));
        QCOMPARE(BoxText(box), text);

        box.setFocus();
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, "7");
        Settle();
        // One step for the one key: marking the new line has added no step of its own.
        QCOMPARE(box.document()->availableUndoSteps(), 1);
        box.undo();
        Settle();
        QCOMPARE(BoxText(box), text);
        QCOMPARE(MarkedLines(box), (QList<int>{1, 3}));
    }

    // A line shown in pieces is one line to the marks, as to the
    // calculation: marked in every piece or in none, its tooltip over any
    // piece saying what the whole line gave.
    void ALongLineIsMarkedAsOneLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("read whole") << "1,2,3,4" + QString(6000, u'x');
        QTest::newRow("read in part") << "1 ,2,3,4" + QString(6000, u'x');
        // The numbers start after 5000 blanks, and 3000 more stand before the next comma, so a
        // reading of the first piece alone could not give the right tip.
        QTest::newRow("read in part only past the first piece")
            << QString(5000, u' ') + "1,2" + QString(3000, u' ') + ",3";
    }
    void ALongLineIsMarkedAsOneLine()
    {
        QFETCH(QString, line);
        QPlainTextEdit& box = *Memo("MemoM");
        frm_->ActivatePage(box.parentWidget()->parentWidget());
        Show(box, line);
        QVERIFY(box.document()->blockCount() > 1);
        const QByteArray bytes = line.toLocal8Bit();
        // A view into `bytes`, which has to stay alive and unchanged while `read` is used.
        const std::string_view read(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // The expected state comes from the whole line as the calculation's reader sees it, not
        // from its pieces.
        const bool partRead = IsPartRead(read, ListPattern::PointMass);
        int displayLines = 0;
        for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
            displayLines += block.layout()->lineCount();
        }
        // Only what is on screen is marked.
        const int shown = static_cast<int>(box.extraSelections().size());
        QCOMPARE(MarkedLines(box), partRead ? QList<int>{0} : QList<int>{});
        QVERIFY(partRead ? shown > 0 && shown <= displayLines : shown == 0);
        const QString tip = partRead ? PartReadTip(NumbersInLine(read, ListPattern::PointMass), 4) : QString();
        QCOMPARE(TipAt(box, 0), tip);
        // Over the second piece, shown at the top.
        const int seam = box.document()->firstBlock().next().position();
        QTextCursor cursor(box.document());
        // One place past the seam, so the cursor is surely inside the second piece.
        cursor.setPosition(seam + 1);
        box.setTextCursor(cursor);
        box.ensureCursorVisible();
        Settle();
        // LinePoint would lead back to the line's start in the first piece, so the point is taken
        // from the cursor.
        QCOMPARE(TipAtPoint(box, box.cursorRect().center()), tip);
        QCOMPARE(MarkedLines(box), partRead ? QList<int>{0} : QList<int>{});
        QVERIFY(partRead == !box.extraSelections().isEmpty());
    }

    void MarksCountLongLinesAsTheCalculationDoes()
    {
        QPlainTextEdit& box = *Memo("MemoM");
        frm_->ActivatePage(box.parentWidget()->parentWidget());
        const QString longWhole = "1,2,3,4" + QString(9000, u' ');
        const QString longPart = "1,2" + QString(9000, u' ');
        Show(box, "1,0,0,1\n" + longWhole + "\nabc\n" + longPart + "\n0,2,0,2");
        QCOMPARE(MarkedLines(box), (QList<int>{2, 3}));
    }

    // Only what is on screen is read, so a long list costs no more than a short one.
    void ALongListIsMarkedWhereItIsShown()
    {
        QPlainTextEdit& box = *Memo("MemoM");
        frm_->ActivatePage(box.parentWidget()->parentWidget());
        QString text;
        for (int i = 0; i < 50'000; ++i) {
            text += QStringLiteral("1,2,3,4\n");
        }
        text += QStringLiteral("1,2\n");
        Show(box, text);
        QVERIFY(box.extraSelections().isEmpty());
        // Scrolling alone, with no change to the text, must bring the marks up to date.
        box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
        Settle();
        QCOMPARE(MarkedLines(box), QList<int>{50'000});
        QCOMPARE(box.extraSelections().size(), 1);
    }
};

QTEST_MAIN(ListMarksTest)
#include "list_marks_test.moc"
