// The list box against a plain model of the same edits, over thousands of
// seeded random steps: real keys, mouse clicks, context-menu actions, drops,
// input-method commits, undo and redo on lists with many long lines cut
// into short pieces. After each step the text the calculation and the save
// receive, the text the box shows and the clipboard must equal the model's:
// one logical text, edited as if it were never cut.
#include "text_drop.h"
#include "ui/list_box/box_bytes.h"
#include "ui/list_box/list_box.h"
#include "ui/list_box/list_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace orvikal::ui;

namespace {

// Applies random edits to a ListBox through real events and to Model, a plain QTextDocument, and
// compares the two after each step. RandomLists supplies the starting list, the choice of step and
// the text that goes in, all from one seeded generator. Steps carries out a step on both sides and
// keeps stacks of whole texts, by which it checks that one undo takes back one edit. The test
// calls TakeSelection after the checks, because the model has no caret moves of its own and the
// next edit must start from the box's selection.
constexpr qsizetype kShortPiece = 7;
constexpr int kSeeds = 12;
// With 12 seeds this makes 7200 steps, and each seed starts from a new box.
constexpr int kStepsPerSeed = 600;

// The list unpieced: one paragraph per line, edited with Qt's own rules.
class Model {
public:
    explicit Model(const QString& text) { Set(text); }

    // Replaces everything and leaves the cursor at the start with no selection. Undo and redo
    // steps use it too: setPlainText drops the document's own history, so earlier texts come from
    // the stacks in Steps.
    void Set(const QString& text)
    {
        document_.setPlainText(text);
        cursor_ = QTextCursor(&document_);
    }
    // Raw text, because toPlainText would turn a no-break space into an ordinary one, and the
    // random lines hold such spaces.
    QString Text() const { return document_.toRawText().replace(QChar::ParagraphSeparator, u'\n'); }
    QString Selected() const { return cursor_.selectedText().replace(QChar::ParagraphSeparator, u'\n'); }
    // Takes logical positions, in which a break counts as one character. The anchor is set first,
    // so a selection made backwards keeps its direction.
    void Select(int anchor, int position)
    {
        cursor_.setPosition(anchor);
        cursor_.setPosition(position, QTextCursor::KeepAnchor);
    }
    int Position() const { return cursor_.position(); }

    // Every break that comes in is one line break; zero characters go.
    void Insert(QString text)
    {
        // The pair goes first: changed one character at a time below, "a\r\nb" would get two
        // breaks instead of one.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (QChar& c : text) {
            if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
                c = u'\n';
            }
        }
        // Zeros go after the breaks are settled, so a CR and an LF with a zero between them stay
        // two breaks.
        text.remove(QChar(u'\0'));
        // Replaces the selection, if there is one, and starts a new paragraph at each "\n".
        cursor_.insertText(text);
    }
    void RemoveSelection() { cursor_.removeSelectedText(); }
    // A selection is removed whatever the key. Without one, NoMove takes one character and a word
    // move takes the text up to where it ends; at the edge of the document the move selects
    // nothing and nothing goes.
    void Delete(QTextCursor::MoveOperation word)
    {
        if (!cursor_.hasSelection()) {
            if (word == QTextCursor::NoMove) {
                cursor_.deleteChar();
                return;
            }
            cursor_.movePosition(word, QTextCursor::KeepAnchor);
        }
        cursor_.removeSelectedText();
    }
    // Not the mirror of Delete: deletePreviousChar takes a single code point, so an "e" with a
    // combining accent loses just the accent, while deleteChar takes both.
    void Backspace()
    {
        if (cursor_.hasSelection()) {
            cursor_.removeSelectedText();
        } else {
            cursor_.deletePreviousChar();
        }
    }
    // Here a paragraph is a whole line, so its end is the end of the line, however many pieces the
    // box shows. With the caret already there nothing is selected and the next line is not joined
    // on.
    void DeleteToLineEnd()
    {
        if (!cursor_.hasSelection()) {
            cursor_.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        cursor_.removeSelectedText();
    }

private:
    QTextDocument document_;
    // Declared after the document it points into, so that it is destroyed first.
    QTextCursor cursor_;
};

// What the box shows: its paragraphs' texts, a break between two unless the
// second goes on the first's line, each line separator a break.
QString VisibleText(const ListBox& box)
{
    QString text;
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        // Paragraphs "ab" and "c" read "abc" when the second is a seam, and "ab\nc" when it is
        // not. This is built without LogicalText, so the shown text and the logical text are
        // checked apart.
        if (block != box.document()->firstBlock() && !IsSeam(block)) {
            text += u'\n';
        }
        text += block.text();
    }
    return text.replace(QChar::LineSeparator, u'\n');
}

