#include "ui/list_box/list_box_accessible.h"

#include "ui/list_box/list_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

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

// How many logical characters a box held when a reader was last told of a
// change. Qt's notice of a removal counts the document's characters, seams
// among them, and by then they are gone: the logical count removed follows
// from the difference. A child of the box, so that it lives exactly as long,
// kept up to date on every change whether a reader listens or not.
class ToldLength final : public QObject {
    Q_OBJECT
public:
    explicit ToldLength(ListBox& box) : QObject(&box), box_(box), length_(LogicalCount(box))
    {
        // Connected after Qt's own text control, so that a notice of a
        // change still finds the length from before it.
        connect(box.document(), &QTextDocument::contentsChange, this, &ToldLength::Changed);
        connect(&box, &QPlainTextEdit::cursorPositionChanged, this, &ToldLength::TellCaret);
        connect(&box, &ListBox::seamsMended, this, &ToldLength::TellMended);
    }

    static ToldLength& Of(ListBox& box)
    {
        auto* told = box.findChild<ToldLength*>(QString(), Qt::FindDirectChildrenOnly);
        return told != nullptr ? *told : *new ToldLength(box);
    }

    // By how many logical characters the last change grew the box.
    int Growth()
    {
        const int now = LogicalCount(box_);
        const int growth = now - length_;
        length_ = now;
        return growth;
    }

    // A reader was told the caret is at `caret`.
    void ToldCaret(int caret) { caret_ = caret; }

private:
    static int LogicalCount(const ListBox& box) { return box.LogicalPosition(box.document()->characterCount() - 1); }

    void Changed();
    void TellCaret();
    void TellCaretNow();

    // Only the part that differs, so that a reader says no more than changed.
    void TellMended(int at, const QString& before, const QString& after);
    void Tell(int at, const QString& before, const QString& after);

    ListBox& box_;
    int length_;
    int caret_ = -1;
    bool caretDue_ = false;
};

void PassOn(QAccessibleEvent* event);

// The slots below run inside Qt's frames, where nothing may be thrown: a
// notice that cannot be made for want of memory is not told.
template <typename Step>
void Quietly(Step step) noexcept
{
    try {
        step();
    } catch (...) {  // NOLINT(bugprone-empty-catch): see above
    }
}

void ToldLength::TellMended(int at, const QString& before, const QString& after)
{
    Quietly([&] { Tell(at, before, after); });
}

void ToldLength::Tell(int at, const QString& before, const QString& after)
{
    length_ = LogicalCount(box_);
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype same = 0;
    while (same < shorter && before[same] == after[same]) {
        ++same;
    }
    qsizetype sameAtEnd = 0;
    while (sameAtEnd < shorter - same && before[before.size() - 1 - sameAtEnd] == after[after.size() - 1 - sameAtEnd]) {
        ++sameAtEnd;
    }
    const auto removed = static_cast<int>(before.size() - same - sameAtEnd);
    const QString inserted = after.mid(same, after.size() - same - sameAtEnd);
    const int position = at + static_cast<int>(same);
    if (removed == 0) {
        QAccessibleTextInsertEvent notice(&box_, position, inserted);
        PassOn(&notice);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent notice(&box_, position, before.mid(same, removed));
        PassOn(&notice);
    } else {
        QAccessibleTextUpdateEvent notice(&box_, position, before.mid(same, removed), inserted);
        PassOn(&notice);
    }
}

void ToldLength::Changed()
{
    length_ = LogicalCount(box_);
    TellCaret();
}

// Qt tells of the caret as it moves, in the middle of an edit or an undo
// whose seams are not yet where they belong, and not of every move the box
// makes itself: once the edit is done, where the caret has come to rest.
void ToldLength::TellCaret()
{
    if (caretDue_ || !QAccessible::isActive()) {
        return;
    }
    Quietly([this] {
        QMetaObject::invokeMethod(this, &ToldLength::TellCaretNow, Qt::QueuedConnection);
        caretDue_ = true;
    });
}

void ToldLength::TellCaretNow()
{
    caretDue_ = false;
    if (!QAccessible::isActive()) {
        return;
    }
    Quietly([this] {
        const int caret = box_.LogicalPosition(box_.textCursor().position());
        if (caret != caret_) {
            caret_ = caret;
            QAccessibleTextCursorEvent notice(&box_, caret);
            PassOn(&notice);
        }
    });
}

QAccessibleInterface* ListBoxFactory(const QString& /*className*/, QObject* object)
{
    auto* box = qobject_cast<ListBox*>(object);
    if (box == nullptr) {
        return nullptr;
    }
    ToldLength::Of(*box);
    return new ListBoxAccessible(box);
}

