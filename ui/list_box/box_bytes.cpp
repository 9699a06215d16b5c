#include "ui/list_box/box_bytes.h"

#include "calc/lists/large_memory.h"
#include "calc/lists/parallel_for.h"
#include "ui/list_box/list_box.h"

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace orvikal::ui {

namespace {

// Below this a box is converted on the calling thread alone.
constexpr qsizetype kMinPieceChars = qsizetype{256} * 1024;
constexpr unsigned kPiecesPerThread = 4;
constexpr char16_t kOneByteBelow = 0x80;
constexpr char16_t kTwoBytesBelow = 0x800;

// The text is converted a batch of paragraphs at a time, so that no copy of
// the whole box is ever made.
constexpr qsizetype kBatchChars = qsizetype{4} * 1024 * 1024;

constexpr char16_t kSurrogateMask = 0xF800;
constexpr char16_t kSurrogates = 0xD800;

bool IsSurrogate(char16_t c)
{
    return (c & kSurrogateMask) == kSurrogates;
}

// A long list's paragraphs part their lines with line separators.
bool IsBoxBreak(char16_t c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// One piece of the text and its bytes. The desktop's encoding is UTF-8 on
// this platform; a piece with a surrogate, whose pairing rules are Qt's, is
// converted by Qt itself.
struct Piece {
    QStringView chars;
    std::size_t size = 0;
    QByteArray byQt;

    // Without a branch per character, so that the compiler can take many at a
    // time: a box holds tens of millions.
    void Measure()
    {
        std::size_t bytes = 0;
        bool surrogate = false;
        for (const QChar qc : chars) {
            const char16_t c = qc.unicode();
            const bool wide = !IsBoxBreak(c);
            bytes += 1 + static_cast<std::size_t>(wide && c >= kOneByteBelow) +
                     static_cast<std::size_t>(wide && c >= kTwoBytesBelow);
            surrogate = surrogate || IsSurrogate(c);
        }
        size = bytes;
        if (surrogate) {
            QString text = chars.toString();
            text.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
            byQt = text.toLocal8Bit();
            size = static_cast<std::size_t>(byQt.size());
        }
    }

    void Write(char* out) const
    {
        if (!byQt.isNull()) {
            std::memcpy(out, byQt.constData(), size);
            return;
        }
        for (const QChar qc : chars) {
            const char16_t c = qc.unicode();
            if (c < kOneByteBelow) {
                *out++ = static_cast<char>(c);
            } else if (IsBoxBreak(c)) {
                *out++ = '\n';
            } else if (c < kTwoBytesBelow) {
                *out++ = static_cast<char>(0xC0 | (c >> 6));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                *out++ = static_cast<char>(0xE0 | (c >> 12));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
};

// Pieces of about equal length that never split a surrogate pair.
std::vector<Piece> Cut(QStringView text, unsigned threads)
{
    const qsizetype count =
        std::clamp<qsizetype>(text.size() / kMinPieceChars, 1, qsizetype{threads} * kPiecesPerThread);
    std::vector<Piece> pieces;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= count && start < text.size(); ++i) {
        qsizetype end = i < count ? std::max(start, text.size() / count * i) : text.size();
        while (end < text.size() && QChar::isLowSurrogate(text[end].unicode())) {
            ++end;
        }
        pieces.push_back(Piece{text.sliced(start, end - start), 0, {}});
        start = end;
    }
    return pieces;
}

// The logical text of the paragraphs from `block` on, until the batch is
// full; `block` is left at the first paragraph not taken.
QString NextBatch(QTextBlock& block)
{
    QString batch;
    while (block.isValid() && batch.size() < kBatchChars) {
        if (block.blockNumber() > 0 && !IsSeam(block)) {
            batch.append(u'\n');
        }
        batch.append(block.text());
        block = block.next();
    }
    return batch;
}

}  // namespace

void BoxBytes::Release::operator()(char* block) const noexcept
{
    FreeLarge(block, bytes);
}

BoxBytes::BoxBytes(const QPlainTextEdit& memo) : bytes_(nullptr, Release{0})
{
    ListBox::CountConversion();
    const QTextDocument& document = *memo.document();
    // No character takes more than three bytes, a surrogate pair four for
    // its two; only what is written is ever touched.
    const std::size_t allocated = static_cast<std::size_t>(document.characterCount()) * 3 + 1;
    auto* const block = static_cast<char*>(AllocateLarge(allocated));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    bytes_ = std::unique_ptr<char[], Release>(block, Release{allocated});
    const unsigned threads = AvailableCores();
    for (QTextBlock next = document.firstBlock(); next.isValid();) {
        const QString text = NextBatch(next);
        std::vector<Piece> pieces = Cut(text, threads);
        ForEachPart(pieces.size(), threads, [&](std::size_t i) { pieces[i].Measure(); });
        std::vector<std::size_t> offsets;
        offsets.reserve(pieces.size());
        for (const Piece& piece : pieces) {
            offsets.push_back(size_);
            size_ += piece.size;
        }
        ForEachPart(pieces.size(), threads, [&](std::size_t i) { pieces[i].Write(block + offsets[i]); });
    }
}

}  // namespace orvikal::ui