// The box's paragraphs, for a failure message: a seam is "+", a break "|".
QString Structure(const ListBox& box)
{
    QString text;
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        // A line "1.5x22" cut after four characters gives "|0[1.5x]+5[22]". The numbers are
        // document positions, in which a seam counts as one, like the raw caret positions printed
        // beside them.
        text += QStringLiteral("%1%2[%3]").arg(IsSeam(block) ? "+" : "|").arg(block.position()).arg(block.text());
    }
    return text;
}

// Besides plain digits and commas the set holds things that are easily split or lost: a character
// of two UTF-16 units, a letter with a combining accent, a no-break space and two characters of no
// width. Repeated in a line, they can land on either side of a seam.
const QString kPieces[] = {QStringLiteral("1.5"),    QStringLiteral(","),          QStringLiteral(" "),
                           QStringLiteral("x"),      QStringLiteral("中"),         QStringLiteral("\u2060"),
                           QStringLiteral("\uFEFF"), QStringLiteral("-7e3"),       QStringLiteral("22"),
                           QStringLiteral("\u00A0"), QStringLiteral("\U0001F600"), QStringLiteral("e\u0301")};

class RandomLists {
public:
    explicit RandomLists(unsigned seed) : rng_(seed) {}
    // Gives 0 to n - 1, so n must be above zero. The plain remainder keeps the draws the same for
    // a seed everywhere, which the standard distributions do not promise.
    int Below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    QString Line()
    {
        QString line;
        // About one line in four has up to 29 pieces and the others up to 3, so long lines with
        // many seams stand beside short and empty ones.
        const int pieces = Below(4) == 0 ? Below(30) : Below(4);
        for (int i = 0; i < pieces; ++i) {
            line += kPieces[Below(static_cast<int>(std::size(kPieces)))];
        }
        return line;
    }
    QString List()
    {
        QStringList lines;
        // One to eight lines; n is drawn once, at the start of the loop.
        for (int n = Below(8) + 1; n > 0; --n) {
            lines << Line();
        }
        return lines.join(u'\n');
    }
    // Text from outside, with every kind of break and a zero now and then.
    QString Foreign()
    {
        static const QString breaks[] = {QStringLiteral("\n"),
                                         QStringLiteral("\r\n"),
                                         QStringLiteral("\r"),
                                         QString(QChar::LineSeparator),
                                         QString(QChar::ParagraphSeparator),
                                         QString(QChar(u'\0'))};
        QString text;
        for (int n = Below(4) + 1; n > 0; --n) {
            text += Line();
            // Without a break the next line runs on from this one. A "\r", an empty line and a
            // "\n" together make a CR LF, and a single empty line without a break makes the whole
            // text empty.
            if (Below(2) == 0) {
                text += breaks[Below(static_cast<int>(std::size(breaks)))];
            }
        }
        return text;
    }

private:
    std::mt19937 rng_;
};

// Plays one step at a time on the box and the model and works out what undo, redo and the
// clipboard should give. It holds references only, so the box, the model and the generator must
// outlive it.
class Steps {
public:
    Steps(ListBox& box, Model& model, RandomLists& random) : box_(box), model_(model), random_(random)
    {
        // At least once for each level of undo, however many commands it
        // holds.
        QObject::connect(box.document(), &QTextDocument::undoCommandAdded, [this] { ++undoLevels_; });
    }

    // One random step; its name, for the failure message.
    QString Run()
    {
        // Only whether the count grows during the step matters, not by how much, since one edit
        // may add several commands.
        const int undoSteps = undoLevels_;
        const QString before = model_.Text();
        // Taken as an edit until the step calls Moved().
        edited_ = true;
        // Typing may join the undo step of the typing before it. After "x" and then "," the stack
        // can hold one entry, the text before the "x", and one undo takes both back.
        typed_ = false;
        QString name = Step();
        if (edited_) {
            // An edit that took more than one undo step shows when it is
            // undone: the model's text before it must come back at once.
            if (undoLevels_ > undoSteps) {
                undo_.push_back(before);
                redo_.clear();
            } else if (typed_ && !undo_.empty()) {
                // Typed on where the last typing ended: one undo step takes
                // the whole run back, as Qt's own typing does.
                redo_.clear();
            } else if (model_.Text() != before) {
                // An edit that changes nothing, such as Backspace at the very start, needs no undo
                // step; one that changed the text does.
                failure_ = QStringLiteral("an edit made no undo step");
            }
        }
        return name;
    }
    QString Failure() const { return failure_; }

