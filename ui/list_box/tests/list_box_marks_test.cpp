// The part-read marks over a list box of their own: a line whose rest looks
// like more numbers is marked, and its tooltip says what was read and what
// was left.
#include "ui/list_box/list_box.h"
#include "ui/list_box/list_marks.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPalette>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// Each widget test loads text into a ListBox with a ListMarks on it, lets the event loop run, and
// compares the marked line numbers and the tooltips with fixed expectations. MarkedLines turns the
// box's extra selections back into line numbers, and TipOverLine sends a help event to the
// viewport and reads the tip that comes up. The table test needs no widget: it asks PartReadTipOf
// for one line and one pattern. In the widget tests the order matters: the window is exposed
// first, then the list is set, then Settle runs, and only then are marks and tips read.
QColor Tint(const QPalette& palette)
{
    return palette.highlight().color();
}

// The marks run once the event loop turns.
void Settle()
{
    // More than one turn, so that work posted while an earlier event is handled still gets its
    // chance to run.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// The line number of each mark, in the list's own lines.
QList<int> MarkedLines(const ListBox& memo)
{
    const QString text = memo.LogicalText();
    // A set, so that several marks on one line give one number. Its order is not defined, hence
    // the sorted copy below.
    QSet<int> lines;
    for (const QTextEdit::ExtraSelection& mark : memo.extraSelections()) {
        lines.insert(static_cast<int>(text.left(memo.LogicalPosition(mark.cursor.position())).count(u'\n')));
    }
    QList<int> sorted(lines.begin(), lines.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The tooltip the box shows over the middle of a line's first character.
QString TipOverLine(ListBox& memo, int line)
{
    QToolTip::hideText();
    // A tip still up from an earlier call would be taken for this line's. If it does not go, the
    // words returned match no expected tip, so the caller's comparison fails.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) {
        return QStringLiteral("a tip stayed up");
    }
    // Counts paragraphs, not logical lines. The two agree as long as no line before this one is
    // cut into pieces.
    QTextCursor cursor(memo.document()->findBlockByNumber(line));
    const QPoint at = memo.cursorRect(cursor).center() + QPoint(4, 0);
    QHelpEvent help(QEvent::ToolTip, at, memo.viewport()->mapToGlobal(at));
    QApplication::sendEvent(memo.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class ListBoxMarksTest : public QObject {
    Q_OBJECT

private slots:
    void ADecimalCommaIsMarkedWithWhatWasReadAndLeft()
    {
        ListBox memo;
        new ListMarks(memo, ListPattern::Torque, &Tint);
        memo.resize(300, 300);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.SetList(QStringLiteral("10\n2,5\n10 N*m\n1,5\nabc\n"));
        Settle();
        QCOMPARE(MarkedLines(memo), (QList<int>{1, 3, 4}));
        QCOMPARE(TipOverLine(memo, 1), QStringLiteral("读到 2，未读 ',5' Read 2, ',5' not read"));
        QCOMPARE(TipOverLine(memo, 3), QStringLiteral("读到 1，未读 ',5' Read 1, ',5' not read"));
        QCOMPARE(TipOverLine(memo, 4), QStringLiteral("只读到 0 个数，需要 1 个 Only 0 of 1 numbers read"));
        QCOMPARE(TipOverLine(memo, 0), QString());
        QCOMPARE(TipOverLine(memo, 2), QString());
        // The marks leave the text as it was.
        QCOMPARE(memo.LogicalText(), QStringLiteral("10\n2,5\n10 N*m\n1,5\nabc\n"));
        // Extra selections are laid over the text and are not edits, so they add nothing to undo.
        QCOMPARE(memo.document()->availableUndoSteps(), 0);
    }

    // A line shown in pieces is read whole: the rest that marks it lies in
    // its last piece, the tip over its first says so.
    void ALineInPiecesIsJudgedByItsWholeRest()
    {
        ListBox memo(nullptr, 64);
        new ListMarks(memo, ListPattern::Torque, &Tint);
        memo.resize(300, 300);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.SetList("2" + QString(300, u' ') + ",5\n10" + QString(300, u' ') + "N*m\n");
        Settle();
        // Makes sure the lines really are in pieces; uncut, the checks below would pass without
        // testing a seam.
        QVERIFY(memo.document()->blockCount() > 4);
        QCOMPARE(MarkedLines(memo), QList<int>{0});
        // The rest begins right after the "2" with its 300 blanks, so the shortened tip shows
        // blanks and the ellipsis, and the ",5" falls off its end.
        QCOMPARE(TipOverLine(memo, 0), QStringLiteral("读到 2，未读 '%1' Read 2, '%1' not read")
                                           .arg(QString(kTipCharacters, u' ') + QStringLiteral("…")));
    }

    void TheTipSaysWhatWasReadAndWhatWasLeft_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<QString>("tip");
        const int torque = static_cast<int>(ListPattern::Torque);
        const int point = static_cast<int>(ListPattern::PointMass);
        QTest::newRow("decimal comma") << "2,5" << torque << QStringLiteral("读到 2，未读 ',5' Read 2, ',5' not read");
        QTest::newRow("blanks before the number")
            << "   -2.5;1" << torque << QStringLiteral("读到 -2.5，未读 ';1' Read -2.5, ';1' not read");
        // In a point mass the comma parts the fields, so this reads as the four numbers 0, 5, 0
        // and 0, and ",2" is left.
        QTest::newRow("decimal commas in a point mass")
            << "0,5,0,0,2" << point << QStringLiteral("读到 0,5,0,0，未读 ',2' Read 0,5,0,0, ',2' not read");
        QTest::newRow("a fifth field") << "1,2,3,4,5" << point
                                       << QStringLiteral("读到 1,2,3,4，未读 ',5' Read 1,2,3,4, ',5' not read");
        QTest::newRow("a trailing semicolon")
            << "1,2,3,4;" << point << QStringLiteral("读到 1,2,3,4，未读 ';' Read 1,2,3,4, ';' not read");
        // A semicolon does not part fields, so reading stops after the 1. Too few numbers get a
        // message of their own, with the count read and the count needed.
        QTest::newRow("semicolons give fewer numbers")
            << "1;2;3;4" << point << QStringLiteral("只读到 1 个数，需要 4 个 Only 1 of 4 numbers read");
        // The rest must come through as typed. Were the message filled by chained arg() calls, a
        // "%1" or "%2" inside text already put in would be replaced as well.
        QTest::newRow("a rest that holds %1")
            << "7 %1 %2 9" << torque << QStringLiteral("读到 7，未读 ' %1 %2 9' Read 7, ' %1 %2 9' not read");
        // The comma and the first x's, then the ellipsis.
        QTest::newRow("a long rest is cut")
            << "1," + QString(500, u'x') << torque
            << QStringLiteral("读到 1，未读 ',%1' Read 1, ',%1' not read").arg(QString(kTipCharacters - 1, u'x') + "…");
        // A tooltip takes text that looks like markup as rich text, so such a tip comes escaped,
        // and white-space:pre keeps its blanks.
        QTest::newRow("a rest that looks like markup")
            << "1,2,3,4 <b>5</b>" << point
            << QStringLiteral(
                   "<p style='white-space:pre'>读到 1,2,3,4，未读 ' &lt;b&gt;5&lt;/b&gt;' Read 1,2,3,4, "
                   "' &lt;b&gt;5&lt;/b&gt;' not read</p>");
        // From here on the tip is empty: the rest is missing, blank, or does not look like more
        // numbers. The exponent belongs to the number, so "1e5" is read whole.
        QTest::newRow("a unit") << "10 N*m" << torque << QString();
        QTest::newRow("a remark") << QStringLiteral("1,2,3,4 铁块") << point << QString();
        QTest::newRow("a trailing blank") << "1,2,3,4 " << point << QString();
        QTest::newRow("a letter") << "5x" << torque << QString();
        QTest::newRow("an exponent") << "1e5" << torque << QString();
    }
    void TheTipSaysWhatWasReadAndWhatWasLeft()
    {
        QFETCH(QString, line);
        QFETCH(int, pattern);
        QFETCH(QString, tip);
        QCOMPARE(PartReadTipOf(line, static_cast<ListPattern>(pattern)), tip);
    }
};

QTEST_MAIN(ListBoxMarksTest)
#include "list_box_marks_test.moc"
