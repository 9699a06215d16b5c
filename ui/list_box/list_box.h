// The list box of both list groups: a plain-text box whose text is the list
// exactly as it is calculated, copied and saved.
//
// A box lays out a paragraph whole, in time that grows with the square of
// its length where it has no break opportunity, so one long line would hold
// up the window for minutes. A line longer than the box's piece length is
// therefore shown as several paragraphs, its pieces. Which paragraph goes on
// the line before it is part of the document's structure, never of its
// text: a piece that continues a line carries the block property kSeam, set
// with an explicit block format, so it is undone and redone with the edit
// that made it. Every character that is typed, pasted, dropped, committed by
// an input method or loaded is plain text and is kept as it is.
//
// A long list is given kLinesPerParagraph lines to a paragraph, the lines
// inside one parted by QChar::LineSeparator, because a box makes one
// paragraph per line at several microseconds each. That character is the
// box's own in-paragraph break only because every line separator and
// paragraph separator that comes in, by any path, becomes a hard break on
// the way in (as do CR LF, a lone CR and a lone LF).
#pragma once

#include "calc/lists/list_lines.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <QTextCursor>
#include <QTextFormat>

#include <cstdint>
#include <optional>

class QTextBlock;
class QTextDocument;

namespace orvikal::ui {

class TablePasteBar;

// A character a list file cannot keep: the load step ends the text at a zero
// byte, so a saved list holding one would load back shorter, without a word.
inline constexpr char16_t kZeroCharacter = u'\0';
// What the box says when it leaves one out.
inline constexpr const char* kZeroLeftOut =
    "已去掉空字符 A zero character (U+0000) cannot be kept in a list file: left out.";

inline constexpr qsizetype kLongLinePiece = 4096;
inline constexpr qsizetype kLinesPerParagraph = 64;
inline constexpr qsizetype kGroupLinesFrom = 10'000;
// The block property of a piece that continues the line of the block before.
inline constexpr int kSeam = QTextFormat::UserProperty + 1;
// And of a block whose line goes on in the next one. Readers need only
// kSeam; the two together let the box mend what Qt's own removal does to a
// paragraph's format (a removal from a paragraph's start leaves the format
// of the last paragraph it reaches into), from the neighbours it never
// touches.
inline constexpr int kGoesOn = QTextFormat::UserProperty + 2;

// True when `block` goes on the line of the block before it.
bool IsSeam(const QTextBlock& block);

// The logical text of the part of `document` between two places: a line
// feed for each break between paragraphs that is not a seam and for each
// line separator, every other character as it is. Any document can be read
// so; one without seams reads as its paragraphs joined by line feeds.
QString LogicalTextOf(const QTextDocument& document, int from, int to);
QString LogicalTextOf(const QTextDocument& document);

class ListBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr, qsizetype pieceLength = kLongLinePiece);

    qsizetype PieceLength() const { return piece_; }

    // The list as the user sees it: seams gone, a line feed for each line
    // break, every other character as it is.
    QString LogicalText() const;
    // The same of the part between two places of the document.
    QString LogicalText(int from, int to) const;
    // The place of the document position in the logical text.
    int LogicalPosition(int position) const;
    // The document position of a place in the logical text, clamped to it;
    // a place at a seam is the start of the piece that goes on.
    int DocumentPosition(int logical) const;

    // Replaces the whole text with `text` (line feeds for breaks), in
    // pieces, without undo history; the box counts as unmodified after.
    void SetList(QString text);
    // Hide QPlainTextEdit's own, which know nothing of pieces or seams.
    void setPlainText(const QString& text) { SetList(text); }
    void insertPlainText(const QString& text);

    // Inserts `text` at the caret in place of the selection, as one undo
    // step: its breaks become hard breaks, its long lines pieces, and a zero
    // character is left out with a word at the caret.
    void InsertText(QStringView text);
    void InsertText(QTextCursor& cursor, QStringView text);

    // The pattern of the list the box holds, which a pasted table is read
    // by; a box without one offers no reading.
    void SetPattern(ListPattern pattern) { pattern_ = pattern; }

    // True while a pasted table's reading is offered above the list.
    bool OffersTable() const;

    // What a load put in: the loaded bytes' digest. The box still holds them
    // while it is unmodified since.
    void MarkLoaded(std::uint64_t digest);
    bool HoldsLoaded(std::uint64_t digest) const;

    // What a copy, a cut and a drag of the selection carry: its logical
    // text.
    QMimeData* createMimeDataFromSelection() const override;

    // How many times a whole box was turned into text or bytes, for tests
    // that prove a step needs none.
    static std::uint64_t Conversions();
    static void CountConversion();

    // True while the box moves its seams to where an edit left them belong;
    // the logical text does not change then.
    bool Mending() const { return mending_; }

signals:
    // A zero character that came in was left out (kZeroLeftOut), after the
    // edit that left it out.
    void zeroLeftOut();
    // Mending changed what a reader is told of, between two stretches it
    // left alone: `before` became `after` at logical offset `at`. Sent only
    // while assistive technology listens, whose change notices from Qt name
    // no seam that mending moves.
    void seamsMended(int at, const QString& before, const QString& after);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    // Every paste, by key, menu, middle click or drop, comes here.
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The text a paste put in, still as it came, and what it reads as.
    struct PastedTable {
        QTextCursor range;
        QString listText;
    };

    void OfferTable(const QString& pasted, const QTextCursor& range);
    void ConvertPasted();
    void WithdrawOffer();
    void PlaceOffer();

    bool DeleteByKey(const QKeyEvent& event);
    void RemoveLogically(bool forward, int removal);
    void RemoveToLineEnd(QTextCursor& cursor);
    void InsertLine(QTextCursor& cursor, QStringView line);
    bool InsertWhole(QTextCursor& cursor, QString& text) const;
    void InsertInPieces(QTextCursor& cursor, QStringView text);
    void TypeText(const QString& text);
    // True when the two places are one piece's end and the next one's start.
    bool OnlySeamBetween(int from, int to) const;
    void SayZeroLeftOut();
    void Mend(int from, int removed, int added);

    qsizetype piece_;
    std::optional<std::uint64_t> loaded_;
    bool mending_ = false;
    std::optional<ListPattern> pattern_;
    TablePasteBar* offer_ = nullptr;
    std::optional<PastedTable> pasted_;
};

}  // namespace orvikal::ui