    // The model takes the box's selection after any step that moves it.
    void TakeSelection()
    {
        // With seven characters before the first seam, box positions 7 and 8 are both logical
        // position 7, so a selection of the seam alone is empty in the model.
        const QTextCursor cursor = box_.textCursor();
        model_.Select(box_.LogicalPosition(cursor.anchor()), box_.LogicalPosition(cursor.position()));
    }

private:
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&box_, key, modifiers); }
    void Typed(const QString& text)
    {
        QTest::sendKeyEvent(QTest::KeyAction::Click, &box_, Qt::Key_unknown, text, Qt::NoModifier);
    }
    void Trigger(const char* name)
    {
        // The caller owns the menu, and the action is found among its children, so the menu must
        // live until the action has run.
        const std::unique_ptr<QMenu> menu(box_.createStandardContextMenu());
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY(action != nullptr);
        // A user cannot choose a disabled action. Without a selection Cut does nothing, and the
        // model's RemoveSelection does nothing either.
        if (action->isEnabled()) {
            action->trigger();
        }
    }
    QPoint PointAt(int position) const { return box_.cursorRect(PlaceAt(position)).center(); }
    QTextCursor PlaceAt(int position) const
    {
        QTextCursor cursor(box_.document());
        cursor.setPosition(position);
        return cursor;
    }
    // characterCount includes the end of the last paragraph, so the highest result is the end of
    // the document, and an empty document still gives 0.
    int RandomPosition() { return random_.Below(box_.document()->characterCount()); }
    // Tells Run to leave the undo stacks alone. Undo and redo call it as well, since they have
    // moved the entries themselves.
    void Moved() { edited_ = false; }
    void Drop(const QString& text, int position)
    {
        box_.ensureCursorVisible();
        QTextCursor at = PlaceAt(position);
        // Clears any selection and brings the place into view, so that the drop point can be
        // worked out from the caret's rectangle.
        box_.setTextCursor(at);
        box_.ensureCursorVisible();
        const QPoint point = box_.cursorRect(at).center();
        // The point need not lead back to the position asked for, so the model uses the place the
        // box itself finds there. It is read before the drop, which shifts the text.
        const int dropAt = box_.LogicalPosition(box_.cursorForPosition(point).position());
        test::DropText(*box_.viewport(), point, text);
        model_.Select(dropAt, dropAt);
        model_.Insert(text);
    }

    QString Step()
    {
        QClipboard& clipboard = *QApplication::clipboard();
        // The cases cover 0 to 22 and default takes 23. Typing and caret moves have two numbers
        // each, so they come up twice as often as the rest.
        switch (random_.Below(24)) {
            case 0:
            case 1: {
                const QString piece = kPieces[random_.Below(static_cast<int>(std::size(kPieces)))];
                // A character of two units is typed whole.
                const QString typed = piece.left(piece[0].isHighSurrogate() ? 2 : 1);
                Typed(typed);
                model_.Insert(typed);
                typed_ = true;
                return "type " + typed;
            }
            case 2:
                // With Shift, a plain Qt text edit puts a line separator inside the paragraph.
                // Here both keys must end the line, so the model inserts the same break for
                // either.
                Key(random_.Below(2) == 0 ? Qt::Key_Return : Qt::Key_Enter,
                    random_.Below(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
                model_.Insert(QStringLiteral("\n"));
                return "Enter";
            case 3: {
                const QString typed = random_.Below(2) == 0 ? QStringLiteral("\r") : QStringLiteral("\n");
                Typed(typed);
                model_.Insert(typed);
                return "type a CR or LF";
            }
            case 4:
                Key(Qt::Key_Delete);
                model_.Delete(QTextCursor::NoMove);
                return "Delete";
            case 5:
                Key(Qt::Key_Backspace);
                model_.Backspace();
                return "Backspace";
            case 6:
                Key(Qt::Key_Delete, Qt::ControlModifier);
                model_.Delete(QTextCursor::NextWord);
                return "Ctrl+Delete";
            case 7:
                Key(Qt::Key_Backspace, Qt::ControlModifier);
                model_.Delete(QTextCursor::PreviousWord);
                return "Ctrl+Backspace";
            case 8:
                Key(Qt::Key_K, Qt::ControlModifier);
                model_.DeleteToLineEnd();
                return "Ctrl+K";
            case 9:
            case 10: {
                static const Qt::Key moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                                Qt::Key_End,  Qt::Key_Up,    Qt::Key_Down};
                const Qt::Key key = moves[random_.Below(static_cast<int>(std::size(moves)))];
                const Qt::KeyboardModifiers modifiers{(random_.Below(2) == 0 ? Qt::ShiftModifier : Qt::NoModifier) |
                                                      (random_.Below(3) == 0 ? Qt::ControlModifier : Qt::NoModifier)};
                Key(key, modifiers);
                // The model does not replay the move; it is given the resulting selection by
                // TakeSelection before the next step.
                Moved();
                return QStringLiteral("move %1").arg(key, 0, 16);
            }
            case 11: {
                box_.setTextCursor(PlaceAt(RandomPosition()));
                box_.ensureCursorVisible();
                // The plain click sets the anchor and the click with Shift extends from it. Where
                // the two land is left to the box.
                QTest::mouseClick(box_.viewport(), Qt::LeftButton, Qt::NoModifier, PointAt(RandomPosition()));
                QTest::mouseClick(box_.viewport(), Qt::LeftButton, Qt::ShiftModifier, PointAt(RandomPosition()));
                Moved();
                return "select with the mouse";
            }
            case 12:
                Key(Qt::Key_C, Qt::ControlModifier);
                ExpectClipboard();
                Moved();
                return "Ctrl+C";
            case 13:
                Trigger("edit-copy");
                ExpectClipboard();
                Moved();
                return "menu Copy";
            case 14:
                // Noted before the cut, as afterwards neither the box nor the model has the
                // selection any more.
                ExpectClipboard();
                Key(Qt::Key_X, Qt::ControlModifier);
                model_.RemoveSelection();
                return "Ctrl+X";
            case 15:
                ExpectClipboard();
                Trigger("edit-cut");
                model_.RemoveSelection();
                return "menu Cut";
            case 16:
                Key(Qt::Key_V, Qt::ControlModifier);
                Pasted();
                return "Ctrl+V";
            case 17:
                Trigger("edit-paste");
                Pasted();
                return "menu Paste";
            case 18:
                clipboard.setText(random_.Below(4) == 0 ? random_.List() : random_.Foreign());
                // Read back rather than kept from the line above, so the test expects what the
                // clipboard really holds, even if it changed the text on the way.
                clipboard_ = clipboard.text();
                Moved();
                return "copy from outside";
            case 19: {
                const QString text = random_.Foreign();
                Drop(text, RandomPosition());
                return "drop from outside: " + text;
            }
            case 20: {
                // What a drag of the selection carries, dropped elsewhere.
                const std::unique_ptr<QMimeData> dragged(box_.createMimeDataFromSelection());
                // A seam inside the selection must not turn into a break in what is dragged.
                if (dragged->text() != model_.Selected()) {
                    failure_ = "a drag carries " + dragged->text();
                }
                // Drop moves the caret first, so the dragged text stays where it was and a copy
                // goes in at the new place.
                Drop(dragged->text(), RandomPosition());
                return "drag the selection and drop it";
            }
            case 21: {
                const QString text = random_.Foreign();
                QInputMethodEvent commit;
                commit.setCommitString(text);
                // A commit reaches the box as an event of its own, past the key handling and the
                // clipboard, so its breaks and zeros come in by another way.
                QApplication::sendEvent(&box_, &commit);
                // An empty commit only ends a composition.
                if (!text.isEmpty()) {
                    model_.Insert(text);
                }
                return "input method commits " + text;
            }
            case 22:
                if (box_.document()->isUndoAvailable()) {
                    if (undo_.empty()) {
                        failure_ = QStringLiteral("the box has an undo step the edits did not make");
                        return "undo";
                    }
                    Key(Qt::Key_Z, Qt::ControlModifier);
                    // With A on undo_ and B as the text, the model goes back to A, undo_ loses A
                    // and redo_ gains B. B must be saved before Set replaces it.
                    redo_.push_back(model_.Text());
                    model_.Set(undo_.back());
                    undo_.pop_back();
                }
                Moved();
                return "undo";
            default:
                if (box_.document()->isRedoAvailable()) {
                    if (redo_.empty()) {
                        failure_ = QStringLiteral("the box has a redo step the model does not");
                        return "redo";
                    }
                    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    undo_.push_back(model_.Text());
                    model_.Set(redo_.back());
                    redo_.pop_back();
                }
                Moved();
                return "redo";
        }
    }

    // A copy takes the selected text, even where what is selected is no
    // more than a seam: then nothing.
    // A paste with nothing on the clipboard does nothing.
    void Pasted()
    {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data != nullptr && data->hasText()) {
            model_.Insert(data->text());
        }
    }

    void ExpectClipboard()
    {
        // The box is asked, not the model, because a seam selected alone is a selection only to
        // the box. Without a selection a copy leaves the clipboard alone, so the expected text
        // stays too.
        if (box_.textCursor().hasSelection()) {
            clipboard_ = model_.Selected();
        }
    }

