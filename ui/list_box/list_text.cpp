#include "ui/list_box/list_text.h"

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace orvikal::ui {

namespace {

// Characters the box would keep only as a line break, so a file holding one
// would come back changed when saved.
bool BecomesLineBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(u'\uFDD0') ||
           c == QChar(u'\uFDD1');
}

constexpr char kLegacyChinese[] = "GB18030";
constexpr qsizetype kDecodeRun = qsizetype{1} << 20;

// Nearly any bytes are GB18030, a picture's header among them; only what
// looks like text is taken for it: no control characters but tabs and breaks.
bool IsBinaryControl(QChar c)
{
    return c.unicode() < u' ' && c != u'\t' && c != u'\n';
}

bool HasByteOrderMark(ListEncoding encoding)
{
    return encoding == ListEncoding::Utf16LeBom || encoding == ListEncoding::Utf16BeBom;
}

QStringConverter::Encoding Utf16Order(ListEncoding encoding)
{
    return encoding == ListEncoding::Utf16Le || encoding == ListEncoding::Utf16LeBom ? QStringConverter::Utf16LE
                                                                                     : QStringConverter::Utf16BE;
}

QByteArray Encoded(const QString& text, ListEncoding encoding)
{
    if (encoding == ListEncoding::Desktop) {
        return text.toLocal8Bit();
    }
    if (IsUtf16(encoding)) {
        QStringEncoder encoder(Utf16Order(encoding), HasByteOrderMark(encoding) ? QStringEncoder::Flag::Stateless |
                                                                                      QStringEncoder::Flag::WriteBom
                                                                                : QStringEncoder::Flag::Stateless);
        return encoder.encode(text);
    }
    QStringEncoder encoder(kLegacyChinese, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

// Each CR LF pair becomes a line feed, in place.
void JoinCrLf(QString& text)
{
    const qsizetype size = text.size();
    if (size == 0) {
        return;
    }
    QChar* const chars = text.data();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] == u'\r' && i + 1 < size && chars[i + 1] == u'\n') {
            continue;
        }
        chars[kept++] = chars[i];
    }
    text.truncate(kept);
}

// The bytes as text in the desktop's encoding, or in GB18030 when they are
// not text in that one but come back from it unchanged; CR LF pairs as line
// feeds.
std::optional<ShownList> Decoded(QByteArrayView bytes)
{
    QStringDecoder desktop(QStringDecoder::System,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Straight into the text, a run of lines at a time: never more room than
    // the text takes.
    QString text(desktop.requiredSpace(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype to = std::min(from + kDecodeRun, bytes.size());
        while (to < bytes.size() && bytes[to - 1] != '\n') {
            ++to;
        }
        out = desktop.appendToBuffer(out, bytes.sliced(from, to - from));
        from = to;
    }
    text.truncate(out - text.constData());
    if (!desktop.hasError()) {
        JoinCrLf(text);
        return ShownList{std::move(text), ListEncoding::Desktop};
    }
    QStringDecoder legacy(kLegacyChinese, QStringDecoder::Flag::Stateless);
    if (!legacy.isValid()) {
        return std::nullopt;
    }
    text = legacy.decode(bytes);
    if (legacy.hasError() || Encoded(text, ListEncoding::Gb18030) != bytes) {
        return std::nullopt;
    }
    JoinCrLf(text);
    if (std::any_of(text.cbegin(), text.cend(), IsBinaryControl)) {
        return std::nullopt;
    }
    return ShownList{std::move(text), ListEncoding::Gb18030};
}

// Qt's UTF-16 decoder lets a lone surrogate through, which no other
// encoding could write and the calculation would read as a replacement.
bool HasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return true;
        }
    }
    return false;
}

// The bytes as UTF-16 of `encoding`'s byte order, its mark, when it has
// one, left out; nothing when they are not that text exactly (a lone
// surrogate, an odd byte), which a save could not write back.
std::optional<ShownList> DecodedUtf16(QByteArrayView bytes, ListEncoding encoding)
{
    QStringDecoder decoder(Utf16Order(encoding),
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || HasLoneSurrogate(text)) {
        return std::nullopt;
    }
    const bool marked = !text.isEmpty() && text.front() == QChar::ByteOrderMark;
    if (marked != HasByteOrderMark(encoding)) {
        return std::nullopt;
    }
    if (marked) {
        text.remove(0, 1);
    }
    if (Encoded(text, encoding) != bytes) {
        return std::nullopt;
    }
    JoinCrLf(text);
    return ShownList{std::move(text), encoding};
}

}  // namespace

bool IsUtf16(ListEncoding encoding)
{
    return encoding == ListEncoding::Utf16Le || encoding == ListEncoding::Utf16LeBom ||
           encoding == ListEncoding::Utf16Be || encoding == ListEncoding::Utf16BeBom;
}

QString BoxText(const QPlainTextEdit& memo)
{
    ListBox::CountConversion();
    return LogicalTextOf(*memo.document());
}

std::string ListText(const QPlainTextEdit& memo, ListEncoding encoding)
{
    if (IsUtf16(encoding)) {
        // A UTF-16 character may hold the byte of a line feed: the breaks
        // are made in the text, before it is encoded.
        const QByteArray bytes = Encoded(BoxText(memo).replace(u'\n', QStringLiteral("\r\n")), encoding);
        return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
    }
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

std::uint64_t ListDigest(std::string_view listText)
{
    // The length first: a text cut short or grown never matches.
    return std::hash<std::string_view>{}(listText) ^
           (static_cast<std::uint64_t>(listText.size()) * 0x9E3779B97F4A7C15U);
}

std::optional<ShownList> ShownText(std::string_view listText, ListEncoding utf16)
{
    // Decoded as it is and the pairs joined in the text: no copy of the
    // bytes without their CRs.
    const QByteArrayView bytes(listText.data(), static_cast<qsizetype>(listText.size()));
    std::optional<ShownList> shown = IsUtf16(utf16) ? DecodedUtf16(bytes, utf16) : Decoded(bytes);
    if (!shown || std::any_of(shown->text.cbegin(), shown->text.cend(), BecomesLineBreak)) {
        return std::nullopt;
    }
    return shown;
}

}  // namespace orvikal::ui
