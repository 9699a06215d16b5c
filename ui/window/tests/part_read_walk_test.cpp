// F8 and Shift+F8 through the lines of a list read only in part: the caret,
// the status bar's word, the wrap at either end, the menu entries' keys, and
// the step itself against a plain model.
#include "ui/window/part_read_walk.h"
#include "ui/list_box/list_box.h"
#include "ui/list_box/list_text.h"
#include "window_test_support.h"

#include <QAction>
#include <QKeySequence>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <optional>
#include <vector>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

// Where the step lands, by the plain rule: forward, the first part-read
// line below the caret's, else the first of all; back, the last above,
// else the last of all.
std::optional<std::size_t> ModelStep(std::size_t caret, const std::vector<std::size_t>& indexes, bool forward)
{
    if (indexes.empty()) {
        return std::nullopt;
    }
    if (forward) {
        for (const std::size_t i : indexes) {
            if (i > caret) {
                return i;
            }
        }
        return indexes.front();
    }
    const auto before = std::find_if(indexes.rbegin(), indexes.rend(), [caret](std::size_t i) { return i < caret; });
    if (before != indexes.rend()) {
        return *before;
    }
    return indexes.back();
}

}  // namespace

class PartReadWalkTest : public test::WindowTest {
    Q_OBJECT

private:
    ListBox* Box(const char* name) const { return qobject_cast<ListBox*>(Widget(name)); }
    QString StatusText() const { return Label("StsPanel1")->text(); }
    // The caret's line in the list, counted from 0.
    int CaretLine(ListBox& memo) const
    {
        const QString text = memo.LogicalText();
        const int caret = memo.LogicalPosition(memo.textCursor().position());
        return static_cast<int>(text.left(caret).count(QLatin1Char('\n')));
    }
    bool CaretAtLineStart(ListBox& memo) const
    {
        const int caret = memo.LogicalPosition(memo.textCursor().position());
        return caret == 0 || memo.LogicalText().at(caret - 1) == QLatin1Char('\n');
    }
    void Key(ListBox& memo, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&memo, Qt::Key_F8, modifiers);
    }

