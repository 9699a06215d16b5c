#include "ui/list_box/list_marks.h"

#include "calc/lists/list_readings.h"
#include "ui/list_box/list_box.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <string_view>
#include <vector>

namespace orvikal::ui {

namespace {

// Start and length of each line of a paragraph: a long list keeps several
// lines in one, split by line separators.
template <typename OnLine>
void ForEachLineOf(const QString& paragraph, OnLine onLine)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= paragraph.size(); ++i) {
        if (i == paragraph.size() || paragraph[i] == QChar::LineSeparator) {
            onLine(start, i - start);
            start = i + 1;
        }
    }
}

// Where a line, or a piece of it, stands in one paragraph.
struct LinePart {
    QTextBlock block;
    qsizetype start;
    qsizetype length;
};

// A whole line: its text and each paragraph's part of it, in order.
struct WholeLine {
    QString text;
    std::vector<LinePart> parts;
};

// The line the part of `block` from `start` belongs to, over all the pieces
// of a long line (ListBox), read as the calculation reads it.
WholeLine LineThrough(const QTextBlock& block, const QString& paragraph, qsizetype start, qsizetype length)
{
    std::vector<LinePart> before;
    for (QTextBlock b = block; start == 0 && IsSeam(b) && b.previous().isValid();) {
        b = b.previous();
        const QString text = b.text();
        const qsizetype separator = text.lastIndexOf(QChar::LineSeparator);
        before.push_back({b, separator + 1, text.size() - separator - 1});
        if (separator >= 0) {
            break;
        }
    }
    WholeLine line;
    line.parts.assign(before.rbegin(), before.rend());
    line.parts.push_back({block, start, length});
    for (QTextBlock b = block; start + length == paragraph.size() && b.next().isValid() && IsSeam(b.next());) {
        b = b.next();
        const QString text = b.text();
        const qsizetype separator = text.indexOf(QChar::LineSeparator);
        line.parts.push_back({b, 0, separator < 0 ? text.size() : separator});
        if (separator >= 0) {
            break;
        }
    }
    if (line.parts.size() == 1) {
        line.text = paragraph.mid(start, length);
        return line;
    }
    for (const LinePart& part : line.parts) {
        line.text.append(
            QStringView(part.block == block ? paragraph : part.block.text()).sliced(part.start, part.length));
    }
    return line;
}

// The line as the calculation reads it: in the desktop's encoding, the same
// bytes the list press hands over.
std::string_view AsLine(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString FromLine(std::string_view bytes)
{
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A piece of the line as a tip shows it: a rest of thousands of characters
// would fill the screen.
QString CutForTip(const QString& text)
{
    return text.size() <= kTipCharacters ? text : text.left(kTipCharacters) + QStringLiteral("…");
}

// A tip that shows the user's text shows it as typed, even when it looks
// like markup to the tooltip.
QString AsPlainTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    return QStringLiteral("<p style='white-space:pre'>") + tip.toHtmlEscaped() + QStringLiteral("</p>");
}

bool LinePartRead(const QString& line, ListPattern pattern)
{
    return IsPartRead(AsLine(line.toLocal8Bit()), pattern);
}

QTextEdit::ExtraSelection MarkAt(const QTextBlock& block, int position, const QColor& ground)
{
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.cursor.setPosition(block.position() + position);
    mark.format.setBackground(ground);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    return mark;
}

// A mark with no selection colours its whole display line, across the box;
// a line that wraps gets one for each of its display lines.
void AppendMarks(QList<QTextEdit::ExtraSelection>& marks, const QTextBlock& block, qsizetype start, qsizetype length,
                 const QColor& ground)
{
    const QTextLayout* layout = block.layout();
    bool any = false;
    for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
        const int lineStart = layout->lineAt(i).textStart();
        if (lineStart >= start && lineStart < start + length) {
            marks.append(MarkAt(block, lineStart, ground));
            any = true;
        } else if (lineStart < start && lineStart + layout->lineAt(i).textLength() > start) {
            marks.append(MarkAt(block, static_cast<int>(start), ground));
            any = true;
        }
    }
    if (!any) {
        marks.append(MarkAt(block, static_cast<int>(start), ground));
    }
}

bool SameMarks(const QList<QTextEdit::ExtraSelection>& a, const QList<QTextEdit::ExtraSelection>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].cursor.position() != b[i].cursor.position() || a[i].format.background() != b[i].format.background()) {
            return false;
        }
    }
    return true;
}

// The characters of the paragraphs from `first` to `last` and of the
// pieces their lines go on in before and after, counted up to `enough`.
qsizetype PiecesAround(const QTextBlock& first, const QTextBlock& last, qsizetype enough)
{
    qsizetype length = 0;
    for (QTextBlock block = first; IsSeam(block) && block.previous().isValid() && length <= enough;) {
        block = block.previous();
        length += block.length();
    }
    for (QTextBlock block = first; block.isValid() && length <= enough; block = block.next()) {
        length += block.length();
        const bool past = block == last || block.blockNumber() > last.blockNumber();
        if (past && (!block.next().isValid() || !IsSeam(block.next()))) {
            break;
        }
    }
    return length;
}

}  // namespace

