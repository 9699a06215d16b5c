/*
 * Moves the caret of a list between the lines that were read only in part. WalkPartRead collects
 * the indexes of those lines, works out the caret's line, lets StepFrom choose the target and
 * StepText word it. Line numbers count from 0 inside and from 1 in the text shown.
 */
#include "ui/window/part_read_walk.h"

#include "calc/lists/list_readings.h"
#include "ui/list_box/box_bytes.h"
#include "ui/list_box/list_box.h"

#include <QTextCursor>

#include <algorithm>
#include <iterator>

namespace orvikal::ui {

namespace {

// The place in `text` where line `line` (from 0) starts.
qsizetype LineStart(const QString& text, std::size_t line)
{
    qsizetype at = 0;
    for (std::size_t i = 0; i < line && at >= 0; ++i) {
        at = text.indexOf(QLatin1Char('\n'), at);
        at = at < 0 ? text.size() : at + 1;
    }
    return at;
}

}  // namespace

// With indexes 2, 5, 9 and the caret on 5, Forward gives 9 (ordinal 3) and Back gives 2 (ordinal
// 1). Forward from 9 wraps to 2, Back from 2 wraps to 9. The caret's own line is passed over
// unless it is the only one, in which case the step wraps back to it.
std::optional<PartReadStep> StepFrom(std::size_t caretLine, const std::vector<std::size_t>& indexes,
                                     WalkDirection direction)
{
    if (indexes.empty()) {
        return std::nullopt;
    }
    PartReadStep step;
    step.count = indexes.size();
    std::vector<std::size_t>::const_iterator to;
    if (direction == WalkDirection::Forward) {
        to = std::upper_bound(indexes.begin(), indexes.end(), caretLine);
        step.wrapped = to == indexes.end();
        to = step.wrapped ? indexes.begin() : to;
    } else {
        to = std::lower_bound(indexes.begin(), indexes.end(), caretLine);
        step.wrapped = to == indexes.begin();
        to = step.wrapped ? std::prev(indexes.end()) : std::prev(to);
    }
    step.line = *to;
    step.ordinal = static_cast<std::size_t>(std::distance(indexes.begin(), to)) + 1;
    return step;
}

QString StepText(const std::optional<PartReadStep>& step, WalkDirection direction)
{
    if (!step) {
        return QStringLiteral("没有读不全的行 No part-read lines");
    }
    QString chinese = QStringLiteral("第 %1 处，共 %2 处读不全的行：第 %3 行")
                          .arg(step->ordinal)
                          .arg(step->count)
                          .arg(step->line + 1);
    QString english =
        QStringLiteral("Part-read line %1 of %2: line %3").arg(step->ordinal).arg(step->count).arg(step->line + 1);
    if (step->wrapped) {
        const bool forward = direction == WalkDirection::Forward;
        chinese += forward ? QStringLiteral("（已从头开始）") : QStringLiteral("（已从末尾开始）");
        english += forward ? QStringLiteral(" (wrapped to the first)") : QStringLiteral(" (wrapped to the last)");
    }
    return chinese + QLatin1Char(' ') + english;
}

QString WalkPartRead(ListBox& memo, ListPattern pattern, WalkDirection direction)
{
    std::vector<std::size_t> indexes;
    {
        // The lines as the calculation reads them: the same bytes.
        const BoxBytes bytes(memo);
        indexes = PartReadLineIndexes(ListLines(bytes.Text()), pattern);
    }
    if (indexes.empty()) {
        return StepText(std::nullopt, direction);
    }
    // Lines are counted in the logical text, while the cursor works in document positions, so the
    // caret is converted on the way in and the target on the way out.
    const QString text = memo.LogicalText();
    const int caret = memo.LogicalPosition(memo.textCursor().position());
    const auto caretLine =
        static_cast<std::size_t>(std::count(text.cbegin(), text.cbegin() + caret, QLatin1Char('\n')));
    const std::optional<PartReadStep> step = StepFrom(caretLine, indexes, direction);
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(memo.DocumentPosition(static_cast<int>(LineStart(text, step->line))));
    memo.setTextCursor(cursor);
    memo.ensureCursorVisible();
    return StepText(step, direction);
}

}  // namespace orvikal::ui