public:
    QString Clipboard() const { return clipboard_; }

private:
    ListBox& box_;
    Model& model_;
    RandomLists& random_;
    bool edited_ = true;
    bool typed_ = false;
    int undoLevels_ = 0;
    // Whole texts from before each undo step, the newest last. Undo moves entries over to redo_,
    // and a new edit that adds an undo step, or typing that joins one, empties redo_.
    std::vector<QString> undo_;
    std::vector<QString> redo_;
    // What the clipboard should hold. It starts empty, which is why the test clears the clipboard
    // before the first step.
    QString clipboard_;
    QString failure_;
};

}  // namespace

class ListBoxModelTest : public QObject {
    Q_OBJECT

private slots:
    void EveryEditKeepsOneLogicalText()
    {
        for (int seed = 1; seed <= kSeeds; ++seed) {
            RandomLists random(static_cast<unsigned>(seed));
            ListBox box(nullptr, kShortPiece);
            box.resize(300, 200);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            box.setFocus();
            const QString start = random.List();
            box.SetList(start);
            Model model(start);
            QApplication::clipboard()->clear();
            Steps steps(box, model, random);
            // The first step needs the caret where SetList left it.
            steps.TakeSelection();
            for (int step = 0; step < kStepsPerSeed; ++step) {
                const QTextCursor was = box.textCursor();
                // Taken before the step, so that a failure can show the paragraphs it started
                // from.
                const QString structure = Structure(box);
                const QString at = QStringLiteral(" at %1..%2")
                                       .arg(box.LogicalPosition(was.anchor()))
                                       .arg(box.LogicalPosition(was.position()));
                const QString name = steps.Run();
                const QString where = QStringLiteral("seed %1, step %2 (%3)").arg(seed).arg(step).arg(name) + at;
                const QString expected = model.Text();
                // Printed ahead of the checks, since the first one that fails leaves the test.
                if (box.LogicalText() != expected) {
                    // The whole story, too long for a test message.
                    std::fprintf(stderr, "%s\nbefore: %s (%d..%d)\nafter: %s\nbox:\n%s\nmodel:\n%s\n",
                                 qPrintable(where), qPrintable(structure), was.anchor(), was.position(),
                                 qPrintable(Structure(box)), qPrintable(box.LogicalText()), qPrintable(expected));
                }
                QVERIFY2(steps.Failure().isEmpty(), qPrintable(where + ": " + steps.Failure()));
                QVERIFY2(box.LogicalText() == expected, qPrintable(where + ": the box's text is not the model's"));
                QVERIFY2(VisibleText(box) == expected, qPrintable(where + ": shown " + VisibleText(box)));
                const BoxBytes bytes(box);
                // The size is given, so the comparison covers all the bytes and would not stop
                // early at a zero.
                QVERIFY2(QByteArray(bytes.Text().data(), static_cast<qsizetype>(bytes.Text().size())) ==
                             expected.toLocal8Bit(),
                         qPrintable(where + ": calculated bytes differ"));
                // Breaks are "\n" for the calculation and "\r\n" when saved: "1\n2" is three bytes
                // in the one and four in the other.
                QVERIFY2(ListText(box) ==
                             QString(expected).replace(u'\n', QStringLiteral("\r\n")).toLocal8Bit().toStdString(),
                         qPrintable(where + ": saved bytes differ"));
                QVERIFY2(QApplication::clipboard()->text() == steps.Clipboard(),
                         qPrintable(where + ": clipboard has " + QApplication::clipboard()->text() + ", model " +
                                    steps.Clipboard()));
                // The caret after an edit is taken over from the box, not compared with the
                // model's.
                steps.TakeSelection();
            }
        }
    }
};

QTEST_MAIN(ListBoxModelTest)
#include "list_box_model_test.moc"