QString PartReadTip(int read, int wanted)
{
    return QStringLiteral("只读到 %1 个数，需要 %2 个 Only %1 of %2 numbers read").arg(read).arg(wanted);
}

QString LeftUnreadTip(const QString& read, const QString& left)
{
    // Both go in at once: a rest that holds "%1" stays as it is.
    return QStringLiteral("读到 %1，未读 '%2' Read %1, '%2' not read").arg(CutForTip(read.trimmed()), CutForTip(left));
}

QString PartReadTipOf(const QString& line, ListPattern pattern)
{
    const QByteArray bytes = line.toLocal8Bit();
    const LineReading reading = ReadingOf(AsLine(bytes), pattern);
    if (!reading.partRead) {
        return {};
    }
    if (reading.count < PatternNumbers(pattern)) {
        return PartReadTip(reading.count, PatternNumbers(pattern));
    }
    return AsPlainTip(LeftUnreadTip(FromLine(reading.read), FromLine(reading.left)));
}

ListMarks::ListMarks(QPlainTextEdit& memo, ListPattern pattern, GroundOf ground)
    : QObject(&memo), memo_(memo), pattern_(pattern), ground_(ground), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &ListMarks::Refresh);
    connect(memo.document(), &QTextDocument::contentsChange, this, &ListMarks::Schedule);
    connect(memo.verticalScrollBar(), &QScrollBar::valueChanged, this, &ListMarks::Schedule);
    // A new text may bring a new document.
    connect(&memo, &QPlainTextEdit::textChanged, this, &ListMarks::Schedule);
    memo.viewport()->installEventFilter(this);
    // A dark theme chosen while the program runs brings its own tint.
    memo.installEventFilter(this);
}

void ListMarks::Schedule()
{
    waited_ = false;
    timer_->start(0);
}

void ListMarks::Refresh()
{
    QList<QTextEdit::ExtraSelection> marks;
    const QColor ground = ground_(memo_.palette());
    QWidget& viewport = *memo_.viewport();
    const QTextBlock first = memo_.cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last = memo_.cursorForPosition(QPoint(0, viewport.height())).block();
    // Reading a line of millions of characters takes longer than a key may,
    // so while one is on screen the marks wait for the typing to pause. The
    // pieces' lengths tell, without a look at their text.
    if (!waited_ && PiecesAround(first, last, kReadAtOnce) > kReadAtOnce) {
        waited_ = true;
        timer_->start(kPauseMs);
        return;
    }
    waited_ = false;
    std::vector<WholeLine> lines;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString paragraph = block.text();
        ForEachLineOf(paragraph, [&](qsizetype start, qsizetype count) {
            // A line that goes on from the paragraph before is read there.
            if (start == 0 && block != first && IsSeam(block)) {
                return;
            }
            lines.push_back(LineThrough(block, paragraph, start, count));
        });
        if (block == last) {
            break;
        }
    }
    for (const WholeLine& line : lines) {
        if (!LinePartRead(line.text, pattern_)) {
            continue;
        }
        for (const LinePart& part : line.parts) {
            if (part.block.blockNumber() >= first.blockNumber() && part.block.blockNumber() <= last.blockNumber()) {
                AppendMarks(marks, part.block, part.start, part.length, ground);
            }
        }
    }
    // Setting them repaints the box, so only a change does.
    if (!SameMarks(marks, memo_.extraSelections())) {
        memo_.setExtraSelections(marks);
    }
}

bool ListMarks::ShowTip(const QPoint& at, const QPoint& globalAt)
{
    const QTextCursor cursor = memo_.cursorForPosition(at);
    // Below the last line the nearest place is still found: no tip there.
    const QRect caret = memo_.cursorRect(cursor);
    if (at.y() < caret.top() || at.y() > caret.bottom()) {
        return false;
    }
    const QTextBlock block = cursor.block();
    const QString paragraph = block.text();
    const qsizetype inBlock = cursor.position() - block.position();
    bool tipped = false;
    ForEachLineOf(paragraph, [&](qsizetype start, qsizetype length) {
        if (tipped || inBlock < start || inBlock > start + length) {
            return;
        }
        const QString tip = PartReadTipOf(LineThrough(block, paragraph, start, length).text, pattern_);
        if (!tip.isEmpty()) {
            QToolTip::showText(globalAt, tip, memo_.viewport());
            tipped = true;
        }
    });
    return tipped;
}

bool ListMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::PaletteChange) {
        Schedule();
    } else if (event->type() == QEvent::ToolTip && watched == memo_.viewport()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!ShowTip(help->pos(), help->globalPos())) {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orvikal::ui