private slots:
    void F8WalksThePartReadLinesAndWrapsAround()
    {
        ListBox& memo = *Box("MemoM");
        frm_->ActivatePage(Widget("TabComm"));
        memo.SetList(QStringLiteral("1,2,3,4\n1,2\n5,6,7,8\n9\n1,1,1,1\n"));
        memo.setFocus();
        const struct {
            Qt::KeyboardModifiers modifiers;
            int line;
            QString status;
        } steps[] = {
            {Qt::NoModifier, 1, "第 1 处，共 2 处读不全的行：第 2 行 Part-read line 1 of 2: line 2"},
            {Qt::NoModifier, 3, "第 2 处，共 2 处读不全的行：第 4 行 Part-read line 2 of 2: line 4"},
            {Qt::NoModifier, 1,
             "第 1 处，共 2 处读不全的行：第 2 行（已从头开始） Part-read line 1 of 2: line 2 (wrapped to the first)"},
            {Qt::ShiftModifier, 3,
             "第 2 处，共 2 处读不全的行：第 4 行（已从末尾开始） Part-read line 2 of 2: line 4 (wrapped to the last)"},
            {Qt::ShiftModifier, 1, "第 1 处，共 2 处读不全的行：第 2 行 Part-read line 1 of 2: line 2"},
        };
        for (const auto& step : steps) {
            Key(memo, step.modifiers);
            QCOMPARE(CaretLine(memo), step.line);
            QVERIFY(CaretAtLineStart(memo));
            QCOMPARE(StatusText(), step.status);
        }
        // The walk never changes the list.
        QCOMPARE(BoxText(memo), QStringLiteral("1,2,3,4\n1,2\n5,6,7,8\n9\n1,1,1,1\n"));
    }

    void AListWithoutPartReadLinesSaysSo()
    {
        ListBox& memo = *Box("MemoJu");
        frm_->ActivatePage(Widget("TabKine"));
        memo.SetList(QStringLiteral("10\n-15\n25\n"));
        memo.setFocus();
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(4);
        memo.setTextCursor(cursor);
        Key(memo);
        QCOMPARE(StatusText(), QStringLiteral("没有读不全的行 No part-read lines"));
        QCOMPARE(memo.textCursor().position(), 4);
    }

    // From a control that is not a list, the key walks the list of the page
    // shown, and the focus goes into it.
    void TheKeyWalksTheListOfThePageShown()
    {
        frm_->ActivatePage(Widget("TabKine"));
        Box("MemoJu")->SetList(QStringLiteral("1\nabc\n2\n"));
        Box("MemoM")->SetList(QStringLiteral("1,2\n"));
        Edit("EditTotalJu")->setFocus();
        QTest::keyClick(Edit("EditTotalJu"), Qt::Key_F8);
        QCOMPARE(QApplication::focusWidget(), Widget("MemoJu"));
        QCOMPARE(CaretLine(*Box("MemoJu")), 1);
        QVERIFY2(StatusText().contains(QStringLiteral("of 1")), qPrintable(StatusText()));
    }

    // A long list is shown many lines to a paragraph: the caret still lands
    // on the line the calculation counts.
    void ALongListIsWalkedByItsLogicalLines()
    {
        QStringList lines;
        for (int i = 0; i < 50'000; ++i) {
            lines << (i == 31'337 || i == 49'999 ? QStringLiteral("1,2,x") : QStringLiteral("1,2,3,4"));
        }
        QString text = lines.join('\n') + '\n';
        GroupLongList(text);
        ListBox& memo = *Box("MemoM");
        frm_->ActivatePage(Widget("TabComm"));
        memo.SetList(text);
        memo.setFocus();
        Key(memo);
        QCOMPARE(CaretLine(memo), 31'337);
        QVERIFY(CaretAtLineStart(memo));
        QCOMPARE(StatusText(),
                 QStringLiteral("第 1 处，共 2 处读不全的行：第 31338 行 Part-read line 1 of 2: line 31338"));
        Key(memo);
        QCOMPARE(CaretLine(memo), 49'999);
        // The line is scrolled into view.
        QVERIFY(memo.viewport()->rect().contains(memo.cursorRect().center()));
    }

    void TheMenuEntriesCarryTheKeys()
    {
        auto* next = frm_->findChild<QAction*>("MnuNextPartRead");
        auto* back = frm_->findChild<QAction*>("MnuPreviousPartRead");
        QVERIFY(next != nullptr && back != nullptr);
        QCOMPARE(next->shortcut(), QKeySequence(Qt::Key_F8));
        QCOMPARE(back->shortcut(), QKeySequence(Qt::ShiftModifier | Qt::Key_F8));
        frm_->ActivatePage(Widget("TabKine"));
        Box("MemoJu")->SetList(QStringLiteral("1\n\n2\n;\n"));
        back->trigger();
        QCOMPARE(CaretLine(*Box("MemoJu")), 3);
    }

    // The step against the plain rule, over random part-read lines and
    // carets, the ends included.
    void StepMatchesThePlainRule()
    {
        QRandomGenerator random(21);
        for (int round = 0; round < 2000; ++round) {
            const auto lines = static_cast<std::size_t>(random.bounded(1, 12));
            std::vector<std::size_t> indexes;
            for (std::size_t i = 0; i < lines; ++i) {
                if (random.bounded(3) == 0) {
                    indexes.push_back(i);
                }
            }
            const auto caret = static_cast<std::size_t>(random.bounded(static_cast<int>(lines)));
            for (const bool forward : {true, false}) {
                const WalkDirection direction = forward ? WalkDirection::Forward : WalkDirection::Back;
                const std::optional<PartReadStep> step = StepFrom(caret, indexes, direction);
                const std::optional<std::size_t> expected = ModelStep(caret, indexes, forward);
                QCOMPARE(step.has_value(), expected.has_value());
                if (!step) {
                    continue;
                }
                QCOMPARE(step->line, *expected);
                QCOMPARE(step->count, indexes.size());
                QCOMPARE(indexes.at(step->ordinal - 1), step->line);
                QCOMPARE(step->wrapped, forward ? step->line <= caret : step->line >= caret);
            }
        }
    }
};

QTEST_MAIN(PartReadWalkTest)
#include "part_read_walk_test.moc"
