#include "ui/list_box/list_box_accessible.h"

#include "ui/list_box/list_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace orvikal::ui {

namespace {

struct Segment {
    int start = 0;
    int end = 0;
};

// The logical line around `offset`, without its line feed; a place on the
// line feed belongs to the line it ends.
Segment LineAround(const QString& text, int offset)
{
    const int from = offset == 0 ? -1 : static_cast<int>(text.lastIndexOf(u'\n', offset - 1));
    const int found = static_cast<int>(text.indexOf(u'\n', offset));
    return {from + 1, found < 0 ? static_cast<int>(text.size()) : found};
}

QTextBoundaryFinder::BoundaryType FinderType(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

// The piece of `text` of the given kind that holds `offset`; empty at the
// end of the text, except for a line, which may be empty.
Segment SegmentIn(const QString& text, int offset, QAccessible::TextBoundaryType type)
{
    const int size = static_cast<int>(text.size());
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        return LineAround(text, offset);
    }
    if (offset == size) {
        return {size, size};
    }
    QTextBoundaryFinder finder(FinderType(type), text);
    finder.setPosition(offset);
    const int start = finder.isAtBoundary() ? offset : static_cast<int>(finder.toPreviousBoundary());
    finder.setPosition(offset);
    const int end = static_cast<int>(finder.toNextBoundary());
    return {std::max(start, 0), end < 0 ? size : end};
}

// The logical text of the paragraphs that hold `offset`'s line, with the
// hard break after them: no line, word, sentence or character reaches past
// one. A reader asks at every caret move, so a long list is never read
// whole for it.
struct Stretch {
    QString text;
    int start = 0;
};

Stretch StretchAround(const ListBox& box, int offset)
{
    const QTextBlock block = box.document()->findBlock(box.DocumentPosition(offset));
    QTextBlock first = block;
    while (IsSeam(first) && first.previous().isValid()) {
        first = first.previous();
    }
    QTextBlock last = block;
    while (last.next().isValid() && IsSeam(last.next())) {
        last = last.next();
    }
    const int end = last.next().isValid() ? last.next().position() : last.position() + last.length() - 1;
    return {box.LogicalText(first.position(), end), box.LogicalPosition(first.position())};
}

Segment SegmentAt(const ListBox& box, int count, int offset, QAccessible::TextBoundaryType type)
{
    if (type == QAccessible::NoBoundary) {
        return {0, count};
    }
    offset = std::clamp(offset, 0, count);
    const Stretch stretch = StretchAround(box, offset);
    const Segment local = SegmentIn(stretch.text, offset - stretch.start, type);
    return {stretch.start + local.start, stretch.start + local.end};
}

bool IsLine(QAccessible::TextBoundaryType type)
{
    return type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary;
}

QString Answer(const ListBox& box, Segment segment, int* startOffset, int* endOffset)
{
    *startOffset = segment.start;
    *endOffset = segment.end;
    if (segment.end <= segment.start) {
        return {};
    }
    return box.LogicalText(box.DocumentPosition(segment.start), box.DocumentPosition(segment.end));
}

// Answers in the box's logical text and sends every edit through the box.
class ListBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit ListBoxAccessible(ListBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface && !Box().isReadOnly()) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.selectableText = true;
        state.editable = !Box().isReadOnly();
        state.readOnly = Box().isReadOnly();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return Box().LogicalText();
        }
        return QAccessibleWidget::text(kind);
    }

    // QAccessibleTextInterface
    QString text(int startOffset, int endOffset) const override
    {
        if (endOffset <= startOffset) {
            return {};
        }
        const ListBox& box = Box();
        return box.LogicalText(box.DocumentPosition(startOffset), box.DocumentPosition(endOffset));
    }
    int characterCount() const override
    {
        const ListBox& box = Box();
        return box.LogicalPosition(box.document()->characterCount() - 1);
    }
    int cursorPosition() const override { return Box().LogicalPosition(Box().textCursor().position()); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = Box().textCursor();
        cursor.setPosition(Box().DocumentPosition(position));
        Box().setTextCursor(cursor);
    }
    int selectionCount() const override { return Box().textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
        const QTextCursor cursor = Box().textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = Box().LogicalPosition(cursor.selectionStart());
            *endOffset = Box().LogicalPosition(cursor.selectionEnd());
        }
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0) {
            return;
        }
        QTextCursor cursor = Box().textCursor();
        cursor.clearSelection();
        Box().setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0) {
            return;
        }
        QTextCursor cursor = Box().textCursor();
        cursor.setPosition(Box().DocumentPosition(startOffset));
        cursor.setPosition(Box().DocumentPosition(endOffset), QTextCursor::KeepAnchor);
        Box().setTextCursor(cursor);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        return Answer(Box(), SegmentAt(Box(), characterCount(), offset, type), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override
    {
        const int count = characterCount();
        const Segment at = SegmentAt(Box(), count, offset, type);
        if (type == QAccessible::NoBoundary || at.start == 0) {
            return Answer(Box(), {0, 0}, startOffset, endOffset);
        }
        return Answer(Box(), SegmentAt(Box(), count, at.start - 1, type), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override
    {
        const int count = characterCount();
        const Segment at = SegmentAt(Box(), count, offset, type);
        // A line's end is its line feed; the next line starts after it.
        const int next = at.end + (IsLine(type) ? 1 : 0);
        if (type == QAccessible::NoBoundary || next > count || (!IsLine(type) && next >= count)) {
            return Answer(Box(), {count, count}, startOffset, endOffset);
        }
        return Answer(Box(), SegmentAt(Box(), count, next, type), startOffset, endOffset);
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = Box().viewport()->mapFromGlobal(point);
        if (!Box().viewport()->rect().contains(local)) {
            return -1;
        }
        return Box().LogicalPosition(Box().cursorForPosition(local).position());
    }
    QRect characterRect(int offset) const override
    {
        const ListBox& box = Box();
        QTextCursor cursor(box.document());
        cursor.setPosition(box.DocumentPosition(offset));
        QRect rect = box.cursorRect(cursor);
        const QString character = text(offset, offset + 1);
        rect.setWidth(std::max(box.fontMetrics().horizontalAdvance(character), 1));
        return QRect(box.viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    void scrollToSubstring(int startIndex, int /*endIndex*/) override
    {
        ListBox& box = Box();
        const QTextBlock block = box.document()->findBlock(box.DocumentPosition(startIndex));
        QTextCursor cursor(block);
        if (!box.viewport()->rect().contains(box.cursorRect(cursor))) {
            box.verticalScrollBar()->setValue(block.firstLineNumber());
        }
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        ListBox& box = Box();
        if (box.isReadOnly()) {
            return;
        }
        QTextCursor cursor(box.document());
        cursor.setPosition(box.DocumentPosition(std::min(startOffset, endOffset)));
        // A range of no logical character selects no seam either.
        if (endOffset != startOffset) {
            cursor.setPosition(box.DocumentPosition(std::max(startOffset, endOffset)), QTextCursor::KeepAnchor);
        }
        box.InsertText(cursor, text);
    }

private:
    ListBox& Box() const { return *static_cast<ListBox*>(widget()); }
};

QAccessibleInterface* ListBoxFactory(const QString& /*className*/, QObject* object)
{
    auto* box = qobject_cast<ListBox*>(object);
    if (box == nullptr) {
        return nullptr;
    }
    return new ListBoxAccessible(box);
}

}  // namespace

void InstallListBoxAccessible()
{
    QAccessible::installFactory(&ListBoxFactory);
}

}  // namespace orvikal::ui
