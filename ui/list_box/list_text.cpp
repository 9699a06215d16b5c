#include "ui/list_box/list_text.h"

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <utility>

namespace orvikal::ui {

namespace {

// Characters the box would keep only as a line break, so a file holding one
// would come back changed when saved.
bool BecomesLineBreak(QChar c)
{
    return IsBoxBreak(c.unicode()) || c == QChar(u'\uFDD0') || c == QChar(u'\uFDD1');
}

// A blank this near a piece's end is where the piece is cut, so a word stays
// whole.
constexpr qsizetype kBlankSearch = 256;

// Where the piece of `line` that starts at `from` ends: kLongLinePiece on,
// or after the last blank before that, and never inside a surrogate pair or
// before a combining mark.
qsizetype PieceEnd(QStringView line, qsizetype from)
{
    const qsizetype limit = from + kLongLinePiece;
    for (qsizetype i = limit; i > limit - kBlankSearch; --i) {
        if (line[i - 1] == u' ' || line[i - 1] == u'\t') {
            return i;
        }
    }
    qsizetype end = limit;
    while (end > from + 1 && (line[end].isLowSurrogate() || line[end].isMark())) {
        --end;
    }
    return end;
}

void AppendPieces(QString& out, QStringView line)
{
    qsizetype from = 0;
    while (line.size() - from > kLongLinePiece) {
        const qsizetype end = PieceEnd(line, from);
        out.append(line.mid(from, end - from)).append(QChar(kPieceJoiner)).append(QChar::ParagraphSeparator);
        from = end;
    }
    out.append(line.mid(from));
}

constexpr char kLegacyChinese[] = "GB18030";

// Nearly any bytes are GB18030, a picture's header among them; only what
// looks like text is taken for it: no control characters but tabs and breaks.
bool IsBinaryControl(QChar c)
{
    return c.unicode() < u' ' && c != u'\t' && c != u'\n';
}

QByteArray Encoded(const QString& text, ListEncoding encoding)
{
    if (encoding == ListEncoding::Desktop) {
        return text.toLocal8Bit();
    }
    QStringEncoder encoder(kLegacyChinese, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

// The bytes as text in the desktop's encoding, or in GB18030 when they are
// not text in that one but come back from it unchanged.
std::optional<ShownList> Decoded(const QByteArray& bytes)
{
    QStringDecoder desktop(QStringDecoder::System,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = desktop.decode(bytes);
    if (!desktop.hasError()) {
        return ShownList{std::move(text), ListEncoding::Desktop};
    }
    QStringDecoder legacy(kLegacyChinese, QStringDecoder::Flag::Stateless);
    if (!legacy.isValid()) {
        return std::nullopt;
    }
    text = legacy.decode(bytes);
    if (legacy.hasError() || std::any_of(text.cbegin(), text.cend(), IsBinaryControl) ||
        Encoded(text, ListEncoding::Gb18030) != bytes) {
        return std::nullopt;
    }
    return ShownList{std::move(text), ListEncoding::Gb18030};
}

}  // namespace

QString BoxText(const QPlainTextEdit& memo)
{
    // The box's plain text would also turn a no-break space into a space, so
    // the raw text is taken and only the breaks are mapped.
    return BoxTextOfRaw(memo.document()->toRawText());
}

QString BoxTextOfRaw(QString raw)
{
    // Every break becomes a line feed; a piece's joiner and the break after
    // it go.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == kPieceJoiner) {
            i += i + 1 < raw.size() && raw[i + 1] == QChar::ParagraphSeparator ? 1 : 0;
            continue;
        }
        raw[kept++] = IsBoxBreak(c.unicode()) ? QChar(u'\n') : c;
    }
    raw.truncate(kept);
    return raw;
}

std::string ListText(const QPlainTextEdit& memo, ListEncoding encoding)
{
    // The box never holds a CR, so each LF gets its CR, in one pass.
    const QByteArray bytes = Encoded(BoxText(memo), encoding);
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes.size() + bytes.count('\n')));
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p != end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lf == nullptr) {
            text.append(p, end);
            break;
        }
        text.append(p, lf).append("\r\n");
        p = lf + 1;
    }
    return text;
}

void GroupLongList(QString& shown)
{
    if (shown.count(u'\n') < kGroupLinesFrom) {
        return;
    }
    qsizetype line = 0;
    for (QChar& c : shown) {
        if (c == u'\n' && ++line % kLinesPerParagraph != 0) {
            c = QChar::LineSeparator;
        }
    }
}

void SplitLongLines(QString& shown)
{
    const QStringView all(shown);
    qsizetype longest = 0;
    for (qsizetype from = 0; from <= all.size();) {
        const qsizetype lf = all.indexOf(u'\n', from);
        const qsizetype end = lf < 0 ? all.size() : lf;
        longest = std::max(longest, end - from);
        from = end + 1;
    }
    if (longest <= kLongLinePiece) {
        return;
    }
    QString split;
    split.reserve(shown.size() + 2 * (shown.size() / kLongLinePiece + 1));
    for (qsizetype from = 0; from <= all.size();) {
        const qsizetype lf = all.indexOf(u'\n', from);
        const qsizetype end = lf < 0 ? all.size() : lf;
        AppendPieces(split, all.mid(from, end - from));
        if (lf >= 0) {
            split.append(u'\n');
        }
        from = end + 1;
    }
    shown = std::move(split);
}

std::optional<ShownList> ShownText(std::string_view listText)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(listText.size()));
    std::size_t from = 0;
    for (std::size_t crlf; (crlf = listText.find("\r\n", from)) != std::string_view::npos; from = crlf + 2) {
        bytes.append(listText.data() + from, static_cast<qsizetype>(crlf - from)).append('\n');
    }
    bytes.append(listText.data() + from, static_cast<qsizetype>(listText.size() - from));
    std::optional<ShownList> shown = Decoded(bytes);
    if (!shown || std::any_of(shown->text.cbegin(), shown->text.cend(), BecomesLineBreak) ||
        shown->text.contains(QChar(kPieceJoiner))) {
        return std::nullopt;
    }
    SplitLongLines(shown->text);
    GroupLongList(shown->text);
    return shown;
}

}  // namespace orvikal::ui
