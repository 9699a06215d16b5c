// What a screen reader hears of a list box: the text as the user sees it. A
// long line is shown in pieces, one paragraph each, but a reader must hear
// one line, count offsets that skip every seam and edit through the box's
// own rules. Each check runs against a plain string model over seeded
// random lists whose lines are longer than a piece, with U+2060 and U+FEFF
// as the plain characters they are.
#include "ui/list_box/list_box.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace orvikal::ui;

namespace {

constexpr qsizetype kShortPiece = 7;
constexpr unsigned kSeed = 20'261'222;
constexpr int kLists = 60;
constexpr int kEditsPerList = 40;

const QString kAlphabet = QStringLiteral("0123456789 ,.-x") + QChar(u'\u2060') + QChar(u'\uFEFF');

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(engine_); }

    QString Line(int longest)
    {
        QString line;
        for (int n = Below(longest + 1); n > 0; --n) {
            line.append(kAlphabet[Below(static_cast<int>(kAlphabet.size()))]);
        }
        return line;
    }

    // Lines up to several pieces long, some empty, with or without a last
    // line feed.
    QString List()
    {
        QString text;
        for (int n = 1 + Below(6); n > 0; --n) {
            text.append(Line(4 * kShortPiece));
            text.append(u'\n');
        }
        text.append(Line(3 * kShortPiece));
        return text;
    }

    // What a reader may insert: plain characters, each kind of line break
    // and the zero character a list file cannot keep.
    QString Insertion()
    {
        static const QString kExtras[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
                                          QString(QChar::LineSeparator), QString(QChar(u'\0'))};
        QString text;
        for (int n = 1 + Below(12); n > 0; --n) {
            if (Below(4) == 0) {
                text.append(kExtras[Below(std::size(kExtras))]);
            } else {
                text.append(kAlphabet[Below(static_cast<int>(kAlphabet.size()))]);
            }
        }
        return text;
    }

private:
    std::mt19937 engine_;
};

// The same text as the box keeps it: one line feed per break, no zero.
QString AsKept(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(QChar(u'\0'));
    return text;
}

QAccessibleTextInterface& TextOf(ListBox& box)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    Q_ASSERT(accessible != nullptr && accessible->textInterface() != nullptr);
    return *accessible->textInterface();
}

// The logical offsets where the box has a seam, proving the list is pieced.
QList<int> SeamOffsets(const ListBox& box)
{
    QList<int> seams;
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        if (IsSeam(block)) {
            seams.append(box.LogicalPosition(block.position()));
        }
    }
    return seams;
}

// Runs `check(box, model, text, random)` over kLists random lists in one
// box, stopping at the first failure.
template <typename Check>
void OverRandomLists(unsigned seed, Check check)
{
    Random random(seed);
    ListBox box(nullptr, kShortPiece);
    for (int list = 0; list < kLists && !QTest::currentTestFailed(); ++list) {
        const QString model = random.List();
        box.SetList(model);
        check(box, model, TextOf(box), random);
    }
}

// What a screen reader was told of a list box, as the platform would get it.
struct Notice {
    QAccessible::Event type = QAccessible::InvalidEvent;
    int position = 0;
    int removed = 0;
    QString inserted;
    int cursor = 0;
    int selectionStart = 0;
    int selectionEnd = 0;
};

std::vector<Notice>& Notices()
{
    static std::vector<Notice> notices;
    return notices;
}

// Installed before any list box, so the box's own handler passes its notices
// on to this instead of the platform.
void RecordNotice(QAccessibleEvent* event)
{
    if (qobject_cast<ListBox*>(event->object()) == nullptr) {
        return;
    }
    Notice notice;
    notice.type = event->type();
    switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            notice.position = inserted->changePosition();
            notice.inserted = inserted->textInserted();
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
            notice.position = removed->changePosition();
            notice.removed = static_cast<int>(removed->textRemoved().size());
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
            notice.position = updated->changePosition();
            notice.removed = static_cast<int>(updated->textRemoved().size());
            notice.inserted = updated->textInserted();
            break;
        }
        case QAccessible::TextSelectionChanged: {
            const auto* selected = static_cast<QAccessibleTextSelectionEvent*>(event);
            notice.selectionStart = selected->selectionStart();
            notice.selectionEnd = selected->selectionEnd();
            notice.cursor = selected->cursorPosition();
            break;
        }
        case QAccessible::TextCaretMoved:
            notice.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
            break;
        default:
            return;
    }
    Notices().push_back(notice);
}