// Qt's text control tells a reader of caret moves, selections and edits in
// document positions, where every seam is a character and each paragraph
// break a U+2029; the reader asks in the box's logical offsets. Each notice
// about a list box is told again in those terms before it goes on, to the
// handler that was there before (a test's recorder) or to the platform.
QAccessible::UpdateHandler nextHandler = nullptr;

void RestateNotice(QAccessibleEvent* event);

void PassOn(QAccessibleEvent* event)
{
    if (nextHandler != nullptr) {
        nextHandler(event);
        return;
    }
    // With no handler installed Qt hands a notice to the platform itself:
    // out of the way for this one.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&RestateNotice);
}

// Where a change began and how many document characters it put in.
struct Change {
    int position = 0;
    int added = 0;
    bool removed = false;
};

Change ChangeOf(const QAccessibleEvent& event)
{
    switch (event.type()) {
        case QAccessible::TextInserted: {
            const auto& inserted = static_cast<const QAccessibleTextInsertEvent&>(event);
            return {inserted.changePosition(), static_cast<int>(inserted.textInserted().size()), false};
        }
        case QAccessible::TextRemoved:
            return {static_cast<const QAccessibleTextRemoveEvent&>(event).changePosition(), 0, true};
        default: {
            const auto& updated = static_cast<const QAccessibleTextUpdateEvent&>(event);
            return {updated.changePosition(), static_cast<int>(updated.textInserted().size()), true};
        }
    }
}

// An edit in logical terms, or none where a reader would see no change.
// A removal or a change of format at a paragraph's start may have turned
// the break before it into a seam or back (the paragraph kept another's
// format), so that break is told as part of the change; an insertion never
// changes a paragraph's format.
std::unique_ptr<QAccessibleEvent> RestatedEdit(ListBox& box, const QAccessibleEvent& event)
{
    // What mending changes the box tells itself, as it knows the text before.
    if (box.Mending()) {
        return nullptr;
    }
    const QTextDocument& document = *box.document();
    Change change = ChangeOf(event);
    const int end = std::min(change.position + change.added, document.characterCount() - 1);
    if (change.removed && change.position > 0 && document.findBlock(change.position).position() == change.position) {
        --change.position;
    }
    const QString text = end > change.position ? box.LogicalText(change.position, end) : QString();
    const int growth = ToldLength::Of(box).Growth();
    const int removed = std::max(static_cast<int>(text.size()) - growth, 0);
    const int at = box.LogicalPosition(change.position);
    if (removed == 0) {
        return text.isEmpty() ? nullptr : std::make_unique<QAccessibleTextInsertEvent>(&box, at, text);
    }
    if (text.isEmpty()) {
        return std::make_unique<QAccessibleTextRemoveEvent>(&box, at, QString(removed, u' '));
    }
    return std::make_unique<QAccessibleTextUpdateEvent>(&box, at, QString(removed, u' '), text);
}

// The notice in logical terms; null for one that is not to be told.
std::unique_ptr<QAccessibleEvent> Restated(ListBox& box, const QAccessibleEvent& event)
{
    const auto logical = [&box](int position) { return position < 0 ? position : box.LogicalPosition(position); };
    switch (event.type()) {
        case QAccessible::TextCaretMoved: {
            const int caret = logical(static_cast<const QAccessibleTextCursorEvent&>(event).cursorPosition());
            ToldLength::Of(box).ToldCaret(caret);
            return std::make_unique<QAccessibleTextCursorEvent>(&box, caret);
        }
        case QAccessible::TextSelectionChanged: {
            const auto& selected = static_cast<const QAccessibleTextSelectionEvent&>(event);
            auto restated = std::make_unique<QAccessibleTextSelectionEvent>(&box, logical(selected.selectionStart()),
                                                                            logical(selected.selectionEnd()));
            restated->setCursorPosition(logical(selected.cursorPosition()));
            ToldLength::Of(box).ToldCaret(restated->cursorPosition());
            return restated;
        }
        default:
            return RestatedEdit(box, event);
    }
}

bool IsTextNotice(QAccessible::Event type)
{
    return type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged ||
           type == QAccessible::TextInserted || type == QAccessible::TextRemoved || type == QAccessible::TextUpdated;
}

void RestateNotice(QAccessibleEvent* event)
{
    auto* box = qobject_cast<ListBox*>(event->object());
    if (box == nullptr || !IsTextNotice(event->type())) {
        PassOn(event);
        return;
    }
    Quietly([&] {
        if (const std::unique_ptr<QAccessibleEvent> restated = Restated(*box, *event)) {
            PassOn(restated.get());
        }
    });
}

}  // namespace

void InstallListBoxAccessible()
{
    QAccessible::installFactory(&ListBoxFactory);
    nextHandler = QAccessible::installUpdateHandler(&RestateNotice);
}

}  // namespace orvikal::ui

#include "list_box_accessible.moc"