// A reader's copy of the text, kept by the notices alone: false when a
// notice points outside it.
bool Replay(QString& text, const Notice& notice)
{
    const bool edit = notice.type == QAccessible::TextInserted || notice.type == QAccessible::TextRemoved ||
                      notice.type == QAccessible::TextUpdated;
    if (!edit) {
        return true;
    }
    if (notice.position < 0 || notice.position + notice.removed > text.size()) {
        return false;
    }
    text.replace(notice.position, notice.removed, notice.inserted);
    return true;
}

// Typing as a keyboard does, for characters QTest cannot name as keys.
void Type(ListBox& box, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&box, &release);
    }
}

// One edit as a user makes it with keys, the mouse-free way a reader's user
// does: typing, breaks, deletions by character, word and line, selections
// by keys, paste, undo and redo, caret moves.
void EditByKeys(ListBox& box, Random& random)
{
    const int kind = random.Below(14);
    switch (kind) {
        case 0:
        case 1:
            Type(box, random.Line(3));
            break;
        case 2:
            QTest::keyClick(&box, Qt::Key_Return);
            break;
        case 3:
            QTest::keyClick(&box, Qt::Key_Backspace, random.Below(3) == 0 ? Qt::ControlModifier : Qt::NoModifier);
            break;
        case 4:
            QTest::keyClick(&box, Qt::Key_Delete, random.Below(3) == 0 ? Qt::ControlModifier : Qt::NoModifier);
            break;
        case 5:
            QTest::keyClick(&box, Qt::Key_K, Qt::ControlModifier);
            break;
        case 6:
            for (int n = 1 + random.Below(3 * kShortPiece); n > 0; --n) {
                QTest::keyClick(&box, random.Below(2) == 0 ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
            }
            break;
        case 7:
            QApplication::clipboard()->setText(random.Insertion());
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            break;
        case 8:
            QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
            break;
        case 9:
            QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case 10:
            QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
            break;
        case 11: {
            static const Qt::Key kMoves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                             Qt::Key_Down, Qt::Key_Home,  Qt::Key_End};
            for (int n = 1 + random.Below(kShortPiece); n > 0; --n) {
                QTest::keyClick(&box, kMoves[random.Below(std::size(kMoves))]);
            }
            break;
        }
        case 12:
            QTest::keyClick(&box, random.Below(2) == 0 ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
            break;
        default:
            Type(box, QString(1, kAlphabet[random.Below(static_cast<int>(kAlphabet.size()))]));
            break;
    }
}

}  // namespace

class ListBoxAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(&RecordNotice);
        QAccessible::setActive(true);
    }

    // A reader keeps its own copy of the text from the change notices and
    // follows the caret by them: both must count no seam, whatever the edit.
    void changeNoticesCountNoSeam()
    {
        // Qt sends notices only while a reader listens, which only a desktop
        // session's accessibility bus gives (ui.list_box_accessible_atspi).
        const bool expected = qEnvironmentVariableIsSet("ORVIKAL_READER_EXPECTED");
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, expected ? 10'000 : 0)) {
            QVERIFY2(!expected, "the accessibility bus never answered");
            QSKIP("no accessibility bus: no reader to tell");
        }
        constexpr int kSteps = 1500;
        Random random(kSeed + 6);
        ListBox box(nullptr, kShortPiece);
        box.resize(300, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        int edits = 0;
        int seamsSeen = 0;
        for (int step = 0; step < kSteps; ++step) {
            if (step % 100 == 0) {
                box.SetList(random.List());
                QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
            }
            QString told = box.LogicalText();
            Notices().clear();
            EditByKeys(box, random);
            // The caret is told once the edit is done.
            QCoreApplication::processEvents();
            std::optional<int> caret;
            for (const Notice& notice : Notices()) {
                QVERIFY2(Replay(told, notice),
                         qPrintable(QStringLiteral("step %1: a notice outside the text").arg(step)));
                edits += notice.type == QAccessible::TextCaretMoved ? 0 : 1;
                if (notice.type == QAccessible::TextCaretMoved || notice.type == QAccessible::TextSelectionChanged) {
                    caret = notice.cursor;
                }
                if (notice.type == QAccessible::TextSelectionChanged) {
                    QVERIFY(notice.selectionStart >= 0 && notice.selectionEnd <= told.size());
                }
            }
            QCOMPARE(told, box.LogicalText());
            if (caret) {
                QCOMPARE(*caret, box.LogicalPosition(box.textCursor().position()));
            }
            seamsSeen += static_cast<int>(SeamOffsets(box).size());
        }
        // The lists were pieced, and the edits were told.
        QVERIFY(seamsSeen > kSteps);
        QVERIFY(edits > kSteps / 4);
    }

    void seamsAreNoCharacterToAReader()
    {
        int seams = 0;
        OverRandomLists(
            kSeed, [&seams](ListBox& box, const QString& model, QAccessibleTextInterface& text, Random& random) {
                seams += static_cast<int>(SeamOffsets(box).size());
                QCOMPARE(text.characterCount(), model.size());
                QCOMPARE(text.text(0, static_cast<int>(model.size())), model);
                QCOMPARE(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Value), model);
                for (int probe = 0; probe < 50; ++probe) {
                    const int a = random.Below(static_cast<int>(model.size()) + 1);
                    const int b = a + random.Below(static_cast<int>(model.size()) - a + 1);
                    QCOMPARE(text.text(a, b), model.mid(a, b - a));
                }
                for (int i = 0; i < model.size(); ++i) {
                    int start = -1;
                    int end = -1;
                    QCOMPARE(text.textAtOffset(i, QAccessible::CharBoundary, &start, &end), model.mid(i, 1));
                    QCOMPARE(start, i);
                    QCOMPARE(end, i + 1);
                }
            });
        QVERIFY(seams > kLists);
    }

    void caretAndSelectionOffsetsSkipSeams()
    {
        OverRandomLists(kSeed + 1,
                        [](ListBox& box, const QString& model, QAccessibleTextInterface& text, Random& random) {
                            QList<int> offsets = SeamOffsets(box);
                            for (const int seam : SeamOffsets(box)) {
                                offsets << seam - 1 << seam + 1;
                            }
                            for (int probe = 0; probe < 20; ++probe) {
                                offsets << random.Below(static_cast<int>(model.size()) + 1);
                            }
                            for (const int offset : offsets) {
                                text.setCursorPosition(offset);
                                QCOMPARE(text.cursorPosition(), offset);
                                QCOMPARE(box.LogicalPosition(box.textCursor().position()), offset);
                                QCOMPARE(text.selectionCount(), 0);
                                const int other = random.Below(static_cast<int>(model.size()) + 1);
                                text.setSelection(0, offset, other);
                                int start = -1;
                                int end = -1;
                                text.selection(0, &start, &end);
                                QCOMPARE(text.selectionCount(), offset == other ? 0 : 1);
                                if (offset != other) {
                                    QCOMPARE(start, std::min(offset, other));
                                    QCOMPARE(end, std::max(offset, other));
                                    // What the reader selected is what a copy carries.
                                    const std::unique_ptr<QMimeData> copy(box.createMimeDataFromSelection());
                                    QCOMPARE(copy->text(), model.mid(start, end - start));
                                }
                                QCOMPARE(text.cursorPosition(), other);
                                text.removeSelection(0);
                                QCOMPARE(text.selectionCount(), 0);
                            }
                        });
    }

    void longLineIsOneLineToAReader()
    {
        OverRandomLists(
            kSeed + 2, [](ListBox& /*box*/, const QString& model, QAccessibleTextInterface& text, Random& /*random*/) {
                const QStringList lines = model.split(u'\n');
                // A reader asks at every caret move: the list is never read whole for it.
                const std::uint64_t conversions = ListBox::Conversions();
                int lineStart = 0;
                for (int number = 0; number < lines.size(); ++number) {
                    const QString& line = lines[number];
                    const int lineEnd = lineStart + static_cast<int>(line.size());
                    for (int offset = lineStart; offset <= lineEnd; ++offset) {
                        int start = -1;
                        int end = -1;
                        QCOMPARE(text.textAtOffset(offset, QAccessible::LineBoundary, &start, &end), line);
                        QCOMPARE(start, lineStart);
                        QCOMPARE(end, lineEnd);
                        const QString before = text.textBeforeOffset(offset, QAccessible::LineBoundary, &start, &end);
                        QCOMPARE(before, number == 0 ? QString() : lines[number - 1]);
                        const QString after = text.textAfterOffset(offset, QAccessible::LineBoundary, &start, &end);
                        QCOMPARE(after, number + 1 == lines.size() ? QString() : lines[number + 1]);
                    }
                    lineStart = lineEnd + 1;
                }
                QCOMPARE(ListBox::Conversions(), conversions);
            });
    }

    // A long list shares paragraphs among many lines, parted inside by the
    // box's own line separator: each is still one line of its own.
    void groupedLinesAreLinesToAReader()
    {
        Random random(kSeed + 4);
        QStringList lines;
        for (qsizetype n = 0; n <= kGroupLinesFrom; ++n) {
            lines.append(random.Line(2 * kShortPiece));
        }
        const QString model = lines.join(u'\n');
        QList<int> starts{0};
        for (const QString& line : lines) {
            starts.append(starts.back() + static_cast<int>(line.size()) + 1);
        }
        ListBox box(nullptr, kShortPiece);
        box.SetList(model);
        QVERIFY(box.document()->blockCount() < lines.size());
        QAccessibleTextInterface& text = TextOf(box);
        QCOMPARE(text.characterCount(), model.size());
        for (int probe = 0; probe < 200; ++probe) {
            const int number = random.Below(static_cast<int>(lines.size()));
            int start = -1;
            int end = -1;
            const int offset = starts[number];
            const int within = offset + random.Below(static_cast<int>(lines[number].size()) + 1);
            QCOMPARE(text.textAtOffset(within, QAccessible::LineBoundary, &start, &end), lines[number]);
            QCOMPARE(start, offset);
            QCOMPARE(text.text(offset, end + 1), model.mid(offset, end + 1 - offset));
        }
    }

    void editsByAReaderKeepTheBoxRules()
    {
        Random random(kSeed + 3);
        ListBox box(nullptr, kShortPiece);
        int zeros = 0;
        connect(&box, &ListBox::zeroLeftOut, this, [&zeros] { ++zeros; });
        int zerosSent = 0;
        for (int list = 0; list < kLists; ++list) {
            QString model = random.List();
            box.SetList(model);
            auto* editable = QAccessible::queryAccessibleInterface(&box)->editableTextInterface();
            QVERIFY(editable != nullptr);
            for (int edit = 0; edit < kEditsPerList; ++edit) {
                const int a = random.Below(static_cast<int>(model.size()) + 1);
                const int b = a + random.Below(std::min(static_cast<int>(model.size()) - a, 3 * int{kShortPiece}) + 1);
                const QString insertion = random.Insertion();
                switch (random.Below(3)) {
                    case 0:
                        editable->insertText(a, insertion);
                        model.insert(a, AsKept(insertion));
                        zerosSent += insertion.contains(QChar(u'\0')) ? 1 : 0;
                        break;
                    case 1:
                        editable->deleteText(a, b);
                        model.remove(a, b - a);
                        break;
                    default:
                        editable->replaceText(a, b, insertion);
                        model.replace(a, b - a, AsKept(insertion));
                        zerosSent += insertion.contains(QChar(u'\0')) ? 1 : 0;
                        break;
                }
                QCOMPARE(box.LogicalText(), model);
                QCOMPARE(TextOf(box).characterCount(), model.size());
            }
        }
        QCOMPARE(zeros, zerosSent);
    }

    // Where a reader points is the character it is told of, on both sides
    // of every seam.
    void pointAndCharacterAgreeAcrossSeams()
    {
        Random random(kSeed + 5);
        // Zero-width characters share their neighbour's place: none here.
        QString model = QStringLiteral("1234567890") + random.Line(3 * kShortPiece) + u'\n' +
                        QStringLiteral("0987654321") + random.Line(3 * kShortPiece);
        model.remove(QChar(u'\u2060')).remove(QChar(u'\uFEFF'));
        ListBox box(nullptr, kShortPiece);
        box.resize(400, 400);
        box.SetList(model);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QAccessibleTextInterface& text = TextOf(box);
        for (int offset = 0; offset < model.size(); ++offset) {
            if (model[offset] == u'\n') {
                continue;
            }
            const QRect rect = text.characterRect(offset);
            QVERIFY(rect.isValid());
            QCOMPARE(text.offsetAtPoint(QPoint(rect.left() + 1, rect.center().y())), offset);
        }
    }

    void readOnlyBoxOffersNoEdit()
    {
        ListBox box(nullptr, kShortPiece);
        box.SetList(QStringLiteral("12345678901234\n2"));
        box.setReadOnly(true);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(accessible->editableTextInterface() == nullptr);
        QVERIFY(accessible->state().readOnly);
        QVERIFY(accessible->state().multiLine);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
    }
};

QTEST_MAIN(ListBoxAccessibleTest)
#include "list_box_accessible_test.moc"
